# Compiles the checker core to WebAssembly with clang's own wasm32-wasi target, on Debian's
# wasi-libc, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32 and lld-14.
# The WASI platform is unknown to this CMake, so the system is Generic and the build tells the
# WebAssembly build by its processor.
include(${CMAKE_CURRENT_LIST_DIR}/needs.cmake)
tarvolt_find_wasm_toolchain()
if(TARVOLT_WASM_MISSING)
  tarvolt_missing("The WebAssembly build" "${TARVOLT_WASM_MISSING}")
endif()

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian puts the WASI headers and libraries under /usr/include/wasm32-wasi and
# /usr/lib/wasm32-wasi, where clang looks for them with this sysroot.
set(CMAKE_SYSROOT /usr)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)

# Headers and libraries from the WASI tree only; programs such as Python from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
