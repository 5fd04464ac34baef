# Run by cpack between installing the files it packs and packing them: the
# folders and programs get rwxr-xr-x, every other file rw-r--r--, as Debian
# wants them, whatever umask made them.
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  message(FATAL_ERROR "no staged files at \"${CPACK_TEMPORARY_DIRECTORY}\"")
endif()
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}"
                COMMAND_ERROR_IS_FATAL ANY)
