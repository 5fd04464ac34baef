# Run by cpack once it made the package: the ar archive's three members,
# debian-binary, control.tar.* and data.tar.*, get mode 100644 in their
# headers, as dpkg-deb writes them, whatever umask cpack ran under.
# An ar member's header is 60 bytes: name 16, time 12, owner 6, group 6,
# mode 8, size 10, then a two-byte mark; its data follow, padded to an even
# length.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  file(SIZE "${package}" end)
  set(at 8)
  while(at LESS end)
    math(EXPR mode_at "${at} + 40")
    math(EXPR size_at "${at} + 48")
    file(READ "${package}" size OFFSET ${size_at} LIMIT 10)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no member's size at byte ${size_at}")
    endif()
    execute_process(COMMAND printf "%-8s" 100644
                    COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR at "${at} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
