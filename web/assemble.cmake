# Writes the checking page: web/page.html with the page's style and scripts put in, the example
# puzzle and solution, and the core (WASM) in base64 inside the shim.
#
#   cmake -DOUTPUT=tarvolt.html -DWASM=tarvolt-core.wasm -DSOURCE_DIR=web -DREPLAY_DIR=replay
#         -DPALETTE_CSS=palette.css -DEXAMPLES_DIR=examples -P assemble.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND base64 -w 0 "${WASM}" OUTPUT_VARIABLE wasm_base64
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 could not encode ${WASM}")
endif()
string(STRIP "${wasm_base64}" wasm_base64)

file(READ "${SOURCE_DIR}/page.html" page)
# The palette, the drawing of a slice and what is done for a keyboard and a screen reader are the
# replay's, so the two pages draw and behave alike.
file(READ "${PALETTE_CSS}" palette)
file(READ "${REPLAY_DIR}/slice.css" slice_style)
file(READ "${REPLAY_DIR}/access.css" access_style)
file(READ "${SOURCE_DIR}/check.css" check_style)
set(style "${palette}\n${slice_style}\n${access_style}\n${check_style}")
file(READ "${EXAMPLES_DIR}/puzzle.txt" example_puzzle)
file(READ "${EXAMPLES_DIR}/solution.txt" example_moves)
file(READ "${SOURCE_DIR}/wasi.js" wasi)
file(READ "${SOURCE_DIR}/worker.js" worker)
file(READ "${REPLAY_DIR}/access.js" access)
file(READ "${REPLAY_DIR}/slice.js" slice)
file(READ "${SOURCE_DIR}/read.js" read)
file(READ "${SOURCE_DIR}/check.js" script)
file(READ "${SOURCE_DIR}/play.js" play)
string(REPLACE "@WASM_BASE64@" "${wasm_base64}" wasi "${wasi}")

# Each marker is found in the template alone, in the order they stand there, so that nothing
# put in is ever taken for one.
set(out "")
foreach(part STYLE EXAMPLE_PUZZLE EXAMPLE_MOVES WASI WORKER ACCESS SLICE READ SCRIPT PLAY)
  string(FIND "${page}" "@${part}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "page.html has no @${part}@")
  endif()
  string(SUBSTRING "${page}" 0 ${at} before)
  string(LENGTH "@${part}@" marker_length)
  math(EXPR after_start "${at} + ${marker_length}")
  string(SUBSTRING "${page}" ${after_start} -1 page)
  string(TOLOWER "${part}" name)
  string(APPEND out "${before}${${name}}")
endforeach()
string(APPEND out "${page}")
file(WRITE "${OUTPUT}" "${out}")
