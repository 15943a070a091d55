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

# Adds a QtTest window test that runs without a display.
function(dt_add_qt_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96")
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
    endif()
endfunction()

# Files that an install must produce, checked by the install_tree test, which also launches each
# desktop entry of DT_LAUNCHERS (<entry>><program>) and checks that it starts that program.
function(dt_expect_installed)
    set_property(GLOBAL APPEND PROPERTY DT_INSTALLED_FILES ${ARGN})
endfunction()
