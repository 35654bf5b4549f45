# Installing (`cmake --install build`) and the Debian package (`make deb`,
# that is CPack on the build already made): the two programs, the stand-in
# tool under a name that says what it is, the manual page and the README.
include(GNUInstallDirs)

install(TARGETS kolve kolve-path RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS $<TARGET_FILE:kolve-stand-in> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME kolve-stand-in-tool)
# install(PROGRAMS) leaves a file as it is; strip the stand-in as the
# targets are stripped (cmake --install --strip, and every package).
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kolve-stand-in-tool\")
    endif()")

# The manual page, compressed as man expects of an installed page; it also
# describes kolve-path and the stand-in, whose pages are links to it.
set(KOLVE_MAN_DIR ${CMAKE_BINARY_DIR}/man)
add_custom_command(
    OUTPUT ${KOLVE_MAN_DIR}/kolve.1.gz ${KOLVE_MAN_DIR}/kolve-path.1.gz
           ${KOLVE_MAN_DIR}/kolve-stand-in-tool.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KOLVE_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/demo/kolve.1 ${KOLVE_MAN_DIR}/kolve.1
    COMMAND gzip -9nf ${KOLVE_MAN_DIR}/kolve.1
    COMMAND ${CMAKE_COMMAND} -E create_symlink kolve.1.gz ${KOLVE_MAN_DIR}/kolve-path.1.gz
    COMMAND ${CMAKE_COMMAND} -E create_symlink kolve.1.gz ${KOLVE_MAN_DIR}/kolve-stand-in-tool.1.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/demo/kolve.1
    VERBATIM)
add_custom_target(kolve-man ALL DEPENDS ${KOLVE_MAN_DIR}/kolve.1.gz)
install(FILES ${KOLVE_MAN_DIR}/kolve.1.gz ${KOLVE_MAN_DIR}/kolve-path.1.gz
              ${KOLVE_MAN_DIR}/kolve-stand-in-tool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documentation: the README, the copyright and the package's changelog.
set(KOLVE_PACKAGE_MAINTAINER "KOLVE maintainers <kolve@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(KOLVE_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_command(
    OUTPUT ${KOLVE_CHANGELOG}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${KOLVE_CHANGELOG}
    COMMAND gzip -9nf ${KOLVE_CHANGELOG}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(kolve-changelog ALL DEPENDS ${KOLVE_CHANGELOG}.gz)
install(FILES README.md packaging/copyright ${KOLVE_CHANGELOG}.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolve)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KOLVE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for Atari 8-bit emulators and serial-link tools")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "KOLVE is a full-screen, keyboard-driven terminal launcher for Atari 8-bit
disk images (.ATR, .XFD, .PRO). It mounts images in eight drive slots and
starts PC XFormer, SIO2PC, A.P.E or XLiT! with a command line that names
them, running the DOS tools through DOSBox. It keeps a comment for each
image and searches them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
set(CPACK_STRIP_FILES ON)
include(CPack)
