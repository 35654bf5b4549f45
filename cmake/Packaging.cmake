# Installing (`cmake --install build`) and the Debian package (`make deb`,
# that is CPack on the build already made): the programs, the stand-in
# tool under a name that says what it is, the manual page and the README.
include(GNUInstallDirs)

install(TARGETS kolve kolve-path kolve-atari800 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
# describes kolve-path, kolve-atari800 and the stand-in, whose pages are
# links to it.
set(KOLVE_MAN_DIR ${CMAKE_BINARY_DIR}/man)
add_custom_command(
    OUTPUT ${KOLVE_MAN_DIR}/kolve.1.gz ${KOLVE_MAN_DIR}/kolve-path.1.gz
           ${KOLVE_MAN_DIR}/kolve-atari800.1.gz ${KOLVE_MAN_DIR}/kolve-stand-in-tool.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KOLVE_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/doc/kolve.1 ${KOLVE_MAN_DIR}/kolve.1
    COMMAND gzip -9nf ${KOLVE_MAN_DIR}/kolve.1
    COMMAND ${CMAKE_COMMAND} -E create_symlink kolve.1.gz ${KOLVE_MAN_DIR}/kolve-path.1.gz
    COMMAND ${CMAKE_COMMAND} -E create_symlink kolve.1.gz ${KOLVE_MAN_DIR}/kolve-atari800.1.gz
    COMMAND ${CMAKE_COMMAND} -E create_symlink kolve.1.gz ${KOLVE_MAN_DIR}/kolve-stand-in-tool.1.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/kolve.1
    VERBATIM)
add_custom_target(kolve-man ALL DEPENDS ${KOLVE_MAN_DIR}/kolve.1.gz)
install(FILES ${KOLVE_MAN_DIR}/kolve.1.gz ${KOLVE_MAN_DIR}/kolve-path.1.gz
              ${KOLVE_MAN_DIR}/kolve-atari800.1.gz ${KOLVE_MAN_DIR}/kolve-stand-in-tool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documentation: the README, the copyright and the package's changelog.
set(KOLVE_PACKAGE_MAINTAINER "KOLVE developers <kolve@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
# The package's copyright file is made from LICENSE, so the two never differ:
# the machine-readable header, then the licence with each line indented and
# its blank lines written as " ." as that format wants.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE KOLVE_LICENSE)
string(REGEX REPLACE "\n$" "" KOLVE_LICENSE "${KOLVE_LICENSE}")
string(REPLACE "\n" ";" KOLVE_LICENSE_LINES "${KOLVE_LICENSE}")
list(GET KOLVE_LICENSE_LINES 2 KOLVE_COPYRIGHT_LINE)
string(REGEX REPLACE "^Copyright \\(c\\) " "" KOLVE_COPYRIGHT_HOLDER "${KOLVE_COPYRIGHT_LINE}")
set(KOLVE_COPYRIGHT_TEXT
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: kolve\n\n"
    "Files: *\n"
    "Copyright: ${KOLVE_COPYRIGHT_HOLDER}\n"
    "License: Expat\n")
list(SUBLIST KOLVE_LICENSE_LINES 4 -1 KOLVE_LICENSE_BODY)
foreach(line IN LISTS KOLVE_LICENSE_BODY)
    if(line STREQUAL "")
        list(APPEND KOLVE_COPYRIGHT_TEXT " .\n")
    else()
        list(APPEND KOLVE_COPYRIGHT_TEXT " ${line}\n")
    endif()
endforeach()
string(JOIN "" KOLVE_COPYRIGHT_TEXT ${KOLVE_COPYRIGHT_TEXT})
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/copyright CONTENT "${KOLVE_COPYRIGHT_TEXT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
set(KOLVE_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_command(
    OUTPUT ${KOLVE_CHANGELOG}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${KOLVE_CHANGELOG}
    COMMAND gzip -9nf ${KOLVE_CHANGELOG}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(kolve-changelog ALL DEPENDS ${KOLVE_CHANGELOG}.gz)
install(FILES README.md ${CMAKE_BINARY_DIR}/packaging/copyright ${KOLVE_CHANGELOG}.gz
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
them, running the DOS tools through DOSBox; kolve-atari800 puts the atari800
emulator in PC XFormer's or XLiT!'s place. It keeps a comment for each
image and searches them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox, atari800")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package made from this build, unpacked and checked in `make test`
# (a sanitizer build is no package anyone installs).
if(KOLVE_TESTS AND NOT KOLVE_SANITIZE)
    add_test(NAME package.deb
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/package/package_test.py
                ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
        ${KOLVE_TEST_PLACE})
    set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 300 ${KOLVE_TEST_FIXTURE})
endif()
