#!/usr/bin/python3
"""Prints what a screen reader hears of the showing elements of one name in a
running application, over AT-SPI: one line per element, tab-separated: role
name, description, and the names of its actions joined by "|".

Usage: accessible-element.py PID NAME [SECONDS]
Waits up to SECONDS (default 10) for the application to appear on the bus.
Exits 2 when it never does, 3 when no showing element has that name.
"""

import sys

import pyatspi

# The shared module is read from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
from accessible_application import find_application  # noqa: E402


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ").strip()


def action_names(element):
    try:
        actions = element.queryAction()
    except NotImplementedError:
        return []
    return [actions.getName(index) for index in range(actions.nActions)]


def collect(element, name, out, depth=0):
    """The lines of the elements of that name, depth first through what is
    showing."""
    try:
        if depth > 0 and not element.getState().contains(pyatspi.STATE_SHOWING):
            return
        if depth > 0 and element.name == name:
            out.append(
                "\t".join(
                    [
                        element.getRoleName(),
                        clean(element.description),
                        "|".join(action_names(element)),
                    ]
                )
            )
        children = [element.getChildAtIndex(index) for index in range(element.childCount)]
    except Exception:
        return
    for child in children:
        if child is not None:
            collect(child, name, out, depth + 1)


def main():
    pid = int(sys.argv[1])
    name = sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    app = find_application(pid, seconds)
    if app is None:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2
    lines = []
    collect(app, name, lines)
    if not lines:
        print("no showing element is named %r" % name, file=sys.stderr)
        return 3
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
