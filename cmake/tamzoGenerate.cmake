# tamzo_generate(<target> <sql-file>
#                [LANGUAGE cxx|caml|java|csharp|xml]
#                [NAME <module>]
#                [PARAMS named|unnamed|oracle|none]
#                [OUTPUT <file>]
#                [OPTIONS <argument>...]
#                [OUTPUT_VARIABLE <variable>])
#
# Runs tamzo on <sql-file> at build time, whenever the file or tamzo changes,
# and adds the output to the sources of <target>; for C++ (the default
# language) the output's directory is also put on the target's include path,
# so its code does #include "<module>.h".
#
# NAME is the module name (default: the file's stem made an identifier).
# OUTPUT defaults to <current binary dir>/tamzo/<module>.h (.ml, .java, .cs,
# .xml by language). PARAMS defaults to "unnamed" for C++ and OCaml, whose
# SQLite traits bind placeholders by position; OPTIONS go to tamzo before the
# file. OUTPUT_VARIABLE receives the output's path.
#
# The build fails, and the output is not written, when tamzo writes any
# diagnostic: a statement that does not parse would otherwise be left out of
# the output without notice.
#
# tamzo itself is TAMZO_EXECUTABLE: a target or a path, tamzo::tamzo unless
# set.

set(_tamzo_run_script "${CMAKE_CURRENT_LIST_DIR}/tamzoRun.cmake")

function(tamzo_generate target sql)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LANGUAGE;NAME;PARAMS;OUTPUT;OUTPUT_VARIABLE" "OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tamzo_generate: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()

  set(extensions cxx h caml ml java java csharp cs xml xml)
  if(NOT arg_LANGUAGE)
    set(arg_LANGUAGE cxx)
  endif()
  list(FIND extensions "${arg_LANGUAGE}" at)
  math(EXPR odd "${at} % 2")
  if(at EQUAL -1 OR odd)
    message(FATAL_ERROR "tamzo_generate: LANGUAGE must be one of cxx, caml, java, csharp, xml, not ${arg_LANGUAGE}")
  endif()
  math(EXPR at "${at} + 1")
  list(GET extensions ${at} extension)

  get_filename_component(sql "${sql}" ABSOLUTE)
  if(NOT arg_NAME)
    get_filename_component(arg_NAME "${sql}" NAME_WE)
    string(MAKE_C_IDENTIFIER "${arg_NAME}" arg_NAME)
  endif()
  if(NOT arg_PARAMS AND arg_LANGUAGE MATCHES "^(cxx|caml)$")
    set(arg_PARAMS unnamed)
  endif()
  if(NOT arg_OUTPUT)
    set(arg_OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/tamzo/${arg_NAME}.${extension}")
  endif()
  get_filename_component(output "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output}" DIRECTORY)

  if(NOT TAMZO_EXECUTABLE)
    set(TAMZO_EXECUTABLE tamzo::tamzo)
  endif()
  if(TARGET "${TAMZO_EXECUTABLE}")
    set(program "$<TARGET_FILE:${TAMZO_EXECUTABLE}>")
  else()
    set(program "${TAMZO_EXECUTABLE}")
  endif()

  set(args -gen ${arg_LANGUAGE} -name ${arg_NAME})
  if(arg_PARAMS)
    list(APPEND args -params ${arg_PARAMS})
  endif()
  list(APPEND args ${arg_OPTIONS} ${sql})

  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND "${CMAKE_COMMAND}" "-DTAMZO=${program}" "-DOUTPUT=${output}"
            -P "${_tamzo_run_script}" -- ${args}
    DEPENDS "${sql}" "${TAMZO_EXECUTABLE}" "${_tamzo_run_script}"
    COMMENT "Generating ${shown} with tamzo"
    VERBATIM)

  target_sources(${target} PRIVATE "${output}")
  if(arg_LANGUAGE STREQUAL cxx)
    target_include_directories(${target} PRIVATE "${output_dir}")
  endif()
  if(arg_OUTPUT_VARIABLE)
    set(${arg_OUTPUT_VARIABLE} "${output}" PARENT_SCOPE)
  endif()
endfunction()
