#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made: its control fields, its exact file
# list with owners and modes, the unpacked files themselves (manual pages included), each
# program started from its unpacked path (the windows offscreen), the fonts the windows ask for,
# lintian, and each window on an X display (Xvfb) with no fonts but those of the package's
# dependencies. check-package.sh [<file.deb>]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shopt -s nullglob
debs=("$root"/build/package/*.deb)
deb=${1:-${debs[0]:-}}
[ -f "$deb" ] || { echo "no package; run scripts/package.sh first" >&2; exit 2; }

failures=0
fail() {
    echo "check-package: $*" >&2
    failures=$((failures + 1))
}

field() { dpkg-deb --field "$deb" "$1"; }
expect_field() { # name, expected value
    local value
    value=$(field "$1")
    [ "$value" = "$2" ] || fail "$1 is '$value', not '$2'"
}

# Control fields. The version is the one the project declares.
version=$(sed -n 's/^project([A-Za-z_]* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
expect_field Package displaytools
expect_field Version "$version"
expect_field Architecture "$(dpkg --print-architecture)"
expect_field Section electronics
expect_field Priority optional
expect_field Homepage https://example.org/displaytools
expect_field Maintainer "Display tools developers <displaytools@example.org>"
description=$(field Description)
[ "$(sed -n 1p <<<"$description")" = "code tools for seven-segment displays and character LCDs" ] ||
    fail "Description's first line is '$(sed -n 1p <<<"$description")'"
for presents in 'codeconv gives' 'segpick composes' 'displaycodes turns'; do
    grep -q "^ *$presents" <<<"$description" || fail "the long description lacks '$presents'"
done
dpkg-deb --info "$deb" | grep -q '^ Installed-Size: [0-9]' || fail "no Installed-Size"

# Depends comes from the binaries (each window links Qt Widgets, every program the C library)
# and names the fonts; every dependency is a package this machine has, in a version that
# satisfies it.
depends=$(field Depends)
echo "Depends: $depends"
pattern='^([a-z0-9.+-]+)( \((>=|=|<=|>>|<<) ([^)]+)\))?$'
names=()
IFS=',' read -ra deps <<<"$depends"
for dep in "${deps[@]}"; do
    dep=$(echo "$dep" | xargs)
    [[ $dep =~ $pattern ]] || { fail "unexpected dependency '$dep'"; continue; }
    name=${BASH_REMATCH[1]} op=${BASH_REMATCH[3]} want=${BASH_REMATCH[4]}
    names+=("$name")
    have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null || true)
    if [ -z "$have" ]; then
        fail "dependency $name is no package installed here"
    elif [ -n "$op" ]; then
        case $op in '>=') rel=ge ;; '<=') rel=le ;; '=') rel=eq ;; '>>') rel=gt ;; '<<') rel=lt ;; esac
        dpkg --compare-versions "$have" "$rel" "$want" || fail "$name $have does not satisfy $op $want"
    fi
done
depends_on() { printf '%s\n' "${names[@]}" | grep -qxF "$1"; }
for needed in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 fonts-liberation; do
    depends_on "$needed" || fail "Depends lacks $needed"
done
# A window needs a Qt platform plugin that reaches the desktop, X11's at least (Wayland
# sessions fall back to it); an install without recommended packages must still have it.
xcb=$(dpkg-query -S '*/qt6/plugins/platforms/libqxcb.so' 2>/dev/null | sed -n '1s/[:,].*//p')
if [ -z "$xcb" ]; then
    fail "no package here ships Qt's xcb platform plugin"
else
    depends_on "$xcb" || fail "Depends lacks $xcb, which ships Qt's xcb platform plugin"
fi
expect_field Recommends qt6-translations-l10n

# Exactly these files, owned by root, programs executable and everything else read-only data.
expected="\
-rwxr-xr-x root/root ./usr/bin/codeconv
-rwxr-xr-x root/root ./usr/bin/displaycodes
-rwxr-xr-x root/root ./usr/bin/segpick
-rw-r--r-- root/root ./usr/share/applications/org.example.codeconv.desktop
-rw-r--r-- root/root ./usr/share/applications/org.example.segpick.desktop
-rw-r--r-- root/root ./usr/share/displaycodes/cmake/displaycodesConfig.cmake
-rw-r--r-- root/root ./usr/share/displaycodes/cmake/displaycodesConfigVersion.cmake
-rw-r--r-- root/root ./usr/share/doc/displaytools/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/displaytools/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/org.example.segpick.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/org.example.codeconv.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/org.example.segpick.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/96x96/apps/org.example.codeconv.png
-rw-r--r-- root/root ./usr/share/man/man1/codeconv.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/displaycodes.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/segpick.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/org.example.codeconv.metainfo.xml
-rw-r--r-- root/root ./usr/share/metainfo/org.example.segpick.metainfo.xml"
actual=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort -k3,3)
if [ "$actual" != "$expected" ]; then
    fail "the package's files differ from the expected ones:"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

# The unpacked files.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

# The command line needs no display: from its unpacked path it gives the codes of a text.
displaycodes=$unpacked/usr/bin/displaycodes
file -b "$displaycodes" | grep -q ', stripped' || fail "displaycodes is not stripped"
shown=$("$displaycodes" --version 2>&1 | head -n 1) || fail "displaycodes --version failed"
[ "$shown" = "displaycodes (displaytools) $version" ] ||
    fail "displaycodes --version says '$shown', not version $version"
codes=$("$displaycodes" lcd Привет 2>&1) || fail "displaycodes lcd failed: $codes"
[ "$codes" = '"\xA8\x70\xB8\xB3\x65\xBF"' ] || fail "displaycodes lcd Привет gives '$codes'"

# Every program has its manual page, which man renders without a warning, of this version; the
# page of displaycodes names every option its --help names.
render() { LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1"; }
for program in "$unpacked"/usr/bin/*; do
    program=${program##*/}
    page=$unpacked/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || { fail "$program has no manual page"; continue; }
    gzip -dc "$page" | grep -q "^\.TH ${program^^} 1 [0-9-]* \"displaytools $version\"" ||
        fail "the manual page of $program is not that of version $version"
    warnings=$(render "$page" 2>&1 >/dev/null) || fail "man cannot render the page of $program"
    [ -z "$warnings" ] || fail "man warns on the page of $program: $warnings"
    rendered=$(render "$page" 2>/dev/null)
    grep -Eq "^ +$program +- " <<<"$rendered" || fail "the manual page of $program does not name it"
    if [ "$program" = displaycodes ]; then
        for option in $("$displaycodes" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
            grep -qF -- "$option" <<<"$rendered" || fail "the manual page of displaycodes lacks $option"
        done
    fi
done

# The windows ask for their fonts by family name (the UTF-16 strings in the programs); each
# has to resolve to itself, regular and bold, from a package that the package depends on, or Qt
# quietly draws the windows in another font.
families=$(for program in codeconv segpick; do strings -e l "$unpacked/usr/bin/$program"; done |
    grep -xE 'Liberation( [A-Z][a-z]+)+' | sort -u)
[ -n "$families" ] || fail "the windows name no Liberation font"
while read -r family; do
    [ -n "$family" ] || continue
    for style in Regular Bold; do
        match=$(fc-match -f '%{family[0]}|%{style[0]}|%{file}' "$family:style=$style")
        IFS='|' read -r got got_style font <<<"$match"
        [ "$got" = "$family" ] && [ "$got_style" = "$style" ] ||
            { fail "'$family' $style resolves to '$got' $got_style ($font)"; continue; }
        owner=$(dpkg-query -S "$font" 2>/dev/null | sed -n '1s/[:,].*//p')
        depends_on "$owner" || fail "'$family' $style comes from '$owner', which is no dependency"
    done
done <<<"$families"
echo "fonts: $(tr '\n' ',' <<<"$families" | sed 's/,$//; s/,/, /g')"

# The windows' files, and each window started offscreen.
for program in codeconv segpick; do
    entry=$unpacked/usr/share/applications/org.example.$program.desktop
    desktop-file-validate "$entry" || fail "$entry does not validate"
    grep -qx "Exec=/usr/bin/$program" "$entry" || fail "$entry: $(grep '^Exec=' "$entry"), not Exec=/usr/bin/$program"
    appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.example.$program.metainfo.xml" >/dev/null ||
        fail "metainfo of $program does not validate"
    file -b "$unpacked/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
    "$root/cmake/check-window.sh" "$unpacked/usr/bin/$program" || fail "$program from the package shows no window"
done
# Installed in a folder its user cannot write, segpick keeps its settings in the user's
# configuration folder: a first run makes the file, a second one loads what is there and saves
# it again. Run as an unprivileged user, since root may write anywhere (root's run above kept its
# settings beside the program, which is writable for root).
rm -f "$unpacked/usr/bin/segpick.sav"
chmod 755 "$unpacked"
home=$(mktemp -d)
trap 'rm -rf "$unpacked" "$home"' EXIT
chown 65534:65534 "$home"
# The user may not be able to reach the checkout (under /root, say): give it its own copy.
install -m 755 "$root/cmake/check-window.sh" "$home/check-window.sh"
as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups env -u XDG_CONFIG_HOME HOME="$home" "$@"; }
saved=$home/.config/segpick/segpick.sav
expect_saved() { # the exact bytes, line ends included
    cmp -s "$saved" <(printf '%s' "$1")
}
as_user "$home/check-window.sh" "$unpacked/usr/bin/segpick" >/dev/null ||
    fail "segpick as a user shows no window"
expect_saved $'  16  64   1   8   2  32 128   4\r\nFALSE\r\n' ||
    fail "segpick as a user saved no settings in $saved"
[ "$(stat -c %a "$(dirname "$saved")" 2>/dev/null)" = 700 ] || fail "$(dirname "$saved") is not private"
# Hand-edited: loaded, the values come back in the program's own layout.
printf '1 2 4 8 16 32 64 128\r\nTRUE\r\n' >"$saved"
as_user "$home/check-window.sh" "$unpacked/usr/bin/segpick" >/dev/null ||
    fail "segpick as a user shows no window the second time"
expect_saved $'   1   2   4   8  16  32  64 128\r\nTRUE\r\n' ||
    fail "segpick did not keep its settings across a restart"
[ ! -e "$unpacked/usr/bin/segpick.sav" ] || fail "segpick as a user wrote into the program folder"

changelog=$(gzip -dc "$unpacked/usr/share/doc/displaytools/changelog.gz" | head -n 1)
[[ $changelog == "displaytools ($version) "* ]] || fail "the changelog's latest entry is '$changelog', not version $version"

# lintian: errors and warnings fail.
lint=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$lint" ] || echo "$lint"
grep -q '^[EW]: ' <<<"$lint" && fail "lintian reports errors or warnings"

# The windows on a plain system, one with no fonts but those of the packages this one depends
# on: from its unpacked path each program opens its window on an X display (Xvfb), draws it in
# the fonts it names, taken from those packages, and ends with status 0 on SIGTERM. A machine
# with more fonts would let Qt draw in another one, too wide for the window's texts.
plain=$(mktemp -d)
trap 'rm -rf "$unpacked" "$home" "$plain"' EXIT
mkdir "$plain/fonts"
package_fonts=()
for name in "${names[@]}"; do
    while read -r file; do
        case $file in
        *.ttf | *.otf | *.ttc | *.pfa | *.pfb) package_fonts+=("$(readlink -f "$file")") ;;
        esac
    done < <(dpkg-query -L "$name" 2>/dev/null || true)
done
[ ${#package_fonts[@]} -gt 0 ] || fail "no package in Depends ships a font"
for i in "${!package_fonts[@]}"; do
    ln -s "${package_fonts[$i]}" "$plain/fonts/$i-${package_fonts[$i]##*/}"
done
# Only that folder, a cache of its own, and the system's matching rules (hinting, aliases), but
# none of its rule files that add font folders or read the user's set-up.
{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    echo "  <dir>$plain/fonts</dir>"
    echo "  <cachedir>$plain/cache</cachedir>"
    for rule in /etc/fonts/conf.d/*.conf; do
        grep -qE '<(dir|include|cachedir)[ >]' "$rule" ||
            echo "  <include ignore_missing=\"yes\">$rule</include>"
    done
    echo '</fontconfig>'
} >"$plain/fonts.conf"
export FONTCONFIG_FILE=$plain/fonts.conf
unset QT_QPA_PLATFORM
# The window titles are Cyrillic: xdotool matches them only in a UTF-8 locale, which a bare
# CI environment does not set.
export LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR=$plain/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
while read -r family; do
    [ -z "$family" ] || [ "$(fc-match -f '%{family[0]}' "$family")" = "$family" ] ||
        fail "with only the packages' fonts, '$family' resolves to '$(fc-match -f '%{family[0]}' "$family")'"
done <<<"$families"

# Run on the display: starts the program, waits for its window and for the fonts it names to be
# loaded (mapped into the process), prints those it has loaded, then ends it with SIGTERM and
# prints its status.
on_display() { # program, window title, screenshot file or "", family...
    local program=$1 title=$2 shot=$3 pid id= loaded= family missing status
    shift 3
    QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && break
        kill -0 "$pid" 2>/dev/null || { echo "error: it ended before it showed its window"; return 1; }
        sleep 0.1
    done
    if [ -z "$id" ]; then
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
        echo "error: no window '$title' within 10 s"
        return 1
    fi
    for _ in $(seq 100); do
        loaded=$(grep -oE '/[^ ]+\.(ttf|otf|ttc|pfa|pfb)$' "/proc/$pid/maps" | sort -u || true)
        missing=
        for family in "$@"; do
            while read -r font; do
                [ -n "$font" ] && [ "$(fc-scan -f '%{family[0]}' "$font")" = "$family" ] && continue 2
            done <<<"$loaded"
            missing=$family
        done
        [ -z "$missing" ] && break
        sleep 0.1
    done
    [ -z "$shot" ] || import -window root "$shot"
    sed '/^$/d; s/^/font: /' <<<"$loaded"
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    echo "status: $status"
}
shots=
if command -v import >/dev/null; then
    shots=$(dirname "$(readlink -f "$deb")")/screenshots
    mkdir -p "$shots"
fi
for window in codeconv:Конвертор segpick:Сегментер; do
    program=${window%%:*} title=${window#*:}
    mapfile -t named < <(strings -e l "$unpacked/usr/bin/$program" |
        grep -xE 'Liberation( [A-Z][a-z]+)+' | sort -u)
    [ ${#named[@]} -gt 0 ] || { fail "$program names no Liberation font"; continue; }
    shot=${shots:+$shots/$program.png}
    report=$(xvfb-run -a -s '-screen 0 1024x768x24' \
        bash -c "$(declare -f on_display); on_display \"\$@\"" on_display \
        "$unpacked/usr/bin/$program" "$title" "$shot" "${named[@]}" 2>&1) ||
        { fail "$program on a display: $(grep '^error: ' <<<"$report" || echo "$report")"; continue; }
    grep -qx 'status: 0' <<<"$report" || fail "$program ended with $(grep '^status: ' <<<"$report") on SIGTERM"
    drawn=$(sed -n 's/^font: //p' <<<"$report")
    while read -r font; do
        [ -n "$font" ] || continue
        printf '%s\n' "${package_fonts[@]}" | grep -qxF "$(readlink -f "$font")" ||
            fail "$program draws with $font, from no package that the package depends on"
    done <<<"$drawn"
    for family in "${named[@]}"; do
        while read -r font; do
            [ -n "$font" ] && [ "$(fc-scan -f '%{family[0]}' "$font")" = "$family" ] && continue 2
        done <<<"$drawn"
        fail "$program names '$family' but does not draw with it; it loaded: $(tr '\n' ' ' <<<"$drawn")"
    done
    echo "$program on a display with only the packages' fonts: $(sed 's#.*/##' <<<"$drawn" | tr '\n' ' ')${shot:+(screenshot $shot)}"
done

if [ "$failures" -ne 0 ]; then
    echo "check-package: $failures check(s) failed for $deb" >&2
    exit 1
fi
echo "check-package: $deb is complete and its programs start"
