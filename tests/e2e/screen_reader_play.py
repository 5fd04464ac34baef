#!/usr/bin/python3
"""screen_reader_play.py: plays the running game through the accessibility bus alone.

It is a blind player with a screen reader: it reads the cards' names, presses cards
with their press action, remembers every number it has read and takes the pairs it
knows. It plays a whole 2P game, then chooses CP（HARD) from the menu, starts a new
game, misses once and reads the computer's turn as it happens. After every step it
reads every node of the tree, and it listens to every event the game sends, the
notifications that tell what happened among them; it fails when any of them tells what
a sighted player could not see, above all the number of a card nobody turned up.

The known deal (facts.py) only cross-checks the numbers read.
"""

import argparse
import re
import sys

import pyatspi
from gi.repository import Atspi

from accessibility_client import (action_names, find_app, is_button, press, pump, showing, wait,
                                  walk)
from facts import fact
from waiting import Failure, check

# The game speaks English to a screen reader in the test's locale; the menus' own
# captions stay as the window shows them.
MENU_ITEMS = {"System", "Start", "Quit", "Mode", "two players", "computer easy",
              "computer normal", "computer hard"}
RESULTS = {"1P WIN", "2P WIN", "DRAW"}
CARD = re.compile(r"^card (\d+) row (\d) column (\d) (?:face down|shows (\d+)( taken)?)$")
SCORE = re.compile(r"^([12])P score (\d+)$")
MARKER = re.compile(r"^([12])P( to play| wins| draw)$")
CARDS, COLUMNS, PICTURES = fact("kCards"), fact("kColumns"), fact("kPictures")
CONTROLS = CARDS + 5  # the cards, then 1P's marker and points, 2P's, the banner
# Then, once something has happened, the status bar no one sees whose notifications
# tell what happened; the area around the table tells the game and how it stands.
AREA = "Trinero Concentration"  # the window's name too
NEWS = [re.compile(p) for p in (
    r"(?:[12]P )?card (\d+) shows (\d+)", r"pair [12]P score \d+", r"new game", r"face down",
    r"[12]P to play", r"[12]P wins", r"draw")]
NEWS_CARD = NEWS[0]
STATUS = re.compile(r"^(?:[12]P to play |[12]P wins |draw )?1P score \d+ 2P score \d+$")
# A card's words are parted by zero-width spaces, which speech hears as spaces.
UNSPACED_BREAK = "\u200b"


def heard(text):
    """A text as speech parts its words."""
    return (text or "").replace(UNSPACED_BREAK, " ")

EVENT_KINDS = (
    "object:property-change:accessible-name",
    "object:state-changed",
    "object:text-changed",
    "object:children-changed",
)


def allowed(text, fixed):
    """Every text the game may expose: its title, menus, results, card names in their
    places, points and markers. Anything else is a leak or a fault."""
    if text in fixed:
        return True
    text = heard(text)
    match = CARD.match(text)
    if match:
        index, row, column = (int(g) for g in match.group(1, 2, 3))
        place = ((index - 1) // COLUMNS + 1, (index - 1) % COLUMNS + 1)
        return 1 <= index <= CARDS and (row, column) == place
    # What is spoken as a message ends in an ideographic space, for a pause.
    text = text.removesuffix("\u3000")
    if SCORE.match(text) or MARKER.match(text) or STATUS.match(text) or text == AREA:
        return True
    return is_news(text)


def is_news(text):
    """A notification: phrases of what happened, one after another."""
    words = text
    while words:
        match = next((m for m in (p.match(words) for p in NEWS) if m), None)
        if not match:
            return False
        words = words[match.end():].lstrip(" ")
    return bool(text)


def news_cards(text):
    """The cards a notification tells the numbers of: position -> number."""
    return {int(p) - 1: int(n) for p, n in NEWS_CARD.findall(text)}


def texts_of(node):
    """All a client can read on one node: name, description and text."""
    found = [heard(node.name), heard(node.description)]
    try:
        found.append(node.queryText().getText(0, -1))
    except NotImplementedError:
        pass
    return found


def name_and_showing(node):
    """A node's name and whether it shows, read as one: the game may change both
    between two questions, so they are asked again until the name holds still."""
    while True:
        name = node.name
        shows = showing(node)
        if node.name == name:
            return name, shows


class Card:
    """One card as read: its place, and the number it shows, if any."""

    def __init__(self, position, node):
        self.position = position
        check(not any(c.isspace() for c in node.name),
              f"card {position}'s name is more than one word for a review: {node.name!r}")
        self.name = heard(node.name)
        match = CARD.match(self.name)
        check(match, f"card {position}: unexpected name {self.name!r}")
        place = tuple(int(g) for g in match.group(1, 2, 3))
        check(
            place == (position + 1, position // COLUMNS + 1, position % COLUMNS + 1),
            f"card {position} is out of reading order: {self.name!r}",
        )
        self.number = int(match.group(4)) if match.group(4) else None
        self.taken = bool(match.group(5))
        self.enabled = node.getState().contains(pyatspi.STATE_ENABLED)
        self.actions = action_names(node)
        check(is_button(node), f"{self.name!r} is a {node.getRoleName()}")
        check(node.childCount == 0, f"{self.name!r} has {node.childCount} children")


class View:
    """One reading of the whole tree, checked for anything that may not be exposed."""

    def __init__(self, table):
        for node in walk(table.app):
            for text in texts_of(node):
                role = node.getRoleName()
                check(allowed(text, table.fixed), f"the tree exposes {text!r} on a {role}")
        client = table.client
        check(client.childCount in (CONTROLS, CONTROLS + 1),
              f"the table lists {client.childCount} children")
        self.news = {}  # what the notifications still tell: position -> number
        if client.childCount > CONTROLS:
            board = client.getChildAtIndex(CONTROLS)
            check(board.getRoleName() == "status bar", f"a {board.getRoleName()} after the banner")
            check(not showing(board), "the notifications' status bar shows")
            for note in board:
                check(note.getRoleName() == "notification", f"a {note.getRoleName()} in it")
                self.news.update(news_cards(note.name))
        self.cards = [Card(p, client.getChildAtIndex(p)) for p in range(CARDS)]
        marker0, score0, marker1, score1, banner = (
            client.getChildAtIndex(i) for i in range(CARDS, CONTROLS)
        )
        for node in (marker0, score0, marker1, score1, banner):
            check(node.childCount == 0, f"{node.name!r} has children")
            check(node.getRoleName() == "label", f"{node.name!r} is a {node.getRoleName()}")

        self.scores = []
        for player, node in enumerate((score0, score1)):
            match = SCORE.match(node.name)
            check(match and int(match.group(1)) == player + 1, f"score panel reads {node.name!r}")
            self.scores.append(int(match.group(2)))
        self.markers = []
        for player, node in enumerate((marker0, marker1)):
            name, shows = name_and_showing(node)
            check(name == "" or name.startswith(f"{player + 1}P"), f"marker reads {name!r}")
            # A screen reader keeps the showing state it once read: empty or not, a
            # marker and the banner always show.
            check(shows, f"marker {name!r} does not show")
            self.markers.append(name)
        name, shows = name_and_showing(banner)
        check(shows, f"banner {name!r} does not show")
        check(name == "" or name in RESULTS, f"banner reads {name!r}")
        self.banner = name or None

    def state(self):
        """All that was read, to compare two readings."""
        cards = [(c.name, c.enabled, tuple(c.actions)) for c in self.cards]
        return cards, self.scores, self.markers, self.banner, self.news

    def to_move(self):
        for player, marker in enumerate(self.markers):
            if marker == f"{player + 1}P to play":
                return player
        return None

    def up(self):
        return {c.position for c in self.cards if c.number is not None}

    def taken(self):
        return {c.position for c in self.cards if c.taken}


class Table:
    """The game as the screen reader finds it, and what the player remembers of it."""

    def __init__(self, game_path, deal):
        self.fixed = {"", AREA, "trinero", game_path} | MENU_ITEMS | RESULTS
        self.deal = deal
        self.turned = set()  # every card turned up so far, by the player or the computer
        self.seen = {}  # position -> number, as the player remembers them
        self.events = []
        self.leaks = []  # what the tree or the events told that they may not
        self.computer_playing = False
        self.taken_before_computer = set()
        self.misses_read = 0  # misses whose locked table was read before the turn-back
        self.news_told = []  # every notification's text, as it was shown
        self.app = self.client = None
        pyatspi.Registry.registerEventListener(self.on_event, *EVENT_KINDS)
        self.app = wait("the game on the accessibility bus", find_app)
        self.app.setCacheMask(Atspi.Cache.NONE)  # every reading asks the game itself
        frames = [n for n in self.app if n is not None and n.name == AREA]
        check(len(frames) == 1, f"{len(frames)} windows named {AREA}")
        self.frame = frames[0]
        self.client = wait("the table", self.find_client)

    def find_client(self):
        for node in walk(self.frame):
            if node.childCount >= CONTROLS and heard(node.getChildAtIndex(0).name).startswith("card 1 "):
                return node
        return None

    # ---- events -------------------------------------------------------------------

    def on_event(self, event):
        """Keeps what an event tells. The bus gives the name of a node whose name changed
        by the node, so it is read as the event is delivered, as a screen reader does."""
        try:
            if self.app is None or event.sender != self.app:
                return  # the desktop's own news, or news from before the game was found
            kind = event.type
            if kind.startswith("object:property-change:accessible-name"):
                told = [heard(event.source.name)]
            elif kind.startswith("object:text-changed") and isinstance(event.any_data, str):
                told = [event.any_data]
            elif kind.startswith("object:state-changed:showing") and event.detail1 \
                    and event.source.getRoleName() == "notification":
                told = [heard(event.source.name)]
                self.news_told.append(told[0])
            elif kind.startswith("object:children-changed"):
                child = event.any_data
                told = texts_of(child) if isinstance(child, Atspi.Accessible) else []
            else:
                told = []
        except Exception:  # the game is ending
            return
        self.events.append((kind, event.detail1, told[0] if told else None))
        for text in told:
            if not allowed(text, self.fixed):
                self.leaks.append(f"{kind} told {text!r}")
            match = CARD.match(text)
            if match and match.group(4):
                self.shown(int(match.group(1)) - 1, int(match.group(4)), kind)
            for p, number in news_cards(text).items():
                self.shown(p, number, kind)

    def shown(self, p, number, where):
        """Card p was told to show `number`: it must be a card somebody turned up."""
        if number != self.deal[p] + 1:
            self.leaks.append(f"{where}: card {p} shows {number}, dealt {self.deal[p] + 1}")
        if p in self.turned:
            return
        if self.computer_playing:
            self.turned.add(p)  # the computer turned it
        else:
            self.leaks.append(f"{where}: card {p} shows {number} before anybody turned it")

    def named(self, name, since=0):
        """Whether a name-change event, from the `since`-th event on, told `name`
        (a taken card's " taken" may follow: the pair can be judged before the event
        is delivered)."""
        return any(
            kind.endswith("accessible-name") and data in (name, name + " taken")
            for kind, _, data in self.events[since:]
        )

    # ---- reading and playing ------------------------------------------------------

    def read(self):
        pump()
        check(not self.leaks, "; ".join(self.leaks))
        view = View(self)
        for card in view.cards:
            if card.number is not None:
                self.shown(card.position, card.number, "the tree")
        for p, number in view.news.items():
            self.shown(p, number, "a notification")
        check(not self.leaks, "; ".join(self.leaks))
        return view

    def wait_view(self, what, condition, reading=None):
        """Reads (or reads a settled table) until `condition(view)` holds."""
        reading = reading or self.read

        def ready():
            view = reading()
            return view if view and condition(view) else None

        return wait(what, ready)

    def menu_item(self, caption):
        for node in walk(self.frame):
            if node.getRoleName() == "menu item" and node.name == caption:
                return node
        raise Failure(f"no menu item {caption!r}")

    def settled(self):
        """A person may move: a marker says whose turn it is and exactly the cards not up
        can be pressed; or the banner shows the result.

        A reading asks node by node, and the game may turn a miss back between two
        questions: the first cards read still up and locked, the rest face down and the
        marker passed, which looks settled. So the table is read twice, and a reading
        counts only when the second one finds it unchanged."""
        view = self.read()
        if not view.banner:
            if view.to_move() is None:
                return None
            for card in view.cards:
                pressable = "Press" in card.actions
                if card.enabled == (card.number is not None) or pressable != card.enabled:
                    return None
        again = self.read()
        return again if again.state() == view.state() else None

    def forgotten(self):
        """A settled table whose notifications tell no card that is face down: the game
        forgets them a few seconds after the cards turn back."""
        view = self.settled()
        if view and all(view.cards[p].number is not None for p in view.news):
            return view
        return None

    def turn_up(self, p):
        """Presses card p and reads the number it shows, as the player hears it."""
        self.turned.add(p)
        node = self.client.getChildAtIndex(p)
        press(node)
        name = heard(node.name)
        print(f"  pressed: {name}")
        match = CARD.match(name)
        check(match and match.group(4), f"card {p} reads {name!r} once pressed")
        self.seen[p] = int(match.group(4))

    def press_locked(self, p):
        """Pressing a locked card does nothing: it offers no action, and a press sent
        all the same changes nothing."""
        before = self.read()
        node = self.client.getChildAtIndex(p)
        check(not action_names(node), f"locked card {p} offers {action_names(node)}")
        try:
            node.queryAction().doAction(0)
        except Exception:
            pass  # refusing is as good as doing nothing
        after = self.read()
        check(
            [c.name for c in after.cards] == [c.name for c in before.cards]
            and after.scores == before.scores,
            f"pressing locked card {p} changed the table",
        )

    def choose(self, taken, first=None):
        """The player's choice from memory: a pair it knows, the twin of the first card,
        or else a card it has not read yet."""
        left = [p for p in range(CARDS) if p not in taken and p != first]
        known = [p for p in left if p in self.seen]
        if first is None:
            pairs = [p for p in known if [self.seen[q] for q in known].count(self.seen[p]) == 2]
        else:
            pairs = [p for p in known if self.seen[p] == self.seen[first]]
        if pairs:
            return pairs[0]
        unseen = [p for p in left if p not in self.seen]
        return unseen[0] if unseen else left[0]

    def expect(self, view, up, enabled):
        """Card by card: taken, up in this try, or face down; and which can be pressed."""
        taken = view.taken()
        for card in view.cards:
            p = card.position
            if p in taken or p in up:
                check(card.number == self.seen[p], f"{card.name!r}, remembered {self.seen[p]}")
            else:
                check(card.number is None, f"face-down card {p} reads {card.name!r}")
            check(card.enabled == (p in enabled), f"{card.name!r}: enabled={card.enabled}")
            check(("Press" in card.actions) == card.enabled, f"{card.name!r}: {card.actions}")

    def person_try(self, view, computer_next=False):
        """One try of the person to move; True when it took a pair. After a miss it
        waits for the next player: a person, or the computer (`computer_next`)."""
        player = view.to_move()
        taken = view.taken()
        points = list(view.scores)
        first = self.choose(taken)
        self.turn_up(first)
        self.expect(self.read(), up={first}, enabled=set(range(CARDS)) - taken - {first})
        self.press_locked(first)
        second = self.choose(taken, first)
        self.turn_up(second)
        if self.seen[first] == self.seen[second]:
            points[player] += 1
            view = self.wait_view("the pair to be taken", lambda v: {first, second} <= v.taken())
            check(view.scores == points, f"points read {view.scores}, expected {points}")
            return True

        # A miss shows both cards for a second with the whole table locked. The marker
        # is read last: while it still names this player, the cards were read in time.
        view = self.read()
        if view.to_move() == player:
            self.expect(view, up={first, second}, enabled=set())
            self.misses_read += 1
        other = 1 - player
        if computer_next:
            self.computer_playing = True
            view = self.wait_view("the computer's turn", lambda v: v.to_move() == other)
            check(not any(c.enabled or c.actions for c in view.cards), "1P can press a card")
            # Every card face up from here on and not taken by now is the computer's,
            # its first one included, however soon it comes.
            self.taken_before_computer = view.taken()
            return False
        view = self.wait_view("the turn to pass", lambda v: v.to_move() == other, self.settled)
        self.expect(view, up=set(), enabled=set(range(CARDS)) - view.taken())
        return False

    def play_two_players(self):
        tries, misses = [0, 0], 0
        while True:
            view = wait("a person's turn", self.settled)
            if view.banner:
                return view, tries, misses
            tries[view.to_move()] += 1
            if not self.person_try(view):
                misses += 1

    def computer_turn(self):
        """Reads the computer's cards as they turn, until 1P is to move again."""
        self.computer_playing = True
        before = self.taken_before_computer
        turned = []
        while True:
            view = self.read()
            if view.to_move() == 0 or view.banner:
                self.computer_playing = False
                return turned
            # The marker is read last: it still names 2P, so the cards were read in the
            # computer's turn.
            for card in view.cards:
                check(not card.enabled and not card.actions, f"{card.name!r} can be pressed")
                if card.number is not None and card.position not in before | set(turned):
                    turned.append(card.position)
                    self.seen[card.position] = card.number  # the player listens and remembers
                    print(f"  computer: {card.name}")
            up = view.up() - view.taken()
            check(len(up) <= 2, f"more than two cards up in a try: {sorted(up)}")
            pump(0.05)


def check_result(view):
    one, two = view.scores
    check(one + two == PICTURES, f"points at the end add up to {one + two}")
    result = "1P WIN" if one > two else "2P WIN" if two > one else "DRAW"
    check(view.banner == result, f"banner reads {view.banner!r} for {one} to {two}")
    markers = {
        "1P WIN": ["1P wins", ""],
        "2P WIN": ["", "2P wins"],
        "DRAW": ["1P draw", "2P draw"],
    }[result]
    check(view.markers == markers, f"markers read {view.markers} with {result}")
    check(all(c.taken and not c.enabled for c in view.cards), "a card is left at the end")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the game's path, as the bus names it")
    args = parser.parse_args()
    deal = fact("kKnownDeal")

    table = Table(args.game, deal)
    view = wait("the first deal", table.settled)
    check(view.to_move() == 0 and view.scores == [0, 0], "a game starts with 1P to move at 0:0")
    check(not view.up(), "a card is face up after the deal")

    view, tries, misses = table.play_two_players()
    view = wait("the notifications to forget the cards turned back", table.forgotten)
    check(misses > 0 and tries[1] > 0, f"2P never played ({tries} tries, {misses} misses)")
    check_result(view)
    check(table.misses_read > 0, "no miss was read while it was on show")
    table.press_locked(0)
    for told in ("1P to play", "2P to play", view.banner, *view.markers,
                 *(f"{p + 1}P score {n}" for p, n in enumerate(view.scores))):
        check(not told or table.named(told), f"no name-change event told {told!r}")
    result = {"1P WIN": "1P wins", "2P WIN": "2P wins", "DRAW": "draw"}[view.banner]
    check(any(told.rstrip("\u3000").endswith(result) for told in table.news_told),
          f"no notification told {result}")
    print(f"2P game: {view.banner} {view.scores[0]} to {view.scores[1]}, markers {view.markers}; "
          f"{tries[0]} tries of 1P, {tries[1]} of 2P, {misses} misses")

    hard = table.menu_item("computer hard")
    press(hard)
    pump(0.2)
    check(hard.getState().contains(pyatspi.STATE_CHECKED), "CP（HARD) is not marked")
    press(table.menu_item("Start"))
    table.seen = {}  # a new deal: the player forgets
    view = table.wait_view("the new game", lambda v: not v.banner and not v.up(), table.settled)
    table.turned = set()  # what the old game showed has been told; from here on, only the new
    new_game = len(table.events)
    check(view.scores == [0, 0] and view.to_move() == 0, "スタート did not start a new game")
    check(not view.up(), "a card shows after スタート")
    while table.person_try(view, computer_next=True):
        view = wait("1P to go on", table.settled)
    turned = table.computer_turn()
    wait("the notifications to forget the cards turned back", table.forgotten)
    check(len(turned) >= 2, f"the computer turned {turned}")
    for p in turned:
        name = f"card {p + 1} row {p // COLUMNS + 1} column {p % COLUMNS + 1} shows {deal[p] + 1}"
        check(table.named(name, new_game), f"the computer's card {p} turned with no event")
        news = f"2P card {p + 1} shows {deal[p] + 1}"
        check(any(news in told for told in table.news_told),
              f"no notification told the computer's card {p} ({news})")
    print(f"computer at HARD turned cards {turned}, read as {[deal[p] + 1 for p in turned]}")

    enabled = [detail for kind, detail, _ in table.events if kind == "object:state-changed:enabled"]
    check(0 in enabled and 1 in enabled, "no lock or unlock was told")
    check(not table.leaks, "; ".join(table.leaks))
    print(f"{len(table.events)} accessibility events, none telling what a player cannot see")
    press(table.menu_item("Quit"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
