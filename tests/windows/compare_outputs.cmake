# Runs two commands and fails unless both succeed and print the same lines.
#   FIRST, SECOND: the commands, arguments separated by "|".
#   EXCLUDE (optional): lines that begin with a match of this regular
#   expression are left out of the comparison.
#   WORK_DIR: where the outputs are kept for a look after a failure.
foreach(side FIRST SECOND)
  string(REPLACE "|" ";" command "${${side}}")
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${side} command failed (${status}): ${command}\n${errors}\n${output}")
  endif()
  if(DEFINED EXCLUDE)
    string(REGEX REPLACE "\n(${EXCLUDE})[^\n]*" "" output "\n${output}")
  endif()
  set(output_${side} "${output}")
  file(WRITE "${WORK_DIR}/${side}.txt" "${output}")
endforeach()
if(NOT output_FIRST STREQUAL output_SECOND)
  execute_process(COMMAND diff -u "${WORK_DIR}/FIRST.txt" "${WORK_DIR}/SECOND.txt" OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "The outputs differ (first: ${FIRST}; second: ${SECOND}):\n${difference}")
endif()
string(LENGTH "${output_FIRST}" length)
if(length EQUAL 0)
  message(FATAL_ERROR "Both commands printed nothing: ${FIRST}")
endif()
