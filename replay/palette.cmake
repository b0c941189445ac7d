# Writes the pages' CSS custom properties from the palette table, replay/palette.h:
#
#   :root {
#     --ink: #1d232b;
#     ...
#   }
#
# It runs when the build is configured, and again whenever the table changes.
function(tarvolt_write_palette_css output)
  set(table ${TARVOLT_REPLAY_DIR}/palette.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} entries REGEX "^ *\\{\"[a-z-]+\", \".*\"\\},$")
  if(NOT entries)
    message(FATAL_ERROR "${table} holds no palette entry")
  endif()
  set(css "/* Written by the build from replay/palette.h; edit that, not this file. */\n:root {\n")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^ *\\{\"([a-z-]+)\", \"(.*)\"\\},$" "  --\\1: \\2;" line "${entry}")
    string(REPLACE "\\\"" "\"" line "${line}")
    string(APPEND css "${line}\n")
  endforeach()
  string(APPEND css "}\n")
  file(CONFIGURE OUTPUT ${output} CONTENT "${css}" @ONLY)
endfunction()
