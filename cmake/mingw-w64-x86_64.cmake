# Cross build of the Windows executables with MinGW-w64 (the posix-threads
# variant, which GoogleTest needs), tests run under Wine:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TREMVALE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TREMVALE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TREMVALE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TREMVALE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TREMVALE_MINGW_PREFIX})
# Header-only libraries are the same for every target: those that the
# build uses may come from a folder that holds them alone, laid out as the
# build machine's /usr (scripts/run-windows-tests.sh makes one). The build
# machine's /usr/include as a whole would shadow the MinGW headers.
if(TREMVALE_HEADER_ONLY_ROOT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TREMVALE_HEADER_ONLY_ROOT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime is linked in, so that the executables need nothing but the
# system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(TREMVALE_WINE NAMES wine64 wine)
if(TREMVALE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TREMVALE_WINE})
endif()
