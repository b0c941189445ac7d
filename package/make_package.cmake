# Writes a problem package in one of two formats from hand-written trees put together, the
# validators' single sources, an answer file from tarvolt-solve beside each instance and the
# statement's HTML made from its LaTeX, then a zip of it all.
#
#   cmake -DFORMAT=legacy|2025-09 -DSOURCES="common;legacy" -DPACKAGE=dir -DZIP=file
#         -DVALIDATORS="out.cpp;in.cpp" -DSOLVE=program [-DGENERATOR=gen.cpp] [-DSCORING=ON]
#         -P make_package.cmake
#
# The trees of SOURCES are copied together; no file may be in two of them. Their statement is
# statement/problem.en.tex. GENERATOR, the instance generator's single source, goes into
# generators/tarvolt-gen/. On any failure nothing is left behind, so a half-written package is
# never taken for one.
cmake_minimum_required(VERSION 3.25)

function(fail why)
  file(REMOVE_RECURSE "${PACKAGE}")
  file(REMOVE "${ZIP}" "${ZIP}.partial")
  message(FATAL_ERROR "${why}")
endfunction()

# The path in the sources of a file of the package, in the tree that holds it.
function(source_of file result)
  foreach(source IN LISTS SOURCES)
    if(EXISTS "${source}/${file}")
      set(${result} "${source}/${file}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

if(NOT FORMAT STREQUAL "legacy" AND NOT FORMAT STREQUAL "2025-09")
  fail("FORMAT must be legacy or 2025-09, not \"${FORMAT}\".")
endif()

set(NAME_RULE "file names in a problem package hold only letters, digits, '_', '.' and '-', \
and begin with neither '.' nor '-'")

# Every name is checked before anything is written. A CMake list cannot hold a name with ";",
# "[" or "]": in a list of all names it comes apart or runs into the next one. So file names
# with one are looked for on their own first; a folder's, or one with "\", which CMake reads
# as a path's separator, shows as a name in the list that is not there.
foreach(source IN LISTS SOURCES)
  foreach(pattern "*;*" "*[[]*" "*[]]*")
    file(GLOB_RECURSE odd RELATIVE "${source}" "${source}/${pattern}")
    if(odd)
      fail("${source}/${odd}: ${NAME_RULE}.")
    endif()
  endforeach()
  file(GLOB_RECURSE names LIST_DIRECTORIES true RELATIVE "${source}" "${source}/*")
  foreach(name IN LISTS names)
    if(NOT EXISTS "${source}/${name}")
      fail("${source}: a name near \"${name}\" holds one of ; [ ] \\, but ${NAME_RULE}.")
    endif()
    cmake_path(GET name FILENAME last)
    if(NOT last MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.-]*$")
      fail("${source}/${name}: ${NAME_RULE}.")
    endif()
    # Copying skips a file whose time is the same as the one it would replace, so no tree may
    # hold a file that another holds.
    if(NOT IS_DIRECTORY "${source}/${name}" AND DEFINED "tree_of_${name}")
      fail("${source}/${name}: ${tree_of_${name}} holds ${name} too.")
    endif()
    set("tree_of_${name}" "${source}")
  endforeach()
endforeach()

# Start afresh, so that an instance taken out of the sources leaves the package too.
file(REMOVE_RECURSE "${PACKAGE}")
foreach(source IN LISTS SOURCES)
  file(COPY "${source}/" DESTINATION "${PACKAGE}")
endforeach()

# The HTML of a LaTeX statement in the few constructs that a short statement needs: the name,
# unnumbered sections, paragraphs, \% and ~, and inline math of variables, digits, \le, \ge,
# \cdot, thin spaces, subscripts and superscripts. Anything else stops the build with what it
# was, rather than show teams a statement that is not what the LaTeX says.
function(write_statement_html tex html shown)
  file(READ "${tex}" text)
  # Stand-ins keep the text one string while it is a list of paragraphs.
  string(ASCII 1 SEMICOLON)
  string(ASCII 2 OPEN_BRACKET)
  string(ASCII 3 CLOSE_BRACKET)
  string(REPLACE ";" "${SEMICOLON}" text "${text}")
  string(REPLACE "[" "${OPEN_BRACKET}" text "${text}")
  string(REPLACE "]" "${CLOSE_BRACKET}" text "${text}")
  # Comments run from an unescaped % to the line's end.
  string(REGEX REPLACE "(^|[^\\])%[^\n]*" "\\1" text "${text}")
  string(REPLACE "\\%" "%" text "${text}")
  string(REPLACE "~" " " text "${text}")
  string(REPLACE "&" "&amp${SEMICOLON}" text "${text}")
  string(REPLACE "<" "&lt${SEMICOLON}" text "${text}")
  string(REPLACE ">" "&gt${SEMICOLON}" text "${text}")

  set(name "")
  if(text MATCHES "\\\\problemname{([^{}]*)}")
    set(name "${CMAKE_MATCH_1}")
  endif()
  string(REGEX REPLACE "\\\\problemname{([^{}]*)}" "<h1>\\1</h1>" text "${text}")
  string(REGEX REPLACE "\\\\section\\*{([^{}]*)}" "<h2>\\1</h2>" text "${text}")

  while(text MATCHES "\\$([^$]*)\\$")
    set(whole "${CMAKE_MATCH_0}")
    set(math "${CMAKE_MATCH_1}")
    string(REPLACE "\\le" "≤" math "${math}")
    string(REPLACE "\\ge" "≥" math "${math}")
    string(REPLACE "\\cdot" "·" math "${math}")
    string(REPLACE "\\," " " math "${math}")
    if(math MATCHES "\\\\[A-Za-z]*.?")
      fail("${shown}: \"${CMAKE_MATCH_0}\" in \"${whole}\" is not known to the HTML conversion.")
    endif()
    string(REGEX REPLACE "([A-Za-z])" "<var>\\1</var>" math "${math}")
    string(REGEX REPLACE "([_^]){([^{}]*)}" "\\1\\2" math "${math}")
    string(REGEX REPLACE "_(<var>.</var>|[0-9])" "<sub>\\1</sub>" math "${math}")
    string(REGEX REPLACE "\\^(<var>.</var>|[0-9])" "<sup>\\1</sup>" math "${math}")
    string(REPLACE "${whole}" "${math}" text "${text}")
  endwhile()
  if(text MATCHES "[\\{}$_^].?.?.?.?.?.?.?.?")
    fail("${shown}: \"${CMAKE_MATCH_0}\" is not known to the HTML conversion.")
  endif()

  string(REGEX REPLACE "\n([ \t]*\n)+" ";" paragraphs "${text}")
  set(body "")
  foreach(paragraph IN LISTS paragraphs)
    string(STRIP "${paragraph}" paragraph)
    if(paragraph STREQUAL "")
      continue()
    elseif(paragraph MATCHES "^<h[12]>")
      string(APPEND body "${paragraph}\n")
    else()
      string(APPEND body "<p>${paragraph}</p>\n")
    endif()
  endforeach()
  set(page "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n\
<title>${name}</title>\n</head>\n<body>\n${body}</body>\n</html>\n")
  string(REPLACE "${SEMICOLON}" ";" page "${page}")
  string(REPLACE "${OPEN_BRACKET}" "[" page "${page}")
  string(REPLACE "${CLOSE_BRACKET}" "]" page "${page}")
  file(WRITE "${html}" "${page}")
endfunction()

# Where each format keeps the statement and the validators. DOMjudge shows a statement from
# problem.html in problem_statement/ or at the top; it reads no LaTeX, and no statement/.
list(GET VALIDATORS 0 output_validator)
list(GET VALIDATORS 1 input_validator)
if(FORMAT STREQUAL "legacy")
  set(statement_folder "problem_statement")
  set(statement_html "problem_statement/problem.html")
  set(output_validator_folder "output_validators/tarvolt")
else()
  set(statement_folder "statement")
  set(statement_html "problem.html")
  set(output_validator_folder "output_validator")
endif()
if(NOT EXISTS "${PACKAGE}/statement/problem.en.tex")
  fail("There is no statement/problem.en.tex in ${SOURCES}.")
endif()
if(NOT statement_folder STREQUAL "statement")
  file(RENAME "${PACKAGE}/statement" "${PACKAGE}/${statement_folder}")
endif()
source_of("statement/problem.en.tex" statement_source)
write_statement_html("${PACKAGE}/${statement_folder}/problem.en.tex"
                     "${PACKAGE}/${statement_html}" "${statement_source}")
file(COPY "${output_validator}" DESTINATION "${PACKAGE}/${output_validator_folder}")
file(COPY "${input_validator}" DESTINATION "${PACKAGE}/input_validators/tarvolt")
# A program of its own folder is named as the folder, so generators.yaml can call it tarvolt-gen.
if(GENERATOR)
  file(COPY "${GENERATOR}" DESTINATION "${PACKAGE}/generators/tarvolt-gen")
endif()

# Verifiers feed each answer file to the output validator, so it must be a valid solution. The
# instances that the input validator must reject have none.
file(GLOB_RECURSE instances RELATIVE "${PACKAGE}" "${PACKAGE}/data/*.in")
list(FILTER instances EXCLUDE REGEX "^data/invalid_input/")
if(NOT instances)
  fail("The problem package has no instances under ${SOURCES}.")
endif()
# A scoring package scores by its answers, so they are the fewest moves the search finds. Its
# budget is one of memory, never of time, so that every build writes the same answers; 3 says
# that one is not proven the fewest, and is still a valid solution.
set(solve_options)
if(SCORING)
  set(solve_options --shortest --budget 1000000 --memory 16)
endif()
foreach(instance IN LISTS instances)
  string(REGEX REPLACE "\\.in$" ".ans" answer "${instance}")
  execute_process(COMMAND ${SOLVE} ${solve_options} "${PACKAGE}/${instance}"
    OUTPUT_FILE "${PACKAGE}/${answer}" ERROR_VARIABLE error RESULT_VARIABLE status)
  if(SCORING AND status EQUAL 3)
    set(status 0)
  endif()
  if(NOT status EQUAL 0)
    source_of("${instance}" origin)
    string(STRIP "${error}" error)
    fail("${origin}: ${error}")
  endif()
endforeach()

# DOMjudge looks for problem.yaml at the top of the zip, so the entries are named from inside
# the package, never as "./problem.yaml".
file(GLOB entries RELATIVE "${PACKAGE}" "${PACKAGE}/*")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}.partial" --format=zip ${entries}
  WORKING_DIRECTORY "${PACKAGE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("Cannot write ${ZIP}.")
endif()
file(RENAME "${ZIP}.partial" "${ZIP}")
