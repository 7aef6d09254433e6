#!/usr/bin/python3
"""Listens to one running application as a screen reader does: registers for
the events a reader follows (focus, states, children, names) and, for each,
asks the application about the element it came from (its role, name, states
and parent), while the element may be going away. Prints "listening" once
the listeners stand, then runs until the application's process ends or
SECONDS pass, and prints how many events it heard. With an event KIND
(such as "object:state-changed:showing"), each event of that kind is also
printed as it comes, as "KIND DETAIL1 NAME".

Usage: accessible-listener.py PID [SECONDS [KIND]]
Exits 2 when the application never appears on the bus.
"""

import sys

import pyatspi

# The shared module is read from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
from accessible_application import find_application, listen  # noqa: E402

EVENTS = [
    "focus:",
    "object:state-changed",
    "object:children-changed",
    "object:property-change:accessible-name",
    "window:activate",
    "window:deactivate",
]


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    shown_kind = sys.argv[3] if len(sys.argv) > 3 else None
    app = find_application(pid, 15)
    if app is None:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2
    heard = [0]

    def on_event(event):
        heard[0] += 1
        try:
            source = event.source
            source.getRole()
            source.name
            source.getState()
            source.parent
            if shown_kind is not None and event.type == shown_kind:
                print("%s %d %s" % (event.type, event.detail1, source.name), flush=True)
        except Exception:
            pass

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, kind)

    listen(pid, seconds)
    print("heard %d" % heard[0], flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
