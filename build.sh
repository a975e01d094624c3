#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine, builds Brivatto, then starts it, packages it or tests it.
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh deb    install what is missing, build the Debian packages in build/deb
#   ./build.sh test   install what is missing, build, run every test and check
set -euo pipefail
cd -- "$(dirname -- "$0")"

# What each command needs, the same on every release. A package whose name
# differs between releases goes into release_packages below instead.
program_packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev libfontconfig-dev fonts-dejavu-core)
# The package's own build dependencies come from debian/control.
package_packages=(dpkg-dev debhelper)
# adwaita-qt6 and qt6ct: the drop-downs are tested under the Adwaita styles and qt6ct's schemes.
test_packages=(libgtest-dev libbenchmark-dev clang adwaita-qt6 qt6ct
               clang-format clang-tidy cppcheck shellcheck python3 git desktop-file-utils appstream
               lintian devscripts man-db binutils
               dbus at-spi2-core)  # the accessibility tests run on the accessibility bus, on their own X server
# The start-up benchmark, built with the tests, runs the program on its own X server under a window manager;
# the start-up failure test runs it on X servers of its own of few colours.
bench_packages=(libxcb-damage0-dev xvfb openbox)
# The window tests run once more under a headless sway, with real input through its virtual devices.
wayland_test_packages=(sway qt6-wayland libwayland-dev libxkbcommon-dev)
# The message box is tested as three X11 window managers frame it, KWin with its own decoration
# (without what they recommend: KWin's would bring a whole desktop);
# the real-input test runs on its own X server under openbox too, with real input through XTEST.
x11_test_packages=(x11-utils openbox kwin-x11 kwin-style-breeze mutter libxtst-dev)
# The Orca walkthrough: the screen reader speaking Italian through espeak-ng, driven by keyboard
# on its own X server (bench_packages), and asked what has the focus.
screen_reader_test_packages=(orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng xdotool
                             python3-pyatspi locales)
# The installed package is tested in throwaway Debian 12 and 13 testbeds (scripts/testbeds.sh).
testbed_packages=(mmdebstrap autopkgtest uidmap zstd util-linux)
testbed_suites=(bookworm trixie)

# The packages whose names differ between releases, in test_release_packages.
release_packages() {
    local version_id=
    # shellcheck disable=SC1091  # the machine's own file
    [ -r /etc/os-release ] && version_id=$(. /etc/os-release && echo "${VERSION_ID:-}")
    case "$version_id" in
        12) test_release_packages=(libclang-rt-14-dev) ;;  # the sanitizer runtime of clang 14
        13) test_release_packages=(libclang-rt-19-dev) ;;  # the sanitizer runtime of clang 19
        *)  test_release_packages=(libclang-rt-dev) ;;     # that of the release's default clang
    esac
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_updated=
apt_update_once() {
    [ -n "$apt_updated" ] || as_root apt-get update
    apt_updated=yes
}

# install_missing [--no-install-recommends] PACKAGE...
install_missing() {
    local missing=() package options=()
    if [ "${1:-}" = --no-install-recommends ]; then options=("$1"); shift; fi
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    apt_update_once
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${options[@]}" "${missing[@]}"
}

# Orca speaks the program's language only in a locale the machine has generated.
generate_locale() {
    local locale=$1
    locale -a 2>/dev/null | grep -qix "${locale%.UTF-8}.utf8" && return
    echo "Generating the $locale locale"
    if grep -q "^# *$locale UTF-8" /etc/locale.gen 2>/dev/null; then
        as_root sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -qx "$locale UTF-8" /etc/locale.gen 2>/dev/null; then
        echo "$locale UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    fi
    as_root locale-gen
}

# The Build-Depends of debian/control, through apt when any is missing.
install_build_dependencies() {
    dpkg-checkbuilddeps >/dev/null 2>&1 && return
    echo "Installing the build dependencies of debian/control"
    apt_update_once
    as_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y "$PWD/"
}

# Every build takes its time stamps from the newest entry of debian/changelog,
# as dpkg-buildpackage does, so that two builds of one tree are identical.
changelog_time() {
    local trailer
    trailer=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p;T;q' debian/changelog)
    date -d "$trailer" +%s
}
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(changelog_time)}
export SOURCE_DATE_EPOCH

build() {
    cmake --preset "$1"
    cmake --build --preset "$1"
}

# The project's files, as they are in the work tree: tracked or new, not ignored.
copy_tree() {
    local target=$1
    mkdir -p "$target"
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do [ -f "$file" ] && printf '%s\0' "$file"; done |
            tar --null --files-from=- -cf - | tar -xf - -C "$target"
    else
        tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$target"
    fi
}

# Builds the source and binary packages of a copy of the tree with
# dpkg-buildpackage; they land in $1, and the built copy in $1/source. The
# copy is built in a folder of its own under /tmp: dpkg-buildflags maps the
# build folder out of the program only where its path needs no quoting, and
# the project may lie in a folder whose name holds a space.
build_packages() {
    local folder=$1 work status=0
    rm -rf "$folder"
    mkdir -p "$folder"
    work=$(mktemp -d /tmp/brivatto-deb.XXXXXX)
    copy_tree "$work/brivatto"
    echo "Building the Debian packages in $folder (log: $folder/build.log)"
    (cd "$work/brivatto" && dpkg-buildpackage -us -uc) >"$folder/build.log" 2>&1 || status=$?
    find "$work" -maxdepth 1 -type f -exec mv -t "$folder" {} +
    mv "$work/brivatto" "$folder/source"
    rm -rf "$work"
    if [ "$status" -ne 0 ]; then
        tail -n 80 "$folder/build.log"
        echo "dpkg-buildpackage failed (log: $folder/build.log)" >&2
        return 1
    fi
    find "$folder" -maxdepth 1 -name '*.deb' -printf '%p\n' | sort
}

# Two package builds of the same tree, in two folders and minutes apart,
# must give bit-identical .debs.
check_reproducible() {
    build_packages build/repro-a
    build_packages build/repro-b
    local names status=0 name
    names=$(find build/repro-a -maxdepth 1 -name '*.deb' -printf '%f\n' | sort)
    if [ "$names" != "$(find build/repro-b -maxdepth 1 -name '*.deb' -printf '%f\n' | sort)" ]; then
        echo "not reproducible: the two builds made different packages" >&2
        return 1
    fi
    for name in $names; do
        if cmp -s "build/repro-a/$name" "build/repro-b/$name"; then
            echo "reproducible: $name $(sha256sum <"build/repro-a/$name" | cut -d' ' -f1)"
        else
            echo "not reproducible: $name differs between build/repro-a and build/repro-b" >&2
            status=1
        fi
    done
    return "$status"
}

fuzz_rates() {
    build fuzz
    local corpus log=build/fuzz/fuzz.log
    corpus=$(mktemp -d)  # new inputs go here, the seed corpus stays as committed
    echo "Fuzzing the rate calculations for 60 s (log: $log)"
    local status=0
    ./build/fuzz/fuzz/fuzz_rates -max_total_time=60 -timeout=10 -dict=fuzz/rates.dict \
        "$corpus" fuzz/corpus > "$log" 2>&1 || status=$?
    rm -rf "$corpus"
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "fuzzing found a failure" >&2
        return 1
    fi
    grep -E '^Done [0-9]+ runs' "$log"
}

# Unshare maps the testbed's users onto the caller's subordinate ids: 65536 of
# them, after every range already given, unless the caller has some.
grant_subordinate_ids() {
    local user file start
    user=$(id -un)
    for file in /etc/subuid /etc/subgid; do
        grep -q "^$user:" "$file" 2>/dev/null && continue
        start=$(awk -F: '$2 + $3 > top { top = $2 + $3 } END { print (top > 100000 ? top : 100000) }' \
            "$file" 2>/dev/null || echo 100000)
        echo "Giving $user the subordinate ids $start-$((start + 65535)) in $file"
        echo "$user:$start:65536" | as_root tee -a "$file" >/dev/null
    done
}

# Each testbed runs in the background beside the other stages, its log in
# build/autopkgtest/SUITE.log, from a copy of the tree made now.
testbed_pids=()
start_testbeds() {
    local suite
    rm -rf build/autopkgtest
    copy_tree build/autopkgtest/source/brivatto
    for suite in "${testbed_suites[@]}"; do
        echo "Starting the $suite testbed (log: build/autopkgtest/$suite.log)"
        # A session of its own, so that a failing stage can end the whole testbed.
        setsid scripts/testbeds.sh "$suite" build/autopkgtest/source/brivatto "build/autopkgtest/$suite" \
            >"build/autopkgtest/$suite.log" 2>&1 &
        testbed_pids+=($!)
    done
    trap end_of_test EXIT
}

stop_testbeds() {
    local pid
    for pid in "${testbed_pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
}

wait_for_testbeds() {
    local index status=0 suite
    for index in "${!testbed_suites[@]}"; do
        suite=${testbed_suites[$index]}
        if wait "${testbed_pids[$index]}"; then
            grep "^testbed $suite" "build/autopkgtest/$suite.log"
        else
            tail -n 60 "build/autopkgtest/$suite.log"
            echo "the $suite testbed failed (log: build/autopkgtest/$suite.log)" >&2
            status=1
        fi
    done
    testbed_pids=()
    return "$status"
}

# Runs a stage and prints how long it took; one that fails says so as the command ends.
stage_name=
stage() {
    stage_name=$1 stage_started=$SECONDS
    shift
    echo "== $stage_name"
    "$@"
    echo "== $stage_name: $((SECONDS - stage_started)) s"
    stage_name=
}

end_of_test() {
    [ -z "$stage_name" ] || echo "== $stage_name: failed after $((SECONDS - stage_started)) s"
    stop_testbeds
}

release_packages
case "${1:-}" in
    run)
        install_missing "${program_packages[@]}"
        build app
        exec ./build/app/windows/brivatto
        ;;
    deb)
        install_missing "${package_packages[@]}"
        install_build_dependencies
        build_packages build/deb
        ;;
    test)
        test_started=$SECONDS
        install_missing "${program_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" \
                        "${test_release_packages[@]}" "${bench_packages[@]}" "${wayland_test_packages[@]}" \
                        "${screen_reader_test_packages[@]}" "${testbed_packages[@]}"
        install_missing --no-install-recommends "${x11_test_packages[@]}"
        generate_locale it_IT.UTF-8
        install_build_dependencies
        grant_subordinate_ids
        echo "== set-up: $((SECONDS - test_started)) s"
        start_testbeds
        stage "build default" build default
        stage "build asan" build asan
        stage "code checks" scripts/check-code.sh build/default
        stage "reproducible packages" check_reproducible
        stage "package checks" scripts/check-package.sh build/repro-a
        stage "fuzzing" fuzz_rates
        stage "tests default" ctest --preset default
        stage "tests asan" ctest --preset asan
        stage "testbeds (waited for)" wait_for_testbeds
        echo "== the whole test command: $((SECONDS - test_started)) s"
        ;;
    *)
        echo "usage: $0 run|deb|test" >&2
        exit 2
        ;;
esac
