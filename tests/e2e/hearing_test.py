#!/usr/bin/python3
"""Hears the game: the real program under Xvfb plays into a sound server of the
test's own (the PulseAudio daemon, or PipeWire with its pulse server and
WirePlumber) whose null sink is recorded, while a person takes a pair, misses with
two quick clicks, and hands 2P to the computer at HARD. Every sound is found in the
recording by cross-correlation with the game's own WAV files and checked against
what was clicked, what the computer did, and the moments the game's sound log
says it started each sound; every sound is heard whole. Last, once the game has
let its output rest, a card turned up after the long pause must still be heard
whole and on time. With --busy, two programs keep both cores busy all along, as a
compiler building beside the game would. A sound damaged where the machine itself
stopped (a core that ran nothing, watched from outside the game) is not the game's
fault: it is named and not judged, as long as few are.

    hearing_test.py SERVER PROGRAM DATE_FOLDER [--busy]

Everything it starts (Xvfb, the sound server, the recorder, the game, the busy
programs) runs in the harness's session and is stopped at the end.
"""
import os
import subprocess
import sys
import time

import harness
from game_sound import game_env, sound_log
from harness import GEOMETRY, KNOWN_MISS, KNOWN_PAIR, Window, card_rect, fail, wait_for
from heard_sounds import fit, heard_starts, np
from recordings import TimedRecorder
from sound_servers import (RATE, SoundServer, game_stream_corked, game_stream_present,
                           need_tools, private_env)
from stalls import StallWatch

TOLERANCE = 0.050             # how far a sound may stray from its start, in seconds
QUICK = 0.050                 # the second click of the quick miss, after the first
QUICK_ENOUGH = 0.075          # within the 90 ms turn-up sound, with room to hear it overlap
TICK = 1.0                    # the computer's pace
# How far a start may stray from its click or tick: as late as the game still
# starts a sound.
PACE = harness.fact("kLateSound") / 1000
LONG_PAUSE = 3.0              # a player thinking, after the game's output rests


def screen(display, x, y, w, h):
    """RGB pixels of a part of the screen."""
    raw = subprocess.run(["import", "-display", display, "-window", "root", "-crop",
                          "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype=np.uint8).reshape(h, w, 3)


class TooBusy(Exception):
    """The machine delayed the quick miss's clicks too long for the two turn-up
    sounds to overlap, so the replay cannot be heard; or it damaged, delayed or
    lost more sounds than a play may excuse (Excuses), or the quick miss's. Now
    and then any of these comes with a busy machine; a game that brings one
    every time fails every play (PLAYS)."""


# Inside a sound the game's frames are never this many exact zeros in a row:
# such a stretch, no longer than a few steps of the server's graph (1024
# samples each on a virtual machine), is a step that played nothing.
SILENT_STEP = 32
SILENT_STEPS_MOST = 4096
# Loud enough on both sides, on average over SILENT_STEP samples: not where a
# sound fades out to a last few samples that round to zero before the next.
LOUD = 100


def silent_steps(recorded):
    """Where the recording holds a stretch of exact zeros between two loud
    stretches of sound: (start, length) in samples."""
    samples = recorded.astype(float)
    zero = np.concatenate(([False], samples == 0, [False]))
    edges = np.flatnonzero(zero[1:] != zero[:-1])
    loud = lambda part: len(part) == SILENT_STEP and np.abs(part).mean() > LOUD
    return [(int(start), int(end - start)) for start, end in zip(edges[::2], edges[1::2])
            if SILENT_STEP <= end - start <= SILENT_STEPS_MOST and
            loud(samples[max(0, start - SILENT_STEP):start]) and
            loud(samples[end:end + SILENT_STEP])]


# A loss in the recording longer than this is more than the recorder's own
# timing can show: a step of the server's graph that it never got.
RECORDING_GAP = 0.002
# How long before a damaged sound a loss in the recording can show: as long as
# the recorder was kept waiting.
GAP_REACH = 0.25


def lost_near(gaps, at, length):
    """The recorder's losses that may lie inside the sound heard at `at`."""
    return [(sample, lost) for sample, lost in gaps
            if at - GAP_REACH * RATE <= sample < at + length]


# How long before a damaged sound a stall of a core can have harmed it: the
# sound server's queue of the game's frames, and a step of its graph.
STALL_REACH = (harness.fact("kQueued") + harness.fact("kStep")) / 1000
# How many of a play's sounds a busy machine may damage before the play is no
# longer worth hearing: a game that damages them itself damages more.
EXCUSED_MOST = 3


class Excuses:
    """Why a sound that was not heard whole, or not in time, is not the game's
    fault, if it is not: the recorder lost some of what the sink played there (a
    server kept from its graph that long holds the game's sound back too), or a
    core stopped there, with the game's or the server's work on it. Anything
    else fails the game."""

    def __init__(self, recorder, stalls):
        self.recorder, self.stalls = recorder, stalls
        self.gaps = recorder.gaps(RECORDING_GAP)
        self.excused = {}   # the card whose sound it was: what was wrong, and why

    def reason(self, at, length):
        """Why the sound heard at `at` may be damaged, or None."""
        lost = lost_near(self.gaps, at, length)
        if lost:
            return "the recorder lost %.0f ms there" % (lost[0][1] * 1000)
        start = self.recorder.moment(at)
        stalled = [(moment, stall) for moment, stall in self.stalls
                   if start - STALL_REACH < moment + stall and moment < start + length / RATE]
        if stalled:
            return "a core stopped for %.0f ms there" % (stalled[0][1] * 1000)
        return None

    def excuse_or_fail(self, message, card, at, length):
        """Notes a damaged, late or lost sound of a card (its place in the plan)
        that the machine explains, once for the card however many checks find
        it; fails the game for one that it does not."""
        why = self.reason(at, length)
        if why is None:
            fail(message)
        self.excused.setdefault(card, "%s: %s" % (message, why))

    def few_excused(self):
        """Says which cards' sounds were not judged; too many make the play too
        busy to hear."""
        for message in self.excused.values():
            print("not judged, the machine was busy: %s" % message)
        if len(self.excused) > EXCUSED_MOST:
            raise TooBusy("%d cards' sounds damaged where the machine was busy" %
                          len(self.excused))


# How often the sequence is played while the machine is too busy to hear it.
# With both cores busy, this virtual machine's host stops one for a tenth of a
# second a few times a second, and a stop that takes the quick miss or most of
# the sounds with it leaves a play that cannot be heard: about one in three.
PLAYS = 5

# Keeps a core busy: a program that computes and never waits.
BUSY = [sys.executable, "-c", "while True: pass"]


def main():
    server = sys.argv[1]
    program, date = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    busy = "--busy" in sys.argv[4:]
    need_tools(server)
    harness.need_programs("taskset")
    reason = None
    for _ in range(PLAYS):
        try:
            with harness.Session("trinero-hearing-") as session:
                run(session, program, date, server, busy)
            return
        except TooBusy as too_busy:
            reason = str(too_busy)
            print("%s: playing again" % reason)
    fail("the machine was too busy %d times, last: %s" % (PLAYS, reason))


def run(session, program, date, kind, busy):
    env = private_env(session)
    display = session.start_display(env)
    SoundServer(session, env, kind).start()
    recorder = TimedRecorder(session, env)
    watch = StallWatch(session)
    if busy:
        for _ in range(os.cpu_count() or 2):
            session.processes.start(BUSY)

    folder = session.game_folder(date)
    session.start_game(program, game_env(env), folder, watched=True)
    log = session.path("game.log")

    window = Window(env)
    xdotool, click = window.xdotool, window.click
    left, client_top = window.left, window.client_top
    # The window is up; the game's output opens after its first frame.
    wait_for(lambda: game_stream_present(env), 30, "the game's sound never reached the server",
             session.processes)

    # One chain of input, so its own sleeps set the spacing of the clicks.
    (pair, twin), (miss, other) = KNOWN_PAIR, KNOWN_MISS
    plan = [(0.0, "pair, first card", pair), (0.5, "pair, second card", twin),
            (1.2, "miss, first card", miss), (1.2 + QUICK, "miss, second card", other)]
    chain = click(pair) + ["sleep", 0.5] + click(twin) + ["sleep", 0.7] + click(miss) + \
        ["sleep", QUICK] + click(other)
    # After the turn-back it is 2P's turn, a person's: hand it to the computer.
    chain += ["sleep", 1.8] + window.menu(84) + ["sleep", 0.4]
    chain += ["key", "--delay", 40, "Down", "Down", "Down", "Down", "sleep", 0.3]
    chain += ["keydown", "Return", "keyup", "Return"]
    hard_chosen = 1.2 + QUICK + 1.8 + 0.4 + 4 * 0.04 + 0.3
    xdotool(*chain)

    # The computer plays until it misses; its turn ends when 1P's marker "●"
    # is back, one second after its last card.
    def marker_shown():
        size = GEOMETRY["kMarkerSize"]
        marker = screen(display, left + GEOMETRY["kMarker1PLeft"],
                        client_top + GEOMETRY["kMarkerTop"], size, size)
        return (marker.sum(axis=2) < 200).sum() > 20
    time.sleep(1.5)
    wait_for(marker_shown, 60, "the computer's turn did not end", session.processes)
    time.sleep(0.5)

    # Which cards are taken: face up now that the turn-back has passed.
    shot = screen(display, left, client_top, GEOMETRY["kClientWidth"], GEOMETRY["kClientHeight"])
    back = shot[5, 5].astype(int)   # the window's face colour, which a card's back has too
    taken = []
    for p in range(20):
        x, y, _, _ = card_rect(p)
        patch = shot[y + 20:y + 70, x + 10:x + 60].astype(int)
        if np.abs(patch - back).sum(axis=2).max() > 30:
            taken.append(p)
    if not set(KNOWN_PAIR) <= set(taken):
        fail("1P's pair is not on the table: taken %s" % taken)
    cp_pairs = (len(taken) - 2) // 2
    cp_cards = 2 * cp_pairs + (0 if len(taken) == 20 else 2)
    for k in range(cp_cards):
        second = k % 2 == 1
        pair = second and k // 2 < cp_pairs
        plan.append((hard_chosen + TICK * (k + 1), "computer's card %d%s" % (
            k + 1, ", a pair" if pair else ""), None))

    # A player thinks a long while: the game lets its output rest, and the next
    # card turned up wakes it.
    wait_for(lambda: game_stream_corked(env), 15, "the game's output did not rest",
             session.processes)
    time.sleep(LONG_PAUSE)
    face_down = [p for p in range(20) if p not in taken]
    clicked = time.monotonic()
    xdotool(*click(face_down[0]))
    plan.append((None, "a card after a long pause", face_down[0]))
    # Its sound is started within the bound on a late sound of the click.
    wait_for(lambda: len(started(log)) >= len(plan), 10,
             "the game did not start the sound of the card after the long pause", session.processes)
    if started(log)[-1][0] - clicked > PACE:
        fail("the card after the long pause: started %.0f ms after its click" %
             ((started(log)[-1][0] - clicked) * 1000))

    time.sleep(1.0)
    session.processes.stop_all()
    recorded = recorder.all_samples()
    recorded.tofile(session.path("recording.raw"))  # kept with the logs of a failed run
    excuses = Excuses(recorder, watch.stalls())
    began = recorder.moment(0)
    for moment, stall in excuses.stalls:
        print("a core stopped for %.0f ms at %.3f s" % (stall * 1000, moment - began))
    # A step of silence inside a sound fails the game unless a core stopped or
    # the recorder lost time there; the sound it lies in is judged below.
    for at, length in silent_steps(recorded):
        if excuses.reason(at, length) is None:
            fail("the sound server played %d samples of silence inside a sound at %.3f s%s" %
                 (length, at / RATE, after_start(recorder.moment(at), started(log))))
    check(recorder, recorded, excuses, plan, cp_pairs, started(log),
          os.path.join(folder, "date", "se"))


def after_start(moment, starts):
    """Where a moment of the recording lies after the last sound started before
    it, as the game logged it: which sound a silence broke, and how far in."""
    before = [(seconds, name) for seconds, name in starts if seconds <= moment]
    if not before:
        return ", before the game started a sound"
    seconds, name = before[-1]
    return ", %.0f ms after the game started %s (its start %d of %d)" % (
        (moment - seconds) * 1000, name, len(before), len(starts))


def started(log):
    """The game's own log of its sound starts: (seconds, player name) in order."""
    return [(seconds, name) for name, what, seconds in sound_log(log) if what == "started"]


def usual_delay(moments, starts):
    """How long after its start a sound is usually heard: the median of each
    start's delay to the first sound heard after it, `moments` being when the
    sounds were heard. The sound server's buffering delays every sound alike, as
    most of them are; each is timed on the clock of the game's log, not by its
    place in the recording: a recorder that lost a step of the server's graph
    would make every later sound seem early."""
    nearest = sorted(min((m - began for m in moments if m > began - TOLERANCE), default=0.0)
                     for began in starts)
    return nearest[len(nearest) // 2] if nearest else 0.0


def match(heard, moments, starts, usual):
    """The sound heard for each start, or None: the one whose delay from its
    start is closest to the usual delay, and within TOLERANCE of it; `moments`
    are when the sounds `heard` were heard."""
    sounds, taken = [], set()
    for began in starts:
        near = [(abs(m - began - usual), k) for k, m in enumerate(moments)
                if k not in taken and abs(m - began - usual) <= TOLERANCE]
        if near:
            taken.add(min(near)[1])
        sounds.append(heard[min(near)[1]] if near else None)
    return sounds


def excuse_unmatched(excuses, recorder, kind, starts, cards, heard, matched, usual, length):
    """Every start of `kind` with no sound heard in time, and every sound heard
    with no start, excused or failed. A sound heard late counts once, with the
    card whose start it follows: the first start it follows by less than a
    second, with no sound of its own."""
    expected = {card: recorder.sample_at(began + usual)
                for card, began, at in zip(cards, starts, matched) if at is None}
    for at in sorted(set(heard) - set(matched)):
        late = [card for card, due in expected.items() if 0 <= at - due < RATE]
        if late:
            excuses.excuse_or_fail("%s: its %s sound was heard %.0f ms late" %
                                   (late[0], kind, (at - expected[late[0]]) / RATE * 1000),
                                   late[0], expected[late[0]], at - expected[late[0]] + length)
            del expected[late[0]]
        else:
            excuses.excuse_or_fail("a %s sound at %.3f s that no card started" % (kind, at / RATE),
                                   "at %d" % at, at, length)
    for card, due in expected.items():
        excuses.excuse_or_fail("%s: its %s sound was not heard within %.0f ms of its start" %
                               (card, kind, TOLERANCE * 1000), card, due, length)


def check(recorder, recorded, excuses, plan, cp_pairs, starts, sounds):
    """Hears what `recorder` recorded, `recorded`, with the machine's `excuses`."""
    gaps = excuses.gaps
    heard = heard_starts(recorded, sounds)
    when_heard = {at: recorder.moment(at) for at in heard.turn_ups + heard.pairs}
    rest, turn_up, ok = heard.without_pairs, heard.turn_up, heard.ok
    if gaps:
        print("the recorder lost %s" % ", ".join("%.0f ms after %.3f s" % (lost * 1000, at / RATE)
                                                 for at, lost in gaps))

    seconds = lambda samples: [round(s / RATE, 3) for s in samples]
    print("turn-up sounds at %s s" % seconds(heard.turn_ups))
    print("started at       %s s" % [round(t - starts[0][0], 3) for t, name in starts
                                     if name == "Mpr_turnup"] if starts else [])
    print("pair sounds at    %s s" % seconds(heard.pairs))
    for at, what, _ in plan:
        print("  planned %s  %s" % ("%6.3f s" % at if at is not None else "   later", what))

    # One turn-up sound per card turned up, by a person or the computer, both
    # started by the game and heard when it started them.
    up_started = [t for t, name in starts if name == "Mpr_turnup"]
    ok_started = [t for t, name in starts if name == "Mpr_ok"]
    if len(up_started) != len(plan):
        fail("the game started %d turn-up sounds for %d cards turned up" %
             (len(up_started), len(plan)))
    if up_started[3] - up_started[2] > QUICK_ENOUGH:
        raise TooBusy("the quick clicks were %.0f ms apart" %
                      ((up_started[3] - up_started[2]) * 1000))
    names = [what for _, what, _ in plan]
    up_moments = [when_heard[at] for at in heard.turn_ups]
    usual = usual_delay(up_moments, up_started)
    up_at = match(heard.turn_ups, up_moments, up_started, usual)
    print("from start to ear %s ms" % [round((when_heard[at] - began) * 1000)
                                       if at is not None else None
                                       for at, began in zip(up_at, up_started)])
    excuse_unmatched(excuses, recorder, "turn-up", up_started, names, heard.turn_ups, up_at,
                     usual, len(turn_up))
    # Started as the clicks and the computer's ticks came: the person's clicks
    # and the computer's cards each counted from where most of them lie, so
    # that one sound a busy machine started late moves none of the others. A
    # busy machine may run a click or a tick late by some tens of milliseconds,
    # which no player hears as a fault; a tick lost or a pace restarted is a
    # second off.
    computer = [i for i, (_, what, _) in enumerate(plan) if what.startswith("computer")]
    person = [i for i, (at, _, _) in enumerate(plan) if at is not None and i not in computer]
    def usual_start(cards):
        offsets = sorted(up_started[i] - plan[i][0] for i in cards)
        return offsets[len(offsets) // 2] if offsets else 0.0
    person_start, computer_start = usual_start(person), usual_start(computer)
    for cards, start in ((person, person_start), (computer, computer_start)):
        for i in cards:
            off = up_started[i] - plan[i][0] - start
            if abs(off) > PACE:
                fail("%s: started %.0f ms off its time" % (plan[i][1], off * 1000))
    if computer:
        wait = computer_start - person_start + TICK
        if not TICK - 0.15 <= wait <= TICK + 0.3:
            fail("the computer's cards came %.0f ms after it was chosen" % (wait * 1000))
    # A pair sound over the turn-up sound of every pair, and none for a miss.
    pairs = [i for i, (_, what, _) in enumerate(plan) if what.endswith("pair, second card")
             or what.endswith(", a pair")]
    if len(ok_started) != len(pairs):
        fail("%d pair sounds started for %d pairs" % (len(ok_started), len(pairs)))
    for i, began in zip(pairs, ok_started):
        if abs(began - up_started[i]) > 0.001:
            fail("the game started the pair sound of %s apart from its turn-up sound" % plan[i][1])
    # Heard with the turn-up sound it starts with, so after the same delay.
    ok_at = match(heard.pairs, [when_heard[at] for at in heard.pairs], ok_started, usual)
    excuse_unmatched(excuses, recorder, "pair", ok_started, [names[i] for i in pairs],
                     heard.pairs, ok_at, usual, len(ok))
    # The two sounds of a pair start in the same instant of the mix; where the
    # machine damaged the recording there, the turn-up sound under the pair
    # sound may be found a little off.
    for i, at in zip(pairs, ok_at):
        if at is not None and up_at[i] is not None and abs(at - up_at[i]) / RATE > 0.005:
            excuses.excuse_or_fail("the pair sound of %s is %.1f ms off its turn-up sound" %
                                   (plan[i][1], (at - up_at[i]) / RATE * 1000), names[i], at,
                                   len(ok))
    if len(pairs) != 1 + cp_pairs:
        fail("the computer's pairs do not match the table")

    # The quick miss: the second turn-up sound came while the first still
    # played. It starts again from its beginning: from there on the recording is
    # one whole turn-up sound, not two overlapping.
    first, second = up_at[2], up_at[3]
    if first is None or second is None:
        raise TooBusy("the quick miss was not heard: %s" % "; ".join(
            excuses.excused[names[i]] for i in (2, 3) if names[i] in excuses.excused))
    whole = rest[second:second + len(turn_up)]
    replay = fit(whole, turn_up)
    if replay < 0.97:
        excuses.excuse_or_fail("the replayed turn-up sound did not start again from its "
                               "beginning (fit %.3f)" % replay, names[3], second, len(turn_up))
    cut = rest[first:min(second, first + len(turn_up))]
    head = cut @ turn_up[:len(cut)] / (np.linalg.norm(cut) * np.linalg.norm(turn_up[:len(cut)]))
    if head < 0.97:
        excuses.excuse_or_fail("the first turn-up sound of the quick miss did not start whole "
                               "(fit %.3f)" % head, names[2], first, len(cut))
    # Every sound heard whole, not one click or gap in it: each turn-up sound up
    # to the next (the quick miss's first is cut by its replay, checked above),
    # and each pair sound over what remains once its card's turn-up sound is
    # taken out. After the long pause too: its time was checked above. A pair's
    # turn-up sound is heard once its pair sound is taken out, which damage
    # anywhere in the pair sound leaves behind.
    for i, (at, (_, what, _)) in enumerate(zip(up_at, plan)):
        if i == 2 or at is None:
            continue
        whole = fit(rest[at:at + len(turn_up)], turn_up)
        if whole < 0.97:
            excuses.excuse_or_fail("%s: its turn-up sound was not heard whole (fit %.3f)" %
                                   (what, whole), what, at,
                                   len(ok) if i in pairs else len(turn_up))
    for i, at in zip(pairs, ok_at):
        if at is None or up_at[i] is None:
            continue
        segment = recorded[at:at + len(ok)].astype(float)
        offset = up_at[i] - at  # its card's turn-up sound, on the same sample
        lo, hi = max(0, offset), min(len(segment), offset + len(turn_up))
        part = turn_up[lo - offset:hi - offset]
        segment[lo:hi] -= (segment[lo:hi] @ part / (part @ part)) * part
        whole = fit(segment, ok)
        if whole < 0.97:
            excuses.excuse_or_fail("the pair sound of %s was not heard whole (fit %.3f)" %
                                   (plan[i][1], whole), names[i], at, len(ok))
    excuses.few_excused()
    woken = up_at[-1]
    woken_fit = ("fit %.3f" % fit(rest[woken:woken + len(turn_up)], turn_up)
                 if woken is not None else "not judged")
    print("hearing: %d turn-up and %d pair sounds, each whole and at its time but those of %d "
          "cards where the machine was busy; a replay restarts (fit %.3f); after a long pause "
          "the first sound is whole (%s)" % (len(up_at) - up_at.count(None),
                                             len(ok_at) - ok_at.count(None),
                                             len(excuses.excused), replay, woken_fit))


if __name__ == "__main__":
    main()
