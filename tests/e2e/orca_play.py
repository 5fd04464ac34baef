#!/usr/bin/python3
"""orca_play.py: a blind player plays the real game with the real Orca and is heard.

Everything runs on a desktop of the test's own in the harness's session
(orca_desktop.py): a display with a window manager, the accessibility bus,
speech-dispatcher writing down every utterance with the language it was asked to
speak it in, and Orca, started before the game, in an English or a Japanese locale.
The test plays as a player who listens: it clicks four cards with Orca's own flat
review, counting the keys, presses the rest with their press action while Orca
listens and speaks, reads the table with flat review and chooses from the menu with
the keyboard as an Orca user does. It checks what speech-dispatcher received: the
game's words in the locale's language, a whole 2P game and a turn of the computer at
CP（HARD), both cards of every miss told before they turn back, the result, and never
the number of a card nobody turned up. Then every utterance goes through espeak-ng,
Debian's own voice, in the language Orca asked for: the game's words must all be
said as words (voice.py).

    orca_play.py --locale LOCALE --game GAME --date DATE_FOLDER
"""

import argparse
import os
import re
import sys
import time

import harness
import tools
import voice
from facts import fact
# The desktop skips the test unless its tools are there, pyatspi among them.
from orca_desktop import TIMEOUT, TOLD, Desktop, orca_messages
from waiting import GaveUp, check, fail

import accessibility_client  # noqa: E402  (pyatspi: imported once it is known to be there)

CARDS, COLUMNS, PICTURES = fact("kCards"), fact("kColumns"), fact("kPictures")
# The clock stands still at the known deal's second; every deal is then this one.
DEAL = fact("kKnownDeal")
PUNCTUATION_WORDS = ("paren", "colon", "dot", "period", "カッコ", "コロン", "ピリオド", "ドット")


class English:
    """The game's words on an English desktop."""
    language = "en"
    area = "Trinero Concentration"
    status = "1P to play 1P score 0 2P score 0"
    menu_bar = "System"
    mode_items = ("Mode", "two players", "easy", "normal", "hard")
    start = "Start"
    to_play = "{} to play"
    won = "pair 1P score 7 1P wins"
    ends_turn = ("1P to play", "wins", "draw")
    new_game = "new game 1P to play"
    new = "new game"
    pair = "pair {}"
    turned_back = "face down {} to play"
    news_card = re.compile(r"(?:([12]P) )?card (\d+) shows (\d+)")
    # A card's number in what is said: its news or its name read by flat review.
    told_number = re.compile(r"card (\d+) (?:shows|row \d column \d shows) (\d+)")
    result_read = ("1P wins", "1P WIN", "1P score 7", "2P score 3")

    @staticmethod
    def player(n):
        return f"{n}P"

    @staticmethod
    def card(p, state="face down"):
        return f"card {p + 1} row {p // COLUMNS + 1} column {p % COLUMNS + 1} {state}"

    @staticmethod
    def shows(player, p, number):
        return f"{player} card {p + 1} shows {number}"


class Japanese:
    """The game's words on a Japanese desktop, in kana that any Japanese voice reads."""
    language = "ja"
    area = "トリネロ しんけいすいじゃく"
    status = "1ピーのばん 1ピー 0てん 2ピー 0てん"
    menu_bar = "システム"
    mode_items = ("モード", "2ピー", "イージー", "ノーマル", "ハード")
    start = "スタート"
    to_play = "{}のばん"
    won = "ペア 1ピー 7てん 1ピーのかち"
    ends_turn = ("1ピーのばん", "のかち", "ひきわけ")
    new_game = "あたらしいゲーム 1ピーのばん"
    new = "あたらしいゲーム"
    pair = "ペア {}"
    turned_back = "うらむき {}のばん"
    # A row's number is no card's number.
    news_card = re.compile(r"(?:([12]ピー) )?カード (\d+)ばん (\d+)(?!\d|ぎょう)")
    told_number = re.compile(r"カード (\d+)ばん (?:\d+ぎょう \d+れつ )?(\d+)(?!\d|ぎょう)")
    result_read = ("1ピーのかち", "1ピー ウィン", "1ピー 7てん", "2ピー 3てん")

    @staticmethod
    def player(n):
        return f"{n}ピー"

    @staticmethod
    def card(p, state="うらむき"):
        return f"カード {p + 1}ばん {p // COLUMNS + 1}ぎょう {p % COLUMNS + 1}れつ {state}"

    @staticmethod
    def shows(player, p, number):
        return f"{player} カード {p + 1}ばん {number}"


WORDS = {"en": English, "ja": Japanese}

# Flat review's lines in the window, from the top: the menu bar, the first and second
# rows of cards, the markers, the points (with the banner once it shows), the third
# and fourth rows.
ROW_LINES = (1, 2, 5, 6)


def keys_to_click(p):
    """The keys that click card p from anywhere in the window with flat review: on,
    to the top, down the lines to the card's row, along the row a card a word, the
    click, and off again, for the next look to read the table anew."""
    return (["KP_Subtract", "Insert+KP_Home"] + ["KP_Page_Up"] * ROW_LINES[p // COLUMNS]
            + ["KP_Right"] * (p % COLUMNS) + ["KP_Divide", "KP_Subtract"])


def pairs():
    """Both positions of each picture, by picture."""
    return [[p for p in range(CARDS) if DEAL[p] == k] for k in range(PICTURES)]


class Player:
    """The player: presses cards, listens, and knows when each card was turned up."""

    def __init__(self, desktop, words):
        self.desktop = desktop
        self.words = words
        self.speech = desktop.speech
        self.heard = 0  # utterances already listened to
        self.turned = {}  # position -> time it was turned up in this game
        self.keys = []  # the keys of each card clicked with flat review
        self.app = desktop.wait("the game on the accessibility bus", accessibility_client.find_app)

    def card_node(self, p):
        name = self.words.card(p, "")
        return self.desktop.wait(f"card {p}", lambda: next(
            (node for node in accessibility_client.walk(self.app)
             if accessibility_client.is_button(node)
             and (node.name or "").replace("\u200b", " ").startswith(name)),
            None))

    def listen(self, what, match=None, timeout=TIMEOUT):
        """Waits until Orca has said `what`; returns the utterance."""
        self.heard, text = self.speech.wait(what, self.heard, match, timeout)
        return text

    def listen_joined(self, what, timeout=TIMEOUT):
        """Waits until Orca has said `what`, in one utterance or in several in a row, as
        Orca 48 says where-am-I in two; returns what it said."""
        start = self.heard

        def said():
            texts = [text for _, text in self.speech.said()[start:]]
            for first in range(len(texts)):
                for last in range(first, len(texts)):
                    joined = " ".join(texts[first:last + 1])
                    if what in joined:
                        return last + 1, joined
            return None

        self.heard, joined = self.desktop.wait(f"Orca to say {what!r}", said, timeout)
        return joined

    def turn_up(self, p, player):
        self.turned.setdefault(p, time.time())  # first turned up in this game
        return self.listen(self.words.shows(player, p, DEAL[p] + 1))

    def press(self, p, player):
        """Presses card p with its press action, as Orca's activate command does, and
        listens for it."""
        node = self.card_node(p)
        self.turned.setdefault(p, time.time())
        accessibility_client.press(node)
        return self.turn_up(p, player)

    def click(self, p, player):
        """Clicks card p with Orca's flat review, from wherever review was, and
        listens for it: each word along a row is the next card."""
        keys = keys_to_click(p)
        self.keys.append(len(keys))
        lines = keys.index("KP_Right") if "KP_Right" in keys else keys.index("KP_Divide")
        self.desktop.key(*keys[:lines])
        first = p - p % COLUMNS
        # The row's line, read whole: review may first say the card it starts on.
        self.listen(f"the row of card {p}", match=lambda text: text.startswith(
            self.words.card(first, "")) and self.words.card(first + COLUMNS - 1, "") in text)
        card = self.words.card(0, "").split()[0]
        for q in range(first + 1, p + 1):
            self.desktop.key("KP_Right")
            word = self.listen(f"card {q}", match=lambda text: text.startswith(card))
            check(word.startswith(self.words.card(q, "")),
                  f"a step along the row read {word!r}, not card {q}")
        if p > first:
            check(word == self.words.card(p), f"card {p} reads {word!r} under review")
        self.turned[p] = time.time()
        self.desktop.key("KP_Divide")
        told = self.turn_up(p, player)
        self.desktop.key("KP_Subtract")
        return told

    def take(self, k, player, with_keys=False):
        first, second = pairs()[k]
        turn = self.click if with_keys else self.press
        turn(first, player)
        told = turn(second, player)
        check(self.words.pair.format(player) in told,
              f"the pair of picture {k} was told as {told!r}")
        return told

    def miss(self, first, second, player, other):
        """Turns two different cards; the turn passes."""
        self.press(first, player)
        told = self.press(second, player)
        check(self.words.pair.format(player) not in told, f"a miss was told as {told!r}")
        self.listen(self.words.turned_back.format(other))

    def open_menu_bar(self):
        """Alt alone moves to the menu bar; a key the window had not taken yet is
        pressed again, but only after the whole wait: a second Alt would close a menu
        bar whose words were merely late, and those words would then be heard."""
        for _ in range(3):
            self.desktop.key("alt")
            try:
                self.listen("the menu bar", match=lambda text: text.startswith(self.words.menu_bar))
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


def check_what_was_said(speech, words, games):
    """Over everything said: both cards of every miss before they turn back; no number
    of a card nobody had turned up in that game; no punctuation read aloud in the
    game's words. `games` holds, per game, when it began and when the test turned each
    card up; the computer's cards are turned up by the telling."""
    try_cards = []
    game = -1
    pair = words.pair.format("")
    turned_back = words.turned_back.split("{}")[0]
    for stamp, text in speech.said():
        while game + 1 < len(games) and games[game + 1][0] <= stamp:
            game += 1
            try_cards = []
        if words.new in text:
            try_cards = []
        told = words.news_card.findall(text)
        for player, place, number in told:
            try_cards.append(int(place) - 1)
        if pair in text:
            try_cards = []
        if text.startswith(turned_back):
            check(len(try_cards) == 2,
                  f"a miss turned back after Orca said {len(try_cards)} of its cards: {text!r}")
            try_cards = []
        computer = {int(place) - 1 for player, place, _ in told if player == words.player(2)}
        for place, number in words.told_number.findall(text):
            p = int(place) - 1
            check(int(number) == DEAL[p] + 1, f"Orca said card {p} shows {number}: {text!r}")
            if game >= 1 and p in computer:
                continue
            turned = games[game][1].get(p) if game >= 0 else None
            check(turned is not None and turned <= stamp,
                  f"Orca said the number of card {p} before anybody turned it: {text!r}")
        if words.card(0, "").split()[0] in text:
            check(not any(w in text for w in PUNCTUATION_WORDS), f"punctuation read: {text!r}")
        # Orca closes its word for the window ("frame") with a full stop of its own,
        # which Japanese speech reads; none may follow the game's own words.
        after_area = text.split(words.area, 1)[1].split() if words.area in text else []
        check(not after_area or after_area[0] not in PUNCTUATION_WORDS,
              f"punctuation read: {text!r}")


def check_heard_as_words(speech, words):
    """Every utterance through espeak-ng in the language Orca asked for: the game's
    words must all be said as words. Orca's own messages, in its own translation, are
    Orca's to word and are left out of each utterance first."""
    own = orca_messages(words.language)
    utterances = speech.utterances()
    languages = {language for _, language, _ in utterances}
    check(languages == {words.language},
          f"Orca asked for {sorted(languages)} in the {words.language} locale")
    texts = []
    for _, language, text in utterances:
        for message in own:
            text = text.replace(message, " ")
        texts.append(text)
    voice.hear_all(texts, words.language)
    problems = [f"{text.strip()!r}: {p}" for text in texts
                for p in voice.problems(text, words.language)]
    for problem in problems:
        print(problem, file=sys.stderr)
    check(not problems, f"{len(problems)} utterances are not heard as words")
    print(f"{len(utterances)} utterances in {words.language}, each heard as words by espeak-ng")


def play(desktop, words, game, date):
    started = time.time()
    desktop.start_game(game, date)
    player = Player(desktop, words)
    desktop.activate_window(harness.TITLE)
    one, two = words.player(1), words.player(2)
    # The window comes up, the focus lands on the table's area, which tells the game.
    player.listen(words.area)
    player.listen(words.status)
    # Where am I: the game and whose turn it is.
    desktop.key("KP_Enter")
    player.listen_joined(f"{words.area} {words.status}")

    # 1P's first two pairs clicked with Orca's own flat review, counting the keys: a
    # card in the first row and one in the last among them.
    first_pairs = [DEAL[0], DEAL[1]]
    for k in first_pairs:
        player.take(k, one, with_keys=True)
    average = sum(len(keys_to_click(p)) for p in range(CARDS)) / CARDS
    print(f"cards clicked with flat review in {player.keys} keys; "
          f"{average:.1f} on average over the table")

    # A whole 2P game: 1P takes one more pair in its first turn, then each player takes
    # one pair a turn and misses while two pairs are left.
    left = [k for k in range(PICTURES) if k not in first_pairs]
    quota = 1
    mover, other = one, two
    read_2p_turn = ""
    while True:
        for k in left[:quota]:
            told = player.take(k, mover)
        left, quota = left[quota:], 1
        if len(left) < 2:
            for k in left:
                told = player.take(k, mover)
            break
        player.miss(pairs()[left[0]][0], pairs()[left[1]][0], mover, other)
        mover, other = other, mover
        if mover == two and not read_2p_turn:
            # Flat review reads the marker that has just appeared.
            read_2p_turn = player.flat_review(words.to_play.format(two))
    result = told
    check(result.strip().endswith(words.won), f"the last pair was told as {result!r}")
    # Flat review reads the result, which appeared while Orca was running: the markers,
    # the banner and the points.
    player.flat_review(*words.result_read)
    print(f"2P game heard, ending {result!r}")
    first_game = (started, dict(player.turned))

    # CP（HARD) from the menu with the keyboard, then スタート, as an Orca user does,
    # each key once Orca has said where the last one led.
    mode, two_players, easy, normal, hard = words.mode_items
    player.open_menu_bar()
    player.menu_key("Right", mode)
    player.menu_key("Down", two_players)
    player.menu_key("Down", easy)
    player.menu_key("Down", normal)
    player.menu_key("Down", hard)
    desktop.key("Return")
    player.listen(words.area)  # back on the table
    player.open_menu_bar()
    player.menu_key("Down", words.start)
    second_started = time.time()
    desktop.key("Return")
    player.listen(words.new_game)
    player.turned = {}
    # 1P misses; the computer plays until the turn comes back or the game ends.
    computer_from = player.heard
    player.miss(0, 1, one, two)
    player.listen("the computer's turn to end", match=lambda text: any(
        end in text for end in words.ends_turn), timeout=3 * TIMEOUT)
    computer = sorted({int(place) - 1 for _, text in desktop.speech.said()[computer_from:]
                       for who, place, _ in words.news_card.findall(text) if who == two})
    check(len(computer) >= 2, f"the computer's cards were not heard: {computer}")
    print(f"computer at HARD heard turning cards {computer}")
    check_what_was_said(desktop.speech, words, [first_game, (second_started, dict(player.turned))])
    check_heard_as_words(desktop.speech, words)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--locale", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--date", required=True)
    args = parser.parse_args()
    tools.faketime_library()  # or a skip
    voice.need()
    words = WORDS[args.locale.split("_")[0]]
    with harness.Session("trinero-orca-", TOLD) as session:
        desktop = Desktop(session, args.locale)
        desktop.start()
        play(desktop, words, os.path.realpath(args.game), os.path.realpath(args.date))
    print(f"e2e_orca ({args.locale}): a whole 2P game and a computer turn at HARD, heard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
