# Set-up errors in words a new user can act on: which Debian package brings what is missing,
# rather than CMake's own message about a file it did not find.

# Stops configuring: `what` needs `packages`, which `apt-get install` brings; `instead`, if
# given, says how to do without.
function(tarvolt_missing what packages)
  string(REPLACE ";" " " packages "${packages}")
  set(message "${what} needs Debian's ${packages}: apt-get install ${packages}")
  if(ARGC GREATER 2)
    string(APPEND message "\n(or ${ARGV2})")
  endif()
  message(FATAL_ERROR "${message}")
endfunction()

# The WebAssembly toolchain: TARVOLT_WASM_MISSING lists the Debian packages of it that are not
# installed, empty when all are.
function(tarvolt_find_wasm_toolchain)
  set(needs
    "clang\;clang++"
    "wasi-libc\;/usr/lib/wasm32-wasi/libc.a"
    "libc++-14-dev-wasm32\;/usr/lib/wasm32-wasi/libc++.a"
    "libc++abi-14-dev-wasm32\;/usr/lib/wasm32-wasi/libc++abi.a"
    "libclang-rt-14-dev-wasm32\;/usr/lib/llvm-*/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a"
    "lld-14\;/usr/lib/llvm-*/bin/wasm-ld")
  set(missing)
  foreach(need IN LISTS needs)
    list(GET need 0 package)
    list(GET need 1 file)
    if(package STREQUAL "clang")
      find_program(TARVOLT_WASM_CLANG clang++ NO_CMAKE_FIND_ROOT_PATH)
      set(found ${TARVOLT_WASM_CLANG})
    else()
      file(GLOB found ${file})
    endif()
    if(NOT found)
      list(APPEND missing ${package})
    endif()
  endforeach()
  set(TARVOLT_WASM_MISSING ${missing} PARENT_SCOPE)
endfunction()

# The browser tests run in three engines: headless Chromium through Debian's selenium for
# `python`, Firefox ESR through puppeteer-core (npm, in tests/browsers), and WebKitGTK through
# its WebDriver under Xvfb. An engine without what it needs is skipped, and configuring says
# what would run it, as a message of `level`: a warning where the browser tests are the point
# of the build, a status line where they are a few tests among many.
function(tarvolt_check_browser_tests python level)
  set(needs "chromium\;chromium" "chromedriver\;chromium-driver" "firefox-esr\;firefox-esr"
            "WebKitWebDriver\;webkit2gtk-driver" "Xvfb\;xvfb" "node\;nodejs" "npm\;npm")
  set(missing)
  foreach(need IN LISTS needs)
    list(GET need 0 program)
    list(GET need 1 package)
    find_program(TARVOLT_BROWSER_${program} ${program})
    if(NOT TARVOLT_BROWSER_${program})
      list(APPEND missing ${package})
    endif()
  endforeach()
  execute_process(COMMAND ${python} -c "import selenium" RESULT_VARIABLE no_selenium
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT no_selenium EQUAL 0)
    list(APPEND missing python3-selenium)
  endif()
  if(missing)
    list(JOIN missing " " packages)
    message(${level} "The browser tests will skip the engines that need apt-get install ${packages}")
  endif()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/tests/browsers/node_modules/puppeteer-core)
    message(${level} "The browser tests will skip Firefox until its driver is installed: "
                    "cd tests/browsers && PUPPETEER_SKIP_DOWNLOAD=1 npm ci")
  endif()
endfunction()

# The first of `python` and Debian's own /usr/bin/python3 that can import `module`, in
# `result`; `python` itself when neither can. Debian's python3-selenium and python3-yaml are for
# Debian's interpreter, which another python3 earlier on PATH cannot use.
function(tarvolt_python_importing module python result)
  foreach(candidate ${python} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import ${module}"
                    RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(${result} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} ${python} PARENT_SCOPE)
endfunction()
