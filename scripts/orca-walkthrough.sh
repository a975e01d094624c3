#!/usr/bin/env bash
# Runs the Orca screen reader headless and goes through both converters by keyboard: the rate
# fields, the drop-down lists, "calcola" with a result and with each message box, where-am-I,
# and the window in flat review (the legend among it), printing what Orca said and showed on the
# braille display after each step, as a blind or deaf-blind user would have it. Works with Orca 43
# (Debian 12) and Orca 48 (Debian 13).
#
#   scripts/orca-walkthrough.sh [--check] [program]     (default: build/default/windows/brivatto)
#
# With --check it also checks what Orca said: each rate field named as the Tab first reaches it;
# each result spoken once after Space and Return on "calcola" and repeated by where-am-I; each
# box's message spoken once; each frequency's name spoken with its entry in the open list. It
# checks the braille lines too (Orca's debug log has them without a braille device): each result
# on the display after "calcola", with the focus kept there and no other line shown; the result on
# the line of "calcola" on a return and on where-am-I, and each box's message on the line of the
# box, where the release's Orca shows them. It exits 0 only if every check holds, else 1 with one
# line for each that failed.
#
# Needs: orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng xvfb openbox xdotool
#        at-spi2-core dbus (dbus-run-session) python3-pyatspi locales (it_IT.UTF-8 generated).
# Everything runs on its own X server, session bus, accessibility bus and speech server, with a
# private HOME, so it neither sees nor disturbs a desktop or another Orca of the same user.
# Each step waits, within bounds, for Orca's log to tell what it waits for and then to go quiet.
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

# The object focused in the program, from the accessibility bus:
#   focused.py PID                  prints its role, name and description: role|name|description
#   focused.py PID is ROLE [NAME]   exits 0 when it has that role (pyatspi's ROLE_ name without ROLE_,
#                                   which is the same across AT-SPI releases) and, if given, that name
#   focused.py PID set-text TEXT    gives it TEXT whole, as an assistive technology's edit does
write_focus_probe() {
    cat >"$work/focused.py" <<'EOF'
import sys
import pyatspi
def focused_in(obj, depth=0):
    # A closed drop-down list keeps an item marked focused; what is not showing does not count.
    # A box's row of buttons, a panel, is marked focused as well as its button: the button counts.
    if depth > 30:
        return None
    try:
        state = obj.getState()
        if depth and not state.contains(pyatspi.STATE_SHOWING):
            return None
        if state.contains(pyatspi.STATE_FOCUSED) and obj.getRole() != pyatspi.ROLE_PANEL:
            return obj
        for child in obj:
            found = child and focused_in(child, depth + 1)
            if found:
                return found
        if state.contains(pyatspi.STATE_FOCUSED):
            return obj
    except Exception:
        return None
    return None
def focused(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.get_process_id() == pid:
            for window in app:
                if window and window.getState().contains(pyatspi.STATE_ACTIVE):
                    obj = focused_in(window)
                    if obj:
                        return obj
    return None
obj = focused(int(sys.argv[1]))
command = sys.argv[2:]
if not command:
    print("%s|%s|%s" % (obj.getRoleName(), obj.name, obj.description) if obj else "||")
elif command[0] == "is":
    role = getattr(pyatspi, "ROLE_" + command[1])
    sys.exit(0 if obj and obj.getRole() == role and (len(command) < 3 or obj.name == command[2]) else 1)
elif command[0] == "set-text":
    sys.exit(0 if obj and obj.queryEditableText().setTextContents(command[1]) else 1)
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
    local quiet_needed=${1:-5} last size quiet=0 tries=0
    last=$(log_size)
    while [ "$quiet" -lt "$quiet_needed" ] && [ "$tries" -lt 80 ]; do
        sleep 0.1
        size=$(log_size)
        if [ "$size" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; last=$size; fi
        tries=$((tries + 1))
    done
}

# What Orca spoke since the byte offset given: the text of each SPEECH OUTPUT line, one a line.
spoken_since() {
    tail -c +"$(($1 + 1))" "$work/orca-debug.log" |
        sed -n "s/^.*SPEECH OUTPUT: '\(.*\)' *\( voice=[a-z-]*\)\? *[[{].*$/\1/p" |
        sed -e 's/ *$//' -e '/^$/d'
}

# What Orca showed on the braille display since the byte offset given: each BRAILLE LINE, one a
# line, an empty line for an empty display.
brailled_since() {
    tail -c +"$(($1 + 1))" "$work/orca-debug.log" | sed -n "s/^.*BRAILLE LINE:  '\(.*\)'$/\1/p"
}

# Waits, for at most 10 s, until Orca has spoken text since the byte offset given.
wait_until_spoken() {
    local offset=$1 text=$2 tries
    for tries in $(seq 100); do
        spoken_since "$offset" | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    return 1
}

# A step: runs its command, waits for what Orca says to it (for $awaited, when the command or
# the caller sets it, then for silence) and prints it with the braille lines shown. What was said
# is left in $said, the braille lines in $brailled; what was said from the last key of a tab_to
# on, in $arrival.
step_number=0
step() {
    step_title=$1
    shift
    step_number=$((step_number + 1))
    local offset awaited=${awaited:-}
    offset=$(log_size)
    arrival_offset=
    "$@" || fail "could not be done"
    if [ -n "${awaited:-}" ]; then wait_until_spoken "$offset" "$awaited" || true; fi
    settle
    said=$(spoken_since "$offset")
    brailled=$(brailled_since "$offset")
    arrival=
    if [ -n "$arrival_offset" ]; then arrival=$(spoken_since "$arrival_offset"); fi
    printf '%2d. %s\n' "$step_number" "$step_title"
    if [ -n "$said" ]; then sed -e 's/^/    "/' -e 's/$/"/' <<<"$said"; else echo "    (nothing)"; fi
    if [ -n "$brailled" ]; then sed -e "s/^/    braille '/" -e "s/\$/'/" <<<"$brailled"; fi
}

key() { xdotool key --delay 120 "$@"; }
focused() { /usr/bin/python3 "$work/focused.py" "$program_pid" "$@" 2>/dev/null; }
focus_is() { focused is "$@"; }

# Presses Tab (or the key given by $tab_key) until the focused object has the given role (and name).
tab_to() {
    local role=$1 name=${2:-} tries
    for tries in 1 2 3 4 5 6 7 8 9 10 11 12; do
        arrival_offset=$(log_size)
        key "${tab_key:-Tab}"
        settle 3
        if focus_is "$role" ${name:+"$name"}; then return 0; fi
    done
    fail "could not reach $role $name by Tab; the focus is on: $(focused)"
    check=yes report || exit 1
}

wait_for_log() {
    local pattern=$1 tries
    for tries in $(seq 300); do
        grep -qE -- "$pattern" "$work/orca-debug.log" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "Orca did not get to: $pattern" >&2
    return 1
}

start_program() {
    (cd "$work" && exec "$program" 2>"$work/program.log") &
    program_pid=$!
    pids+=("$program_pid")
    local tries
    local now
    for tries in $(seq 200); do
        now=$(focused) || now=
        [ -n "$now" ] && [ "$now" != "||" ] && return 0
        sleep 0.1
    done
}

# Presses a key on "calcola" and sets $result, and the step's $awaited, to the result it then
# describes, waiting at most 5 s for it to be there.
press_for_result() {
    result=
    key "$1"
    local tries description
    for tries in $(seq 50); do
        description=$(focused) || description=
        description=${description#*|*|}
        if [ -n "$description" ]; then
            result=$description
            awaited=$description
            return 0
        fi
        sleep 0.1
    done
}

# Answers the open message box with Space on its OK, and waits at most 5 s for the box to go.
answer_box() {
    if ! focus_is PUSH_BUTTON OK; then
        fail "no message box is open; the focus is on: $(focused)"
        return 0
    fi
    key space
    local tries
    for tries in $(seq 50); do
        focus_is PUSH_BUTTON OK || return 0
        sleep 0.1
    done
}

empty_rate_field() { tab_to TEXT; key ctrl+a BackSpace; }

# The too-long text, given whole as an assistive technology or a paste gives it: one character
# more than the rate field holds.
give_too_long_text() { focused set-text "$(printf '1%.0s' $(seq 32768))"; }

# The checks: each failure is a line; what was said is in $said.
checks=0
failures=()
fail() { failures+=("step $step_number, $step_title: $*"); }
times_spoken() { { grep -oF -- "$1" <<<"$said" || true; } | wc -l; }
expect_once() {
    local text=$1 times
    checks=$((checks + 1))
    if [ -z "$text" ]; then
        fail "${2:-nothing to listen for}"
        return 0
    fi
    times=$(times_spoken "$text")
    [ "$times" -eq 1 ] || fail "\"$text\" spoken $times times, not once"
}
expect_result_once() { expect_once "$result" "\"calcola\" describes no result"; }
# After "calcola", the result is on the braille display, as a message or on the line of "calcola";
# every other line shown is that of "calcola", where the focus stays.
expect_result_brailled() {
    checks=$((checks + 1))
    [ -n "$result" ] || { fail "\"calcola\" describes no result"; return 0; }
    local line shown=
    while IFS= read -r line; do
        if [ "$line" = "$result" ] || [[ $line == *calcola*"$result"* ]]; then
            shown=yes
        elif [[ $line != *calcola* ]]; then
            fail "the braille display shows '$line'"
        fi
    done <<<"$brailled"
    [ -n "$shown" ] || fail "the result is not on the braille display"
    focus_is PUSH_BUTTON calcola || fail "the focus moved to: $(focused)"
}
# The line of "calcola" last shown. Orca 48 shows the result on it, from its description; Orca 43
# brailles a button's description only when the button has no name, and its where-am-I brailles
# the focus as its arrival does: the line shows no result there.
expect_result_on_calcola_line() {
    checks=$((checks + 1))
    local line
    line=$(grep -F calcola <<<"$brailled" | tail -n 1) || true
    if [ "$orca_major" -ge 48 ]; then
        [[ $line == *calcola*"$result" ]] || fail "the braille line of \"calcola\" is '$line', without the result"
    else
        [ "$line" = "brivatto applicazione calcola pulsante" ] || fail "the braille line of \"calcola\" is '$line'"
    fi
}
# A box's message on the braille display, on the line of the box. Orca 48 brailles the box's
# description; Orca 43 brailles an alert by its name and role only, and its labels not at all.
expect_box_brailled() {
    checks=$((checks + 1))
    local line
    line=$(grep -F allerta <<<"$brailled" | tail -n 1) || true
    if [ "$orca_major" -ge 48 ]; then
        [ "$line" = "Brivatto allerta $1" ] || fail "the braille line of the box is '$line', not its message"
    else
        [ "$line" = "brivatto applicazione Brivatto allerta OK pulsante" ] || fail "the braille line of the box is '$line'"
    fi
}
expect_named_arrival() {
    checks=$((checks + 1))
    [[ $arrival == *"$1"* ]] || fail "the field is reached without its name \"$1\""
}

# The messages of the boxes, as the program words them.
ask_for_rate="inserisci il tasso"
ask_for_frequency="scegliere frequenza"
use_point="i numeri decimali vanno inseriti con il punto e non con la virgola"
use_latin_digits="i numeri vanno inseriti con le cifre da 0 a 9"
too_long="il testo è troppo lungo: al massimo 32767 caratteri"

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
    # Orca 43 and 48 word the start of their event loop differently.
    wait_for_log "ORCA: Starting (ATSPI registry|Atspi main event loop)"
    settle

    step "starts the program" start_program
    step "Space on the first button" key space
    step "Tab to the rate field, the first time" tab_to TEXT
    expect_named_arrival "Tasso in percentuale"
    step "types 5.5" xdotool type --delay 150 "5.5"
    tab_key=shift+Tab step "Shift+Tab to \"calcola\"" tab_to PUSH_BUTTON calcola
    awaited=$ask_for_frequency step "Space on \"calcola\" with no frequency" key space
    expect_once "$ask_for_frequency"
    expect_box_brailled "$ask_for_frequency"
    step "Space on the box's OK" answer_box
    step "Tab to the frequency drop-down" tab_to COMBO_BOX
    step "Down" key Down
    step "Alt+Down (opens the list)" key alt+Down
    local entry
    for entry in bimestrale trimestrale quadrimestrale semestrale annuale; do
        awaited=$entry step "Down in the open list" key Down
        expect_once "$entry"
    done
    awaited=mensile step "Home in the open list" key Home
    expect_once mensile
    step "Escape (closes the list)" key Escape
    tab_key=shift+Tab step "Shift+Tab to \"calcola\"" tab_to PUSH_BUTTON calcola
    step "Space on \"calcola\"" press_for_result space
    expect_result_once
    expect_result_brailled
    step "Space on \"calcola\" again, same result" press_for_result space
    expect_result_once
    expect_result_brailled
    step "where am I (KP_Enter) on \"calcola\"" key KP_Enter
    expect_once "$result" "no result to ask for"
    expect_result_on_calcola_line
    step "Return on \"calcola\"" press_for_result Return
    expect_result_once
    expect_result_brailled
    step "Tab to the rate field" tab_to TEXT
    awaited=$use_point step "types a comma" xdotool type ","
    expect_once "$use_point"
    expect_box_brailled "$use_point"
    step "Space on the box's OK" answer_box
    awaited=$use_latin_digits step "gives 5.5 with an Arabic-Indic three" focused set-text "5.5٣"
    expect_once "$use_latin_digits"
    expect_box_brailled "$use_latin_digits"
    step "Space on the box's OK" answer_box
    awaited=$too_long step "gives a text of 32768 characters" give_too_long_text
    expect_once "$too_long"
    expect_box_brailled "$too_long"
    step "Space on the box's OK" answer_box
    step "empties the rate field" key ctrl+a BackSpace
    step "Tab to \"calcola\"" tab_to PUSH_BUTTON calcola
    expect_result_on_calcola_line
    awaited=$ask_for_rate step "Space on \"calcola\" with an empty rate" key space
    expect_once "$ask_for_rate"
    expect_box_brailled "$ask_for_rate"
    step "Space on the box's OK" answer_box
    expect_result_on_calcola_line
    step "flat review on (KP_Subtract)" key KP_Subtract
    step "flat review, top line (Insert+KP_Home)" key Insert+KP_Home
    step "flat review, next line (KP_Page_Up)" key KP_Page_Up
    step "flat review, the object under review (Insert+KP_Begin)" key Insert+KP_Begin
    local lines
    for lines in 1 2 3 4 5 6 7; do
        step "flat review, next line (KP_Page_Up), $lines after the title" key KP_Page_Up
    done
    step "flat review off (KP_Subtract)" key KP_Subtract
    step "Tab to \"torna al menù\"" tab_to PUSH_BUTTON "torna al menù"
    step "Space on \"torna al menù\"" key space
    step "Tab to the second button" tab_to PUSH_BUTTON "trasforma tassi effettivi da una frequenza all'altra"
    step "Space on the second button" key space
    step "Tab to the rate field, the first time" tab_to TEXT
    expect_named_arrival "Tasso effettivo in percentuale"
}

# In check mode, one line for each check that failed, and the status.
report() {
    [ -n "$check" ] || return 0
    if [ ${#failures[@]} -gt 0 ]; then
        printf 'FAILED: %s\n' "${failures[@]}" >&2
        # Whether the program was still there, and what it wrote, tell a lost focus from a crash.
        if grep -qs '^State:[[:space:]]*[^Z]' "/proc/$program_pid/status"; then
            echo "The program was still running." >&2
        else
            echo "The program had ended." >&2
        fi
        [ -s "$work/program.log" ] && tail -n 20 "$work/program.log" | sed 's/^/program: /' >&2
        return 1
    fi
    echo "All $checks checks hold."
}

main() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/orca-walkthrough.XXXXXX")
    trap 'stop_all; [ -n "${ORCA_WALKTHROUGH_KEEP:-}" ] && echo "Kept $work" >&2 || rm -rf "$work"' EXIT
    prepare_home
    write_orca_launcher
    write_focus_probe
    local orca_version
    orca_version=$(dpkg-query -W -f='${Version}' orca 2>/dev/null)
    orca_major=${orca_version%%.*}
    echo "Orca $orca_version, program $program"
    walkthrough
    report
}

if [ "${1:-}" = --in-session ]; then
    check=$2
    program=$3
    # The session's daemons write to the session's stdout; the transcript goes to fd 3.
    exec 1>&3 3>&-
    main
else
    check=
    if [ "${1:-}" = --check ]; then
        check=yes
        shift
    fi
    program=$(realpath -- "${1:-$repo/build/default/windows/brivatto}")
    check_needs
    exec dbus-run-session -- bash "$0" --in-session "$check" "$program" 3>&1 >/dev/null 2> >(grep -v '^dbus-daemon' >&2)
fi
