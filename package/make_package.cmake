# Writes the problem package: the hand-written tree, each validator's single source in a folder
# of its own, an answer file from tarvolt-solve beside each instance, then a zip of it all.
#
#   cmake -DSOURCE=dir -DPACKAGE=dir -DZIP=file -DVALIDATORS="out.cpp;in.cpp" -DSOLVE=program
#         -P make_package.cmake
#
# On any failure nothing is left behind, so a half-written package is never taken for one.
cmake_minimum_required(VERSION 3.25)

function(fail why)
  file(REMOVE_RECURSE "${PACKAGE}")
  file(REMOVE "${ZIP}" "${ZIP}.partial")
  message(FATAL_ERROR "${why}")
endfunction()

# Start afresh, so that an instance taken out of the sources leaves the package too.
file(REMOVE_RECURSE "${PACKAGE}")
file(COPY "${SOURCE}/" DESTINATION "${PACKAGE}")
list(GET VALIDATORS 0 output_validator)
list(GET VALIDATORS 1 input_validator)
file(COPY "${output_validator}" DESTINATION "${PACKAGE}/output_validators/tarvolt")
file(COPY "${input_validator}" DESTINATION "${PACKAGE}/input_format_validators/tarvolt")

# Verifiers feed each answer file to the output validator, so it must be a valid solution.
file(GLOB_RECURSE instances RELATIVE "${PACKAGE}" "${PACKAGE}/data/*.in")
if(NOT instances)
  fail("The problem package has no instances under ${SOURCE}/data.")
endif()
foreach(instance IN LISTS instances)
  string(REGEX REPLACE "\\.in$" ".ans" answer "${instance}")
  execute_process(COMMAND ${SOLVE} "${PACKAGE}/${instance}"
    OUTPUT_FILE "${PACKAGE}/${answer}" ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(STRIP "${error}" error)
    fail("${SOURCE}/${instance}: ${error}")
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
