# Read by cpack as it packages: the files' times are those of the last commit (SOURCE_DATE_EPOCH, unless
# given), so that two runs on one tree give the same .deb, byte for byte.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C "@CMAKE_SOURCE_DIR@" log -1 --format=%ct
                  OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _status)
  if(_status EQUAL 0 AND NOT _epoch STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")
  endif()
endif()
