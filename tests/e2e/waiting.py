"""waiting.py: how an end-to-end test checks, waits and fails.

A fault found is a Failure, an exception that says what is wrong; a wait that runs
out is a GaveUp, which a test may catch to try again. The harness's session ends a
test that fails with "FAIL: ..." and exit code 1 after stopping all it started; a
Failure that nothing catches ends any other script the same way.
"""
import sys
import time

POLL = 0.05  # seconds between two looks at what is waited for
START_TIMEOUT = 60.0  # seconds for a server to come up on a loaded machine


class Failure(Exception):
    """What the test found wrong."""


class GaveUp(Failure):
    """What was waited for did not come in time."""


def fail(message):
    raise Failure(message)


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(condition, seconds, what, processes=None, pause=None):
    """Waits until condition() is true and returns what it gave. Gives up with
    `what` after `seconds`, and fails as soon as a watched program of `processes`
    (a harness.Processes) has ended. `pause()` fills the time between two looks (a
    screen reader's client lets its events in there); by default a short sleep."""
    deadline = time.monotonic() + seconds
    while True:
        found = condition()
        if found:
            return found
        if processes:
            processes.check_running()
        if time.monotonic() >= deadline:
            raise GaveUp(what)
        if pause:
            pause()
        else:
            time.sleep(POLL)


def _report(kind, error, trace):
    if issubclass(kind, Failure):
        print(f"FAIL: {error}", file=sys.stderr)
    else:
        _default_report(kind, error, trace)


_default_report = sys.excepthook
sys.excepthook = _report
