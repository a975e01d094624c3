#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb) under a window manager
# (openbox) and returns the command's status.
#   scripts/under-x11.sh CMD [ARG...]
# The command gets DISPLAY, QT_QPA_PLATFORM=xcb and a session bus of its own,
# as a desktop session has; WAYLAND_DISPLAY is unset, so that nothing reaches
# another desktop.
#   X11_SCREEN   the screen's size, 1920x1080 unless told
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 CMD [ARG...]" >&2; exit 2; }
for program in Xvfb openbox dbus-run-session; do
    command -v "$program" > /dev/null || { echo "$0: $program is not installed" >&2; exit 1; }
done

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/under-x11.XXXXXX")
pids=()
# shellcheck disable=SC2317  # run by the trap
stop_servers() {
    local index
    # The window manager first, then the server it runs on.
    for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
        kill "${pids[index]}" 2> /dev/null || true
        wait "${pids[index]}" 2> /dev/null || true
    done
    rm -rf "$run_dir"
}
trap stop_servers EXIT
trap 'exit 130' INT TERM

# Xvfb writes its display number once it takes connections.
Xvfb -displayfd 3 -screen 0 "${X11_SCREEN:-1920x1080}x24" -nolisten tcp -noreset \
    3> "$run_dir/display" > "$run_dir/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    [ -s "$run_dir/display" ] && break
    kill -0 "${pids[0]}" 2> /dev/null || break
    sleep 0.05
done
if [ ! -s "$run_dir/display" ]; then
    echo "$0: Xvfb did not start:" >&2
    cat "$run_dir/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$(cat "$run_dir/display")"
export DISPLAY

# openbox has the screen once it owns the window manager's selection.
HOME=$run_dir openbox --sm-disable > "$run_dir/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    kill -0 "${pids[1]}" 2> /dev/null || break
    sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; then
    echo "$0: openbox did not start:" >&2
    cat "$run_dir/openbox.log" >&2
    exit 1
fi

# The command's own runtime folder, as Qt wants one.
runtime=$run_dir/runtime
mkdir -m 700 "$runtime"

status=0
XDG_RUNTIME_DIR="$runtime" dbus-run-session -- env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" \
    2> >(grep -v '^dbus-daemon' >&2) || status=$?
exit "$status"
