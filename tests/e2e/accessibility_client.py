"""accessibility_client.py: a screen reader's side of the accessibility bus: the
game found there by its name, its tree walked, a node pressed as a screen reader's
activate command presses it, and waiting while the bus's news comes in.
"""
import time

import pyatspi
from gi.repository import GLib

from waiting import POLL, check, wait_for

APP = "trinero"  # the game's name on the bus
TIMEOUT = 30.0  # seconds for anything the game does by itself; generous under sanitizers


def pump(seconds=0.0):
    """Lets the accessibility library deliver what has arrived, for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait(what, read, timeout=TIMEOUT, processes=None):
    """Reads until `read()` gives something true, and returns it; the bus's news
    comes in meanwhile."""
    return wait_for(read, timeout, f"gave up waiting for {what}", processes,
                    pause=lambda: pump(POLL))


def find_app():
    """The game on the bus, or None while it is not there."""
    pump()
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def walk(node):
    """The node and everything below it, depth first."""
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    """The press action, as a screen reader's activate command gives it."""
    names = action_names(node)
    check("Press" in names, f"{node.name!r} offers no press action ({names})")
    node.queryAction().doAction(names.index("Press"))


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def is_button(node):
    """A button a screen reader presses, as a card is: the role itself, which
    at-spi2-core names "push button" up to 2.54 and "button" from 2.56."""
    return node.getRole() == pyatspi.ROLE_PUSH_BUTTON
