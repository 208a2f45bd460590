# Cross-building the Windows program on Debian with mingw-w64. The -posix
# compilers: their C++ library has std::thread and std::mutex, which the
# -win32 ones lack.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VINDLE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VINDLE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VINDLE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VINDLE_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VINDLE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The tests run under Wine.
find_program(VINDLE_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/bin)
if(VINDLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VINDLE_WINE})
endif()
