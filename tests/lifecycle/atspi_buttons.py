"""Presses the program's buttons through AT-SPI actions, for a display where
no input can be injected (a Wayland compositor). Reads one request a line on
standard input and answers each on standard output:
    ready            -> "ready" once the accessibility bus is up
    press PID NAME   -> "pressed", or "failed: why"
PID is the program's process, NAME the button's accessible name. Run inside
the session bus the program is on.
"""

import sys
import time

import pyatspi


def find_application(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            try:
                if application is not None and application.get_process_id() == pid and application.childCount > 0:
                    return application
            except Exception:  # an application that went away while listed
                pass
        time.sleep(0.05)
    return None


def find_button(accessible, name):
    for child in accessible:
        if child is None:
            continue
        if child.getRoleName() == "push button" and child.name == name:
            return child
        found = find_button(child, name)
        if found is not None:
            return found
    return None


def press(pid, name, buttons):
    key = (pid, name)
    if key not in buttons:
        application = find_application(pid, 20)
        if application is None:
            return "failed: process %d is not on the accessibility bus" % pid
        button = find_button(application, name)
        if button is None:
            return "failed: no button named %r" % name
        buttons[key] = button
    buttons[key].queryAction().doAction(0)
    return "pressed"


def main():
    buttons = {}
    for line in sys.stdin:
        words = line.split(None, 2)
        if words == ["ready"]:
            pyatspi.Registry.getDesktop(0).childCount
            answer = "ready"
        elif len(words) != 3 or words[0] != "press":
            answer = "failed: cannot read %r" % line
        else:
            try:
                answer = press(int(words[1]), words[2].strip(), buttons)
            except Exception as error:  # the program ended or stalled
                answer = "failed: %s" % error
        print(answer, flush=True)


if __name__ == "__main__":
    main()
