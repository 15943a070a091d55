# Warnings and sanitizer flags shared by every target of the project, and the repository's
# root on the include path, so that a header of another folder is named with its folder:
# "codes/HexText.h".
add_library(dt_options INTERFACE)
target_include_directories(dt_options INTERFACE ${PROJECT_SOURCE_DIR})
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(dt_options INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # At -O3 GCC 12 reports its own std::string code behind "text" + std::string as overlapping
    # copies (GCC bug 105329), a false alarm that would stop the Release build.
    target_compile_options(dt_options INTERFACE -Wno-restrict)
endif()

if(DT_SANITIZE OR DT_BUILD_FUZZERS)
    set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(dt_options INTERFACE ${_san})
    target_link_options(dt_options INTERFACE ${_san})
endif()

if(DT_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzzers need clang (libFuzzer)")
    endif()
    # Coverage for the cores; the fuzz targets add the libFuzzer driver themselves.
    target_compile_options(dt_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Every test that ctest runs has two labels: its program's, that of the top folder that declares
# it (codeconv, segpick, displaycodes, fileio, desktop; project for the checks of the whole build
# in the top CMakeLists.txt), and its kind's:
#   unit      GoogleTest tests of the Qt-free code
#   window    QtTest tests of a window or a desktop helper, offscreen
#   soak      long seeded streams of random actions on a window
#   process   built programs run as child processes by a QtTest
#   script    a built program, a shell or CMake script or a validator run by ctest itself
#   firmware  displaycodes' output built by the firmware compilers
#   fuzz      bounded runs of the libFuzzer targets
# `ctest --preset default -L window` runs one kind, `-L displaycodes` one program; the test
# test_labels fails on a test that lacks either or has another.
set(DT_TEST_PROGRAMS codeconv segpick displaycodes codes fileio desktop project)
set(DT_TEST_KINDS unit window soak process script firmware fuzz)

# <out>: the program label of the tests that the current folder declares.
function(dt_test_program out)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX MATCH "^[^/]+" program "${folder}")
    if(program STREQUAL "")
        set(program project)
    endif()
    if(NOT program IN_LIST DT_TEST_PROGRAMS)
        message(FATAL_ERROR "${folder}: its tests have no program label (DT_TEST_PROGRAMS)")
    endif()
    set(${out} ${program} PARENT_SCOPE)
endfunction()

# Labels the tests <test>... of the current folder with its program and <kind>.
function(dt_label_tests kind)
    if(NOT kind IN_LIST DT_TEST_KINDS)
        message(FATAL_ERROR "'${kind}' is no kind of test (DT_TEST_KINDS)")
    endif()
    dt_test_program(program)
    set_tests_properties(${ARGN} PROPERTIES LABELS "${program};${kind}")
endfunction()

# The GoogleTest tests of <target>, each a test of its own, labelled unit.
function(dt_discover_unit_tests target)
    # Under Wine on a busy machine, listing the tests takes longer than the default 5 s. The
    # discovery hands the properties on as a list, which would split a list of labels, so the
    # program's label is the folder's, which ctest gives each test of the folder.
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
    dt_test_program(program)
    set_property(DIRECTORY PROPERTY LABELS ${program})
endfunction()

# Adds a QtTest test that runs without a display, labelled window or the KIND given.
#   dt_add_qt_test(<name> [KIND <kind>] <source>...)
function(dt_add_qt_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "KIND" "")
    if(NOT arg_KIND)
        set(arg_KIND window)
    endif()
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96")
    dt_label_tests(${arg_KIND} ${name})
endfunction()

# Adds a libFuzzer target and a bounded run of it as a test. Seeds live in seeds/<name>/ beside
# the source; new inputs go to the build tree so the repository stays as it is, and an input
# that fails is kept in findings/ there.
set(DT_FUZZ_RUNS 20000 CACHE STRING "Runs of each fuzzer in the test suite")
function(dt_add_fuzzer name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
    set(findings ${CMAKE_BINARY_DIR}/findings)
    file(MAKE_DIRECTORY ${corpus} ${findings})
    add_test(NAME ${name}
             COMMAND ${name} -runs=${DT_FUZZ_RUNS} -max_len=4096 -print_final_stats=1
                     -artifact_prefix=${findings}/${name}- ${corpus} ${seeds})
    dt_label_tests(fuzz ${name})
endfunction()

# Installs a program with its desktop entry, AppStream metainfo and hicolor icons, and checks
# the entry and the metainfo with the desktop's own validators. The entry and the metainfo are
# resources/<app-id>.desktop and resources/<app-id>.metainfo.xml beside the program's sources.
#   dt_install_program(<target> <app-id> <size> <png> [<size> <png>...])
function(dt_install_program target id)
    include(GNUInstallDirs)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(desktop ${CMAKE_CURRENT_SOURCE_DIR}/resources/${id}.desktop)
    set(metainfo ${CMAKE_CURRENT_SOURCE_DIR}/resources/${id}.metainfo.xml)
    install(FILES ${desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The prefix is known only at install time (`cmake --install --prefix`, CPack).
    install(CODE "set(DT_ENTRY [[${CMAKE_INSTALL_DATADIR}/applications/${id}.desktop]])
        set(DT_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
        set(DT_PROGRAM [[$<TARGET_FILE_NAME:${target}>]])
        include([[${PROJECT_SOURCE_DIR}/cmake/DesktopEntryExec.cmake]])")
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    set(files ${CMAKE_INSTALL_BINDIR}/${target}
              ${CMAKE_INSTALL_DATADIR}/applications/${id}.desktop
              ${CMAKE_INSTALL_DATADIR}/metainfo/${id}.metainfo.xml)
    set(icons ${ARGN})
    while(icons)
        list(POP_FRONT icons size png)
        set(dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/${png} DESTINATION ${dir} RENAME ${id}.png)
        list(APPEND files ${dir}/${id}.png)
    endwhile()
    dt_expect_installed(${files})
    set_property(GLOBAL APPEND PROPERTY DT_LAUNCHERS
        "${CMAKE_INSTALL_DATADIR}/applications/${id}.desktop>${CMAKE_INSTALL_BINDIR}/${target}")
    if(DT_BUILD_TESTS)
        find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
        find_program(APPSTREAMCLI appstreamcli REQUIRED)
        add_test(NAME ${id}.desktop.validate COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop})
        add_test(NAME ${id}.metainfo.validate
                 COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo})
        dt_label_tests(script ${id}.desktop.validate ${id}.metainfo.validate)
    endif()
endfunction()

# Files that an install must produce, checked by the install_tree test, which also launches each
# desktop entry of DT_LAUNCHERS (<entry>><program>) and checks that it starts that program.
function(dt_expect_installed)
    set_property(GLOBAL APPEND PROPERTY DT_INSTALLED_FILES ${ARGN})
endfunction()
