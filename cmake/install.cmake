# Installing both programs with their data files, man page, desktop entry and icon; the Debian package.
include(GNUInstallDirs)

# The icon is drawn by the program's own graphics layer at build time.
add_executable(torvane-make-icon tools/make_icon.cpp)
target_link_libraries(torvane-make-icon PRIVATE torvane_lib)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/torvane.png
  COMMAND torvane-make-icon ${CMAKE_BINARY_DIR}/torvane.png
  DEPENDS torvane-make-icon
  COMMENT "Drawing the icon")
add_custom_target(torvane_icon ALL DEPENDS ${CMAKE_BINARY_DIR}/torvane.png)

install(TARGETS torvane torvane-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed programs find these beside their bin folder when the current folder lacks them.
install(FILES data/RWord.Dic data/Declare.res data/Module.res data/Menus.res data/TorvaneRecords.res
        DESTINATION ${CMAKE_INSTALL_DATADIR}/torvane)
install(FILES docs/torvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/torvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/torvane.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keyboard-driven wizard that writes record-keeping programs in Pascal")
set(CPACK_PACKAGE_CONTACT "The Torvane team <team@torvane.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fp-compiler)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
