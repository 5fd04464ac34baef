#!/usr/bin/python3
"""start_up_test.py: what the real program does with its arguments and its display.

Each row runs the program with an argument vector and an environment and expects an
exit code and a line: --help and --version with no display at all, an argument the
game does not take, a display named but not there (X11 or Wayland), and Qt's own
options and offscreen platform, with which the game must start.

  start_up_test.py GAME VERSION

Each row runs in a folder of its own in the harness's session.
"""

import os
import re
import signal
import subprocess
import sys

import harness

RUNS = "runs"  # the game is still up when it has had time to fail; then it is stopped
STARTED = 10.0  # seconds a start that fails takes at most, with sanitizers on a loaded machine


def free_display():
    """An X display number nobody serves: no socket, no lock file."""
    for number in range(500, 1000):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(
            f"/tmp/.X{number}-lock"
        ):
            return f":{number}"
    raise SystemExit("no free display number")


def table(version, x_nowhere):
    """(what, arguments, environment, exit code, stream, expected line as a pattern)."""
    help_first = r"Usage: trinero \[options\]"
    usage = r" See 'trinero --help'\."
    no_x = r"trinero: no display could be opened for the game's window \(could not connect to "
    return [
        ("--help", ["--help"], {}, 0, "stdout", help_first),
        ("--help says the texts are Japanese", ["--help"], {}, 0, "stdout",
         r"The game's texts are in Japanese"),
        ("--help names the sound log", ["--help"], {}, 0, "stdout", r"  TRINERO_SOUND_LOG=1 "),
        ("--help names the sound library's drivers", ["--help"], {}, 0, "stdout",
         r"  ALSOFT_DRIVERS=alsa  +Play through OpenAL Soft's own drivers"),
        ("--help names the sound server's buffer", ["--help"], {}, 0, "stdout",
         r"  PULSE_LATENCY_MSEC=30  +The sound server's buffer"),
        ("--help says what the game queues on the sound server", ["--help"], {}, 0, "stdout",
         rf" +stream \({harness.fact('kQueued')} ms otherwise\)"),
        ("--help names the screen reader switch", ["--help"], {}, 0, "stdout",
         r"  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "),
        ("-h", ["-h"], {}, 0, "stdout", help_first),
        ("--help-all lists Qt's options", ["--help-all"], {}, 0, "stdout", r"  -platform "),
        ("--version", ["--version"], {}, 0, "stdout", rf"trinero {re.escape(version)}"),
        ("-v", ["-v"], {}, 0, "stdout", rf"trinero {re.escape(version)}"),
        ("--version even with a display named", ["--version"], {"DISPLAY": x_nowhere}, 0,
         "stdout", rf"trinero {re.escape(version)}"),
        ("an unknown option", ["--bogus"], {}, 2, "stderr",
         r"trinero: Unknown option 'bogus'\." + usage),
        ("an unknown short option", ["-x"], {}, 2, "stderr",
         r"trinero: Unknown option 'x'\." + usage),
        ("a file name", ["cards.txt"], {}, 2, "stderr",
         r"trinero: unexpected argument 'cards\.txt'\." + usage),
        ("Qt's option without its value", ["-platform"], {}, 2, "stderr",
         r"trinero: Missing value after '-platform'\." + usage),
        ("an X display that is not there", [], {"DISPLAY": x_nowhere}, 1, "stderr",
         no_x + rf"DISPLAY={x_nowhere}\)"),
        ("an X display named by -display", ["-display", x_nowhere], {}, 1, "stderr",
         no_x + rf"-display {x_nowhere}\)"),
        ("a Wayland display that is not there", [], {"WAYLAND_DISPLAY": "trinero-nowhere"}, 1,
         "stderr", no_x + r"WAYLAND_DISPLAY=trinero-nowhere\)"),
        ("neither display there", [], {"DISPLAY": x_nowhere, "WAYLAND_DISPLAY": "trinero-nowhere"},
         1, "stderr", no_x + rf"WAYLAND_DISPLAY=trinero-nowhere nor to DISPLAY={x_nowhere}\)"),
        ("the X11 platform chosen, no display named", [], {"QT_QPA_PLATFORM": "xcb"}, 1, "stderr",
         r"trinero: no display to open the game's window on \(DISPLAY is not set\)"),
        ("the X11 platform chosen, only a Wayland display named", [],
         {"QT_QPA_PLATFORM": "xcb", "WAYLAND_DISPLAY": "trinero-nowhere"}, 1, "stderr",
         r"trinero: no display to open the game's window on \(DISPLAY is not set\)"),
        ("the Wayland platform chosen, no display named", [], {"QT_QPA_PLATFORM": "wayland"}, 1,
         "stderr", no_x + r"wayland-0, as WAYLAND_DISPLAY is not set\)"),
        ("Qt's -platform option joined to its value", ["-platform=offscreen"], {}, 2, "stderr",
         r"trinero: '-platform=offscreen': Qt takes the value as the next word, "
         r"'-platform offscreen'\." + usage),
        ("Qt's -display option joined to its value", ["--display=:0"], {}, 2, "stderr",
         r"trinero: '--display=:0': Qt takes the value as the next word, "
         r"'--display :0'\." + usage),
        ("the offscreen platform with a display not there", [],
         {"DISPLAY": x_nowhere, "QT_QPA_PLATFORM": "offscreen"}, RUNS, None, None),
        ("Qt's -platform option", ["-platform", "offscreen", "-reverse", "-style=fusion"], {}, RUNS,
         None, None),
    ]


def run(session, row, game, arguments, environment):
    """The game run with `arguments` in a fresh folder: (exit code or RUNS, out, err)."""
    env = {k: v for k, v in session.runtime_env().items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                        "XDG_SESSION_TYPE")}
    env.update({"ALSOFT_DRIVERS": "null"}, **environment)
    folder = session.path(f"row-{row}")
    os.makedirs(folder)
    process = session.processes.start([game, *arguments], cwd=folder, env=env, text=True,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        out, err = process.communicate(timeout=STARTED)
        return process.returncode, out, err
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGTERM)
        out, err = process.communicate(timeout=60)
        return RUNS, out, err


def main():
    game, version = os.path.abspath(sys.argv[1]), sys.argv[2]
    failures = []
    with harness.Session("trinero-start-up-", told=()) as session:
        rows = table(version, free_display())
        for row, (what, arguments, environment, code, stream, pattern) in enumerate(rows):
            got, out, err = run(session, row, game, arguments, environment)
            problems = []
            if got != code:
                problems.append(f"exit {got}, expected {code}")
            if stream:
                lines = (out if stream == "stdout" else err).splitlines()
                other = err if stream == "stdout" else out
                if stream == "stderr" and (len(lines) != 1 or not re.fullmatch(pattern, lines[0])):
                    problems.append(f"stderr is not the one line {pattern!r}")
                if stream == "stdout" and not any(re.match(pattern, line) for line in lines):
                    problems.append(f"stdout has no line {pattern!r}")
                if other.strip():
                    problems.append(f"also printed {other.strip()!r}")
            elif "trinero:" in err:
                problems.append(f"said {err.strip()!r}")
            shown = " ".join(arguments) or "(no arguments)"
            print(f"{'FAIL' if problems else 'ok  '} {what}: {shown} -> {got}")
            if problems:
                failures.append(f"{what}: " + "; ".join(problems) + f"\n  stdout: {out!r}\n"
                                f"  stderr: {err!r}")
        for failure in failures:
            print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
