#!/usr/bin/env bash
# Runs a command under a headless sway of its own and returns the command's status.
#   scripts/under-sway.sh CMD [ARG...]
# The command gets WAYLAND_DISPLAY (an absolute path), SWAYSOCK for swaymsg and
# QT_QPA_PLATFORM=wayland; DISPLAY is unset, so that nothing falls back to X11.
#
# sway refuses to run as root: run as root, it starts sway as the user
# SWAY_USER (nobody unless told). The command keeps running as the caller;
# root reaches the compositor's socket whatever its permissions.
#   SWAY_OUTPUT   the output's size, 1280x800 unless told
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 CMD [ARG...]" >&2; exit 2; }
command -v sway > /dev/null || { echo "$0: sway is not installed" >&2; exit 1; }

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/under-sway.XXXXXX")
sway_pid=
# shellcheck disable=SC2317  # run by the trap
stop_sway() {
    if [ -n "$sway_pid" ]; then
        kill "$sway_pid" 2> /dev/null || true
        wait "$sway_pid" 2> /dev/null || true
    fi
    rm -rf "$run_dir"
}
trap stop_sway EXIT
trap 'exit 130' INT TERM

sway_runtime=$run_dir/sway
mkdir -m 700 "$sway_runtime"
# No bar, no borders, no title bars: a window alone on the output fills it exactly.
cat > "$run_dir/config" << EOF
output HEADLESS-1 resolution ${SWAY_OUTPUT:-1280x800} position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
EOF
chmod 755 "$run_dir"
chmod 644 "$run_dir/config"

as_sway_user=()
if [ "$(id -u)" -eq 0 ]; then
    sway_user=${SWAY_USER:-nobody}
    chown "$sway_user:" "$sway_runtime"
    as_sway_user=(setpriv "--reuid=$sway_user" "--regid=$(id -g "$sway_user")" --clear-groups)
fi

"${as_sway_user[@]}" env -i PATH=/usr/bin:/bin HOME="$sway_runtime" XDG_RUNTIME_DIR="$sway_runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway --config "$run_dir/config" > "$run_dir/sway.log" 2>&1 &
sway_pid=$!

# Ready once both its sockets are there.
for _ in $(seq 100); do
    socket=$(find "$sway_runtime" -maxdepth 1 -name 'wayland-*' -type s -print -quit 2> /dev/null || true)
    ipc=$(find "$sway_runtime" -maxdepth 1 -name 'sway-ipc.*' -type s -print -quit 2> /dev/null || true)
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    kill -0 "$sway_pid" 2> /dev/null || break
    sleep 0.05
done
if [ -z "${socket:-}" ] || [ -z "${ipc:-}" ]; then
    echo "$0: sway did not start:" >&2
    cat "$run_dir/sway.log" >&2
    exit 1
fi

# The caller's own runtime folder, owned by the caller as Qt wants it.
client_runtime=$run_dir/client
mkdir -m 700 "$client_runtime"

status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc" XDG_RUNTIME_DIR="$client_runtime" \
    QT_QPA_PLATFORM=wayland "$@" || status=$?
exit "$status"
