#!/usr/bin/python3
"""orca_play.py: a blind player plays the real game with the real Orca and is heard.

Everything runs on a desktop of the test's own in the harness's session
(orca_desktop.py): a display with a window manager, the accessibility bus,
speech-dispatcher writing down every utterance, and Orca, started before the game.
The test plays as a player who listens: it presses cards with their press action
while Orca listens and speaks, clicks one card with Orca's own flat review, reads
the table with flat review and chooses from the menu with the keyboard as an Orca
user does. It checks what speech-dispatcher received: a whole 2P game and a turn of
the computer at CP（HARD), both cards of every miss told before they turn back, the
result, and never the number of a card nobody turned up.

    orca_play.py --locale LOCALE --game GAME --date DATE_FOLDER
"""

import argparse
import os
import re
import sys
import time

import harness
import tools
from facts import fact
# The desktop skips the test unless its tools are there, pyatspi among them.
from orca_desktop import TIMEOUT, TOLD, Desktop
from waiting import GaveUp, check, fail

import accessibility_client  # noqa: E402  (pyatspi: imported once it is known to be there)

# The table's area, as Orca names it with the game's title.
AREA = "トリネロ 神経衰弱"
CARDS, PICTURES = fact("kCards"), fact("kPictures")
# The clock stands still at the known deal's second; every deal is then this one.
DEAL = fact("kKnownDeal")
# A card's number in what is said: a notification "1P カード 8 は 7" or a name read
# by flat review "カード 8 2行 3列 7".
TOLD_NUMBER = re.compile(r"カード (\d+)(?: は | \d行 \d列 )(\d+)")
PUNCTUATION_WORDS = ("paren", "colon", "カッコ", "コロン")


def pairs():
    """Both positions of each picture, by picture."""
    return [[p for p in range(CARDS) if DEAL[p] == k] for k in range(PICTURES)]


class Player:
    """The player: presses cards, listens, and knows when each card was turned up."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.speech = desktop.speech
        self.heard = 0  # utterances already listened to
        self.turned = {}  # position -> time it was turned up in this game
        self.app = desktop.wait("the game on the accessibility bus", accessibility_client.find_app)

    def card_node(self, p):
        return self.desktop.wait(f"card {p}", lambda: next(
            (node for node in accessibility_client.walk(self.app)
             if node.getRoleName() == "push button" and node.name.startswith(f"カード {p + 1} ")),
            None))

    def listen(self, what, match=None, timeout=TIMEOUT):
        """Waits until Orca has said `what`; returns the utterance."""
        self.heard, text = self.speech.wait(what, self.heard, match, timeout)
        return text

    def press(self, p, player):
        """Presses card p with its press action, as Orca's activate command does, and
        listens for it."""
        node = self.card_node(p)
        self.turned.setdefault(p, time.time())  # first turned up in this game
        accessibility_client.press(node)
        return self.listen(f"{player} カード {p + 1} は {DEAL[p] + 1}")

    def take(self, k, player):
        first, second = pairs()[k]
        self.press(first, player)
        told = self.press(second, player)
        check(f"ペア {player}" in told, f"the pair of picture {k} was told as {told!r}")
        return told

    def miss(self, first, second, player, other):
        """Turns two different cards; the turn passes."""
        self.press(first, player)
        told = self.press(second, player)
        check("ペア" not in told, f"a miss was told as {told!r}")
        self.listen(f"裏向き {other}の番")

    def open_menu_bar(self):
        """Alt alone moves to the menu bar; a key the window had not taken yet is
        pressed again, but only after the whole wait: a second Alt would close a menu
        bar whose words were merely late, and those words would then be heard."""
        for _ in range(3):
            self.desktop.key("alt")
            try:
                self.listen("the menu bar", match=lambda text: text.startswith("システム"))
                return
            except GaveUp:
                continue
        fail("Alt did not lead to the menu bar")

    def menu_key(self, key, *where):
        """A key in the menus, and what Orca says it led to: any of `where`."""
        self.desktop.key(key)
        self.listen(where[0], match=lambda text: any(w in text for w in where))

    def flat_review(self, *expected):
        """Reads the whole window with flat review, line by line from the top, until
        all of `expected` has been heard; returns what was heard."""
        start = self.speech.count()
        self.desktop.key("KP_Subtract", "Insert+KP_Home")
        for _ in range(7):
            self.desktop.key("KP_Page_Up")
        self.desktop.key("KP_Subtract")

        def read():
            return " ".join(text for _, text in self.speech.said()[start:])

        try:
            self.desktop.wait(f"flat review to read {expected}",
                              lambda: all(w in read() for w in expected))
        except GaveUp:
            missing = [w for w in expected if w not in read()]
            fail(f"flat review read no {' or '.join(missing)}: {read()!r}")
        self.heard = self.speech.count()
        return read()


NEWS_CARD = re.compile(r"([12]P) カード (\d+) は (\d+)")


def check_what_was_said(speech, games):
    """Over everything said: both cards of every miss before they turn back; no number
    of a card nobody had turned up in that game; no punctuation read aloud in the
    game's words. `games` holds, per game, when it began and when the test turned each
    card up; the computer's cards are turned up by the telling."""
    try_cards = []
    game = -1
    for stamp, text in speech.said():
        while game + 1 < len(games) and games[game + 1][0] <= stamp:
            game += 1
            try_cards = []
        if "新しいゲーム" in text:
            try_cards = []
        told = NEWS_CARD.findall(text)
        for player, place, number in told:
            try_cards.append(int(place) - 1)
        if "ペア" in text:
            try_cards = []
        if text.startswith("裏向き"):
            check(len(try_cards) == 2,
                  f"a miss turned back after Orca said {len(try_cards)} of its cards: {text!r}")
            try_cards = []
        computer = {int(place) - 1 for player, place, _ in told if player == "2P"}
        for place, number in TOLD_NUMBER.findall(text):
            p = int(place) - 1
            check(int(number) == DEAL[p] + 1, f"Orca said card {p} shows {number}: {text!r}")
            if game >= 1 and p in computer:
                continue
            turned = games[game][1].get(p) if game >= 0 else None
            check(turned is not None and turned <= stamp,
                  f"Orca said the number of card {p} before anybody turned it: {text!r}")
        if "カード" in text or AREA in text:
            check(not any(w in text for w in PUNCTUATION_WORDS), f"punctuation read: {text!r}")


def play(desktop, game, date):
    started = time.time()
    desktop.start_game(game, date)
    player = Player(desktop)
    desktop.activate_window(harness.TITLE)
    # The window comes up, the focus lands on the table's area, which tells the game.
    player.listen(AREA)
    player.listen("1Pの番 1P 0点 2P 0点")
    # Where am I: the game and whose turn it is.
    desktop.key("KP_Enter")
    player.listen(f"{AREA} 1Pの番 1P 0点 2P 0点")

    # The first card clicked with Orca's own flat review: the line after the menu bar
    # is the first row, and its first word is card 1's.
    desktop.key("KP_Subtract", "Insert+KP_Home", "KP_Page_Up")
    first_row = player.listen("カード 1 1行 1列 裏向き")
    check("カード 5 1行 5列 裏向き" in first_row, f"the first row read as {first_row!r}")
    player.turned[0] = time.time()
    desktop.key("KP_Divide")
    told = player.listen(f"1P カード 1 は {DEAL[0] + 1}")
    desktop.key("KP_Subtract")

    # A whole 2P game: 1P takes three pairs in its first turn, then each player takes
    # one pair a turn and misses while two pairs are left.
    order = [DEAL[0]] + [k for k in range(PICTURES) if k != DEAL[0]]
    told = player.press(pairs()[DEAL[0]][1], "1P")
    check("ペア 1P 1点" in told, f"the first pair was told as {told!r}")
    left, quota = order[1:], 2
    mover, other = "1P", "2P"
    read_2p_turn = ""
    while True:
        for k in left[:quota]:
            player.take(k, mover)
        left, quota = left[quota:], 1
        if len(left) < 2:
            for k in left:
                told = player.take(k, mover)
            break
        player.miss(pairs()[left[0]][0], pairs()[left[1]][0], mover, other)
        mover, other = other, mover
        if mover == "2P" and not read_2p_turn:
            # Flat review reads the marker that has just appeared.
            read_2p_turn = player.flat_review("2Pの番")
    result = told
    check(result.strip().endswith("ペア 1P 7点 1Pの勝ち"), f"the last pair was told as {result!r}")
    # Flat review reads the result, which appeared while Orca was running: the markers,
    # the banner and the points.
    player.flat_review("1Pの勝ち", "1P WIN", "1P 7点", "2P 3点")
    print(f"2P game heard, ending {result!r}")
    first_game = (started, dict(player.turned))

    # CP（HARD) from the menu with the keyboard, then スタート, as an Orca user does,
    # each key once Orca has said where the last one led.
    player.open_menu_bar()
    player.menu_key("Right", "モード")
    player.menu_key("Down", "2P", "２P")
    player.menu_key("Down", "EASY")
    player.menu_key("Down", "NORMAL")
    player.menu_key("Down", "HARD")
    desktop.key("Return")
    player.listen(AREA)  # back on the table
    player.open_menu_bar()
    player.menu_key("Down", "スタート")
    second_started = time.time()
    desktop.key("Return")
    player.listen("新しいゲーム 1Pの番")
    player.turned = {}
    # 1P misses; the computer plays until the turn comes back or the game ends.
    computer_from = player.heard
    player.miss(0, 1, "1P", "2P")
    player.listen("the computer's turn to end", match=lambda text: "1Pの番" in text
                  or "勝ち" in text or "引き分け" in text, timeout=3 * TIMEOUT)
    computer = sorted({int(place) - 1 for _, text in desktop.speech.said()[computer_from:]
                       for place in re.findall(r"2P カード (\d+) は", text)})
    check(len(computer) >= 2, f"the computer's cards were not heard: {computer}")
    print(f"computer at HARD heard turning cards {computer}")
    check_what_was_said(desktop.speech, [first_game, (second_started, dict(player.turned))])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--locale", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--date", required=True)
    args = parser.parse_args()
    tools.faketime_library()  # or a skip
    with harness.Session("trinero-orca-", TOLD) as session:
        desktop = Desktop(session, args.locale)
        desktop.start()
        play(desktop, os.path.realpath(args.game), os.path.realpath(args.date))
    print(f"e2e_orca ({args.locale}): a whole 2P game and a computer turn at HARD, heard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
