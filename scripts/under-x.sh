#!/usr/bin/env bash
# Runs a command on an X server of its own under a window manager and returns the command's status.
#   scripts/under-x.sh WM CMD [ARG...]      WM: openbox, kwin_x11 or mutter
# The command gets DISPLAY, QT_QPA_PLATFORM=xcb, a runtime folder and a session bus
# of its own, as a desktop session has; WAYLAND_DISPLAY is unset, so that nothing
# reaches another desktop. The window manager runs with a home, runtime folder and
# session bus of its own, so it neither reads nor changes a desktop's settings.
#   X_SCREEN   the screen's size, 1366x768 unless told
set -euo pipefail

[ $# -gt 1 ] || { echo "usage: $0 WM CMD [ARG...]" >&2; exit 2; }
wm=$1
shift
case "$wm" in
    openbox) wm_command=(openbox --sm-disable) ;;
    kwin_x11) wm_command=(kwin_x11 --replace) ;;
    mutter) wm_command=(mutter --x11 --replace) ;;
    *) echo "$0: no such window manager: $wm" >&2; exit 2 ;;
esac
for need in Xvfb xprop dbus-run-session setsid "${wm_command[0]}"; do
    command -v "$need" > /dev/null || { echo "$0: $need is not installed" >&2; exit 1; }
done

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/under-x.XXXXXX")
xvfb_pid=
wm_pid=
# shellcheck disable=SC2317  # run by the trap
stop_servers() {
    # The window manager leads a process group of its own, with its session bus.
    if [ -n "$wm_pid" ]; then
        kill -- "-$wm_pid" 2> /dev/null || true
        wait "$wm_pid" 2> /dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2> /dev/null || true
        wait "$xvfb_pid" 2> /dev/null || true
    fi
    rm -rf "$run_dir"
}
trap stop_servers EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1366x768}x24" -nolisten tcp -noreset 3> "$run_dir/display" 2> "$run_dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$run_dir/display" ] && break
    kill -0 "$xvfb_pid" 2> /dev/null || break
    sleep 0.05
done
[ -s "$run_dir/display" ] || { echo "$0: Xvfb did not start" >&2; cat "$run_dir/xvfb.log" >&2; exit 1; }
DISPLAY=":$(cat "$run_dir/display")"
export DISPLAY

mkdir -m 700 "$run_dir/home" "$run_dir/runtime"
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR HOME="$run_dir/home" \
    XDG_CONFIG_HOME="$run_dir/home/.config" XDG_RUNTIME_DIR="$run_dir/runtime" \
    setsid dbus-run-session -- "${wm_command[@]}" > "$run_dir/wm.log" 2>&1 &
wm_pid=$!

# Ready once it names itself on the root window.
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2> /dev/null || break
    sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; then
    echo "$0: $wm did not start" >&2
    cat "$run_dir/wm.log" >&2
    exit 1
fi

# The command's own runtime folder, as Qt wants one.
mkdir -m 700 "$run_dir/client"
status=0
XDG_RUNTIME_DIR="$run_dir/client" dbus-run-session -- env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" \
    2> >(grep -v '^dbus-daemon' >&2) || status=$?
exit "$status"
