#!/usr/bin/python3
"""Hears every event one running application sends to a screen reader, as
the reader takes them in: it follows the events Orca follows and, for each in
turn, asks the application about the element it came from (its role, name
and states), so an event waits behind all those sent before it, as it would
in a reader's queue. For each, as its turn comes, prints one tab-separated
line: the monotonic clock in seconds, the event's type, its first detail, the
element's role name and name, then "showing", "hidden" or "gone" (the
element could not be read). Prints "listening" once the listeners stand;
runs until the application's process ends, its standard input closes or
SECONDS pass.

Usage: accessible-events.py PID [SECONDS]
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
    if find_application(pid, 15) is None:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2

    def on_event(event):
        heard = time.monotonic()
        role, name, shown = "", "", "gone"
        try:
            source = event.source
            role = source.getRoleName()
            name = clean(source.name)
            shown = "showing" if source.getState().contains(pyatspi.STATE_SHOWING) else "hidden"
        except Exception:
            pass
        print("%.3f\t%s\t%d\t%s\t%s\t%s" % (heard, event.type, event.detail1, role, name, shown),
              flush=True)

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, kind)
    listen(pid, seconds, until_stdin_closes=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
