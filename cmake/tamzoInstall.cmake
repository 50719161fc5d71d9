# Install rules: the program, its man page, the runtime support for the
# generated code and the CMake package behind find_package(tamzo).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TAMZO_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/tamzo")
set(TAMZO_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/tamzo")

install(TARGETS tamzo EXPORT tamzoTargets RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The library behind the program, as tamzo::lib: its static libraries, and
# the headers of every layer under include/tamzo/, where the library's
# headers find each other ("driver/tamzo.h" is the one to include).
set(TAMZO_LAYERS base schema stmt sql gen driver)
set_target_properties(tamzo_lib PROPERTIES EXPORT_NAME lib)
foreach(layer ${TAMZO_LAYERS})
  install(TARGETS tamzo_${layer} EXPORT tamzoTargets ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
  install(DIRECTORY src/${layer}/ DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/tamzo/${layer}"
          FILES_MATCHING PATTERN "*.h")
endforeach()
install(TARGETS tamzo_lib EXPORT tamzoTargets)
install(FILES doc/tamzo.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(DIRECTORY runtime/cxx/ DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(DIRECTORY runtime/ocaml runtime/xml DESTINATION "${TAMZO_INSTALL_DATADIR}")
# The nullable OCaml flavour builds on the plain implementation, which it
# finds beside its own files under this name.
install(FILES runtime/ocaml/tamzo_sqlite.ml DESTINATION "${TAMZO_INSTALL_DATADIR}/ocaml/nullable"
        RENAME tamzo_sqlite_plain.ml)

install(EXPORT tamzoTargets NAMESPACE tamzo:: DESTINATION "${TAMZO_INSTALL_CMAKEDIR}")
configure_package_config_file(cmake/tamzoConfig.cmake.in
  "${CMAKE_CURRENT_BINARY_DIR}/tamzoConfig.cmake"
  INSTALL_DESTINATION "${TAMZO_INSTALL_CMAKEDIR}"
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR TAMZO_INSTALL_DATADIR)
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/tamzoConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES
  "${CMAKE_CURRENT_BINARY_DIR}/tamzoConfig.cmake"
  "${CMAKE_CURRENT_BINARY_DIR}/tamzoConfigVersion.cmake"
  cmake/tamzoGenerate.cmake
  cmake/tamzoRun.cmake
  DESTINATION "${TAMZO_INSTALL_CMAKEDIR}")
