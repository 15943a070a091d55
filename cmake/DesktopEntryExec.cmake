# Run at install time, after the desktop entry has been copied: points its Exec (and TryExec)
# at the installed program's full path, so that a menu can start it from any prefix, also one
# that is not on PATH. Honours DESTDIR and a prefix given to `cmake --install --prefix`.
#   DT_ENTRY    the entry's destination relative to the prefix (or absolute)
#   DT_BINDIR   the program's destination folder relative to the prefix (or absolute)
#   DT_PROGRAM  the program's file name, which the entry's Exec line names as such
foreach(var DT_ENTRY DT_BINDIR)
    if(NOT IS_ABSOLUTE "${${var}}")
        set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
    endif()
endforeach()
set(name "${DT_PROGRAM}")
set(program "${DT_BINDIR}/${name}")
set(entry "$ENV{DESTDIR}${DT_ENTRY}")

if(program MATCHES "[\n\r]")
    message(FATAL_ERROR "a desktop entry cannot name a program whose path holds a line break: ${program}")
endif()

# Exec is a command line: an argument with a reserved character is double-quoted, and inside the
# quotes ", `, $ and \ take a backslash. Then, as in every string value, \ itself is doubled,
# and % is doubled because it starts a field code.
set(exec "${program}")
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
# TryExec is a plain path: only the string escape applies.
string(REPLACE "\\" "\\\\" tryexec "${program}")

file(READ "${entry}" text)
set(text "\n${text}")
set(before "${text}")
foreach(end " " "\n")
    string(REPLACE "\nExec=${name}${end}" "\nExec=${exec}${end}" text "${text}")
    string(REPLACE "\nTryExec=${name}${end}" "\nTryExec=${tryexec}${end}" text "${text}")
endforeach()
if(text STREQUAL before)
    # Unchanged is right only when an earlier run already wrote this path.
    string(FIND "${text}" "\nExec=${exec}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${entry}: no Exec line that starts ${name}")
    endif()
endif()
string(SUBSTRING "${text}" 1 -1 text)
message(STATUS "Exec=${exec}: ${entry}")
file(WRITE "${entry}" "${text}")
