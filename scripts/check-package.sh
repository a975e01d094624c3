#!/usr/bin/env bash
# Checks the packages that build.sh builds with dpkg-buildpackage (./build.sh
# deb: build/deb): the desktop entry and the AppStream metainfo validate; the
# .deb holds what a desktop needs, compressed with xz, beside its debug
# symbols; its manual pages read without warnings; lintian finds no error or
# warning in the source or binary packages; and its program is hardened,
# stripped, has no runpath or text relocations, and starts.
#   scripts/check-package.sh build/deb
set -euo pipefail

app_id=io.github.brivatto.Brivatto
fail() { echo "check-package: $*" >&2; exit 1; }

[ $# -eq 1 ] || { echo "usage: $0 PACKAGE_DIR" >&2; exit 2; }
packages=$(cd "$1" 2>/dev/null && pwd) || fail "no folder $1"
changes=$(find "$packages" -maxdepth 1 -name 'brivatto_*.changes' | sort | tail -n 1)
[ -n "$changes" ] || fail "$packages has no brivatto_*.changes: build it with ./build.sh deb"
deb=$(find "$packages" -maxdepth 1 -name 'brivatto_*.deb' | sort | tail -n 1)
dbgsym=$(find "$packages" -maxdepth 1 -name 'brivatto-dbgsym_*.deb' | sort | tail -n 1)
[ -f "$deb" ] || fail "$packages has no brivatto_*.deb"
# The build tree that dpkg-buildpackage left in the copy of the sources.
commands=$(find "$packages/source" -maxdepth 2 -path '*/obj-*/compile_commands.json' 2>/dev/null | head -n 1)
[ -f "$commands" ] || fail "no compile_commands.json in $packages/source/obj-*: build with ./build.sh deb"

work=$(mktemp -d)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

echo "== .deb"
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
ar t "$deb" | grep -qx 'data.tar.xz' || fail "$deb is not compressed with xz: $(ar t "$deb" | paste -sd ' ')"

# An empty or Qt-less Depends means dpkg-shlibdeps did not look at the binary.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks libqt6widgets6: '$depends'"
echo "package: $deb"
echo "Depends: $depends"
echo "size: $(stat -c %s "$deb") bytes, installed: $(dpkg-deb -f "$deb" Installed-Size) KiB"

shipped=$work/deb
dpkg-deb -x "$deb" "$shipped"
share=$shipped/usr/share

echo "== desktop entry"
desktop=$share/applications/$app_id.desktop
# desktop-file-validate exits 0 on warnings: any error or warning line fails here.
report=$(desktop-file-validate "$desktop" 2>&1) || { echo "$report" >&2; fail "desktop entry is invalid"; }
if grep -qE '(error|warning):' <<<"$report"; then
    echo "$report" >&2
    fail "desktop entry has warnings"
fi
[ -z "$report" ] || echo "$report"
# The window's WM_CLASS, for docks and task bars to match the entry.
grep -qx 'StartupWMClass=brivatto' "$desktop" || fail "desktop entry lacks StartupWMClass=brivatto"

echo "== AppStream metainfo"
# validate-tree also checks that the launchable names an installed desktop entry;
# --strict fails on warnings and infos too.
# The metainfo names its developer with <developer_name>, which AppStream 0.16
# (Debian 12) and 1.0 (Debian 13) both read; 1.0 would rather have <developer>,
# which 0.16 does not know, and says so in two notes that are no fault here.
overrides=()
if appstreamcli --version | grep -qE 'version: ([1-9][0-9]*)\.'; then
    overrides=("--override=developer-name-tag-deprecated=pedantic,developer-info-missing=pedantic")
fi
appstreamcli validate-tree --no-net --strict "${overrides[@]}" "$shipped" || fail "metainfo does not validate"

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
# The .changes names the source package and both binary ones. Every tag is
# shown, info and pedantic ones too; errors and warnings fail.
status=0
# Read from its own folder: lintian garbles a path with letters outside ASCII.
report=$(cd "$(dirname "$changes")" &&
         lintian --pedantic --display-info --display-experimental --fail-on error,warning "$(basename "$changes")" 2>&1) ||
    status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings (above), exit status $status"
echo "lintian: no error or warning in $(grep -E '\.(dsc|deb)$' "$changes" | awk '{print $NF}' | sort -u | paste -sd ' ')"

echo "== hardening"
program=$shipped/usr/bin/brivatto
# Fortification only rewrites the calls whose buffer size the compiler knows;
# this program's memcpy and memmove calls, inlined from std::string and Qt,
# have none, so hardening-check cannot see it in the binary: the compile
# commands must show it instead.
skip=(--nofortify)
units=$(grep -c '"file":' "$commands")
fortified=$(grep -c -- '-D_FORTIFY_SOURCE=[1-9]' "$commands")
if [ "$units" -eq 0 ] || [ "$fortified" -ne "$units" ]; then
    fail "only $fortified of $units compile commands in $commands define _FORTIFY_SOURCE"
fi
echo "_FORTIFY_SOURCE defined in all $units compile commands"
# Control-flow protection is checked in the compile commands too, where
# dpkg-buildflags asks for it (Debian 13, not 12): the program cannot carry its
# mark, because Debian's C start-up files lack it (so do /usr/bin/ls and apt).
skip+=(--nocfprotection)
if DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS | grep -q -- '-fcf-protection'; then
    protected=$(grep -c -- '-fcf-protection' "$commands")
    [ "$protected" -eq "$units" ] || fail "only $protected of $units compile commands in $commands have -fcf-protection"
    echo "-fcf-protection in all $units compile commands"
fi
# hardening-check of Debian 13 also looks for arm64's branch protection.
options=$(hardening-check --help 2>&1 || true)  # exits 1 after its help
if grep -q -- '--nobranchprotection' <<<"$options"; then
    [ "$(dpkg --print-architecture)" = arm64 ] || skip+=(--nobranchprotection)
fi
hardening-check "${skip[@]}" "$program" || fail "the shipped program is not hardened"
if readelf -S -W "$program" | grep -qE '\.comment|\.debug_'; then
    fail "the shipped program still has .comment or debug sections"
fi
echo "no .comment or debug section in the shipped program"
dynamic=$(readelf -d -W "$program")
if grep -qE '\((RPATH|RUNPATH|TEXTREL)\)' <<<"$dynamic"; then
    fail "the shipped program has a runpath or text relocations: $(grep -E 'RPATH|RUNPATH|TEXTREL' <<<"$dynamic")"
fi
echo "no runpath or text relocation in the shipped program"

echo "== debug symbols"
[ -f "$dbgsym" ] || fail "$packages has no brivatto-dbgsym_*.deb"
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
[ -n "$build_id" ] || fail "the shipped program has no Build ID"
debug_file=usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
dpkg-deb -c "$dbgsym" | awk '{print $NF}' | grep -qx "\./$debug_file" ||
    fail "$dbgsym lacks /$debug_file, the debug symbols of the shipped program"
echo "debug symbols of Build ID $build_id in $(basename "$dbgsym")"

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
