#!/usr/bin/python3
"""Reads and works the jukebox's accessible tree through AT-SPI, as a screen
reader does. Run on the program's session bus (DBUS_SESSION_BUS_ADDRESS).

    atspi-probe.py tree              every part of the program's windows
    atspi-probe.py press NAME        the first action of the part named NAME
    atspi-probe.py act NAME ACTION   the action of that name
    atspi-probe.py set NAME VALUE    the value of a slider
    atspi-probe.py focused           the part that has the focus
    atspi-probe.py watch NAME SECONDS [SETTLE]
                                     presses NAME and prints the events
                                     that come within SECONDS: their type
                                     and the name of the part they concern;
                                     SETTLE seconds (0.7) are left before
                                     the press for the program to hear of
                                     the listener

Each part is printed as one line: window title, role, name, states
(comma-separated), actions (comma-separated) and its place on the screen
("x,y,width,height"), separated by tabs; a slider adds its value. Exit status 2 when the program is not found, 3 when the part is
not found.
"""
import sys
import time

import pyatspi


def program(timeout=10.0):
    end = time.time() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and "quaverly" in app.name.lower():
                return app
        if time.time() > end:
            return None
        time.sleep(0.2)


def parts(app):
    for window in app:
        if window is None:
            continue
        title = window.name or ""
        for i in range(window.childCount):
            part = window.getChildAtIndex(i)
            if part is not None:
                yield title, part


def describe(title, part):
    states = sorted(pyatspi.stateToString(s) for s in part.getState().getStates())
    actions = []
    try:
        action = part.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    box = part.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    fields = [title, part.getRoleName(), part.name or "", ",".join(states), ",".join(actions),
              "%d,%d,%d,%d" % (box.x, box.y, box.width, box.height)]
    try:
        value = part.queryValue()
        fields.append("%g" % value.currentValue)
    except NotImplementedError:
        pass
    return "\t".join(fields)


def find(app, name):
    for _title, part in parts(app):
        if part.name == name and part.getState().contains(pyatspi.STATE_SHOWING):
            return part
    return None


def watch(app, name, seconds, settle):
    from gi.repository import GLib

    # The whole tree first, as a screen reader reads it when the window
    # comes up: the program tells only of the parts that have been read.
    for _title, _part in parts(app):
        pass
    part = find(app, name)
    if part is None:
        print("no part named %r" % name, file=sys.stderr)
        return 3

    def heard(event):
        source = event.source
        print("%s\t%s" % (event.type, source.name if source is not None else ""), flush=True)

    kinds = ["object:property-change:accessible-name", "object:state-changed",
             "object:property-change:accessible-value", "object:value-changed", "focus:"]
    pyatspi.Registry.registerEventListener(heard, *kinds)

    def press():
        part.queryAction().doAction(0)
        GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() and False)
        return False

    # The program hears of the listener from the registry; the press waits
    # until it has.
    GLib.timeout_add(int(settle * 1000), press)
    pyatspi.Registry.start()
    return 0


def main(argv):
    app = program()
    if app is None:
        print("no program on the accessibility bus", file=sys.stderr)
        return 2
    command = argv[1] if len(argv) > 1 else "tree"
    if command == "tree":
        for title, part in parts(app):
            print(describe(title, part))
        return 0
    if command == "focused":
        for title, part in parts(app):
            if part.getState().contains(pyatspi.STATE_FOCUSED):
                print(describe(title, part))
        return 0
    if command == "watch":
        return watch(app, argv[2], float(argv[3]), float(argv[4]) if len(argv) > 4 else 0.7)
    part = find(app, argv[2])
    if part is None:
        print("no part named %r" % argv[2], file=sys.stderr)
        return 3
    if command == "press":
        part.queryAction().doAction(0)
    elif command == "act":
        action = part.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if argv[3] not in names:
            print("no action %r among %r" % (argv[3], names), file=sys.stderr)
            return 3
        action.doAction(names.index(argv[3]))
    elif command == "set":
        part.queryValue().currentValue = float(argv[3])
    else:
        print("unknown command " + command, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
