# Reads the PE tables of KelvaneLib.dll with objdump -p and fails unless it is
# a PE32 image for i386 that imports from KERNEL32.dll and msvcrt.dll only and
# exports exactly DllGetClassObject and DllCanUnloadNow, undecorated.
#   OBJDUMP: the cross objdump; DLL: the image.
execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -p failed on ${DLL}: ${errors}")
endif()
if(NOT dump MATCHES "file format pei-i386")
  message(FATAL_ERROR "${DLL} is not a PE image for i386")
endif()
if(NOT dump MATCHES "\nMagic[ \t]+010b")
  message(FATAL_ERROR "${DLL} is not PE32 (optional header magic 010b)")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(SORT imports CASE INSENSITIVE)
if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
  message(FATAL_ERROR "imports must be KERNEL32.dll and msvcrt.dll only, found: ${imports}")
endif()

string(FIND "${dump}" "[Ordinal/Name Pointer] Table" table_start)
if(table_start LESS 0)
  message(FATAL_ERROR "${DLL} has no export name table")
endif()
string(SUBSTRING "${dump}" ${table_start} -1 table)
string(REGEX MATCH "^[^\n]*\n((\t\\[ *[0-9]+\\] [^\n]*\n)*)" table "${table}")
string(REGEX MATCHALL "\\] [^\n]+" exports "${CMAKE_MATCH_1}")
list(TRANSFORM exports REPLACE "\\] " "")
list(SORT exports)
if(NOT exports STREQUAL "DllCanUnloadNow;DllGetClassObject")
  message(FATAL_ERROR "exports must be exactly DllCanUnloadNow and DllGetClassObject, found: ${exports}")
endif()
