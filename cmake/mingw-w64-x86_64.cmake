# Cross-compiles the Windows program with MinGW-w64 (Debian's g++-mingw-w64-x86-64) and runs
# what the tests start under wine.
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
find_program(TARVOLT_MINGW_CXX x86_64-w64-mingw32-g++)
if(NOT TARVOLT_MINGW_CXX)
  tarvolt_missing("The Windows build" g++-mingw-w64-x86-64)
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers come from the MinGW tree only; programs such as Python from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs no MinGW runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
