# shellcheck shell=bash disable=SC2154 # $readme and $log come from the test that sources it
# What the tests of displaycodes in a firmware build share: a step's failure with the end of its
# log, and the code blocks between their marker lines of the README or another Markdown file.
# Sourced, with $readme and $log set by the test.

step=
fail() {
    echo "FAIL ($step): $*" >&2
    [ -f "$log" ] && tail -n 40 "$log" >&2
    exit 1
}
run() { # a command whose output goes to the log, shown when it fails
    "$@" >"$log" 2>&1 || fail "'$*' failed"
}

# The fenced block right after the line '<!-- NAME-snippet -->', which must be there once, in
# FILE (default the README).
snippet() { # NAME [FILE]
    local file=${2:-$readme}
    awk -v marker="<!-- $1-snippet -->" '
        $0 == marker { if (seen++) exit 3; state = 1; next }
        state == 1 && /^```/ { state = 2; next }
        state == 1 { exit 3 }
        state == 2 && /^```/ { state = 3; next }
        state == 2 { print }
        END { if (state != 3) exit 3 }
    ' "$file" || {
        step=$(basename "$file")
        fail "not one complete '<!-- $1-snippet -->' block in $file"
    }
}
