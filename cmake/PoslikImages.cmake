# The pictures of the program, drawn by hand as SVG in data/images: the application icon, the
# tray icon and the operators' badges beside the composer's counters. rsvg-convert (Debian
# package librsvg2-bin) renders them to PNG at build time, so the SVG is the only source and no
# rendered copy can fall behind it. The windows take the PNGs from a Qt resource compiled into
# the windows' library; the install step takes the application icon into the icon theme.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(POSLIK_IMAGE_SOURCES ${PROJECT_SOURCE_DIR}/data/images)
# The sizes desktops ask the icon theme for, and those a tray or panel shows.
set(POSLIK_ICON_SIZES 16 22 24 32 48 64 128 256)
set(POSLIK_TRAY_SIZES 16 22 24 32 48 64)
set(POSLIK_OPERATORS telekom orange o2)

# Renders svg (a name in data/images) to png (a name in the folder of the rendered images).
function(poslik_render_png svg png width height)
  add_custom_command(OUTPUT ${POSLIK_IMAGE_OUT}/${png}
    COMMAND ${RSVG_CONVERT} --width ${width} --height ${height}
            --output ${POSLIK_IMAGE_OUT}/${png} ${POSLIK_IMAGE_SOURCES}/${svg}
    DEPENDS ${POSLIK_IMAGE_SOURCES}/${svg}
    COMMENT "Rendering ${png}" VERBATIM)
endfunction()

# Renders every image into the build folder and compiles them into target as the resource
# "poslik_images" (Q_INIT_RESOURCE(poslik_images) links it in from the static library):
#   :/icons/poslik-SIZE.png   the application icon, SIZE x SIZE
#   :/icons/tray-SIZE.png     the tray icon
#   :/logos/NAME.png          an operator's badge, 60 x 28, with NAME@2x.png at 120 x 56
function(poslik_add_images target)
  set(POSLIK_IMAGE_OUT ${CMAKE_CURRENT_BINARY_DIR}/images)
  file(MAKE_DIRECTORY ${POSLIK_IMAGE_OUT})
  set(entries "")
  foreach(size ${POSLIK_ICON_SIZES})
    poslik_render_png(poslik.svg poslik-${size}.png ${size} ${size})
    string(APPEND entries "    <file alias=\"icons/poslik-${size}.png\">poslik-${size}.png</file>\n")
  endforeach()
  foreach(size ${POSLIK_TRAY_SIZES})
    poslik_render_png(tray.svg tray-${size}.png ${size} ${size})
    string(APPEND entries "    <file alias=\"icons/tray-${size}.png\">tray-${size}.png</file>\n")
  endforeach()
  foreach(name ${POSLIK_OPERATORS})
    poslik_render_png(operator-${name}.svg ${name}.png 60 28)
    poslik_render_png(operator-${name}.svg ${name}@2x.png 120 56)
    string(APPEND entries "    <file alias=\"logos/${name}.png\">${name}.png</file>\n"
                          "    <file alias=\"logos/${name}@2x.png\">${name}@2x.png</file>\n")
  endforeach()
  # The resource compiler finds the files beside the resource file; the legacy function (not
  # AUTORCC) makes its step depend on the rendered files, which exist only after the build.
  # Written only when it changes, so that a new configure run rebuilds nothing.
  file(WRITE ${POSLIK_IMAGE_OUT}/poslik_images.qrc.new
    "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n${entries}"
    "  </qresource>\n</RCC>\n")
  configure_file(${POSLIK_IMAGE_OUT}/poslik_images.qrc.new ${POSLIK_IMAGE_OUT}/poslik_images.qrc
    COPYONLY)
  qt_add_resources(resource_sources ${POSLIK_IMAGE_OUT}/poslik_images.qrc)
  set_source_files_properties(${resource_sources} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${resource_sources})

  # The application icon in the hicolor theme, where the desktop file's "Icon=poslik" finds it.
  foreach(size ${POSLIK_ICON_SIZES})
    install(FILES ${POSLIK_IMAGE_OUT}/poslik-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME poslik.png)
  endforeach()
  install(FILES ${POSLIK_IMAGE_SOURCES}/poslik.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()
