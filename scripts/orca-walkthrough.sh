#!/usr/bin/env bash
# Runs the Orca screen reader headless and does the nominal/effective conversion by keyboard, then
# reads the window in flat review (the legend among it),
# printing what Orca said after each step, as a blind user would hear it.
#
#   scripts/orca-walkthrough.sh [program]     (default: build/default/windows/brivatto)
#
# Needs: orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng xvfb openbox xdotool
#        at-spi2-core dbus (dbus-run-session) python3-pyatspi locales (it_IT.UTF-8 generated).
# Everything runs on its own X server, session bus, accessibility bus and speech server, with a
# private HOME, so it neither sees nor disturbs a desktop or another Orca of the same user.
# Set ORCA_WALKTHROUGH_KEEP=1 to keep the work directory (Orca's full debug log is orca-debug.log).
set -euo pipefail

repo=$(cd -- "$(dirname -- "$0")/.." && pwd)

check_needs() {
    local missing=() need
    local -A package_of=([Xvfb]=xvfb [openbox]=openbox [xdotool]=xdotool [orca]=orca
        [speech-dispatcher]=speech-dispatcher [espeak-ng]=espeak-ng [dbus-run-session]=dbus
        )
    for need in "${!package_of[@]}"; do
        command -v "$need" >/dev/null || missing+=("${package_of[$need]}")
    done
    [ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
    [ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || missing+=(speech-dispatcher-espeak-ng)
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Missing; install with: apt-get install ${missing[*]}" >&2
        exit 2
    fi
    [ -x "$program" ] || { echo "No program at $program; build it first." >&2; exit 2; }
    if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf-\?8$'; then
        echo "The it_IT.UTF-8 locale is missing; Orca would speak English." >&2
        echo "Generate it with: sed -i 's/^# *it_IT.UTF-8/it_IT.UTF-8/' /etc/locale.gen && locale-gen" >&2
        exit 2
    fi
}

# The private world: directories, the null sound card, the speech server's configuration.
prepare_home() {
    mkdir -p "$work/home" "$work/run" "$work/config/speech-dispatcher/modules" "$work/data" "$work/orca"
    chmod 700 "$work/run"
    # speech-dispatcher waits for ever on a sound card that is not there; ALSA's null device takes it all.
    printf 'pcm.!default { type null }\n' >"$work/home/.asoundrc"
    cat >"$work/config/speech-dispatcher/speechd.conf" <<EOF
LogLevel 3
LogDir "$work"
AudioOutputMethod "alsa"
AudioALSADevice "default"
DefaultModule espeak-ng
DefaultLanguage "it"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
EOF
    cp /etc/speech-dispatcher/modules/espeak-ng.conf "$work/config/speech-dispatcher/modules/" 2>/dev/null || true
    if [ -d /etc/speech-dispatcher/locale ]; then ln -s /etc/speech-dispatcher/locale "$work/config/speech-dispatcher/locale"; fi
}

# Orca's own start script, run with its debug log line-buffered, under a name of its own (so that
# `orca --replace` elsewhere does not end it) and without its refusal to run beside another Orca.
write_orca_launcher() {
    cat >"$work/orca-launcher.py" <<'EOF'
import sys
debug_path = sys.argv[1]
sys.argv = ["orca"]
source = open("/usr/bin/orca", encoding="utf-8").read()
launcher = {"__name__": "orca_launcher", "__file__": "/usr/bin/orca"}
exec(compile(source, "/usr/bin/orca", "exec"), launcher)
import orca.debug as debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(debug_path, "w", buffering=1, encoding="utf-8")
set_name = launcher["setProcessName"]
launcher["setProcessName"] = lambda name: set_name("orca-walk")
launcher["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
EOF
}

# Prints the role and name of the object focused in the program, from the accessibility bus.
write_focus_probe() {
    cat >"$work/focused.py" <<'EOF'
import sys
import pyatspi
def focused(obj, depth=0):
    # A closed drop-down list keeps an item marked focused; what is not showing does not count.
    if depth > 30:
        return None
    try:
        state = obj.getState()
        if depth and not state.contains(pyatspi.STATE_SHOWING):
            return None
        if state.contains(pyatspi.STATE_FOCUSED):
            return obj
        for child in obj:
            found = child and focused(child, depth + 1)
            if found:
                return found
    except Exception:
        return None
    return None
for app in pyatspi.Registry.getDesktop(0):
    if app and app.get_process_id() == int(sys.argv[1]):
        for window in app:
            if window and window.getState().contains(pyatspi.STATE_ACTIVE):
                obj = focused(window)
                if obj:
                    print("%s|%s" % (obj.getRoleName(), obj.name))
                    sys.exit(0)
print("|")
EOF
}

pids=()
start() { "$@" & pids+=($!); }
stop_all() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
}

log_size() { stat -c %s "$work/orca-debug.log" 2>/dev/null || echo 0; }

# Waits until Orca has been silent in its log for a while, so that each step's speech is complete.
settle() {
    local quiet_needed=${1:-8} last size quiet=0 tries=0
    last=$(log_size)
    while [ "$quiet" -lt "$quiet_needed" ] && [ "$tries" -lt 80 ]; do
        sleep 0.1
        size=$(log_size)
        if [ "$size" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; last=$size; fi
        tries=$((tries + 1))
    done
}

# What Orca spoke since the byte offset given: the text of each SPEECH OUTPUT line.
spoken_since() {
    tail -c +"$(($1 + 1))" "$work/orca-debug.log" |
        sed -n "s/^.*SPEECH OUTPUT: '\(.*\)' *\( voice=[a-z-]*\)\? *[[{].*$/\1/p" |
        sed -e 's/ *$//' -e '/^$/d' -e 's/^/    "/' -e 's/$/"/'
}

step_number=0
step() {
    local title=$1 offset
    shift
    step_number=$((step_number + 1))
    offset=$(log_size)
    "$@"
    settle
    printf '%2d. %s\n' "$step_number" "$title"
    spoken_since "$offset" | grep . || echo "    (nothing)"
}

key() { xdotool key --delay 120 "$@"; }
focused() { /usr/bin/python3 "$work/focused.py" "$program_pid" 2>/dev/null || echo "|"; }

# Presses Tab (or the key given by $tab_key) until the focused object has the given role (and name).
tab_to() {
    local role=$1 name=${2:-} tries
    for tries in 1 2 3 4 5 6 7 8 9 10 11 12; do
        key "${tab_key:-Tab}"
        settle 4
        local now
        now=$(focused)
        if [ "${now%%|*}" = "$role" ] && { [ -z "$name" ] || [ "${now#*|}" = "$name" ]; }; then return 0; fi
    done
    echo "Could not reach $role $name by Tab; the focus is on: $(focused)" >&2
    exit 1
}

wait_for_log() {
    local text=$1 tries
    for tries in $(seq 100); do
        grep -q -- "$text" "$work/orca-debug.log" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "Orca did not get to: $text" >&2
    return 1
}

start_program() {
    (cd "$work" && exec "$program" 2>"$work/program.log") &
    program_pid=$!
    pids+=("$program_pid")
    local tries
    for tries in $(seq 100); do
        [ "$(focused)" != "|" ] && return 0
        sleep 0.1
    done
}

empty_rate_field() { tab_to text; key ctrl+a BackSpace; }

walkthrough() {
    export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
    export LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 LANGUAGE=it
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge
    export SPEECHD_ADDRESS=unix_socket:$work/run/speechd.sock
    unset WAYLAND_DISPLAY SESSION_MANAGER
    local display_file=$work/display
    start Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$work/xvfb.log"
    local tries
    for tries in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
    DISPLAY=":$(cat "$display_file")"
    export DISPLAY
    start openbox --sm-disable >"$work/openbox.log" 2>&1
    start /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1
    start speech-dispatcher -s -t 0 -C "$work/config/speech-dispatcher" -c unix_socket \
        -S "$work/run/speechd.sock" -L "$work" >"$work/speechd.out" 2>&1
    for tries in $(seq 100); do [ -S "$work/run/speechd.sock" ] && break; sleep 0.05; done
    start /usr/bin/python3 "$work/orca-launcher.py" "$work/orca-debug.log" >"$work/orca.out" 2>&1
    wait_for_log "ORCA: Starting ATSPI registry"
    settle

    step "starts the program" start_program
    step "Space on the first button" key space
    step "Tab to the rate field, the first time" tab_to text
    step "types 5.5" xdotool type --delay 150 "5.5"
    step "Tab to the frequency drop-down" tab_to "combo box"
    step "Down" key Down
    step "Alt+Down (opens the list)" key alt+Down
    step "Down in the open list" key Down
    step "Escape (closes the list)" key Escape
    tab_key=shift+Tab step "Shift+Tab to \"calcola\"" tab_to "push button" "calcola"
    step "Space on \"calcola\"" key space
    step "Space on \"calcola\" again, same result" key space
    step "where am I (KP_Enter) on \"calcola\"" key KP_Enter
    step "Return on \"calcola\"" key Return
    step "Tab to the rate field again, empties it" empty_rate_field
    step "Tab to \"calcola\"" tab_to "push button" "calcola"
    step "Space on \"calcola\" with an empty rate" key space
    step "Space on the box's OK" key space
    step "flat review on (KP_Subtract)" key KP_Subtract
    step "flat review, top line (Insert+KP_Home)" key Insert+KP_Home
    step "flat review, next line (KP_Page_Up)" key KP_Page_Up
    step "flat review, the object under review (Insert+KP_Begin)" key Insert+KP_Begin
    local lines
    for lines in 1 2 3 4 5 6 7; do
        step "flat review, next line (KP_Page_Up), $lines after the title" key KP_Page_Up
    done
}

main() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/orca-walkthrough.XXXXXX")
    trap 'stop_all; [ -n "${ORCA_WALKTHROUGH_KEEP:-}" ] && echo "Kept $work" >&2 || rm -rf "$work"' EXIT
    prepare_home
    write_orca_launcher
    write_focus_probe
    echo "Orca $(dpkg-query -W -f='${Version}' orca 2>/dev/null), program $program"
    walkthrough
}

if [ "${1:-}" = --in-session ]; then
    program=$2
    # The session's daemons write to the session's stdout; the transcript goes to fd 3.
    exec 1>&3 3>&-
    main
else
    program=$(realpath -- "${1:-$repo/build/default/windows/brivatto}")
    check_needs
    exec dbus-run-session -- bash "$0" --in-session "$program" 3>&1 >/dev/null 2> >(grep -v '^dbus-daemon' >&2)
fi
