#!/usr/bin/python3
"""The real game beside a sound server that misbehaves, or none at all:

    sound_server_test.py restart SERVER PROGRAM DATE_FOLDER
        The server is killed mid-game and started again: a card turned up
        meanwhile is logged as skipped, never as started, and once the game has
        found the new server every sound is heard again.
    sound_server_test.py frozen SERVER PROGRAM DATE_FOLDER
        The server is frozen (SIGSTOP) while a sound plays, while the game's
        output rests, and before the game opens it: 終了 still ends the program
        at once, exit code 0.
    sound_server_test.py late SERVER PROGRAM DATE_FOLDER
        The server is frozen while a sound plays, while the game's output is
        awake and while it rests: a card turned up meanwhile is logged as
        skipped and never heard, not even once the server answers again; the
        next card's sound is heard.
    sound_server_test.py later SERVER PROGRAM DATE_FOLDER
        The game starts before any sound server: it says once that sound is off,
        and why, keeps looking, and once a server answers it says that sound is
        back and every sound is heard.
    sound_server_test.py fallback SERVER PROGRAM DATE_FOLDER
        The game starts before any sound server, where OpenAL Soft's own device
        plays (its wave writer standing in for a sound card, which a test
        machine lacks; ALSA's null device keeps no time): once a server
        answers, the game's sounds go through its own stream there.
    sound_server_test.py stall SERVER PROGRAM DATE_FOLDER
        The server is frozen 0.1 s into the pair sound and thawed 3 s later: of
        the pair sound no more is heard than what the server held (the game's
        queue); the rest fell due during the stall and is dropped.
    sound_server_test.py device-busy SERVER PROGRAM DATE_FOLDER
        The player's settings have the game play through OpenAL Soft's own
        device, and both cores are kept busy: the cards of a game, a few
        seconds apart, all start their sounds, and so does a card clicked once
        the device has closed after a long think; none is skipped for a device
        opened again.
    sound_server_test.py big-buffer SERVER PROGRAM DATE_FOLDER
        The player set PULSE_LATENCY_MSEC=1000: every card's sound is heard
        within kLateSound of its click, or logged skipped and never heard.
    sound_server_test.py idle SERVER PROGRAM DATE_FOLDER
        Once the sounds have ended and the output rests, no thread of the game
        wakes, nor the server on its behalf, and the server's output suspends;
        so too when the player's OpenAL Soft settings have the game play
        through the library's own device, which then plays again.
    sound_server_test.py no-device none PROGRAM DATE_FOLDER
        No sound server and no ALSA card: the game plays silently and its
        standard error holds its one line that sound is off, and no line of the
        sound libraries', unless the player asked for them with ALSOFT_LOGLEVEL.

SERVER is pulseaudio (the daemon) or pipewire (PipeWire with its pulse server
and WirePlumber). Everything runs in the harness's session and is stopped by its
process id.
"""
import os
import sys
import time

import harness
import wakeups
from game_sound import game_env, sound_log
from harness import KNOWN_MISS, KNOWN_PAIR, Window, fail, fact, wait_for
from heard_sounds import heard_starts, np
from recordings import TimedRecorder, record
from sound_servers import (SERVER_PROGRAMS, SoundServer, game_own_stream_present,
                           game_stream_corked, game_stream_present, need_tools, private_env,
                           sink_suspended, RATE)
from xtest import Presser

# The game must be gone this long after 終了 whatever the sound server does: it
# lets go of the output after half a second, while a game waiting for a frozen
# server would take half a minute. The margin is for a busy machine.
CLOSE_BOUND = 10.0
SOUND_OFF = "trinero: sound is off: no sound server, and no sound device could be opened"
SOUND_BACK = "trinero: sound is back: the game's own stream on the sound server"
# How long a player's button stays down in a click.
HELD = 0.08
# How long a frozen server stays frozen: far longer than a sound may be late.
FROZEN = 2.0
# How long the game and its server are left once the output rests, before
# they are watched for wake-ups, and how long they are watched.
SETTLE = 2.0
WATCHED = 5.0


class Case:
    """A display, a sound server and the game in the session."""

    def __init__(self, session, program, date, kind, start_server=True, frozen=False,
                 openal_settings=None, game_settings=None, wall_clock=False, **server):
        self.session = session
        self.env = private_env(session)
        session.start_display(self.env)
        self.server = SoundServer(session, self.env, kind, **server)
        if start_server:
            self.server.start()
        if frozen:
            self.server.freeze()
        if openal_settings:
            with open(os.path.join(self.env["XDG_CONFIG_HOME"], "alsoft.conf"), "w") as f:
                f.write(openal_settings)
        self.folder = session.game_folder(date)
        env = dict(game_env(self.env), **(game_settings or {}))
        if wall_clock:
            # The wall clock runs: OpenAL Soft's wave writer keeps time by it.
            for name in ("LD_PRELOAD", "FAKETIME", "FAKETIME_DONT_FAKE_MONOTONIC", "NO_FAKE_STAT"):
                env.pop(name, None)
        self.game = session.start_game(program, env, self.folder)
        self.log = session.path("game.log")
        self.window = Window(self.env)

    def logged(self):
        return [(name, what) for name, what, _ in sound_log(self.log)]

    def wait_logged(self, count, what):
        wait_for(lambda: len(sound_log(self.log)) >= count, 20, what, self.session.processes)
        return self.logged()

    def click(self, *cards, apart=0.6):
        chain = []
        for card in cards:
            chain += self.window.click(card) + ["sleep", apart]
        self.window.xdotool(*chain[:-2])

    def heard(self, recording):
        return heard_starts(recording, os.path.join(self.folder, "date", "se"))


def restart(session, program, date, kind):
    case = Case(session, program, date, kind)
    wait_for(lambda: game_stream_present(case.env), 20, "the game's sound never reached the server")

    case.server.stop()
    # The client library notices the closed connection at once; the game then
    # looks for a server again. A card turned up while none is there cannot be
    # heard.
    time.sleep(1.0)
    case.click(KNOWN_PAIR[0])
    if case.wait_logged(1, "the game did not log the card's sound") != [("Mpr_turnup", "skipped")]:
        fail("with no sound server the game logged %s" % case.logged())

    case.server.start()
    wait_for(lambda: game_stream_present(case.env), 30,
             "the game did not open its output again on the new server")
    recording = session.path("recording.raw")
    record(session, case.env, recording)
    # Its twin: a pair; then a miss.
    case.click(KNOWN_PAIR[1], *KNOWN_MISS)
    case.wait_logged(5, "the game did not log every sound")
    time.sleep(1.0)
    if case.game.poll() is not None:
        fail("the game ended")
    session.processes.stop_all()

    after = case.logged()[1:]
    expected = [("Mpr_turnup", "started"), ("Mpr_ok", "started"), ("Mpr_turnup", "started"),
                ("Mpr_turnup", "started")]
    if sorted(after) != sorted(expected):
        fail("after the server came back the game logged %s" % after)
    heard = case.heard(recording)
    if len(heard.turn_ups) != 3 or len(heard.pairs) != 1:
        fail("after the server came back %d turn-up and %d pair sounds were heard, not 3 and 1" %
             (len(heard.turn_ups), len(heard.pairs)))
    print("restart, %s: the sound while the server was away was skipped; after it came back "
          "3 turn-up sounds and 1 pair sound, all heard" % kind)


def frozen(session, program, date, kind, moment):
    """While a sound plays: the output is busy when the server stops. While the
    output rests: a card turned up then must not hold the game either. Before
    the game opens its output: the audio thread itself waits on the server."""
    case = Case(session, program, date, kind, frozen=moment == "before the output opens")
    if moment == "while a sound plays":
        wait_for(lambda: game_stream_present(case.env), 20,
                 "the game's sound never reached the server")
        case.click(KNOWN_PAIR[0])
        case.wait_logged(1, "the game did not start the sound")
        case.server.freeze()
    elif moment == "while the output rests":
        wait_for(lambda: game_stream_corked(case.env), 20, "the game's output did not rest")
        case.server.freeze()
        case.click(KNOWN_PAIR[0])
        time.sleep(0.5)
    else:
        case.click(KNOWN_PAIR[0])
    case.window.end()
    asked = time.monotonic()
    while case.game.poll() is None and time.monotonic() - asked < CLOSE_BOUND:
        time.sleep(0.05)
    if case.game.poll() is None:
        fail("%s: the game was still there %.0f s after 終了 with the sound server frozen" %
             (moment, CLOSE_BOUND))
    if case.game.returncode != 0:
        fail("%s: the game ended with exit code %d" % (moment, case.game.returncode))
    case.server.thaw()
    print("frozen %s, %s: 終了 ended the game in %.2f s" % (kind, moment, time.monotonic() - asked))


def late(session, program, date, kind):
    case = Case(session, program, date, kind)
    wait_for(lambda: game_stream_present(case.env), 20, "the game's sound never reached the server")
    recording = session.path("recording.raw")
    record(session, case.env, recording)
    (first, second), (third, fourth) = KNOWN_MISS, KNOWN_PAIR
    # While a sound plays: a card, the server freezes before the sound has
    # ended, its twin, a pair, whose sounds would start behind it; it thaws.
    case.click(third)
    case.wait_logged(1, "the game did not start the first sound")
    case.server.freeze()
    case.click(fourth, apart=0)
    time.sleep(FROZEN)
    case.server.thaw()
    case.wait_logged(3, "the game did not log the pair turned up while the server was frozen")
    # While the output is awake: a card, the server freezes, a card, it thaws.
    time.sleep(0.5)
    case.click(first)
    case.wait_logged(4, "the game did not start the sound of the card after the thaw")
    time.sleep(0.3)
    case.server.freeze()
    case.click(second)
    time.sleep(FROZEN)
    case.server.thaw()
    case.wait_logged(5, "the game did not log the card turned up while the server was frozen")
    # While the output rests: the server freezes, a card, it thaws, a card.
    wait_for(lambda: game_stream_corked(case.env), 20, "the game's output did not rest")
    case.server.freeze()
    time.sleep(1.5)  # the turn-back of the miss
    case.click(first)
    time.sleep(FROZEN)
    case.server.thaw()
    case.wait_logged(6, "the game did not log the card turned up while the server was frozen")
    time.sleep(0.5)
    case.click(second)
    case.wait_logged(7, "the game did not log the card after the server answered again")
    time.sleep(1.0)
    session.processes.stop_all()

    logged = case.logged()
    expected = [("Mpr_turnup", "started"), ("Mpr_turnup", "skipped"), ("Mpr_ok", "skipped"),
                ("Mpr_turnup", "started"), ("Mpr_turnup", "skipped"), ("Mpr_turnup", "skipped"),
                ("Mpr_turnup", "started")]
    if logged != expected:
        fail("around the frozen server the game logged %s" % logged)
    heard = case.heard(recording)
    if len(heard.turn_ups) != 3 or heard.pairs:
        fail("%d turn-up and %d pair sounds were heard, not the 3 started" %
             (len(heard.turn_ups), len(heard.pairs)))
    print("late, %s: the cards turned up while the server was frozen were skipped and never "
          "heard; the next ones were heard" % kind)


def later(session, program, date, kind):
    case = Case(session, program, date, kind, start_server=False)
    wait_for(lambda: SOUND_OFF in open(case.log, errors="replace").read(), 30,
             "the game did not say that sound is off", session.processes)
    case.click(KNOWN_PAIR[0])
    if case.wait_logged(1, "the game did not log the card's sound") != [("Mpr_turnup", "skipped")]:
        fail("with no sound server yet the game logged %s" % case.logged())
    case.server.start()
    # The game looks again after waits that double up to a few seconds.
    wait_for(lambda: game_stream_present(case.env), 30,
             "the game did not find the sound server that started after it")
    recording = session.path("recording.raw")
    record(session, case.env, recording)
    case.click(KNOWN_PAIR[1], *KNOWN_MISS)
    case.wait_logged(5, "the game did not log every sound")
    time.sleep(1.0)
    session.processes.stop_all()
    heard = case.heard(recording)
    with open(case.log, errors="replace") as f:
        lines = f.read().splitlines()
    said = [line for line in lines if "sound is" in line]
    if said != [SOUND_OFF, SOUND_BACK]:
        fail("the game said %s, not once that sound is off and once that it is back" % said)
    if len(heard.turn_ups) != 3 or len(heard.pairs) != 1:
        fail("once the server answered %d turn-up and %d pair sounds were heard, not 3 and 1" %
             (len(heard.turn_ups), len(heard.pairs)))
    print("later, %s: silent until the server started, then 3 turn-up sounds and 1 pair "
          "sound heard" % kind)


def fallback(session, program, date, kind):
    device = session.path("device.wav")
    case = Case(session, program, date, kind, start_server=False,
                openal_settings="[wave]\nfile = %s\n" % device,
                game_settings={"ALSOFT_DRIVERS": "pulse,wave"}, wall_clock=True)
    # Any deal: the cards clicked are the first three, whatever they show.
    wait_for(lambda: os.path.exists(device), 30, "OpenAL Soft's own device did not open",
             session.processes)
    case.click(0)
    if case.wait_logged(1, "the game did not log the card's sound") != [("Mpr_turnup", "started")]:
        fail("through OpenAL Soft's own device the game logged %s" % case.logged())
    wait_for(lambda: os.path.getsize(device) > 48000, 10,
             "OpenAL Soft's own device did not play", session.processes)
    case.server.start()
    # The game tries its own stream again after waits that double up to a few
    # seconds, while nothing plays.
    wait_for(lambda: game_own_stream_present(case.env), 30,
             "the game's sound stayed on OpenAL Soft's own device once a server answered")
    recording = session.path("recording.raw")
    record(session, case.env, recording)
    case.click(1, 2, apart=1.6)
    wait_for(lambda: [name for name, _ in case.logged()].count("Mpr_turnup") >= 3, 20,
             "the game did not log every sound", session.processes)
    time.sleep(1.0)
    session.processes.stop_all()
    after = case.logged()[1:]
    if any(what != "started" for _, what in after):
        fail("through the game's own stream the game logged %s" % after)
    pairs = [name for name, _ in after].count("Mpr_ok")
    heard = case.heard(recording)
    if len(heard.turn_ups) != 2 or len(heard.pairs) != pairs:
        fail("once the server answered %d turn-up and %d pair sounds were heard through it, "
             "not 2 and %d" % (len(heard.turn_ups), len(heard.pairs), pairs))
    print("fallback, %s: OpenAL Soft's own device played until the server started, then the "
          "game's own stream there: 2 turn-up sounds and %d pair sound heard" % (kind, pairs))


# What counts as sound in a recording, and the silence that parts two sounds.
LOUD = 200
PARTED = 0.03


def sounds_heard(samples):
    """The stretches of a recording that hold sound: (first sample, length)."""
    loud = np.flatnonzero(np.abs(samples.astype(int)) > LOUD)
    if not len(loud):
        return []
    breaks = np.flatnonzero(np.diff(loud) > PARTED * RATE)
    starts = np.concatenate(([loud[0]], loud[breaks + 1]))
    ends = np.concatenate((loud[breaks], [loud[-1]]))
    return [(int(a), int(b - a + 1)) for a, b in zip(starts, ends)]


def stall(session, program, date, kind):
    case = Case(session, program, date, kind)
    wait_for(lambda: game_stream_present(case.env), 20, "the game's sound never reached the server")
    recording = session.path("recording.raw")
    record(session, case.env, recording)
    pair, twin = KNOWN_PAIR
    case.click(pair)
    case.wait_logged(1, "the game did not start the first card's sound")
    time.sleep(0.6)
    case.click(twin)
    case.wait_logged(3, "the game did not start the pair's sounds")
    started = sound_log(case.log)[-1][2]
    time.sleep(max(0.0, started + 0.1 - time.monotonic()))
    frozen_at = time.monotonic()
    case.server.freeze()
    time.sleep(3.0)
    case.server.thaw()
    time.sleep(1.5)
    session.processes.stop_all()

    heard = sounds_heard(np.fromfile(recording, dtype="<i2"))
    print("sounds heard: %s" % ", ".join("%.0f ms at %.3f s" % (n / RATE * 1000, a / RATE)
                                         for a, n in heard))
    if len(heard) < 2:
        fail("%d stretches of sound were heard, not the first card's and the pair's" % len(heard))
    # What the game had mixed when the server froze, and what the server held
    # of it: the game's queue, and a step of its graph. What it held may be
    # heard apart, once it thaws (PipeWire's graph runs on meanwhile).
    bound = frozen_at - started + (fact("kQueued") + fact("kStep")) / 1000 + 0.02
    pair_heard = sum(n for _, n in heard[1:]) / RATE
    if pair_heard > bound:
        fail("%.0f ms of the pair sound were heard, more than the %.0f ms mixed before the "
             "server froze and the queue it held" % (pair_heard * 1000, bound * 1000))
    print("stall, %s: %.0f ms of the pair sound heard, frozen %.0f ms after its start" %
          (kind, pair_heard * 1000, (frozen_at - started) * 1000))


def device_busy(session, program, date, kind):
    case = Case(session, program, date, kind, openal_settings="period_size = 1024\n")
    wait_for(lambda: game_stream_present(case.env), 20, "the game's sound never reached the server")
    for _ in range(os.cpu_count() or 2):
        session.processes.start([sys.executable, "-c", "while True: pass"])
    (first, second), (pair, twin) = KNOWN_MISS, KNOWN_PAIR
    for cards in ((first, second), (first, second), (pair, twin)):
        case.click(*cards)
        time.sleep(3.0)  # the turn-back, and a player thinking
    case.wait_logged(7, "the game did not log every sound")
    # A long think: the device closes, and the next card's press, held as a
    # hand holds it, opens it again ahead of the click.
    time.sleep(fact("kDeviceQuiet") / 1000 + 1.0)
    x, y = case.window.card(first)
    case.window.xdotool("mousemove", x, y, "mousedown", 1, "sleep", HELD, "mouseup", 1)
    case.wait_logged(8, "the game did not log the sound of the card after a long think")
    session.processes.stop_all()
    skipped = [name for name, what in case.logged() if what != "started"]
    if skipped:
        fail("through OpenAL Soft's own device on a busy machine, skipped: %s" % skipped)
    print("device, busy, %s: every card's sound started, after a long think too" % kind)


# How late a click's sound may be heard: as late as the game starts a sound,
# and the null sink's own few milliseconds.
HEARD_WITHIN = fact("kLateSound") / 1000 + 0.03
# How early a sound may seem to come before its click: the recorder's clock,
# fitted to a sink that renders ahead and takes it back (PulseAudio's rewinds).
SEEMS_EARLY = 0.02


def big_buffer(session, program, date, kind):
    case = Case(session, program, date, kind, game_settings={"PULSE_LATENCY_MSEC": "1000"})
    wait_for(lambda: game_stream_present(case.env), 20, "the game's sound never reached the server")
    recorder = TimedRecorder(session, case.env)
    presser = Presser(case.env["DISPLAY"])
    (first, second), (pair, twin) = KNOWN_MISS, KNOWN_PAIR
    # A click at rest, one while the first still sounds, and a pair after the
    # turn-back, its twin while the first card's sound is still queued.
    presses = []
    for card, wait in ((first, 0.3), (second, 2.5), (pair, 0.3), (twin, 1.5)):
        presses.append(presser.click(*case.window.card(card)))
        time.sleep(wait)
    case.wait_logged(5, "the game did not log every sound")
    session.processes.stop_all()

    logged = sound_log(case.log)
    ups = [what for name, what, _ in logged if name == "Mpr_turnup"]
    oks = [what for name, what, _ in logged if name == "Mpr_ok"]
    # Only when a sound is heard is judged here, not whether it is whole: a
    # sound is known by its part from 10 ms in, which the recorder never misses.
    heard = heard_starts(recorder.all_samples(), os.path.join(case.folder, "date", "se"),
                         cut=0.01)
    print("logged %s; pair %s" % (ups, oks))
    if "started" not in ups:
        fail("with PULSE_LATENCY_MSEC=1000 the game started no sound at all")
    for kind_, onsets, whats, clicks in (("turn-up", heard.turn_ups, ups, presses),
                                         ("pair", heard.pairs, oks, presses[3:])):
        # Each sound heard belongs to the last click before it.
        moments = [recorder.moment(at) for at in onsets]
        print("%s sounds heard %s ms after the first click" % (kind_, ", ".join(
            "%.0f" % ((m - clicks[0]) * 1000) for m in moments)))
        owners = [max((i for i, p in enumerate(clicks) if p < m + SEEMS_EARLY), default=None)
                  for m in moments]
        for i, (pressed, what) in enumerate(zip(clicks, whats)):
            mine = [m - pressed for m, owner in zip(moments, owners) if owner == i]
            if what == "skipped" and mine:
                fail("click %d: its %s sound was logged skipped and heard %.0f ms after it" %
                     (i + 1, kind_, mine[0] * 1000))
            if what == "started" and (len(mine) != 1 or mine[0] > HEARD_WITHIN):
                fail("click %d: its %s sound was started and heard %s after it" %
                     (i + 1, kind_, ", ".join("%.0f ms" % (m * 1000) for m in mine) or "never"))
        if None in owners:
            fail("a %s sound was heard before any click" % kind_)
    print("big buffer, %s: every sound heard within %.0f ms of its click, or skipped and never "
          "heard" % (kind, HEARD_WITHIN * 1000))


# What the game plays through at rest, and the player's OpenAL Soft settings
# that have it do so.
IDLE_OUTPUTS = (("the game's own stream", None),
                ("OpenAL Soft's own device", "period_size = 1024\n"))


def idle(session, program, date, kind, through, settings):
    case = Case(session, program, date, kind, suspend_after=1, openal_settings=settings)
    wait_for(lambda: game_stream_present(case.env), 20, "the game's sound never reached the server")
    case.click(*KNOWN_MISS)
    case.wait_logged(2, "the game did not start the sounds")
    # The game's own stream rests corked; the library's device is closed.
    resting = game_stream_corked if not settings else lambda env: not game_stream_present(env)
    wait_for(lambda: resting(case.env) and sink_suspended(case.env), 30,
             "%s: the game's output did not rest, or the server's output did not suspend" % through)
    # A stream gone, as OpenAL Soft's device closes, is written down by the
    # session manager a moment later: that is the rest's doing, not idling.
    time.sleep(SETTLE)
    names = {case.game.pid: "game", **dict(zip(case.server.pids(), SERVER_PROGRAMS[kind]))}
    woken = wakeups.woken(list(names), WATCHED)
    print("idle, %s, %s, in %.0f s: %s" % (kind, through, WATCHED, ", ".join(
        "%s %d wake-ups %.2f ms" % (name, *woken[pid]) for pid, name in names.items())))
    busy = {names[pid]: w for pid, w in woken.items() if w[0] > 0}
    # The session manager acts for the game's stream only through PipeWire
    # itself: what WirePlumber did while PipeWire, its pulse server and the game
    # all slept was its own.
    if set(busy) == {"wireplumber"}:
        print("WirePlumber woke %d times on its own meanwhile" % busy["wireplumber"][0])
        busy = {}
    if busy:
        fail("%s: while the game waits for a player, these woke: %s" % (through, busy))
    if not sink_suspended(case.env):
        fail("%s: the server's output woke meanwhile" % through)
    # And the next card is heard: its sound starts.
    time.sleep(1.0)  # the miss's turn-back is long over
    case.click(KNOWN_PAIR[0])
    if case.wait_logged(3, "%s: the game did not log the card after the rest" % through)[-1] != \
            ("Mpr_turnup", "started"):
        fail("%s: after the rest the game logged %s" % (through, case.logged()))


def no_device(session, program, date, kind):
    env = private_env(session)
    session.start_display(env)
    # No server at the socket, and ALSA asked for a card no machine has: the
    # sound library goes through its drivers and finds no device.
    env["ALSA_CARD"] = "trinero-no-such-card"
    env.pop("ALSOFT_LOGLEVEL", None)
    folder = session.game_folder(date)
    for case, level in (("the game's own words only", None), ("the player asked the library", "2")):
        game_env_ = game_env(env, sound_log=False)
        game_env_.pop("ALSOFT_DRIVERS")
        if level:
            game_env_["ALSOFT_LOGLEVEL"] = level
        name = "stderr-%s" % bool(level)
        game = session.start_game(program, game_env_, folder, name=name)
        log = session.path(name + ".log")
        window = Window(env)

        def said():
            with open(log, errors="replace") as f:
                return SOUND_OFF in f.read()
        wait_for(said, 30, "%s: the game did not say that sound is off" % case)
        window.end()
        wait_for(lambda: game.poll() is not None, 20, "%s: 終了 did not end the game" % case)
        with open(log, errors="replace") as f:
            lines = f.read().splitlines()
        ours = [line for line in lines if line == SOUND_OFF]
        library = [line for line in lines if line.startswith("ALSA lib") or
                   line.startswith("AL lib")]
        if len(ours) != 1:
            fail("%s: the game said %d times that sound is off" % (case, len(ours)))
        if not level and lines != ours:
            fail("%s: standard error holds more than the game's line:\n%s" %
                 (case, "\n".join(lines)))
        if level and not library:
            fail("%s: ALSOFT_LOGLEVEL=%s was set, but the library said nothing" % (case, level))
        print("no device, %s: %d lines on standard error" % (case, len(lines)))


def main():
    cases = {"restart": restart, "late": late, "later": later, "fallback": fallback,
             "stall": stall, "big-buffer": big_buffer, "device-busy": device_busy,
             "no-device": no_device}
    case, kind = sys.argv[1], sys.argv[2]
    program, date = os.path.abspath(sys.argv[3]), os.path.abspath(sys.argv[4])
    need_tools(kind)
    if case == "frozen":
        for moment in ("while a sound plays", "while the output rests",
                       "before the output opens"):
            with harness.Session("trinero-sound-server-") as session:
                frozen(session, program, date, kind, moment)
        return
    if case == "idle":
        for through, settings in IDLE_OUTPUTS:
            with harness.Session("trinero-sound-server-") as session:
                idle(session, program, date, kind, through, settings)
        return
    with harness.Session("trinero-sound-server-") as session:
        cases[case](session, program, date, kind)


if __name__ == "__main__":
    main()
