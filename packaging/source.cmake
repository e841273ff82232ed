# Makes the source release: the files that git tracks, as they are in the
# work tree, under one folder, stamped with the changelog's date and owned by
# root, so that the same source gives the same bytes.
# Usage: cmake -DSOURCE_DIR=... -DRELEASE=name-version -DOUTPUT=... -P source.cmake
include(${CMAKE_CURRENT_LIST_DIR}/source-date.cmake)
set_source_date(${CMAKE_CURRENT_LIST_DIR}/changelog)
execute_process(
  COMMAND git ls-files -z
  COMMAND tar --create --null --files-from=- --format=gnu
          --transform=s,^,${RELEASE}/, --mtime=@$ENV{SOURCE_DATE_EPOCH}
          --owner=0 --group=0 --numeric-owner --mode=go-w
  COMMAND gzip -9n
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_FILE ${OUTPUT}
  RESULTS_VARIABLE results)
if(NOT results MATCHES "^0;0;0$")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "The source release is made from a git work tree, "
                      "with git, tar and gzip (exit statuses: ${results}).")
endif()
