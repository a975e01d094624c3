#!/usr/bin/env bash
# Checks the release side of a tree built with the deb preset: the desktop
# entry and the AppStream metainfo validate; the .deb holds what a desktop
# needs, its manual pages read without warnings, lintian finds no error or
# warning, and its program is hardened, stripped and starts.
#   scripts/check-package.sh build/deb
set -euo pipefail

app_id=io.github.brivatto.Brivatto
fail() { echo "check-package: $*" >&2; exit 1; }

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" 2>/dev/null && pwd) || fail "no build tree at $1"
[ -f "$build/CPackConfig.cmake" ] || fail "$build has no CPackConfig.cmake: configure it with BRIVATTO_GUI=ON"
grep -qx 'BRIVATTO_DEB_BUILDFLAGS:BOOL=ON' "$build/CMakeCache.txt" ||
    fail "$build is not built with the flags of dpkg-buildflags: use cmake --preset deb"

work=$(mktemp -d)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Stage the install once; the checks below look at what really ships.
cmake --install "$build" --prefix "$work/usr" >/dev/null || fail "cmake --install failed"
share=$work/usr/share

echo "== desktop entry"
desktop=$share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "not installed: $desktop"
# desktop-file-validate exits 0 on warnings: any error or warning line fails here.
report=$(desktop-file-validate "$desktop" 2>&1) || { echo "$report" >&2; fail "desktop entry is invalid"; }
if grep -qE '(error|warning):' <<<"$report"; then
    echo "$report" >&2
    fail "desktop entry has warnings"
fi
[ -z "$report" ] || echo "$report"

echo "== AppStream metainfo"
# validate-tree also checks that the launchable names an installed desktop entry;
# --strict fails on warnings and infos too.
appstreamcli validate-tree --no-net --strict "$work" || fail "metainfo does not validate"

echo "== .deb"
cpack_log=$(cd "$build" && cpack 2>&1) || { echo "$cpack_log" >&2; fail "cpack failed"; }
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$cpack_log" | tail -n 1)
[ -f "$deb" ] || { echo "$cpack_log" >&2; fail "cpack made no .deb"; }

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in usr/bin/brivatto \
            usr/share/applications/$app_id.desktop \
            usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/doc/brivatto/changelog.gz \
            usr/share/doc/brivatto/copyright \
            usr/share/man/man1/brivatto.1.gz \
            usr/share/man/it/man1/brivatto.1.gz \
            usr/share/icons/hicolor/scalable/apps/brivatto.svg \
            usr/share/icons/hicolor/48x48/apps/brivatto.png \
            usr/share/icons/hicolor/256x256/apps/brivatto.png; do
    grep -qx "\./$path" <<<"$contents" || fail "$deb lacks /$path"
done
if grep -v '^\./usr/' <<<"$contents" | grep -qv '^\./$'; then
    fail "$deb installs outside /usr: $(grep -v '^\./usr/' <<<"$contents" | grep -v '^\./$' | head -n 3)"
fi

# An empty or Qt-less Depends means dpkg-shlibdeps did not look at the binary.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks libqt6widgets6: '$depends'"
echo "package: $deb"
echo "Depends: $depends"
echo "size: $(stat -c %s "$deb") bytes, installed: $(dpkg-deb -f "$deb" Installed-Size) KiB"

shipped=$work/deb
dpkg-deb -x "$deb" "$shipped"

echo "== manual pages"
# The way lintian reads them: any message from man or groff is a fault.
for page in usr/share/man/man1/brivatto.1.gz usr/share/man/it/man1/brivatto.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$shipped/$page" 2>&1 >/dev/null) ||
        fail "man cannot read /$page: $warnings"
    [ -z "$warnings" ] || { echo "$warnings" >&2; fail "/$page has warnings"; }
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$shipped/$page" 2>/dev/null)
    for variable in LC_ALL LC_NUMERIC LANG; do
        grep -qw "$variable" <<<"$text" || fail "/$page does not name $variable"
    done
    echo "$page: $(lexgrog "$shipped/$page" | cut -d: -f2-)"
done

echo "== lintian"
# Every tag shown, info and pedantic ones too; errors and warnings fail.
status=0
report=$(lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings (above), exit status $status"
echo "lintian: no error or warning"

echo "== hardening"
program=$shipped/usr/bin/brivatto
# Fortification only rewrites the calls whose buffer size the compiler knows;
# this program's memcpy and memmove calls, inlined from std::string and Qt,
# have none, so hardening-check cannot see it in the binary: the compile
# commands must show it instead. Control-flow protection is checked
# when dpkg-buildflags asked for it (not on Debian 12).
skip=(--nofortify)
commands=$build/compile_commands.json
units=$(grep -c '"file":' "$commands")
fortified=$(grep -c -- '-D_FORTIFY_SOURCE=[1-9]' "$commands")
if [ "$units" -eq 0 ] || [ "$fortified" -ne "$units" ]; then
    fail "only $fortified of $units compile commands in $commands define _FORTIFY_SOURCE"
fi
echo "_FORTIFY_SOURCE defined in all $units compile commands"
grep -q -- '-fcf-protection' "$commands" || skip+=(--nocfprotection)
hardening-check "${skip[@]}" "$program" || fail "the shipped program is not hardened"
if readelf -S -W "$program" | grep -qE '\.comment|\.debug_'; then
    fail "the shipped program still has .comment or debug sections"
fi
echo "no .comment or debug section in the shipped program"

echo "== shipped program"
[ -x "$program" ] || fail "not in the .deb: /usr/bin/brivatto"
QT_QPA_PLATFORM=offscreen "$program" >"$work/program.log" 2>&1 &
program_pid=$!
sleep 2
if ! kill -0 "$program_pid" 2>/dev/null; then
    status=0
    wait "$program_pid" || status=$?
    program_pid=
    cat "$work/program.log" >&2
    fail "the shipped program ended within 2 seconds (exit status $status)"
fi
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "the shipped program started and kept running"

echo "check-package: all good"
