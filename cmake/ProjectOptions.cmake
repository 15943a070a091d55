# Warnings and sanitizer flags shared by every target of the project.
add_library(dt_options INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(dt_options INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
endif()

if(DT_SANITIZE)
    set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(dt_options INTERFACE ${_san})
    target_link_options(dt_options INTERFACE ${_san})
endif()

# Adds a QtTest window test that runs without a display.
function(dt_add_qt_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FONT_DPI=96")
endfunction()
