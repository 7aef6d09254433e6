#!/usr/bin/python3
"""Prints the accessible tree of one running application, as a screen reader
reads it over AT-SPI: one line per element that is showing, tab-separated:
depth, role name, interactive (1/0), name, description, states (their
names, comma-separated: "enabled,focusable,sensitive,showing,...").

Usage: accessible-tree.py PID [SECONDS] [all]
Waits up to SECONDS (default 10) for the application to appear on the bus.
Exits 2 when it never does. With "all", the elements that are not showing
are printed too (and what lies below them), each line ending in a seventh
field, "hidden" or "showing": what the tree holds, whether shown or not.
"""

import sys
import time

import pyatspi
from pyatspi import Atspi

# The shared module is read from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
from accessible_application import find_application  # noqa: E402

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


def state_names(states):
    return ",".join(sorted(Atspi.StateType(int(state)).value_nick for state in states.getStates()))


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ").strip()


class TreeChanged(Exception):
    """An element went away while the tree was read."""


def read(element, depth, strict):
    """The element's line and its children, or nothing where it is gone:
    strictly read, a vanished element means the tree changed under the walk."""
    try:
        states = element.getState()
        role = element.getRole()
        line = "\t".join(
            [
                str(depth),
                element.getRoleName(),
                "1" if role in INTERACTIVE else "0",
                clean(element.name),
                clean(element.description),
                state_names(states),
            ]
        )
        children = [element.getChildAtIndex(index) for index in range(element.childCount)]
    except Exception:
        if strict:
            raise TreeChanged()
        return None
    return states.contains(pyatspi.STATE_SHOWING), line, children


def walk(element, depth, out, strict, everything=False, hidden=False):
    read_element = read(element, depth, strict)
    if read_element is None:
        return
    showing, line, children = read_element
    hidden = hidden or (depth > 0 and not showing)
    # What is not showing is not read, and neither is anything below it.
    if hidden and not everything:
        return
    if depth > 0:
        out.append(line + ("\t" + ("hidden" if hidden else "showing") if everything else ""))
    for child in children:
        if child is not None:
            walk(child, depth + 1, out, strict, everything, hidden)


def snapshot(app, everything=False):
    """The tree as it stood during one whole walk: a walk that meets an
    element removed under it starts again, and after a few tries the tree is
    read as it comes, without what went away."""
    for _ in range(5):
        lines = []
        try:
            walk(app, 0, lines, True, everything)
            return lines
        except TreeChanged:
            time.sleep(0.3)
    lines = []
    walk(app, 0, lines, False, everything)
    return lines


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    app = find_application(pid, seconds)
    if app is None:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2
    everything = len(sys.argv) > 3 and sys.argv[3] == "all"
    print("\n".join(snapshot(app, everything)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
