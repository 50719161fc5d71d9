# Build step of tamzo_generate():
#   cmake -DTAMZO=<program> -DOUTPUT=<file> -P tamzoRun.cmake -- <argument>...
# Writes tamzo's standard output to OUTPUT; fails, writing nothing, when
# tamzo exits with an error or reports anything on standard error.

set(args)
set(take OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(take)
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(take ON)
  endif()
endforeach()

execute_process(
  COMMAND "${TAMZO}" ${args}
  OUTPUT_FILE "${OUTPUT}.part"
  ERROR_VARIABLE diagnostics
  RESULT_VARIABLE status)

if(NOT status EQUAL 0 OR NOT diagnostics STREQUAL "")
  file(REMOVE "${OUTPUT}.part")
  list(JOIN args " " shown)
  if(status EQUAL 0)
    set(why "reported problems")
  else()
    set(why "failed with exit status ${status}")
  endif()
  message(FATAL_ERROR "tamzo ${why}: tamzo ${shown}\n${diagnostics}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
