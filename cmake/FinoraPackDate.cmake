# Read by cpack before each pack: the package's dates are the last commit's, so that packing
# one commit again gives the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_FINORA_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_date OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    set(ENV{SOURCE_DATE_EPOCH} "${commit_date}")
  endif()
endif()
