#!/usr/bin/python3
"""Reviews one running application as Orca's flat review does, remembering
what it was told: its event loop runs (so the AT-SPI library keeps each
element's states once read, and puts right only the states that an event
names), it follows the events a reader follows, and it reads each element's
states as it meets it. It meets the whole tree first and prints "met"; then,
for each line read on standard input, it walks the tree again from the
application down and prints each named element as the review takes it,
"NAME<TAB>showing and visible" or "NAME<TAB>not showing and visible" (both
states as remembered), and then "reviewed". Each state-changed:showing event
is printed too, as "object:state-changed:showing DETAIL1 NAME".

Usage: accessible-review.py PID [SECONDS]
Exits 2 when the application never appears on the bus.
"""

import sys

import pyatspi
from gi.repository import GLib

# The shared module is read from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
from accessible_application import find_application, listen  # noqa: E402

EVENTS = ["focus:", "object:state-changed", "object:children-changed"]


def elements(element):
    """The element and all it holds, each once read (states, role, name) as a
    reader reads what it meets; an element that went away is left out."""
    try:
        element.getState()
        element.getRole()
        children = [element.getChildAtIndex(index) for index in range(element.childCount)]
    except Exception:
        return
    yield element
    for child in children:
        if child is not None:
            yield from elements(child)


def review(app):
    for element in elements(app):
        try:
            name = (element.name or "").replace("\t", " ").replace("\n", " ").strip()
            states = element.getState()
        except Exception:
            continue
        if name:
            shown = states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
            print("%s\t%s" % (name, "showing and visible" if shown else "not showing and visible"))
    print("reviewed", flush=True)


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 120.0
    app = find_application(pid, 15)
    if app is None:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2

    def on_event(event):
        try:
            source = event.source
            source.getState()
            if event.type == "object:state-changed:showing":
                print("%s %d %s" % (event.type, event.detail1, source.name), flush=True)
        except Exception:
            pass

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, kind)

    def meet():
        # Inside the event loop, as a reader's questions are: only there does
        # the library remember the answers.
        for _ in elements(app):
            pass
        print("met", flush=True)
        return False

    def asked(source, _condition):
        line = source.readline()
        if not line:
            pyatspi.Registry.stop()
            return False
        review(app)
        return True

    GLib.idle_add(meet)
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, asked)
    listen(pid, seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
