#!/usr/bin/python3
"""Does one nominal/effective conversion in the installed program with real
input (XTest through xdotool) under openbox, and reads the result back from
the accessibility bus.

Run on an X server with the accessibility bus (with_screen_reader_bus.sh):
  x11-conversion.py PROGRAM
Each control is found by its accessible name and clicked at the middle of its
on-screen extents, as a person aims at what they see.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

MENU_BUTTON = "trasforma tassi da nominali a effettivi e viceversa"
RATE_FIELD = "Tasso in percentuale"
NOMINAL = "Nominale"
FREQUENCY = "Frequenza in un anno"
MONTHLY = "12"
CALCULATE = "calcola"
# 5.5 % nominal a year, compounded monthly, is 5.5 / 12 % a month.
EXPECTED = "0,46%   effettivo   mensile"
WAIT_S = 60  # bounded, and long: the testbed shares a loaded machine
CLICK_AGAIN_S = 3  # a click lost while its window did not take the pointer yet is given again


class Failure(Exception):
    pass


def step(text):
    print(text, flush=True)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def find(pid, role, name, showing=True):
    app = application(pid)
    for node in walk(app):
        try:
            if node.getRoleName() != role or node.name != name:
                continue
            if showing and not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            return node
        except Exception:
            continue
    return None


def poll(what, probe, program, seconds):
    """probe's first true answer within seconds, else None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        if program.poll() is not None:
            raise Failure(f"the program ended with {program.returncode} while waiting for {what}")
        time.sleep(0.1)
    return None


def wait_for(what, probe, program):
    found = poll(what, probe, program, WAIT_S)
    if not found:
        raise Failure(f"{what} did not come within {WAIT_S} s")
    return found


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise Failure(f"{node.getRoleName()} {node.name!r} has no size on screen")
    return box


def click_at(x, y):
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "1")


def click(node):
    box = extents(node)
    click_at(box.x + box.width // 2, box.y + box.height // 2)


def click_until(node, what, probe, program, at=click):
    """Clicks node (at(node) clicks it), again every CLICK_AGAIN_S while it still shows, until probe holds."""
    deadline = time.monotonic() + WAIT_S
    while True:
        at(node)
        found = poll(what, probe, program, max(0, min(CLICK_AGAIN_S, deadline - time.monotonic())))
        if found:
            return found
        if time.monotonic() >= deadline:
            raise Failure(f"{what} did not come within {WAIT_S} s")
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            raise Failure(f"{what} did not come, and {node.name!r} is no longer shown")


def texts(pid):
    """Every name and text of the program's showing objects."""
    found = []
    for node in walk(application(pid)):
        try:
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            found.append(node.name)
            text = node.queryText()
            found.append(text.getText(0, text.characterCount))
        except Exception:
            continue
    return found


def click_arrow(drop_down):
    box = extents(drop_down)
    click_at(box.x + box.width - max(4, box.height // 3), box.y + box.height // 2)


def focused(node):
    try:
        return node.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def list_shown(drop_down):
    """Whether the drop-down's list is open: its entries say they show even while it is shut."""
    try:
        return any(child.getRoleName() == "list" and child.getState().contains(pyatspi.STATE_SHOWING)
                   for child in drop_down)
    except Exception:
        return False


def entry_of(drop_down, name):
    for node in walk(drop_down):
        if node.getRoleName() == "list item" and node.name == name:
            return node
    return None


def managing_windows():
    """Whether a window manager has claimed the screen, as the EWMH says it marks the root window."""
    answer = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
    return "window id" in answer.stdout


def start_window_manager():
    """openbox, once it manages the screen; on a loaded machine it may miss a server that just started."""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        window_manager = subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
        while window_manager.poll() is None and time.monotonic() < deadline:
            if managing_windows():
                return window_manager
            time.sleep(0.1)
        window_manager.kill()
        window_manager.wait()
        time.sleep(0.5)
    print(f"FAIL: openbox did not manage the screen within {WAIT_S} s", flush=True)
    sys.exit(1)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    window_manager = start_window_manager()
    errors = tempfile.TemporaryFile(mode="w+")
    program = subprocess.Popen([sys.argv[1]], env=dict(os.environ, LC_ALL="it_IT.UTF-8", LANGUAGE="it"),
                               stderr=errors)
    try:
        converse(program)
    except Failure as failure:
        # On standard output, which reaches the test's log whatever happens to the error stream.
        errors.seek(0)
        print(f"FAIL: {failure}\nThe program's errors:\n{errors.read()}", flush=True)
        sys.exit(1)
    finally:
        program.kill()
        program.wait()
        window_manager.kill()
        window_manager.wait()


def converse(program):
    """The conversion, step by step, by clicks and keys."""
    pid = program.pid

    def wait(what, probe):
        return wait_for(what, probe, program)

    button = wait("the menu's button", lambda: find(pid, "push button", MENU_BUTTON) or
                  find(pid, "button", MENU_BUTTON))
    step(f"menu shown; clicking {MENU_BUTTON!r}")
    field = click_until(button, "the rate field", lambda: find(pid, "text", RATE_FIELD), program)
    step("converter shown; clicking the rate field and typing 5.5")
    click_until(field, "the keyboard in the rate field", lambda: focused(field), program)
    xdotool("type", "--delay", "50", "5.5")
    nominal = wait("the option Nominale", lambda: find(pid, "radio button", NOMINAL))
    click_until(nominal, "Nominale chosen", lambda: nominal.getState().contains(pyatspi.STATE_CHECKED), program)
    frequency = wait("the frequency drop-down", lambda: find(pid, "combo box", FREQUENCY))
    step("opening the frequency drop-down on its arrow and clicking 12")
    click_until(frequency, "the list to open", lambda: list_shown(frequency), program, at=click_arrow)
    click(entry_of(frequency, MONTHLY))
    wait("the list to close on 12", lambda: not list_shown(frequency) and frequency.name == MONTHLY)
    step("clicking 'calcola'")
    calculate = find(pid, "push button", CALCULATE) or find(pid, "button", CALCULATE)
    if calculate is None:
        raise Failure("no 'calcola' button")
    click_until(calculate, f"the result {EXPECTED!r}", lambda: EXPECTED in texts(pid), program)
    step(f"result shown: {EXPECTED!r}")
    if program.poll() is not None:
        raise Failure(f"the program ended with {program.returncode}")
    print(f"PASS: 5.5, Nominale, 12 -> {EXPECTED!r}")


if __name__ == "__main__":
    main()
