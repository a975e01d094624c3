#!/usr/bin/env bash
# Runs a test program as a screen reader's user runs the program: on an X
# server of its own, with a private session bus and the accessibility bus on
# it, so that Qt's accessibility is on and sends its events.
#   with_screen_reader_bus.sh PROGRAM [ARGS...]
set -euo pipefail

if [ "${1:-}" != --in-session ]; then
    # The accessibility bus's socket lies in XDG_RUNTIME_DIR, else in one
    # place under HOME: runs side by side each need a folder of their own.
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    status=0
    XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$0" --in-session "$@" 2> >(grep -v '^dbus-daemon' >&2) || status=$?
    exit "$status"
fi
shift

pids=()
stop() { local pid; for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
# Qt looks for the accessibility bus once, as it starts: the bus must be there by then.
bus_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 200); do bus_owned && break; sleep 0.05; done
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
export DISPLAY QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
