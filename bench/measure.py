#!/usr/bin/env python3
"""Runs the game's benchmarks side by side and prints one table.

    measure.py BUILD_DIR    (run by bench/run.sh, with DISPLAY set to an Xvfb)

Start-up and memory are ratios against the floor program, measured in
alternating runs so that a noisy shared machine hurts both alike. Idle CPU is
measured with no sound device, and again beside each sound server (PulseAudio,
PipeWire) once the game's sounds have ended, for the game and the server both.
The click's sound is measured from outside beside a minimal OpenAL Soft program
(click_to_ear.py), awake and rested, through each sound server.
"""
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import click_to_ear  # noqa: E402  beside this file
import harness  # noqa: E402  the end-to-end tests' session and window
import sound_servers  # noqa: E402  the sound servers of the hearing test
import wakeups  # noqa: E402  a program's threads, woken and busy
RUNS = 11
CLICKS = 24  # of each program, in each state, through each server
NAMES = {"pulseaudio": "PulseAudio", "pipewire": "PipeWire"}
# Median and worst from the press to the sound at the server's output, in ms;
# PipeWire runs its graph in whole quanta, and is held to the minimal program
# on the same stack as well.
EAR_BUDGETS = {"pulseaudio": (15, 25, "<= 15 / 25 ms"),
               "pipewire": (20, 30, "<= 20 / 30 ms, <= 1.1 x")}


def first_map(probe, program):
    """Milliseconds from starting the program until the X server maps its window, and its peak
    resident memory then in KiB, both seen from outside by the probe."""
    out = subprocess.run([probe, program], cwd=ROOT, capture_output=True, text=True, timeout=60)
    fields = out.stdout.split()
    if out.returncode != 0 or len(fields) != 4:
        raise RuntimeError("%s: no window mapped:\n%s" % (program, out.stderr))
    return float(fields[1]), int(fields[3])


def cpu_ms(pids, seconds):
    """CPU time each process spends in `seconds`, in ms, thread by thread: a
    thread that ends meanwhile takes its time with it, one that starts counts
    from nothing."""
    return [ms for _, ms in (wakeups.woken(pids, seconds)[pid] for pid in pids)]


def idle_cost(program, seconds=10.0):
    """The game waiting on a person's turn with no sound device at all: no
    sound server, and ALSA asked for a card no machine has."""
    with harness.Session("trinero-bench-idle-", told=()) as session:
        env = dict(sound_servers.private_env(session), ALSA_CARD="trinero-no-such-card")
        game = session.processes.start([program], cwd=ROOT, env=env)
        time.sleep(3.0)  # start-up and the sound backend settle first
        return cpu_ms([game.pid], seconds)[0]


def idle_cost_with_server(program, server, seconds=10.0):
    """The game and a sound server of its own, once the game's sounds have ended
    and the server's sink has suspended: (game ms, server ms, sink suspended)."""
    with harness.Session("trinero-bench-idle-", told=()) as session:
        env = sound_servers.private_env(session)
        session.start_display(env)
        sound = sound_servers.SoundServer(session, env, server, suspend_after=1)
        sound.start()
        game = session.processes.start([program], cwd=ROOT, env=dict(env, ALSOFT_DRIVERS="pulse"))
        window = harness.Window(env)
        time.sleep(2.0)  # the audio output opens after the first frame
        window.xdotool(*(window.click(0) + ["sleep", 0.5] + window.click(1)))
        deadline = time.monotonic() + 20
        while not sound_servers.sink_suspended(env) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.5)
        costs = cpu_ms([game.pid] + sound.pids(), seconds)
        return costs[0], sum(costs[1:]), sound_servers.sink_suspended(env)


def main():
    build = os.path.abspath(sys.argv[1])
    game = os.path.join(build, "ui", "trinero")
    floor = os.path.join(build, "bench", "trinero_floor")
    probe = os.path.join(build, "bench", "first_map")

    game_ms, floor_ms, game_kb, floor_kb = [], [], [], []
    first_map(probe, game), first_map(probe, floor)  # warm the file cache for both
    for _ in range(RUNS):
        ms, kb = first_map(probe, floor)
        floor_ms.append(ms)
        floor_kb.append(kb)
        ms, kb = first_map(probe, game)
        game_ms.append(ms)
        game_kb.append(kb)
    g_ms, f_ms = statistics.median(game_ms), statistics.median(floor_ms)
    g_kb, f_kb = statistics.median(game_kb), statistics.median(floor_kb)

    idle_ms = idle_cost(game)
    idle = {server: idle_cost_with_server(game, server) for server in sound_servers.SERVERS}
    # Through each server, awake and rested: {(server, state): (found, missed)}.
    minimal = os.path.join(build, "bench", "minimal_sound")
    date = os.path.join(ROOT, "date")
    ears = {(server, state): click_to_ear.measure(game, minimal, date, server, state, CLICKS)
            for server in sound_servers.SERVERS for state in ("awake", "rested")}

    rhythm = subprocess.run([os.path.join(build, "bench", "rhythm")], cwd=ROOT, capture_output=True,
                            text=True, timeout=120).stdout.split()
    r = dict(zip(rhythm[0::2], rhythm[1::2]))
    rules = subprocess.run([os.path.join(build, "bench", "rules_speed")], capture_output=True, text=True,
                           timeout=600).stdout.split()
    s = dict(zip(rules[0::2], rules[1::2]))

    rows = [
        ("start-up to first map of the window (median of %d)" % RUNS, "%.1f ms" % g_ms, "%.1f ms" % f_ms,
         "%.2f x" % (g_ms / f_ms), "<= 1.10 x"),
        ("peak resident memory after start-up", "%.1f MiB" % (g_kb / 1024), "%.1f MiB" % (f_kb / 1024),
         "%.2f x" % (g_kb / f_kb), "<= 1.10 x"),
        ("CPU while waiting 10 s on a person's turn", "%.2f ms" % idle_ms, "", "", "<= 10 ms"),
    ]
    for server in sound_servers.SERVERS:
        served_ms, server_ms, suspended = idle[server]
        rows += [
            ("  the same after sounds, beside %s" % NAMES[server], "%.2f ms" % served_ms, "", "",
             "<= 10 ms"),
            ("    the sound server meanwhile", "%.2f ms" % server_ms, "", "", "<= 10 ms"),
            ("    the server's output suspended", "yes" if suspended else "no", "", "", "yes"),
        ]
    for (server, state), (found, missed) in ears.items():
        g_median, g_worst = click_to_ear.summary(found["game"])
        m_median, m_worst = click_to_ear.summary(found["minimal"])
        rows.append((
            "click to ear, %s, %s: median / worst (%d + %d clicks)" % (
                NAMES[server], state, len(found["game"]), len(found["minimal"])),
            "%.1f / %.1f ms" % (g_median, g_worst), "%.1f / %.1f ms" % (m_median, m_worst),
            "%.2f / %.2f x" % (g_median / m_median, g_worst / m_worst), EAR_BUDGETS[server][2]))
    rows += [
        ("computer turn at HARD: cards / intervals", "%s / %s" % (r.get("rhythm-cards"), r.get("intervals")),
         "", "", ">= 8 cards"),
        ("  deviation from 1000 ms: median / worst",
         "%s / %s ms" % (r.get("median-deviation-ms"), r.get("worst-deviation-ms")), "", "", "<= 5 ms"),
        ("rules alone: games per second (HARD vs random 1P)", s.get("rules-games-per-second"), "", "", ""),
    ]
    widths = [max(len(str(row[i])) for row in rows + [("measure", "game", "floor", "ratio", "budget")])
              for i in range(5)]
    def line(cells):
        return "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(("measure", "game", "floor", "ratio", "budget")))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))

    over = []
    if g_ms / f_ms > 1.10:
        over.append("start-up")
    if g_kb / f_kb > 1.10:
        over.append("memory")
    if idle_ms > 10 or any(idle[server][0] > 10 for server in idle):
        over.append("idle CPU")
    if any(idle[server][1] > 10 or not idle[server][2] for server in idle):
        over.append("sound server at idle")
    for (server, state), (found, missed) in ears.items():
        median, worst, _ = EAR_BUDGETS[server]
        g_median, g_worst = click_to_ear.summary(found["game"])
        m_median, m_worst = click_to_ear.summary(found["minimal"])
        late = not g_median <= median or not g_worst <= worst
        behind = server == "pipewire" and (g_median > 1.1 * m_median or g_worst > 1.1 * m_worst)
        if late or behind or missed:
            over.append("click to ear, %s, %s%s" % (
                NAMES[server], state, " (%d sounds not found)" % len(missed) if missed else ""))
    if int(r.get("rhythm-cards", 0)) < 8 or float(r.get("worst-deviation-ms", 1e9)) > 5:
        over.append("rhythm")
    if over:
        print("over budget: " + ", ".join(over), file=sys.stderr)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
