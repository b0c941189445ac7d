# Writes a CMS task in the italy_yaml format that cmsImportTask's loader reads, from a problem
# package in the legacy format that the build has written, then a zip of it.
#
#   cmake -DPACKAGE=dir -DTASK=dir -DZIP=file -DCHECKER=program -DNAME=name -DTITLE=title
#         [-DSCORING=ON] -P make_cms_task.cmake
#
# The tests are the package's, samples first, in the order of their names: input/inputN.txt
# and output/outputN.txt from each .in and .ans, N from 0; the samples are the public ones.
# CHECKER, built statically as CMS builds managers, is check/checker: CMS then judges with it as
# a comparator. The statement is statement/statement.pdf, made from the package's LaTeX. The
# zip holds the task's folder itself, to unpack where cmsImportTask is run. On any failure
# nothing is left behind.
cmake_minimum_required(VERSION 3.25)

function(fail why)
  file(REMOVE_RECURSE "${TASK}")
  file(REMOVE "${ZIP}" "${ZIP}.partial")
  message(FATAL_ERROR "${why}")
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/statement_pdf.cmake")

file(REMOVE_RECURSE "${TASK}")
file(MAKE_DIRECTORY "${TASK}/input" "${TASK}/output" "${TASK}/statement" "${TASK}/check")

file(GLOB samples "${PACKAGE}/data/sample/*.in")
file(GLOB secret "${PACKAGE}/data/secret/*.in")
list(SORT samples)
list(SORT secret)
list(LENGTH samples public_count)
list(LENGTH secret secret_count)
if(public_count EQUAL 0 OR secret_count EQUAL 0)
  fail("${PACKAGE} has no samples or no secret instances to make a CMS task of.")
endif()
set(index 0)
set(public)
foreach(instance IN LISTS samples secret)
  string(REGEX REPLACE "\\.in$" ".ans" answer "${instance}")
  if(NOT EXISTS "${answer}")
    fail("${instance} has no answer file beside it.")
  endif()
  file(COPY_FILE "${instance}" "${TASK}/input/input${index}.txt")
  file(COPY_FILE "${answer}" "${TASK}/output/output${index}.txt")
  if(index LESS public_count)
    list(APPEND public ${index})
  endif()
  math(EXPR index "${index} + 1")
endforeach()
set(test_count ${index})
list(JOIN public "," public)

file(COPY "${CHECKER}" DESTINATION "${TASK}/check"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
cmake_path(GET CHECKER FILENAME checker_name)
if(NOT checker_name STREQUAL "checker")
  file(RENAME "${TASK}/check/${checker_name}" "${TASK}/check/checker")
endif()

set(tex "${PACKAGE}/problem_statement/problem.en.tex")
if(NOT EXISTS "${tex}")
  fail("There is no problem_statement/problem.en.tex in ${PACKAGE}.")
endif()
write_statement_pdf("${tex}" "${TASK}/statement/statement.pdf" "${tex}")

# How the tests make a score. Judged accepted or rejected, the task is the Kattis problem's:
# the samples are worth nothing and the secret tests 100 together, all or none of it. Scored by
# the number of moves, each test is worth an equal share of 100 times the checker's score, as
# CMS shares a task's points when it is told nothing.
if(SCORING)
  set(score_type Sum)
  # 100 / tests, to sixteen decimals in integer arithmetic: the double nearest it, which is what
  # CMS itself gives each test when told nothing, and whose sum over the tests is 100.
  math(EXPR share "100 * 10000000000000000 / ${test_count}")
  math(EXPR whole "${share} / 10000000000000000")
  math(EXPR fraction "${share} % 10000000000000000")
  string(LENGTH "${fraction}" digits)
  math(EXPR padding "16 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  set(score_type_parameters "${whole}.${zeros}${fraction}")
  set(scoring_comment "# Each test is worth 100 / ${test_count} points, times the checker's score: \
min(1, R/M)\n# for M moves against the R of the setter's solution in its output file.")
else()
  set(score_type GroupMin)
  set(score_type_parameters "[[0, ${public_count}], [100, ${secret_count}]]")
  set(scoring_comment "# The samples are worth nothing; the ${secret_count} secret tests 100 \
points, all or none.")
endif()

file(WRITE "${TASK}/task.yaml" "\
# A CMS task in the italy_yaml format, for cmsImportTask -L italy_yaml. Written by the build.
name: ${NAME}
title: ${TITLE}
# Standard input and output.
infile: \"\"
outfile: \"\"
time_limit: 1.0
# MiB.
memory_limit: 256
n_input: ${test_count}
# The samples of the statement: contestants see their results in full.
public_testcases: \"${public}\"
${scoring_comment}
score_type: ${score_type}
score_type_parameters: ${score_type_parameters}
token_mode: disabled
primary_language: en
")

cmake_path(GET TASK PARENT_PATH parent)
cmake_path(GET TASK FILENAME folder)
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}.partial" --format=zip "${folder}"
  WORKING_DIRECTORY "${parent}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("Cannot write ${ZIP}.")
endif()
file(RENAME "${ZIP}.partial" "${ZIP}")
