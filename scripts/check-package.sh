#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made: its control fields, its exact file
# list with owners and modes, the unpacked files themselves, each program started offscreen from
# its unpacked path, and lintian. check-package.sh [<file.deb>]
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
grep -q '^ *codeconv gives' <<<"$description" && grep -q '^ *segpick composes' <<<"$description" ||
    fail "the long description does not present both programs"
dpkg-deb --info "$deb" | grep -q '^ Installed-Size: [0-9]' || fail "no Installed-Size"

# Depends comes from the binaries: each program links Qt Widgets and the C library, and every
# dependency is a package this machine has, in a version that satisfies it.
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
for needed in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6; do
    printf '%s\n' "${names[@]}" | grep -qxF "$needed" || fail "Depends lacks $needed"
done

# Exactly these files, owned by root, programs executable and everything else read-only data.
expected="\
-rwxr-xr-x root/root ./usr/bin/codeconv
-rwxr-xr-x root/root ./usr/bin/segpick
-rw-r--r-- root/root ./usr/share/applications/org.example.codeconv.desktop
-rw-r--r-- root/root ./usr/share/applications/org.example.segpick.desktop
-rw-r--r-- root/root ./usr/share/doc/displaytools/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/displaytools/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/org.example.segpick.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/org.example.codeconv.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/org.example.segpick.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/96x96/apps/org.example.codeconv.png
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

# lintian: warnings are shown, errors fail.
lint=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$lint" ] || echo "$lint"
grep -q '^E: ' <<<"$lint" && fail "lintian reports errors"

if [ "$failures" -ne 0 ]; then
    echo "check-package: $failures check(s) failed for $deb" >&2
    exit 1
fi
echo "check-package: $deb is complete and its programs start"
