# Installs the dialog program with its freedesktop desktop entry and icon.
# Included from the top-level CMakeLists.txt once the vxpsearch-gui target
# exists; the command line installs itself from cli/.
include(GNUInstallDirs)

install(TARGETS vxpsearch-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vxpsearch-gui.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vxpsearch.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
