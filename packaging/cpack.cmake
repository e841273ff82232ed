# Read by cpack for each generator. The .deb carries Debian's copyright file
# and changelog in place of README.md and LICENSE; the other packages carry
# those two, as a plain install does.
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 buildDir)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(components program debian)
else()
  set(components program docs)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component IN LISTS components)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS
       ${buildDir} email-suffix ${component} /)
endforeach()
