# Builds for Windows on the processor that the toolchain file that includes
# this one names, with Debian's mingw-w64 cross-compiler for it (package
# g++-mingw-w64-x86-64-posix or g++-mingw-w64-i686-posix). Every program is
# linked statically, so that it needs no DLL that Windows does not ship. The
# tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(mingw_type ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_type}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_type}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_type}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The environment's flags are for the host's own compiler, as a packager
# sets them for the .deb: a Windows linker takes none of their -z options.
unset(ENV{CFLAGS})
unset(ENV{CXXFLAGS})
unset(ENV{LDFLAGS})
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_type})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
