#!/usr/bin/env python3
"""Switches between the menu and the nominal/effective converter with real
pointer clicks under sway, many times, and counts how often the program aborts.

Run it under a compositor of its own:
  scripts/under-sway.sh scripts/wayland-switch-stress.py [--timed N] PROGRAM VIRTUAL_INPUT [SWITCHES] [PAUSE_MS...]
e.g.
  SWAY_OUTPUT=1920x1080 scripts/under-sway.sh scripts/wayland-switch-stress.py build/default/windows/brivatto \\
      build/default/windows/tests/wayland/virtual_input 2000 25 250

Each switch is one click: on the menu's first button, which opens the
converter, or on the converter's "torna al menù", wherever sway shows that
window (beside the other while both are shown). The next click comes PAUSE_MS
later, or as soon as its window is shown. An aborted program is counted and
started again, until SWITCHES switches are done at each pause. Run it on an
output of 1920 x 1080 (SWAY_OUTPUT=1920x1080), where half of it still holds
the converter's whole layout.

With --timed N, N more switches follow, each waiting for the old window to
go before the next: the median time from the click to the moment sway no
longer shows the old window is printed, with its quartiles. A figure to
compare, never a pass or a fail.
"""
import json
import os
import statistics
import socket
import struct
import subprocess
import sys
import tempfile
import time

# Centres of the buttons in window pixels: the design's twips / 15.
MENU = ("menù", (6240 + 2535 // 2) // 15, (840 + 1215 // 2) // 15)  # Form1 Command1
CONVERTER = ("convertitore", (9840 + 1335 // 2) // 15, (6720 + 735 // 2) // 15)  # Form2 Command3
ABORT_MARK = "wl_proxy_unref"
SWITCH_TIMEOUT_S = 10


def sway_tree():
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as ipc:
        ipc.connect(os.environ["SWAYSOCK"])
        ipc.sendall(b"i3-ipc" + struct.pack("<II", 0, 4))  # GET_TREE
        header = b""
        while len(header) < 14:
            header += ipc.recv(14 - len(header))
        length, _ = struct.unpack("<II", header[6:])
        body = b""
        while len(body) < length:
            body += ipc.recv(length - len(body))
    return json.loads(body)


def shown_views(node, pid, found=None):
    found = [] if found is None else found
    if node.get("pid") == pid and node.get("visible"):
        found.append(node)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        shown_views(child, pid, found)
    return found


class Input:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = self.process.stdout.readline().split()
        if not ready or ready[0] != "ready":
            sys.exit("virtual_input did not start")
        self.width, self.height = int(ready[1]), int(ready[2])

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != "ok":
            sys.exit(f"virtual_input: {command}: {answer}")

    def click(self, x, y):
        self.send(f"move {x} {y}")
        self.send("click")


class Program:
    def __init__(self, path):
        self.log = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([path], stdout=subprocess.DEVNULL, stderr=self.log)

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.alive():
            self.process.kill()
        self.process.wait()

    def errors(self):
        self.log.seek(0)
        return self.log.read()


def shown_window(program, title):
    """The rect of the program's window titled title while sway shows it, else None."""
    for view in shown_views(sway_tree(), program.process.pid):
        if view.get("name") == title:
            return view["rect"]
    return None


def run(program_path, pointer, switches, pause_ms):
    done = aborts = repeated = 0
    abort_after = []
    since_start = 0
    program = Program(program_path)
    target = MENU
    waiting_since = time.monotonic()
    while done < switches:
        if not program.alive():
            aborts += 1
            abort_after.append(since_start)
            errors = program.errors()
            if ABORT_MARK not in errors:
                print(f"  the program ended otherwise: {errors.strip()[-300:]}", flush=True)
            program = Program(program_path)
            since_start = 0
            target = MENU
            waiting_since = time.monotonic()
            continue
        # The window to click may still be on its way, or beside the old one.
        rect = shown_window(program, target[0])
        if rect is None:
            waited = time.monotonic() - waiting_since
            if waited > SWITCH_TIMEOUT_S:
                program.stop()
                sys.exit(f"{target[0]} never came: {program.errors()}")
            previous = CONVERTER if target is MENU else MENU
            if waited > 0.5 and done > 0:
                # The last click came before its window took input: it is given again.
                rect = shown_window(program, previous[0])
                if rect is not None:
                    pointer.click(rect["x"] + previous[1], rect["y"] + previous[2])
                    repeated += 1
                    waiting_since = time.monotonic()
            time.sleep(0.002)
            continue
        title, x, y = target
        pointer.click(rect["x"] + x, rect["y"] + y)
        done += 1
        since_start += 1
        target = CONVERTER if target is MENU else MENU
        waiting_since = time.monotonic()
        time.sleep(pause_ms / 1000)
    program.stop()
    if repeated:
        print(f"  {repeated} clicks given again", flush=True)
    return done, aborts, abort_after


def wait_for(program, title, shown):
    """Waits until sway shows the program's window titled title (shown) or no longer does;
    returns its rect, if shown."""
    started = time.monotonic()
    while ((rect := shown_window(program, title)) is None) == shown:
        if not program.alive() or time.monotonic() - started > SWITCH_TIMEOUT_S:
            program.stop()
            sys.exit(f"{title} never {'came' if shown else 'went'}: {program.errors()}")
        time.sleep(0.001)
    return rect


def time_switches(program_path, pointer, switches):
    """Milliseconds from each click to the moment sway no longer shows the window clicked."""
    program = Program(program_path)
    target = MENU
    gone_after = []
    for _ in range(switches):
        rect = wait_for(program, target[0], shown=True)
        # Settled first, as a person's click comes on a window already painted.
        time.sleep(0.25)
        clicked = time.monotonic()
        pointer.click(rect["x"] + target[1], rect["y"] + target[2])
        wait_for(program, target[0], shown=False)
        gone_after.append((time.monotonic() - clicked) * 1000)
        target = CONVERTER if target is MENU else MENU
    program.stop()
    return gone_after


def main():
    args = sys.argv[1:]
    timed = 0
    if args[:1] == ["--timed"]:
        timed, args = int(args[1]), args[2:]
    if len(args) < 2:
        sys.exit(__doc__)
    program_path, input_path = args[0], args[1]
    switches = int(args[2]) if len(args) > 2 else 2000
    pauses = [int(p) for p in args[3:]] or [25, 250]
    pointer = Input(input_path)
    for pause in pauses:
        done, aborts, abort_after = run(program_path, pointer, switches, pause)
        after = ", after " + " ".join(map(str, abort_after)) + " switches" if abort_after else ""
        print(f"pause {pause} ms: {done} switches, {aborts} aborts{after}", flush=True)
    if timed:
        gone = time_switches(program_path, pointer, timed)
        quartiles = statistics.quantiles(gone, n=4)
        print(f"old window gone after the click: median {statistics.median(gone):.1f} ms "
              f"(quartiles {quartiles[0]:.1f}-{quartiles[2]:.1f}) over {len(gone)} switches", flush=True)


if __name__ == "__main__":
    main()
