# Read by cpack for each generator. The .deb carries Debian's copyright file
# and changelog in place of README.md and LICENSE; the other packages carry
# those two, as a plain install does.
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 buildDir)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(components program debian)
  # Without dpkg-shlibdeps, cpack would make a .deb with no Depends at all.
  find_program(SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
  if(NOT SHLIBDEPS_EXECUTABLE)
    message(FATAL_ERROR "The .deb's Depends are computed by dpkg-shlibdeps: "
                        "install it (on Debian dpkg-dev).")
  endif()
else()
  set(components program docs)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component IN LISTS components)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS
       ${buildDir} email-suffix ${component} /)
endforeach()
