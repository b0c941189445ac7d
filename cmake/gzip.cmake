# Compresses INPUT into OUTPUT as Debian wants documents and manual pages: gzip at its best,
# with no name or time stamp inside, so the same file makes the same bytes on every build.
#
#   cmake -DGZIP=gzip -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}.partial"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.partial")
  message(FATAL_ERROR "gzip could not compress ${INPUT}")
endif()
file(RENAME "${OUTPUT}.partial" "${OUTPUT}")
