#!/usr/bin/python3
"""quit_from_menu.py: finds the running game's window through the accessibility bus,
checks that it is on the screen with its twenty cards, and chooses 終了 from its menu,
named "Quit" for a screen reader in the test's English locale.

It finds and presses things as the screen reader's client does
(accessibility_client.py), and reads the cards' names as screen_reader_play.py does.
"""

import sys

import pyatspi

from accessibility_client import find_app, is_button, press, pump, showing, wait, walk
from screen_reader_play import AREA, CARD, CARDS, heard
from waiting import check


def main():
    app = wait("the game on the accessibility bus", find_app)

    def window():
        pump()
        for node in app:
            if node is None:
                continue
            check(node.getRoleName() != "alert", f"an error box: {[n.name for n in walk(node)]}")
            if node.getRoleName() == "frame" and node.name == AREA and showing(node):
                return node
        return None

    frame = wait(f"a window named {AREA} on the screen", window)

    def cards():
        names = [heard(node.name) for node in walk(frame)
                 if is_button(node) and CARD.match(heard(node.name))]
        return names if len(names) == CARDS else None

    names = wait("the twenty cards", cards)
    check(frame.getState().contains(pyatspi.STATE_VISIBLE), "the window is not visible")
    print(f"window {frame.name!r} on the screen with {len(names)} cards, {names[0]!r} first")
    quit_item = wait("the menu item 終了", lambda: next(
        (n for n in walk(frame) if n.getRoleName() == "menu item" and n.name == "Quit"), None))
    press(quit_item)
    return 0


if __name__ == "__main__":
    sys.exit(main())
