# tamzo_module(<folder> SOURCES <file>... [USES <folder>...]): the static
# library tamzo_<folder> of src/<folder>. Headers are included as
# "<folder>/name.h", and a library sees only its own folder and those of the
# libraries it uses (and theirs): an include against the layers fails to
# compile. Each folder's include root holds nothing but a link to the folder.
function(tamzo_module folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
  set(root ${PROJECT_BINARY_DIR}/modules/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  add_library(tamzo_${folder} STATIC ${arg_SOURCES})
  target_compile_features(tamzo_${folder} PUBLIC cxx_std_20)
  target_include_directories(tamzo_${folder} PUBLIC
    $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tamzo>)
  foreach(used ${arg_USES})
    target_link_libraries(tamzo_${folder} PUBLIC tamzo_${used})
  endforeach()
endfunction()
