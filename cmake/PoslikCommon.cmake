# One interface target carries the warning flags and strict defines for every target.
add_library(poslik_common INTERFACE)
target_compile_options(poslik_common INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wno-missing-field-initializers)
target_compile_definitions(poslik_common INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
if(POSLIK_WERROR)
  target_compile_options(poslik_common INTERFACE -Werror)
endif()
if(POSLIK_SANITIZE)
  target_compile_options(poslik_common INTERFACE -fsanitize=address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(poslik_common INTERFACE -fsanitize=address,undefined)
endif()
if(POSLIK_TSAN)
  if(POSLIK_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot be combined")
  endif()
  target_compile_options(poslik_common INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(poslik_common INTERFACE -fsanitize=thread)
endif()
