# Window tests on the fonts of a plain system: one that has, of all fonts, only those of the
# packages that the Debian package depends on. A developer's or CI's machine has more, and in
# the window that asks for a missing font Qt quietly draws another one, wider or taller.

# The font folders of those tests. Left empty, the folders of the font files of each package
# that cmake/Packaging.cmake adds to the package's Depends; another list shows how the windows
# fare with other fonts, e.g. -DDT_PLAIN_FONT_DIRS=/usr/share/fonts/truetype/dejavu.
set(DT_PLAIN_FONT_DIRS "" CACHE STRING
    "Font folders of the plain-system window tests (empty: those of the package's fonts)")

# <out>: the folders that hold the font files of the packages in the package's own Depends.
function(dt_package_font_dirs out)
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake line
         REGEX "^set\\(CPACK_DEBIAN_PACKAGE_DEPENDS \"[^\"]*\"\\)")
    string(REGEX REPLACE "^set\\(CPACK_DEBIAN_PACKAGE_DEPENDS \"([^\"]*)\"\\).*" "\\1" depends
           "${line}")
    string(REGEX REPLACE "[,|]" ";" depends "${depends}")
    set(dirs)
    foreach(dependency IN LISTS depends)
        string(STRIP "${dependency}" dependency)
        string(REGEX REPLACE "[ (:].*" "" package "${dependency}")
        if(package STREQUAL "")
            continue()
        endif()
        execute_process(COMMAND dpkg-query -L ${package}
                        OUTPUT_VARIABLE files ERROR_QUIET RESULT_VARIABLE failed)
        if(failed)
            continue()
        endif()
        string(REPLACE "\n" ";" files "${files}")
        foreach(file IN LISTS files)
            if(file MATCHES "\\.(ttf|otf|ttc|pfa|pfb)$")
                get_filename_component(dir ${file} DIRECTORY)
                list(APPEND dirs ${dir})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Writes <binary dir>/<name>/fonts.conf, a fontconfig set-up with the fonts in the folders
# <dir>..., a cache in the build tree, and the system's matching rules (hinting, aliases) but
# none of its rule files that add font folders or read the user's set-up. Sets <name>_CONF to
# its path.
function(dt_fonts_conf name)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(conf "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n")
    string(APPEND conf "<!-- Written by CMake: the fonts of ${name}. -->\n<fontconfig>\n")
    foreach(dir IN LISTS ARGN)
        string(APPEND conf "  <dir>${dir}</dir>\n")
    endforeach()
    string(APPEND conf "  <cachedir>${folder}/cache</cachedir>\n")
    file(GLOB rules /etc/fonts/conf.d/*.conf)
    foreach(rule IN LISTS rules)
        file(READ ${rule} text)
        if(NOT text MATCHES "<(dir|include|cachedir)[ >]")
            string(APPEND conf "  <include ignore_missing=\"yes\">${rule}</include>\n")
        endif()
    endforeach()
    string(APPEND conf "</fontconfig>\n")
    file(CONFIGURE OUTPUT ${folder}/fonts.conf CONTENT "${conf}" @ONLY)
    set(${name}_CONF ${folder}/fonts.conf PARENT_SCOPE)
endfunction()

# Runs the window test <test> offscreen, as dt_add_qt_test does, with only the fonts of a plain
# system: those in DT_PLAIN_FONT_DIRS, or else those of the package's font dependencies.
function(dt_plain_system_fonts test)
    set(dirs ${DT_PLAIN_FONT_DIRS})
    if(NOT dirs)
        dt_package_font_dirs(dirs)
    endif()
    if(NOT dirs)
        message(WARNING "${test}: no font files found for the package's Depends; "
                        "the test runs with no font at all")
    endif()
    dt_fonts_conf(plain_system_fonts ${dirs})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96;FONTCONFIG_FILE=${plain_system_fonts_CONF}")
endfunction()

# Runs rows of the window test <test> (<function>:<data tag>, as QtTest takes them) with only
# the fonts in <dir>, one test each, named <test>_on_<name>_<tag>: each passes when its row
# fails there. Shown the window in fonts that it was not made for, the test has to see it.
function(dt_fails_with_fonts test name dir)
    if(NOT IS_DIRECTORY ${dir})
        message(WARNING "${test}: ${dir} is missing, so no run checks that it fails there")
        return()
    endif()
    dt_fonts_conf(${name}_fonts ${dir})
    foreach(row IN LISTS ARGN)
        string(REGEX MATCH "^([A-Za-z_]+):(.+)$" matched "${row}")
        if(NOT matched)
            message(FATAL_ERROR "${test}: '${row}' is no <function>:<data tag>")
        endif()
        set(function ${CMAKE_MATCH_1})
        set(tag ${CMAKE_MATCH_2})
        string(MAKE_C_IDENTIFIER "${tag}" id)
        add_test(NAME ${test}_on_${name}_${id} COMMAND ${test} ${row})
        dt_label_tests(window ${test}_on_${name}_${id})
        # QtTest names the failed row on a line of its own; the exit status then says nothing
        # more, and a crash prints no such line.
        set_tests_properties(${test}_on_${name}_${id} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96;FONTCONFIG_FILE=${${name}_fonts_CONF}"
            PASS_REGULAR_EXPRESSION "FAIL!  : [A-Za-z_]+::${function}\\(${tag}\\)")
    endforeach()
endfunction()
