# Writes the source release to OUTPUT: the files that git tracks, as they
# are in the work tree, in one folder RELEASE, owned by root and dated as the
# packages are, so that the same source makes the same bytes.
include(${CMAKE_CURRENT_LIST_DIR}/source-date.cmake)
execute_process(COMMAND git ls-files -z
  COMMAND tar --create --null --files-from=- --format=gnu --mode=go-w
          --owner=0 --group=0 --numeric-owner --transform=s,^,${RELEASE}/,
          --mtime=@$ENV{SOURCE_DATE_EPOCH}
  COMMAND gzip -9n
  OUTPUT_FILE ${OUTPUT} RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0;0")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "The source release is made in a git work tree.")
endif()
