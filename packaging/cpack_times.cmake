# Read by cpack before it packs: the package's times come from
# SOURCE_DATE_EPOCH, and when cpack's environment has none, from the one this
# tree was configured with (packaging/CMakeLists.txt says which).
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT CPACK_TRINERO_SOURCE_DATE_EPOCH STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_TRINERO_SOURCE_DATE_EPOCH}")
endif()
