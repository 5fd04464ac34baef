#!/usr/bin/python3
"""The real game beside a sound server that misbehaves, or none at all:

    sound_server_test.py restart PROGRAM DATE_FOLDER
        The private PulseAudio server is killed mid-game and started again: a
        card turned up meanwhile is logged as skipped, never as started, and
        once the game has found the new server every sound is heard again.
    sound_server_test.py frozen PROGRAM DATE_FOLDER
        The server is frozen (SIGSTOP) while a sound plays, and again while the
        game's device rests: 終了 still ends the program at once, exit code 0.
    sound_server_test.py no-device PROGRAM DATE_FOLDER
        No sound server and no ALSA card: the game plays silently and its
        standard error holds its one line that sound is off, and no line of the
        sound libraries', unless the player asked for them with ALSOFT_LOGLEVEL.

Everything it starts runs in a temporary folder and is stopped by its id.
"""
import os
import shutil
import signal
import sys
import tempfile
import time

import harness
import sound_harness
from harness import KNOWN_MISS, KNOWN_PAIR, Processes, Window, fail, start_display, wait_for
from sound_harness import (game_env, game_stream_corked, heard_starts, pactl, private_env, record,
                           sound_log, start_sound_server, stop_sound_server)

# The game must be gone this long after 終了 whatever the sound server does: it
# lets go of the device after half a second, while a game waiting for a frozen
# server would take half a minute. The margin is for a busy machine.
CLOSE_BOUND = 10.0
SOUND_OFF = "trinero: sound is off: no sound device could be opened"


def start_game(procs, program, date, work, env, log_name="game.log"):
    folder = os.path.join(work, "game")
    if not os.path.isdir(folder):
        os.makedirs(folder)
        shutil.copytree(date, os.path.join(folder, "date"))
    log = os.path.join(work, log_name)
    with open(log, "w") as err:
        game = procs.start([program], cwd=folder, env=env, stderr=err)
    return game, log


def game_stream_present(env):
    return "Sink Input #" in (pactl(env, "list", "sink-inputs") or "")


def start_beside_server(procs, program, date, work):
    """A display, a sound server and the game, once its sound has reached the server:
    (environment, server, game, its log, its window)."""
    env = private_env(work)
    start_display(procs, env)
    server = start_sound_server(procs, env)
    game, log = start_game(procs, program, date, work, game_env(env))
    window = Window(env)
    wait_for(lambda: game_stream_present(env), 20, "the game's sound never reached the server")
    return env, server, game, log, window


def restart(program, date, work, procs):
    env, server, game, log, window = start_beside_server(procs, program, date, work)

    stop_sound_server(server, env)
    # The sound library's own thread notices the closed connection when it next
    # runs, which nothing outside the game can see: a generous moment for it on a
    # busy machine. Then a card is turned up while no server is there: it cannot
    # be heard.
    time.sleep(3.0)
    window.xdotool(*window.click(KNOWN_PAIR[0]))
    wait_for(lambda: len(sound_log(log)) == 1, 20, "the game did not log the card's sound")
    name, what, _ = sound_log(log)[0]
    if (name, what) != ("Mpr_turnup", "skipped"):
        fail("with no sound server the game logged: sound %s %s" % (name, what))

    start_sound_server(procs, env)
    wait_for(lambda: game_stream_present(env), 30,
             "the game did not open its sound device again on the new server")
    recording = os.path.join(work, "recording.raw")
    record(procs, env, recording)
    # Its twin: a pair; then a miss.
    window.xdotool(*(window.click(KNOWN_PAIR[1]) + ["sleep", 0.6] + window.click(KNOWN_MISS[0]) +
                     ["sleep", 0.6] + window.click(KNOWN_MISS[1])))
    wait_for(lambda: len(sound_log(log)) == 5, 20, "the game did not log every sound")
    time.sleep(1.0)
    if game.poll() is not None:
        fail("the game ended")
    procs.stop_all()

    after = [(name, what) for name, what, _ in sound_log(log)[1:]]
    expected = [("Mpr_turnup", "started"), ("Mpr_ok", "started"), ("Mpr_turnup", "started"),
                ("Mpr_turnup", "started")]
    if sorted(after) != sorted(expected):
        fail("after the server came back the game logged %s" % after)
    sounds = os.path.join(work, "game", "date", "se")
    heard = heard_starts(recording, sounds)
    up_at, ok_at = heard.turn_ups, heard.pairs
    if len(up_at) != 3 or len(ok_at) != 1:
        fail("after the server came back %d turn-up and %d pair sounds were heard, not 3 and 1" %
             (len(up_at), len(ok_at)))
    print("restart: the sound while the server was away was skipped; after it came back "
          "3 turn-up sounds and 1 pair sound, all heard")


def frozen(program, date, work, procs):
    # While a sound plays: the device is busy when the server stops. While the
    # device rests: a card turned up then must not hold the game either.
    for case in ("while a sound plays", "while the device rests"):
        case_work = os.path.join(work, case.replace(" ", "-"))
        os.makedirs(case_work)
        env, server, game, log, window = start_beside_server(procs, program, date, case_work)
        if case == "while a sound plays":
            window.xdotool(*window.click(KNOWN_PAIR[0]))
            wait_for(lambda: len(sound_log(log)) == 1, 20, "the game did not start the sound")
            os.kill(server.pid, signal.SIGSTOP)
        else:
            wait_for(lambda: game_stream_corked(env), 20, "the game's sound device did not rest")
            os.kill(server.pid, signal.SIGSTOP)
            window.xdotool(*window.click(KNOWN_PAIR[0]))
            time.sleep(0.5)
        window.end()
        asked = time.monotonic()
        while game.poll() is None and time.monotonic() - asked < CLOSE_BOUND:
            time.sleep(0.05)
        if game.poll() is None:
            fail("%s: the game was still there %.0f s after 終了 with the sound server frozen" %
                 (case, CLOSE_BOUND))
        if game.returncode != 0:
            fail("%s: the game ended with exit code %d" % (case, game.returncode))
        os.kill(server.pid, signal.SIGCONT)
        print("frozen server, %s: 終了 ended the game in %.2f s" % (case,
                                                                 time.monotonic() - asked))
        procs.stop_all()
        procs.started.clear()


def no_device(program, date, work, procs):
    env = private_env(work)
    start_display(procs, env)
    # No server at the socket, and ALSA asked for a card no machine has: the
    # sound library goes through its drivers and finds no device.
    env["ALSA_CARD"] = "trinero-no-such-card"
    env.pop("ALSOFT_DRIVERS", None)
    env.pop("ALSOFT_LOGLEVEL", None)
    for case, level in (("the game's own words only", None), ("the player asked the library", "2")):
        game_env_ = game_env(env, sound_log=False)
        game_env_.pop("ALSOFT_DRIVERS")
        if level:
            game_env_["ALSOFT_LOGLEVEL"] = level
        game, log = start_game(procs, program, date, work, game_env_, "stderr-%s.log" % bool(level))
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
    cases = {"restart": restart, "frozen": frozen, "no-device": no_device}
    case, program, date = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    sound_harness.need_tools()
    harness.stop_on_signals()
    work = tempfile.mkdtemp(prefix="trinero-sound-server-")
    procs = Processes()
    try:
        cases[case](program, date, work, procs)
    finally:
        procs.stop_all()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
