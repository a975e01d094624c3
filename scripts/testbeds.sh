#!/usr/bin/env bash
# Builds the source package in a throwaway Debian testbed and runs its
# installed-package tests (debian/tests) there with autopkgtest.
#   scripts/testbeds.sh SUITE SOURCE_DIR OUTPUT_DIR
# SUITE is bookworm (Debian 12) or trixie (Debian 13). The testbed is a
# tarball made by mmdebstrap from the Debian mirror, kept in
# ~/.cache/brivatto/testbeds and made again when missing or a week old;
# autopkgtest-virt-unshare unpacks it anew for each run. mmdebstrap runs as
# root (through sudo for a user); unshare needs
# subordinate ids for the caller in /etc/subuid and /etc/subgid (build.sh
# gives them). The exit status is 0 only when every test passed.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 SUITE SOURCE_DIR OUTPUT_DIR" >&2; exit 2; }
suite=$1 source_dir=$2 output_dir=$3
started=$SECONDS

# Put into the tarball so that a run only checks them: the build's and the
# tests' dependencies. Anything missing here autopkgtest installs anyway.
cached_packages=(build-essential debhelper cmake pkgconf qt6-base-dev libfontconfig-dev libgtest-dev
                 fonts-dejavu-core xvfb openbox x11-utils xdotool python3-pyatspi at-spi2-core dbus locales orca
                 speech-dispatcher speech-dispatcher-espeak-ng espeak-ng sway qt6-wayland libwayland-dev
                 libxkbcommon-dev)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/brivatto/testbeds
list_hash=$(printf '%s\n' "${cached_packages[@]}" | sha256sum | cut -c1-12)
tarball=$cache/$suite-$list_hash.tar.zst

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

fresh_tarball() {
    [ -s "$tarball" ] && [ -z "$(find "$tarball" -mtime +6)" ]
}

make_tarball() {
    mkdir -p "$cache"
    # One maker at a time for a suite, when runs overlap.
    exec 9>"$cache/$suite.lock"
    flock 9
    fresh_tarball && return
    echo "Making the $suite testbed: $tarball"
    local partial=$cache/partial-${tarball##*/}
    rm -f "$partial"
    # As root, as a user would otherwise get fakechroot where unshare is not
    # allowed, which cannot unpack a newer release than the machine's.
    if ! as_root mmdebstrap --mode=root --variant=apt --include="$(IFS=,; echo "${cached_packages[*]}")" \
            "$suite" "$partial"; then
        as_root rm -f "$partial"
        echo "testbed $suite: mmdebstrap could not make the testbed" >&2
        return 1
    fi
    as_root chown "$(id -u):$(id -g)" "$partial"
    mv "$partial" "$tarball"
    find "$cache" -maxdepth 1 -name "$suite-*.tar.zst" ! -name "${tarball##*/}" -delete
}

# What autopkgtest-virt-unshare does first, bounded: inside a chroot, or
# without subordinate ids, it fails or hangs there.
if ! timeout 60 unshare --map-auto --map-root-user true; then
    echo "testbed $suite: $(id -un) cannot make a user namespace here (unshare --map-auto --map-root-user):" \
        "it needs subordinate ids in /etc/subuid and /etc/subgid, uidmap, and no chroot around it" >&2
    exit 1
fi

if ! fresh_tarball; then
    make_tarball || exit 1
fi
echo "testbed $suite: $tarball, made $(date -u -r "$tarball" +%F)"

# Debian 13 is the only place where the build's own tests (the window tests on
# Qt's offscreen platform) meet Qt 6.8; on Debian 12 they run on the host.
build_options="parallel=$(nproc)"
[ "$suite" = trixie ] || build_options="nocheck $build_options"

rm -rf "$output_dir"
status=0
# Bounded, as the test command is: a run takes 2 to 10 minutes.
timeout --kill-after=30 1800 autopkgtest --apt-upgrade --output-dir "$output_dir" --env="DEB_BUILD_OPTIONS=$build_options" \
    "$(realpath "$source_dir")/" -- unshare --release "$suite" --tarball "$tarball" || status=$?

if [ -r "$output_dir/testbed-packages" ]; then
    echo "testbed $suite has:"
    grep -E '^(qt6-base-dev|libqt6gui6|orca|sway|at-spi2-core)\s' "$output_dir/testbed-packages" | sed 's/^/  /' || true
fi
[ -r "$output_dir/summary" ] && sed "s/^/testbed $suite: /" "$output_dir/summary"
# A figure, not a result: how long a switch's old window takes to go on this release's Qt.
grep -h '^old window gone' "$output_dir/wayland-switches-stdout" 2>/dev/null | sed "s/^/testbed $suite: wayland-switches: /" || true
echo "testbed $suite: autopkgtest exit $status in $((SECONDS - started)) s"
# 0: every test passed; 2 (a test skipped) and anything else fail.
[ "$status" -eq 0 ]
