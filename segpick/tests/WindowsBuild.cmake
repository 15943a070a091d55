# Compiles segpick's core and the settings probe for Windows with mingw-w64 and links them, so
# the Win32 branch of the file code keeps building. Run by CTest:
#   cmake -DSOURCE_DIR=<segpick> -DBINARY_DIR=<out> "-DSOURCES=<core .cpp list>" -P WindowsBuild.cmake
find_program(MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
if(NOT MINGW_CXX)
    message("SKIPPED: the mingw-w64 compiler x86_64-w64-mingw32-g++ was not found "
            "(Debian package g++-mingw-w64-x86-64, see scripts/setup.sh)")
    return()
endif()

file(MAKE_DIRECTORY ${BINARY_DIR})
set(flags -std=c++20 -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror
          -I${SOURCE_DIR})
set(objects)
foreach(source IN LISTS SOURCES ITEMS tests/SettingsProbe.cpp)
    get_filename_component(name ${source} NAME_WE)
    set(object ${BINARY_DIR}/${name}.obj)
    execute_process(COMMAND ${MINGW_CXX} ${flags} -c ${SOURCE_DIR}/${source} -o ${object}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${source} does not compile for Windows")
    endif()
    list(APPEND objects ${object})
endforeach()

set(program ${BINARY_DIR}/segpick_settings_probe.exe)
execute_process(COMMAND ${MINGW_CXX} -static -o ${program} ${objects} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the Windows core does not link")
endif()
message("built ${program} with ${MINGW_CXX}")
