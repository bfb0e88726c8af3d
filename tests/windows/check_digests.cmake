# Runs the digest host once on every transport stream under DATA_DIR (all
# folders, in sorted path order) and fails unless its output is byte for byte
# the one kept in EXPECTED. With UPDATE=ON it writes that output to EXPECTED
# instead.
#   HOST: the host's command, arguments separated by "|" (an emulator first
#   for the cross build); LIBRARY: the library it loads; WORK_DIR: where the
#   output is kept for a look after a failure.
file(GLOB_RECURSE inputs LIST_DIRECTORIES false RELATIVE "${DATA_DIR}" "${DATA_DIR}/*.ts")
if(NOT inputs)
  message(FATAL_ERROR "No transport stream fixtures under ${DATA_DIR}")
endif()
list(SORT inputs)
list(TRANSFORM inputs PREPEND "${DATA_DIR}/")
string(REPLACE "|" ";" host "${HOST}")
execute_process(COMMAND ${host} "${LIBRARY}" ${inputs} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The digest host failed (${status}): ${HOST} ${LIBRARY}\n${errors}\n${output}")
endif()
if(UPDATE)
  file(WRITE "${EXPECTED}" "${output}")
  list(LENGTH inputs count)
  message(STATUS "Wrote the digests of ${count} files to ${EXPECTED}")
  return()
endif()
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/actual.txt" "${output}")
file(READ "${EXPECTED}" expected)
if(NOT output STREQUAL expected)
  # The difference goes to the test's output as diff prints it.
  execute_process(COMMAND diff -u "${EXPECTED}" "${WORK_DIR}/actual.txt")
  message(FATAL_ERROR "The digests differ from ${EXPECTED} (output kept in ${WORK_DIR}/actual.txt)")
endif()
