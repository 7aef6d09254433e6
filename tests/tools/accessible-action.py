#!/usr/bin/python3
"""Does one accessible action on one element of a running application, as a
screen reader does over AT-SPI: the first showing element of that name whose
actions include that one (compared without case, "toggle", "press").

Usage: accessible-action.py PID NAME ACTION [SECONDS]
Waits up to SECONDS (default 10) for the application to appear on the bus.
Exits 2 when it never does, 3 when no such element offers the action.
"""

import sys

import pyatspi

# The shared module is read from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
from accessible_application import find_application  # noqa: E402


def action_index(element, wanted):
    try:
        actions = element.queryAction()
    except NotImplementedError:
        return None
    for index in range(actions.nActions):
        if actions.getName(index).lower() == wanted.lower():
            return actions, index
    return None


def find(element, name, action, depth=0):
    """The element and its action, depth first through what is showing."""
    try:
        if depth > 0 and not element.getState().contains(pyatspi.STATE_SHOWING):
            return None
        if element.name == name:
            found = action_index(element, action)
            if found is not None:
                return found
        children = [element.getChildAtIndex(index) for index in range(element.childCount)]
    except Exception:
        return None
    for child in children:
        if child is not None:
            found = find(child, name, action, depth + 1)
            if found is not None:
                return found
    return None


def main():
    pid = int(sys.argv[1])
    name = sys.argv[2]
    action = sys.argv[3]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    app = find_application(pid, seconds)
    if app is None:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2
    found = find(app, name, action)
    if found is None:
        print("no showing element %r offers %r" % (name, action), file=sys.stderr)
        return 3
    actions, index = found
    actions.doAction(index)
    return 0


if __name__ == "__main__":
    sys.exit(main())
