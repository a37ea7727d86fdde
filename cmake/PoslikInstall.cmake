# What "cmake --install" puts under the prefix besides the programs (src/CMakeLists.txt) and
# the icons (PoslikImages.cmake), and the Debian package that "cpack -G DEB" makes of it.

set(POSLIK_DATA ${PROJECT_SOURCE_DIR}/data)

# The mark that makes the programs keep their data in $XDG_DATA_HOME/poslik.
cmake_path(GET POSLIK_INSTALL_MARK PARENT_PATH install_mark_dir)
cmake_path(GET POSLIK_INSTALL_MARK FILENAME install_mark_name)
install(FILES ${POSLIK_DATA}/installed DESTINATION ${install_mark_dir}
  RENAME ${install_mark_name})

# The manual pages, compressed as Debian keeps them (gzip -n: no name or time in it, so the
# same page gives the same file): the English one in man1, the Slovak one in sk/man1, where
# man finds it in a Slovak locale. Both are installed as poslik-cli.1.
find_program(GZIP_PROGRAM gzip)
set(man_pages)
foreach(page poslik-cli.1 poslik-cli.sk.1)
  if(page STREQUAL poslik-cli.1)
    set(man_dir ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    set(man_dir ${CMAKE_INSTALL_MANDIR}/sk/man1)
  endif()
  if(GZIP_PROGRAM)
    set(man_page ${CMAKE_BINARY_DIR}/${page}.gz)
    add_custom_command(OUTPUT ${man_page}
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${POSLIK_DATA}/${page} > ${man_page}
      DEPENDS ${POSLIK_DATA}/${page} VERBATIM)
    list(APPEND man_pages ${man_page})
    install(FILES ${man_page} DESTINATION ${man_dir} RENAME poslik-cli.1.gz)
  else()
    install(FILES ${POSLIK_DATA}/${page} DESTINATION ${man_dir} RENAME poslik-cli.1)
  endif()
endforeach()
if(GZIP_PROGRAM)
  add_custom_target(poslik_manual ALL DEPENDS ${man_pages})
endif()

# Loaded by bash-completion the first time poslik-cli is completed.
install(FILES ${POSLIK_DATA}/poslik-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME poslik-cli)

if(POSLIK_BUILD_GUI)
  install(FILES ${POSLIK_DATA}/poslik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

# ---- Debian package --------------------------------------------------------------------

# The Debian package that holds a library file the programs link, by asking dpkg; empty when
# the file is not from a package (a library built by hand).
function(poslik_debian_package_of library out)
  set(${out} "" PARENT_SCOPE)
  find_program(DPKG_QUERY dpkg-query)
  if(NOT DPKG_QUERY OR NOT EXISTS "${library}")
    return()
  endif()
  # The name the linker used is often the development symbolic link: ask for the real file.
  file(REAL_PATH "${library}" real)
  execute_process(COMMAND ${DPKG_QUERY} --search "${real}" OUTPUT_VARIABLE found
    RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed AND found MATCHES "^([a-z0-9][a-z0-9+.-]*)(:[a-z0-9-]+)?: ")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  endif()
endfunction()

function(poslik_library_file target out)
  get_target_property(location ${target} LOCATION)
  if(NOT location)
    get_target_property(location ${target} IMPORTED_LOCATION)
  endif()
  set(${out} "${location}" PARENT_SCOPE)
endfunction()

# The runtime libraries by their packages on the building system, so that the names follow
# the distribution (libssl3 on one release, libssl3t64 on the next).
set(runtime_libraries)
set(qt_components Core)
if(POSLIK_BUILD_GUI)
  list(APPEND qt_components Gui Widgets Network)
endif()
foreach(component ${qt_components})
  poslik_library_file(Qt6::${component} file)
  list(APPEND runtime_libraries "${file}")
endforeach()
poslik_library_file(CURL::libcurl file)
list(APPEND runtime_libraries "${file}" ${CURL_LIBRARIES})
list(APPEND runtime_libraries ${OPENSSL_SSL_LIBRARY} ${OPENSSL_CRYPTO_LIBRARY})
list(APPEND runtime_libraries ${PCRE2_LINK_LIBRARIES} ${SODIUM_LINK_LIBRARIES})
set(runtime_packages)
foreach(library ${runtime_libraries})
  poslik_debian_package_of("${library}" package)
  if(package)
    list(APPEND runtime_packages ${package})
  endif()
endforeach()
list(REMOVE_DUPLICATES runtime_packages)
list(JOIN runtime_packages ", " runtime_depends)

set(CPACK_PACKAGE_NAME poslik)
set(CPACK_PACKAGE_VENDOR Poslik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send SMS through the web gateways of operators")
# CPack puts the summary first and indents these lines as dpkg wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[Poslik sends SMS text messages through the web portals and HTTP APIs
of Telekom, Orangeportal, O2 SK, Three.ie, GoSMS.sk, SMS-Brana.sk and
FishText.com, and tells how much credit or how many free messages are left.
It keeps password-protected profiles with the accounts, an address book,
templates and a history of sent messages. poslik is the window program,
poslik-cli the command line for scripts.]])
set(POSLIK_PACKAGE_MAINTAINER "Poslik maintainers <poslik@localhost>" CACHE STRING
  "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${POSLIK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Qt's own Slovak texts (the standard dialogs); completion needs bash-completion.
if(POSLIK_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# dpkg-shlibdeps names the package of every shared library the programs load, with the
# lowest version that has what they use; without it the packages of the libraries linked by
# name stand in, without versions.
# libcurl is opened when the first request needs it (src/core/Curl.h), where dpkg-shlibdeps
# cannot see it: its package is named here.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  poslik_library_file(CURL::libcurl curl_file)
  poslik_debian_package_of("${curl_file}" curl_package)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${curl_package}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${runtime_depends}")
endif()
set(CPACK_STRIP_FILES ON)
# A source package leaves out the repository and the build folders (escaped twice: the
# pattern passes through CPackSourceConfig.cmake).
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/fuzz-out/")
include(CPack)
