#!/usr/bin/env bash
# Checks the release side of an already-built tree: the desktop entry and the
# AppStream metainfo validate, the .deb holds what a desktop needs, and the
# installed program starts.
#   scripts/check-package.sh build/default
set -euo pipefail

app_id=io.github.brivatto.Brivatto
fail() { echo "check-package: $*" >&2; exit 1; }

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" 2>/dev/null && pwd) || fail "no build tree at $1"
[ -f "$build/CPackConfig.cmake" ] || fail "$build has no CPackConfig.cmake: configure it with BRIVATTO_GUI=ON"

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
echo "size: $(stat -c %s "$deb") bytes"

echo "== installed program"
program=$work/usr/bin/brivatto
[ -x "$program" ] || fail "not installed: $program"
QT_QPA_PLATFORM=offscreen "$program" >"$work/program.log" 2>&1 &
program_pid=$!
sleep 2
if ! kill -0 "$program_pid" 2>/dev/null; then
    status=0
    wait "$program_pid" || status=$?
    program_pid=
    cat "$work/program.log" >&2
    fail "the installed program ended within 2 seconds (exit status $status)"
fi
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "the installed program started and kept running"

echo "check-package: all good"
