"""What the project's AT-SPI tools share: finding a running application on
the accessibility bus by its process id."""

import time

import pyatspi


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
