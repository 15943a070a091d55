# The Debian package of the programs, made by `cpack --preset package` (scripts/package.sh).
# Its files are the programs' own install rules; run-time dependencies come from the binaries,
# and from the fonts the windows name.
include(GNUInstallDirs)

# The manual pages, compressed as Debian wants them (highest level, no time stamp); man reads
# them so under any prefix. Each program's own install rules put its page in place.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man)
set(man_pages)
foreach(program IN LISTS DT_PROGRAMS)
    add_custom_command(OUTPUT man/${program}.1.gz
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/man/${program}.1 > man/${program}.1.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/man/${program}.1
        VERBATIM)
    list(APPEND man_pages man/${program}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

option(DT_INSTALL_DEBIAN_DOCS "Install the copyright and changelog files a Debian package carries" OFF)
if(DT_INSTALL_DEBIAN_DOCS)
    set(doc ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
    # Debian wants the changelog compressed at the highest level and without a time stamp.
    add_custom_command(OUTPUT changelog.gz
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > changelog.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
        VERBATIM)
    add_custom_target(debian_changelog ALL DEPENDS changelog.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
            DESTINATION ${doc})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Display tools developers")
set(CPACK_PACKAGE_CONTACT "Display tools developers <displaytools@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "code tools for seven-segment displays and character LCDs")
set(CPACK_PACKAGE_DESCRIPTION "\
Two small desktop tools and a command-line program for people who write
firmware for microcontrollers that drive display modules.

codeconv gives the port byte of a seven-segment digit for common-cathode and
common-anode displays, and the character codes of Russian or Latin text for an
HD44780-compatible character LCD with a Cyrillic character generator.

segpick composes the code of a seven-segment digit from clicks on its
segments, with a bit per segment that the user chooses and that it keeps
between runs.

displaycodes turns a file of texts into the same codes as C source at every
build of the firmware: LCD codes for a choice of character ROMs, with custom
characters where the ROM lacks one, and the port bytes of texts on
seven-segment digits.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to the libraries the binaries link: the windows ask for the Liberation fonts by name
# (Qt's xcb platform plugin comes with libqt6gui6, which the binaries link). Qt's own texts in
# the desktop's language are welcome, not needed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/displaytools)
include(CPack)
