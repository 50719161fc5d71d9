# Install rules: the program, its man page, the runtime support for the
# generated code and the CMake package behind find_package(tamzo).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TAMZO_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/tamzo")
set(TAMZO_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/tamzo")

install(TARGETS tamzo EXPORT tamzoTargets RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES doc/tamzo.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(DIRECTORY runtime/cxx/ DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(DIRECTORY runtime/ocaml runtime/xml DESTINATION "${TAMZO_INSTALL_DATADIR}")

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
