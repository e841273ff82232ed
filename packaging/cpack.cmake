# Read by cpack for each package. The .deb carries Debian's copyright file
# and changelog in place of README.md and LICENSE.
include(${CMAKE_CURRENT_LIST_DIR}/source-date.cmake)
if(CPACK_GENERATOR STREQUAL "DEB")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 dir)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      ${dir} email-suffix program / ${dir} email-suffix debian /)
endif()
