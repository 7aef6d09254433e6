"""What the project's AT-SPI tools share: finding a running application on
the accessibility bus by its process id, and listening to its events until it
ends."""

import os
import sys
import time

import pyatspi
from gi.repository import GLib


def find_application(pid, seconds):
    """The application of that pid, waiting up to `seconds` for it to appear
    on the bus; None when it never does."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        time.sleep(0.2)
    return None


def listen(pid, seconds, until_stdin_closes=False):
    """Runs the event loop of the listeners registered so far for up to
    `seconds`, or until the process `pid` ends (or, when asked, until standard
    input closes). Prints "listening" as it starts."""

    def stop(*_):
        pyatspi.Registry.stop()
        return False

    def ended():
        try:
            os.kill(pid, 0)
            return True
        except OSError:
            return stop()

    GLib.timeout_add(int(seconds * 1000), stop)
    GLib.timeout_add(100, ended)
    if until_stdin_closes:
        GLib.io_add_watch(sys.stdin, GLib.IO_HUP | GLib.IO_IN, stop)
    print("listening", flush=True)
    pyatspi.Registry.start()
