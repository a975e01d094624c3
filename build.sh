#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Brivatto, then starts it, packages it or tests it.
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh deb    install what is missing, build the .deb in build/deb
#   ./build.sh test   install what is missing, build, run every test and check
set -euo pipefail
cd -- "$(dirname -- "$0")"

program_packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev libfontconfig-dev fonts-dejavu-core)
package_packages=(dpkg-dev file)
test_packages=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev adwaita-qt6 qt6ct
               clang-format clang-tidy cppcheck shellcheck python3 git desktop-file-utils appstream
               lintian devscripts man-db binutils
               dbus at-spi2-core)  # the accessibility tests run on the accessibility bus, on their own X server
# The start-up benchmark, built with the tests, runs the program on its own X server under a window manager.
bench_packages=(libxcb-damage0-dev xvfb openbox)

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

build() {
    cmake --preset "$1"
    cmake --build --preset "$1"
}

# The .deb of the program alone, built with the flags of dpkg-buildflags.
build_deb() {
    build deb
    (cd build/deb && cpack)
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

case "${1:-}" in
    run)
        install_missing "${program_packages[@]}"
        build app
        exec ./build/app/windows/brivatto
        ;;
    deb)
        install_missing "${program_packages[@]}" "${package_packages[@]}"
        build_deb
        ;;
    test)
        install_missing "${program_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"
        build default
        build asan
        build deb
        scripts/check-code.sh build/default
        scripts/check-package.sh build/deb
        fuzz_rates
        ctest --preset default
        ctest --preset asan
        ;;
    *)
        echo "usage: $0 run|deb|test" >&2
        exit 2
        ;;
esac
