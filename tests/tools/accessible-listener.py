#!/usr/bin/python3
"""Listens to one running application as a screen reader does: registers for
the events a reader follows (focus, states, children, names, texts, values,
windows) and, for each in turn, asks the application about the element it
came from (its role, name, states and parent), while the element may be going
away; so each event waits behind those before it, as in a reader's queue.
Prints "listening" once the listeners stand, then runs until the
application's process ends or SECONDS pass, and prints how many events it
heard. With an event KIND (such as "object:state-changed:showing"), each event
of that kind is also printed as it comes, as "KIND DETAIL1 NAME". With the
KIND "*", every event is printed as its turn comes, as one tab-separated line:
the monotonic clock in seconds, the event's type, its first detail, the
element's role name and name, then "showing", "hidden" or "gone" (the element
could not be read).

Usage: accessible-listener.py PID [SECONDS [KIND]]
Exits 2 when the application never appears on the bus.
"""

import sys
import time

import pyatspi

# The shared module is read from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
from accessible_application import find_application, listen  # noqa: E402

EVENTS = [
    "focus:",
    "object:state-changed",
    "object:children-changed",
    "object:property-change",
    "object:text-changed",
    "object:text-caret-moved",
    "object:selection-changed",
    "object:active-descendant-changed",
    "object:value-changed",
    "object:announcement",
    "window:",
]


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ").strip()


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
        taken = time.monotonic()
        role, name, shown = "", "", "gone"
        try:
            source = event.source
            role = source.getRoleName()
            name = source.name
            showing = source.getState().contains(pyatspi.STATE_SHOWING)
            source.parent
            shown = "showing" if showing else "hidden"
        except Exception:
            pass
        if shown_kind == "*":
            print("%.3f\t%s\t%d\t%s\t%s\t%s" % (taken, event.type, event.detail1, role,
                                                 clean(name), shown), flush=True)
        elif shown_kind is not None and event.type == shown_kind and shown != "gone":
            print("%s %d %s" % (event.type, event.detail1, name), flush=True)

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, kind)

    listen(pid, seconds)
    print("heard %d" % heard[0], flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
