#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Brivatto, then starts it or tests it.
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run every test and check
set -euo pipefail
cd "$(dirname "$0")"

program_packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core)
test_packages=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
               clang-format clang-tidy cppcheck python3 git desktop-file-utils appstream dpkg-dev file)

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
    test)
        install_missing "${program_packages[@]}" "${test_packages[@]}"
        build default
        build asan
        scripts/check-code.sh build/default
        scripts/check-package.sh build/default
        fuzz_rates
        ctest --preset default
        ctest --preset asan
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
