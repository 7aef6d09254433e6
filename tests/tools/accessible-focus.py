#!/usr/bin/python3
"""Follows the keyboard focus of one running application as a screen reader
does: for each element that gains the focus (object:state-changed:focused),
prints one tab-separated line as it comes: the element's role name, name and
description, then the name and description of the dialog or alert it lies
in (itself, where it is one), which a reader says with it, then its named
ancestors ("role: name", innermost first, "|" between them). Prints
"listening" once the listener stands; runs until the application's process
ends, its standard input closes or SECONDS pass.

Usage: accessible-focus.py PID [SECONDS]
Exits 2 when the application never appears on the bus.
"""

import sys

import pyatspi

# The shared module is read from the source tree, which stays as checked out.
sys.dont_write_bytecode = True
from accessible_application import find_application, listen  # noqa: E402

HOLDERS = {pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT}


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ").strip()


def holder(element):
    """The dialog or alert the element lies in, itself included; None."""
    for _ in range(200):
        if element is None:
            return None
        if element.getRole() in HOLDERS:
            return element
        element = element.parent
    return None


def named_ancestors(element):
    names = []
    parent = element.parent
    for _ in range(200):
        if parent is None or parent.getRole() == pyatspi.ROLE_APPLICATION:
            break
        if parent.name:
            names.append("%s: %s" % (parent.getRoleName(), clean(parent.name).replace("|", " ")))
        parent = parent.parent
    return "|".join(names)


def line(element):
    around = holder(element)
    fields = [element.getRoleName(), element.name, element.description]
    fields += [around.name, around.description] if around is not None else ["", ""]
    fields.append(named_ancestors(element))
    return "\t".join(clean(field) for field in fields)


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    app = find_application(pid, 15)
    if app is None:
        print("no application with pid %d on the accessibility bus" % pid, file=sys.stderr)
        return 2

    def on_focus(event):
        if not event.detail1:
            return
        try:
            if event.host_application.get_process_id() != pid:
                return
            print(line(event.source), flush=True)
        except Exception:
            # The element went away before it could be read.
            pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    # As a reader does: the names and descriptions it reads from its cache stay
    # those of now only while it hears of their changes.
    pyatspi.Registry.registerEventListener(
        lambda event: None,
        "object:property-change:accessible-name",
        "object:property-change:accessible-description",
    )

    listen(pid, seconds, until_stdin_closes=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
