# The checking page, tarvolt.html, for a native build to install beside the programs. It is
# WebAssembly, which this build's compiler does not make, so a build of its own with the
# WebAssembly toolchain makes it, in the folder `page` of this build. TARVOLT_PAGE says whether:
# AUTO builds it where Debian's WebAssembly packages are installed, ON insists, OFF leaves it out.
# Sets TARVOLT_PAGE_FILE to the page that will be built, or to "" without one.

set(TARVOLT_PAGE AUTO CACHE STRING "Build and install the checking page: AUTO, ON or OFF")
set_property(CACHE TARVOLT_PAGE PROPERTY STRINGS AUTO ON OFF)
set(TARVOLT_PAGE_FILE "")
if(TARVOLT_PAGE STREQUAL "OFF")
  return()
endif()

include(${PROJECT_SOURCE_DIR}/cmake/needs.cmake)
tarvolt_find_wasm_toolchain()
if(TARVOLT_WASM_MISSING)
  if(TARVOLT_PAGE STREQUAL "ON")
    tarvolt_missing("The checking page" "${TARVOLT_WASM_MISSING}" "configure with -DTARVOLT_PAGE=OFF")
  endif()
  list(JOIN TARVOLT_WASM_MISSING " " packages)
  message(STATUS "The checking page is left out: it needs the WebAssembly toolchain, which"
                 " apt-get install ${packages} brings")
  return()
endif()

include(ExternalProject)
set(page_build ${CMAKE_BINARY_DIR}/page)
set(TARVOLT_PAGE_FILE ${page_build}/tarvolt.html)
# Always asked, so that an edit of the page or the core reaches it; when nothing changed, the
# page's own build says so in a few milliseconds.
ExternalProject_Add(checking_page
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${page_build}
  PREFIX ${CMAKE_BINARY_DIR}/page-steps
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DTARVOLT_WARNINGS_AS_ERRORS=${TARVOLT_WARNINGS_AS_ERRORS}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${page_build} --target page
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${TARVOLT_PAGE_FILE}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD TRUE)
