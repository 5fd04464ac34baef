#!/usr/bin/python3
"""window_play.py: the real program under Xvfb, clicked by a real mouse: the window
opens alone (no error box) where it belongs, a card turns up with its picture where
it lies, its twin takes the pair and 1P's points change, and "終了" ends the program
with exit code 0.

    window_play.py [--shot FILE] [--date DATE] FOLDER COMMAND...
    window_play.py [--shot FILE] --fresh DATE COMMAND...

runs COMMAND in FOLDER, or in a fresh folder holding a copy of DATE as date/; the
pictures on screen are compared with those in DATE, by default FOLDER/date (an
installed game started from a folder without date/ shows the installed ones).
TRINERO_FACTS names the facts program that tells the table's geometry (facts.py).
"""
import argparse
import os
import subprocess
import sys
import time

import harness
from harness import GEOMETRY, KNOWN_DEAL, KNOWN_MISS, KNOWN_PAIR, card_rect, fail

# The card clicked first; its twin follows and takes the pair.
FIRST, SECOND = KNOWN_PAIR


def image(*args):
    """ImageMagick's words, run; its standard output."""
    out = subprocess.run(list(args), capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        fail(f"{args[0]} failed: {out.stderr.strip()}")
    return out.stdout


def differing(a, b):
    """How many pixels of two pictures differ."""
    out = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                         text=True, timeout=60)
    return out.stderr.strip()


def crop(source, target, width, height, x, y):
    image("convert", source, "-crop", f"{width}x{height}+{x}+{y}", "+repage", target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shot", help="keep a picture of the window here")
    parser.add_argument("--date", help="the pictures to compare with")
    parser.add_argument("--fresh", help="run in a fresh folder holding a copy of this date/")
    parser.add_argument("rest", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if len(args.rest) < (1 if args.fresh else 2):
        parser.error("a FOLDER and a COMMAND are needed, or --fresh DATE and a COMMAND")
    harness.need_programs("Xvfb", "xdotool", "import", "convert", "compare")
    harness.faketime_library()
    shot = os.path.abspath(args.shot) if args.shot else None

    with harness.Session("trinero-window-") as session:
        if args.fresh:
            folder = session.game_folder(os.path.realpath(args.fresh))
            command = args.rest
        else:
            folder, command = os.path.realpath(args.rest[0]), args.rest[1:]
        date = os.path.realpath(args.date) if args.date else os.path.join(folder, "date")
        play(session, folder, command, date, shot)


def play(session, folder, command, date, shot):
    env = session.runtime_env()
    session.start_display(env)
    game = session.start_game(command, harness.known_deal_env(env), folder)

    try:
        window = harness.Window(env)
    except subprocess.SubprocessError:
        fail("the window did not open")
    time.sleep(1)
    # An error box carries the game's title too: the main window must be alone.
    shown = window.xdotool("search", "--onlyvisible", "--name", harness.TITLE).split()
    if len(shown) != 1:
        fail(f"{len(shown)} windows open: an error box was shown")
    # An error box at start-up comes before the window, and alone.
    if window.width != GEOMETRY["kClientWidth"]:
        fail(f"a window of {window.width}x{window.height} opened first: an error box was shown")
    place = (GEOMETRY["kWindowLeft"], GEOMETRY["kWindowTop"])
    if (window.left, window.top) != place:
        fail(f"window at {window.left},{window.top} instead of {place[0]},{place[1]}")

    def on_screen(rect):
        left, top, width, height = rect
        return width, height, window.left + left, window.client_top + top

    shot_file, work = session.path("shot.png"), session.path
    # 1P's points, where "0" becomes "1".
    points = on_screen((GEOMETRY["kScore1PLeft"] + GEOMETRY["kPointsLeft"],
                        GEOMETRY["kScore1PTop"] + GEOMETRY["kPointsTop"], 28, 30))
    # The first card, then its twin: 1P takes the pair; then a card of another picture.
    for p in (FIRST, SECOND, KNOWN_MISS[0]):
        left, top, _, _ = card_rect(p)
        window.xdotool("mousemove", window.left + left + 30, window.client_top + top + 30,
                       "click", 1)
        time.sleep(0.3)
        if p == FIRST:
            image("import", "-display", env["DISPLAY"], "-window", "root", "-crop",
                  "%dx%d+%d+%d" % points, work("points_before.png"))
    time.sleep(0.5)
    image("import", "-display", env["DISPLAY"], "-window", "root", shot_file)
    if shot:
        crop(shot_file, shot, window.width, window.height, window.left, window.top)

    # The face above the number square must be the card's picture, pixel for pixel.
    picture = KNOWN_DEAL[FIRST]
    face = (GEOMETRY["kPictureWidth"], GEOMETRY["kNumberTop"])
    crop(os.path.join(date, "pic", f"pic_{picture}.bmp"), work("expected.png"), *face, 0, 0)
    for p in (FIRST, SECOND):
        width, height, x, y = on_screen(card_rect(p))
        crop(shot_file, work(f"card_{p}.png"), *face, x, y)
        count = differing(work(f"card_{p}.png"), work("expected.png"))
        if count != "0":
            fail(f"card {p} does not show picture {picture} ({count} pixels differ)")
    # 1P's points changed with the pair.
    crop(shot_file, work("points_after.png"), *points)
    if differing(work("points_before.png"), work("points_after.png")) == "0":
        fail("1P's points did not change after the pair")
    # And the number square reads as a white square in the lower right corner.
    _, _, x, y = on_screen(card_rect(FIRST))
    corner = image("convert", shot_file, "-crop", "1x1+%d+%d" % (
        x + GEOMETRY["kNumberLeft"] + 2, y + GEOMETRY["kNumberTop"] + 2),
        "-format", "%[hex:p{0,0}]", "info:").strip()
    if corner != "FFFFFF":
        fail(f"no number square on card {FIRST} (pixel {corner})")

    window.end()
    session.expect_exit(game, seconds=10)
    print(f"e2e: card {FIRST} shows picture {picture}; 終了 ends with exit code 0")


if __name__ == "__main__":
    sys.exit(main())
