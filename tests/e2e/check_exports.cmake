# Fails unless the shared library LIBRARY defines exactly the two module
# entry points in its dynamic symbol table (run with -DNM=... -DLIBRARY=...).
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* [A-Za-z] " "" name "${line}")
  string(REGEX REPLACE "@.*$" "" name "${name}")
  # Version nodes of the version script are absolute symbols, not code.
  if(NOT line MATCHES " A ")
    list(APPEND names ${name})
  endif()
endforeach()
list(SORT names)
if(NOT names STREQUAL "DllCanUnloadNow;DllGetClassObject")
  message(FATAL_ERROR "exported symbols are '${names}', expected exactly DllCanUnloadNow;DllGetClassObject")
endif()
