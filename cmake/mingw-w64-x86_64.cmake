# Cross-build for 64-bit Windows with mingw-w64's posix thread model
# (std::thread needs it). The tools' names and the target root are cache
# variables, with Debian's names as defaults.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEK_MINGW_C_COMPILER x86_64-w64-mingw32-gcc-posix CACHE STRING "C compiler of the cross build")
set(VEK_MINGW_CXX_COMPILER x86_64-w64-mingw32-g++-posix CACHE STRING "C++ compiler of the cross build")
set(VEK_MINGW_RC_COMPILER x86_64-w64-mingw32-windres CACHE STRING "Resource compiler of the cross build")
set(VEK_MINGW_ROOT /usr/x86_64-w64-mingw32 CACHE PATH "Headers and libraries of the cross build")

set(CMAKE_C_COMPILER ${VEK_MINGW_C_COMPILER})
set(CMAKE_CXX_COMPILER ${VEK_MINGW_CXX_COMPILER})
set(CMAKE_RC_COMPILER ${VEK_MINGW_RC_COMPILER})

set(CMAKE_FIND_ROOT_PATH ${VEK_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Every executable is statically linked: nothing of the MinGW runtime has to
# ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
