# Sets SOURCE_DATE_EPOCH, where the caller has not, to the time of the
# changelog's latest entry, which then dates every file in the packages.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog trailer REGEX "^ -- "
       LIMIT_COUNT 1)
  string(REGEX REPLACE ".*>  " "" date "${trailer}")
  execute_process(COMMAND date -d "${date}" +%s RESULT_VARIABLE failed
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "No date in packaging/changelog's latest entry")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
