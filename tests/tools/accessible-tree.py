#!/usr/bin/python3
"""Prints the accessible tree of one running application, as a screen reader
reads it over AT-SPI: one line per element that is showing, tab-separated:
depth, role name, interactive (1/0), name, description.

Usage: accessible-tree.py PID [SECONDS]
Waits up to SECONDS (default 10) for the application to appear on the bus.
Exits 2 when it never does.
"""

import sys
import time

import pyatspi

# Roles a user acts on: each of them needs a name a screen reader can say.
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_RADIO_MENU_ITEM,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_LINK,
    pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_LIST_ITEM,
}


def find_application(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        time.sleep(0.2)
    return None


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ").strip()


def walk(element, depth, out):
    try:
        states = element.getState()
        showing = states.contains(pyatspi.STATE_SHOWING)
        role = element.getRole()
    except Exception:
        return
    # What is not showing is not read, and neither is anything below it.
    if depth > 0 and not showing:
        return
    if depth > 0:
        out.append(
            "\t".join(
                [
                    str(depth),
                    element.getRoleName(),
                    "1" if role in INTERACTIVE else "0",
                    clean(element.name),
                    clean(element.description),
                ]
            )
        )
    for index in range(element.childCount):
        try:
            child = element.getChildAtIndex(index)
        except Exception:
            continue
        if child is not None:
            walk(child, depth + 1, out)


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    app = find_application(pid, seconds)
    if app is None:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2
    lines = []
    walk(app, 0, lines)
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
