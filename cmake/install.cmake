# Installing both programs with their data files, man pages, desktop entry, design-file type, icon,
# copyright and changelog; the Debian package.
include(GNUInstallDirs)

# The icon is drawn by the program's own graphics layer at build time, at the sizes desktops ask for.
add_executable(torvane-make-icon tools/make_icon.cpp)
target_link_libraries(torvane-make-icon PRIVATE torvane_app)
set(TORVANE_ICON_SIZES 16 32 48 64 128 256)
set(_icons "")
foreach(side ${TORVANE_ICON_SIZES})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/${side}/torvane.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${side}
    COMMAND torvane-make-icon ${CMAKE_BINARY_DIR}/icons/${side}/torvane.png ${side}
    DEPENDS torvane-make-icon
    COMMENT "Drawing the icon at ${side} px")
  list(APPEND _icons ${CMAKE_BINARY_DIR}/icons/${side}/torvane.png)
endforeach()

# Man pages and the changelog are installed compressed, as Debian's policy asks: gzip -9n, so that
# the bytes do not depend on the time or the name of the build.
set(_gzipped "")
foreach(f docs/torvane.1 docs/torvane-headless.1 docs/debian/changelog)
  get_filename_component(_name ${f} NAME)
  set(_out ${CMAKE_BINARY_DIR}/doc/${_name}.gz)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/${f} ${_out}
    DEPENDS ${CMAKE_SOURCE_DIR}/${f}
    COMMENT "Compressing ${_name}" VERBATIM)
  list(APPEND _gzipped ${_out})
endforeach()
add_custom_target(torvane_install_files ALL DEPENDS ${_icons} ${_gzipped})

install(TARGETS torvane torvane-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module, which the window program finds in PREFIX/lib/torvane/modules: a module of its own,
# not a library for others (no soname, nothing links to it, outside the folders ldconfig looks in).
install(TARGETS torvane_window LIBRARY DESTINATION lib/torvane/modules
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The compiler's name and version in each program serve no one who runs it (as Debian's own strip
# drops them).
if(CMAKE_OBJCOPY)
  foreach(p ${CMAKE_INSTALL_BINDIR}/torvane ${CMAKE_INSTALL_BINDIR}/torvane-headless lib/torvane/modules/torvane-window.so)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${p}\")")
  endforeach()
endif()
# The installed programs find these beside their bin folder when the current folder lacks them.
install(FILES data/RWord.Dic data/Declare.res data/Module.res data/Menus.res data/TorvaneRecords.res
        DESTINATION ${CMAKE_INSTALL_DATADIR}/torvane)
# Example designs for teachers, and bash completion for both programs (by the command's name).
install(FILES docs/examples/address-book.json docs/examples/library-loans.json docs/examples/class-marks.json
              docs/examples/collection.json DESTINATION ${CMAKE_INSTALL_DATADIR}/torvane/examples)
foreach(p torvane torvane-headless)
  install(FILES docs/completion/torvane.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${p})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/doc/torvane.1.gz ${CMAKE_BINARY_DIR}/doc/torvane-headless.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/torvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES docs/torvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME torvane.xml)
foreach(side ${TORVANE_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${side}/torvane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
endforeach()
install(FILES docs/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME torvane)
# A package with a Debian revision names its changelog changelog.Debian.gz.
install(FILES docs/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvane)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvane
        RENAME changelog.Debian.gz)

# Installed by hand (no DESTDIR: not for a package, whose system updates the database itself), the
# design-file type is registered in the MIME database of the prefix, or the command that does it is told.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(_mime \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    find_program(_update_mime update-mime-database)
    if(_update_mime)
      execute_process(COMMAND \"\${_update_mime}\" \"\${_mime}\" RESULT_VARIABLE _status)
    endif()
    if(_update_mime AND _status EQUAL 0)
      message(STATUS \"Updated the MIME database: \${_mime}\")
    else()
      message(STATUS \"To register the design-file type, run: update-mime-database \${_mime}\")
    endif()
  endif()")

set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision of the package (torvane_1.0.0-1_amd64.deb), as docs/debian/changelog numbers it.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven wizard that writes record-keeping programs in Pascal")
# The extended description; CPack puts the summary before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Torvane for Pascal leads its user, on a full-screen 640 x 480 display of
16 colours and with the keyboard alone, through the design of a small
record-keeping program: the fields of its record, the data structure that
holds the records, the program modules it offers and the look of its main
menu. It then writes that program as Pascal source that Free Pascal
compiles on Linux and Windows.
.
Designs are kept in files that a teacher can edit and generate from without
a window (torvane --generate); torvane-headless runs the wizard on a virtual
screen from a key script. The programs that Torvane writes belong to their
user, free of any condition.")
set(CPACK_PACKAGE_CONTACT "The Torvane team <team@torvane.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fp-compiler)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
configure_file(cmake/cpack_options.cmake ${CMAKE_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackOptions.cmake)
include(CPack)
