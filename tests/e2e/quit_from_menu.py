#!/usr/bin/python3
"""quit_from_menu.py: finds the running game's window through the accessibility bus,
checks that it is on the screen with its twenty cards, and chooses 終了 from its menu.

It uses the screen reader's client (screen_reader_play.py) to find and press things.
"""

import sys

import pyatspi

import screen_reader_play as reader


def main():
    app = reader.wait_for("the game on the accessibility bus", reader.Table.find_app)

    def window():
        reader.pump()
        for node in app:
            if node is None:
                continue
            reader.check(node.getRoleName() != "alert", f"an error box: {[n.name for n in reader.walk(node)]}")
            if node.getRoleName() == "frame" and node.name == reader.TITLE and reader.showing(node):
                return node
        return None

    frame = reader.wait_for(f"a window titled {reader.TITLE} on the screen", window)

    def cards():
        names = [node.name for node in reader.walk(frame)
                 if node.getRoleName() == "push button" and reader.CARD.match(node.name or "")]
        return names if len(names) == reader.CARDS else None

    names = reader.wait_for("the twenty cards", cards)
    reader.check(frame.getState().contains(pyatspi.STATE_VISIBLE), "the window is not visible")
    print(f"window {frame.name!r} on the screen with {len(names)} cards, {names[0]!r} first")
    quit_item = reader.wait_for("the menu item 終了", lambda: next(
        (n for n in reader.walk(frame) if n.getRoleName() == "menu item" and n.name == "終了"),
        None))
    reader.press(quit_item)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except reader.Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
