# Read by cpack for each package it makes. The .deb carries Debian's
# copyright file and changelog in place of README.md and LICENSE; the
# tarball carries those two, as a plain install does.
include(${CMAKE_CURRENT_LIST_DIR}/source-date.cmake)
set_source_date(${CMAKE_CURRENT_LIST_DIR}/changelog)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(components program debian)
else()
  set(components program docs)
endif()
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 buildDir)
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component IN LISTS components)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS
       ${buildDir} ${CPACK_PACKAGE_NAME} ${component} /)
endforeach()
