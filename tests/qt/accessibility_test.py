"""The window as a screen reader sees it through AT-SPI: the step box named
by its caption, every control named, and the step note an alert that is
announced each time GO refuses the step text.

Run on an X display inside a session bus (dbus-run-session):
    accessibility_test.py PROGRAM
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def relation_targets(accessible, relation):
    for item in accessible.getRelationSet():
        if item.getRelationType() == relation:
            return [item.getTarget(i) for i in range(item.getNTargets())]
    return []


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def find_application(name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name and application.childCount > 0:
                return application
        time.sleep(0.1)
    return None


def main():
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([sys.argv[1]], env=environment)
    try:
        application = find_application("Velmora", 20)
        if application is None:
            print("FAIL: the program did not appear on the accessibility bus")
            return 1
        run(application[0])
    finally:
        program.kill()
        program.wait()
    print("%d failed" % len(failures))
    return 1 if failures else 0


def run(form):
    controls = list(form)
    by_role = {}
    for control in controls:
        by_role.setdefault(control.getRoleName(), []).append(control)
    (caption,) = by_role.get("label", [None])
    (box,) = by_role.get("text", [None])
    (note,) = by_role.get("alert", [None])
    buttons = {button.name: button for button in by_role.get("push button", [])}
    if None in (caption, box, note) or "GO" not in buttons:
        print("FAIL: the window's controls are not all there: %s" % [(c.getRoleName(), c.name) for c in controls])
        sys.exit(1)

    # The caption names the step box, and says so.
    check(caption.name.strip() != "", "the caption has no name")
    check(box.name == caption.name, "the step box is named %r, not by its caption %r" % (box.name, caption.name))
    check(caption in relation_targets(box, pyatspi.RELATION_LABELLED_BY), "the step box is not labelled by the caption")
    check(box in relation_targets(caption, pyatspi.RELATION_LABEL_FOR), "the caption is not the step box's label")

    # Every control shown has a name; the note is hidden before a refused GO.
    check(not showing(note), "the note shows before any GO")
    for control in controls:
        if showing(control):
            check(control.name.strip() != "", "the %s has no name" % control.getRoleName())

    # Each refused GO announces the note: it appears named by its text, or
    # its new text is told when it was there already.
    announced = []

    def on_event(event):
        if event.source == note and (event.type.startswith("object:state-changed:showing") and event.detail1 == 1
                                     or event.type.startswith("object:property-change:accessible-name")):
            announced.append(event.source.name)

    def press_go(text):
        box.queryEditableText().setTextContents(text)
        buttons["GO"].queryAction().doAction(0)

    steps = [("fast", "Not a number."), ("fast", "Not a number."), ("1e400", "The number is too large.")]
    results = []

    def next_step():
        if steps:
            text, expected = steps.pop(0)
            announced.clear()
            press_go(text)
            GLib.timeout_add(700, lambda: record(text, expected))
        else:
            pyatspi.Registry.stop()
        return False

    def record(text, expected):
        results.append((text, expected, list(announced), note.name, showing(note)))
        next_step()
        return False

    pyatspi.Registry.registerEventListener(
        on_event, "object:state-changed:showing", "object:property-change:accessible-name")
    GLib.timeout_add(200, next_step)
    GLib.timeout_add(20000, pyatspi.Registry.stop)
    pyatspi.Registry.start()

    check(len(results) == 3, "not every GO was tried")
    for text, expected, heard, name, shown in results:
        check(shown, "after GO with %r the note does not show" % text)
        check(name.startswith(expected), "after GO with %r the note is named %r" % (text, name))
        check(any(said.startswith(expected) for said in heard),
              "GO with %r announced %r, not the note %r" % (text, heard, expected))

    # A step that is taken takes the note away.
    press_go("0.01")
    deadline = time.monotonic() + 5
    while showing(note) and time.monotonic() < deadline:
        time.sleep(0.05)
    check(not showing(note), "the note still shows after a step was taken")


if __name__ == "__main__":
    sys.exit(main())
