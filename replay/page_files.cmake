# The replay page's own files, written by embed.cmake into the C++ source `output`, for every
# build that carries the page: tarvolt-replay, and the checking page, which shows the very same
# player. The style is the palette (from replay/palette.h), the drawing of the puzzle that both
# pages share (slice.css), what both do for a keyboard and a screen reader (access.css) and the
# replay's own (replay.css); the script likewise access.js and slice.js, then replay.js.
set(TARVOLT_REPLAY_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${TARVOLT_REPLAY_DIR}/palette.cmake)
set(TARVOLT_PALETTE_CSS ${CMAKE_BINARY_DIR}/generated/palette.css)
tarvolt_write_palette_css(${TARVOLT_PALETTE_CSS})
set(TARVOLT_REPLAY_STYLES ${TARVOLT_PALETTE_CSS} ${TARVOLT_REPLAY_DIR}/slice.css
    ${TARVOLT_REPLAY_DIR}/access.css ${TARVOLT_REPLAY_DIR}/replay.css)
set(TARVOLT_REPLAY_SCRIPTS ${TARVOLT_REPLAY_DIR}/access.js ${TARVOLT_REPLAY_DIR}/slice.js
    ${TARVOLT_REPLAY_DIR}/replay.js)
function(tarvolt_embed_replay_page output)
  set(dir ${TARVOLT_REPLAY_DIR})
  string(REPLACE ";" "|" styles "${TARVOLT_REPLAY_STYLES}")
  string(REPLACE ";" "|" scripts "${TARVOLT_REPLAY_SCRIPTS}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output}
            -DTEMPLATE=${dir}/page.html -DSTYLE=${styles} -DSCRIPT=${scripts}
            -P ${dir}/embed.cmake
    DEPENDS ${dir}/page.html ${TARVOLT_REPLAY_STYLES} ${TARVOLT_REPLAY_SCRIPTS}
            ${dir}/embed.cmake
    COMMENT "Embedding the replay page's files"
    VERBATIM)
endfunction()
