"""click_to_ear.py: from the press of the mouse button to the turn-up sound at the
sound server's output, measured from outside the game, beside a minimal OpenAL
Soft program on the same stack (bench/minimal_sound.cpp).

A sound server of the benchmark's own (the PulseAudio daemon, or PipeWire with its
pulse server and WirePlumber) plays into a null sink whose output is recorded in
blocks of a few milliseconds, each block's arrival noted on the monotonic clock;
the press is sent through XTest and its moment noted as it is handed to the X
server; the sound's start is found in the recording by a matched filter with the
game's own turn-up sound. The game's card and the minimal program's button are
clicked in turn, every click a fresh press, awake (the game's last sound a moment
ago) or rested (well past the game's quiet time, its output corked).
"""
import os
import statistics
import subprocess
import time

import harness
from game_sound import game_env
from heard_sounds import onsets, template
from recordings import TimedRecorder
from sound_servers import RATE, SoundServer, pactl, private_env
from xtest import Presser

# Gaps between the clicks, in seconds: the game's two cards of a miss, then the
# next miss after the turn-back; the minimal program's click between the game's.
AWAKE = dict(first=0.6, turn_back=1.15)
RESTED = dict(first=3.2, turn_back=3.2)
# The minimal program's buffer: what the game keeps queued, asked of libpulse.
MINIMAL_LATENCY_MS = str(harness.fact("kQueued"))
# The recorder's blocks: short, so that each sample's moment is close to when it
# came (see TimedRecorder).
BLOCK_MS = 2


def _minimal_window(env):
    found = harness.wait_for(
        lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "minimal sound"],
                               env=env, capture_output=True, text=True).stdout.split(),
        30, "the minimal program's window did not show")
    geometry = dict(line.split("=") for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", found[0]], env=env, capture_output=True,
        text=True).stdout.split())
    return int(geometry["X"]) + 100, int(geometry["Y"]) + 100


def measure(game, minimal, date, server, state, clicks=24):
    """Milliseconds from press to sound for `clicks` clicks of each program:
    {"game": [...], "minimal": [...]}, and the clicks whose sound was not found."""
    gaps = AWAKE if state == "awake" else RESTED
    with harness.Session("trinero-bench-ear-", told=()) as session:
        env = private_env(session)
        session.start_display(env)
        SoundServer(session, env, server).start()
        recorder = TimedRecorder(session, env, block_ms=BLOCK_MS)
        folder = session.game_folder(date)
        session.start_game(game, game_env(env, sound_log=False), folder)
        window = harness.Window(env)
        session.processes.start(
            [minimal, "-geometry", "200x200+700+100", os.path.join(date, "se", "turn_up.wav")],
            name="minimal", env=dict(env, ALSOFT_DRIVERS="pulse",
                                     PULSE_LATENCY_MSEC=MINIMAL_LATENCY_MS))
        button = _minimal_window(env)
        presser = Presser(env["DISPLAY"])
        # Both programs' streams on the server: the game's opens after its
        # first frame.
        harness.wait_for(lambda: (pactl(env, "list", "short", "sink-inputs") or "").count("\n") >= 3,
                         30, "the programs' sound never reached the server")
        first, second = harness.KNOWN_MISS
        presses = []
        for _ in range(clicks // 2):
            for card, gap in ((first, gaps["first"]), (second, gaps["turn_back"])):
                presses.append(("game", presser.click(*window.card(card))))
                time.sleep(gap / 2)
                presses.append(("minimal", presser.click(*button)))
                time.sleep(gap / 2)
        time.sleep(0.5)
        samples = recorder.samples().astype(float)
        head = template(os.path.join(date, "se", "turn_up.wav"))[: int(0.03 * RATE)]
        found = {"game": [], "minimal": []}
        missed = []
        for who, pressed in presses:
            at = recorder.sample_at(pressed)
            lo = max(0, at - int(0.01 * RATE))
            starts = onsets(samples[lo:at + int(0.3 * RATE)], head, 0.75, len(head))
            if not starts:
                missed.append(who)
                continue
            found[who].append((recorder.moment_of(lo + starts[0], pressed) - pressed) * 1000)
        return found, missed


def summary(values):
    return (statistics.median(values), max(values)) if values else (float("nan"), float("nan"))
