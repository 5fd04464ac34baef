"""harness.py: the session every end-to-end test of the real program starts from.

A temporary folder of the test's own; every program started in it stopped by its
process id whatever happens (SIGTERM and SIGHUP included); the logs named told when
the test fails; a private X display, D-Bus session and accessibility bus; the game
in a folder holding a copy of date/, under a wall clock standing at the known
deal's second.

The helpers have a module each, and a test takes them from here or from there:
    waiting.py              checks, waits and failures
    tools.py                a skip with its reason when a tool is missing; a locale
                            the machine lacks, built in the test's folder
    facts.py                the C++ constants a test needs, as the facts program prints them
    accessibility_bus.py    the accessibility bus and its registry; dbus-send
    accessibility_client.py a screen reader's side of the bus (pyatspi)
    window.py               the game's window, driven with xdotool
    sound_servers.py        a sound server of the test's own (PulseAudio, PipeWire)
    recordings.py           what its null sink plays, recorded, timed block by block
    stalls.py               the moments a core of the machine ran nothing at all
    heard_sounds.py         the game's sounds found in a recording, and how whole
    game_sound.py           the game's environment for hearing, and its sound log
    xtest.py                a press of the mouse button whose moment is known
    wakeups.py              how often a program's threads woke
    orca_desktop.py         a desktop with speech-dispatcher and the real Orca
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import accessibility_bus
import facts
from facts import card_rect, fact, twin
from tools import SKIPPED, faketime_library, need_module, need_programs, skip
from waiting import START_TIMEOUT, Failure, GaveUp, check, fail, wait_for
from window import TITLE, Window

# What a test takes from here: the session and its parts, and the helpers'
# most used names.
__all__ = [
    "Session", "Processes", "Stopped", "stop_on_signals", "read_line_from", "start_display",
    "start_session_bus", "asan_env", "known_deal_env", "screen_reader_env", "english_env",
    "card_rect", "fact", "twin", "SKIPPED", "faketime_library", "need_module", "need_programs",
    "skip", "START_TIMEOUT", "Failure", "GaveUp", "check", "fail", "wait_for", "TITLE", "Window",
]
__all__ += facts.NAMED


def __getattr__(name):
    """The known deal and the geometry (facts.py: GEOMETRY, KNOWN_DEAL, KNOWN_PAIR,
    KNOWN_MISS, ...), asked of the facts program when a test first uses them."""
    if name in facts.NAMED:
        return getattr(facts, name)
    raise AttributeError(f"module 'harness' has no attribute {name!r}")


# ---- signals -------------------------------------------------------------------

class Stopped(Failure):
    """SIGTERM or SIGHUP: the test ends as a failure, stopping all it started."""


def _stopped(number, frame):
    raise Stopped(f"stopped by {signal.Signals(number).name}")


def stop_on_signals():
    """From here on SIGTERM and SIGHUP end the test through its clean-up."""
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, _stopped)


# ---- processes -----------------------------------------------------------------

class Processes:
    """Everything started here, stopped by process id, newest first, whatever happens.
    A program given a name writes its output to NAME.log in the folder `work`; one
    started `watched` must run until the test stops it."""

    def __init__(self, work=None):
        self.work = work
        self.started = []
        self.watched = []
        self.logs = []

    def start(self, args, name=None, watched=False, **kwargs):
        if name and self.work:
            log = open(os.path.join(self.work, name + ".log"), "wb")
            self.logs.append(log)
            kwargs.setdefault("stdout", log)
            kwargs.setdefault("stderr", subprocess.STDOUT)
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(args, **kwargs)
        self.started.append(process)
        if watched:
            self.watched.append((name or args[0], process))
        return process

    def check_running(self):
        for name, process in self.watched:
            if process.poll() is not None:
                fail(f"{name} ended with code {process.returncode}:\n" + self.tail(name + ".log"))

    def tail(self, log, lines=60):
        """The last lines of a file in the folder."""
        try:
            with open(os.path.join(self.work or "", log), errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

    def stop(self, process):
        """SIGTERM to one of them; killed if still there ten seconds later."""
        if process.poll() is None:
            process.terminate()
            _wait_or_kill(process)

    def stop_all(self):
        """SIGTERM to all, newest first; a program still there ten seconds later is
        killed. A second signal meanwhile must not cut the stopping short."""
        previous = {n: signal.signal(n, signal.SIG_IGN) for n in (signal.SIGTERM, signal.SIGHUP)}
        try:
            for process in reversed(self.started):
                if process.poll() is None:
                    process.send_signal(signal.SIGCONT)  # a server a test froze
                    process.send_signal(signal.SIGTERM)
            for process in reversed(self.started):
                _wait_or_kill(process)
            for log in self.logs:
                log.close()
            # All stopped: the next programs start a fresh list.
            self.started, self.watched, self.logs = [], [], []
        finally:
            for number, handler in previous.items():
                signal.signal(number, handler)


def _wait_or_kill(process):
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


# ---- servers -------------------------------------------------------------------

def read_line_from(processes, args, name, what, **kwargs):
    """Starts a server that writes one line to a file descriptor it is given once it
    takes connections (Xvfb's -displayfd, dbus-daemon's --print-address); `args`
    names the descriptor as {fd}. Returns the line."""
    read_end, write_end = os.pipe()
    processes.start([a.format(fd=write_end) for a in args], name=name, watched=True,
                    pass_fds=(write_end,), **kwargs)
    os.close(write_end)
    written = b""
    deadline = time.monotonic() + START_TIMEOUT
    try:
        while not written.endswith(b"\n"):
            processes.check_running()
            left = deadline - time.monotonic()
            if left <= 0:
                fail(f"{what} did not start:\n" + processes.tail(name + ".log"))
            if select.select([read_end], [], [], min(left, 1.0))[0]:
                data = os.read(read_end, 256)
                if not data:
                    fail(f"{what} closed its pipe:\n" + processes.tail(name + ".log"))
                written += data
    finally:
        os.close(read_end)
    return written.decode().strip()


def start_display(processes, env):
    """An Xvfb on a free number; sets DISPLAY in env and returns it."""
    number = read_line_from(processes, ["Xvfb", "-displayfd", "{fd}", "-screen", "0",
                                        "1024x768x24", "-nolisten", "tcp"], "xvfb", "Xvfb",
                            env=env)
    if not number.isdigit():
        fail(f"Xvfb wrote {number!r} for a display")
    env["DISPLAY"] = ":" + number
    return env["DISPLAY"]


def start_session_bus(processes, env):
    """A D-Bus session of the test's own; sets DBUS_SESSION_BUS_ADDRESS in env."""
    address = read_line_from(processes, ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                         "--print-address={fd}"], "session-bus",
                             "the D-Bus session", env=env)
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    return address


# ---- the game's environment ----------------------------------------------------

def asan_env(env):
    """A preloaded library comes before the sanitizer's runtime: allowed."""
    return dict(env, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")


def known_deal_env(env):
    """The game's environment at the known deal: the wall clock stands at its second,
    while the game's timers keep real time. File times stay true (NO_FAKE_STAT): a
    font cache written under the frozen clock would look stale to every later
    program, which would scan all fonts again."""
    return asan_env(dict(env, TZ="UTC", FAKETIME=facts.FAKETIME, FAKETIME_DONT_FAKE_MONOTONIC="1",
                         NO_FAKE_STAT="1", LD_PRELOAD=faketime_library()))


def screen_reader_env(env):
    """The game's environment for a screen reader: Qt's accessibility always on."""
    return dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")


def english_env(env):
    """The environment of an English desktop, whatever the test's own locale: the
    game then speaks English to a screen reader."""
    env = {k: v for k, v in env.items() if not k.startswith(("LC_", "LANG"))}
    return dict(env, LANG="C.UTF-8")


# ---- a test's session ----------------------------------------------------------

class Session:
    """A test's temporary folder and what it starts there: used as a `with` block,
    it stops every program by its id when the block ends, however it ends, and
    tells the files named in `told` (logs in the folder) when the test failed. A
    Failure ends the test with "FAIL: ..." and exit code 1."""

    def __init__(self, prefix, told=("game.log",)):
        self.prefix = prefix
        self.told = list(told)

    def __enter__(self):
        self.work = tempfile.mkdtemp(prefix=self.prefix)
        self.processes = Processes(self.work)
        stop_on_signals()
        return self

    def __exit__(self, kind, error, trace):
        failure = kind is not None and issubclass(kind, (Failure, subprocess.CalledProcessError))
        failed = kind is not None and not (kind is SystemExit and error.code in (0, None, SKIPPED))
        if failure:
            print(f"FAIL: {error}", file=sys.stderr)
            said = getattr(error, "stderr", None) or getattr(error, "output", None)
            if said:
                print(said.decode(errors="replace") if isinstance(said, bytes) else said,
                      file=sys.stderr)
        self.processes.stop_all()
        if failed:
            self.tell_logs()
        if failed and os.environ.get("TRINERO_KEEP_WORK"):
            print(f"kept {self.work}", file=sys.stderr)
        else:
            shutil.rmtree(self.work, ignore_errors=True)
        if failure:
            sys.exit(1)
        return False

    def tell_logs(self):
        for name in self.told:
            if os.path.exists(self.path(name)):
                print(f"--- {name}:\n" + self.processes.tail(name, 200), file=sys.stderr)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def runtime_env(self, env=None):
        """The environment with a runtime folder of the test's own, mode 0700."""
        env = dict(os.environ if env is None else env)
        runtime = self.path("runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        return env

    def read_line_from(self, args, name, what, **kwargs):
        return read_line_from(self.processes, args, name, what, **kwargs)

    def start_display(self, env):
        """An Xvfb on a free number; sets DISPLAY in env and returns it."""
        return start_display(self.processes, env)

    def start_session_bus(self, env):
        """A D-Bus session of the test's own; sets DBUS_SESSION_BUS_ADDRESS in env."""
        return start_session_bus(self.processes, env)

    def start_accessibility_bus(self, env):
        """The accessibility bus and its registry; returns the bus's address."""
        return accessibility_bus.start(self.processes, env)

    def game_folder(self, date=None):
        """A fresh folder for the game, holding a copy of `date` as date/ when given."""
        folder = self.path("game")
        os.makedirs(folder)
        if date:
            shutil.copytree(date, os.path.join(folder, "date"))
        return folder

    def start_game(self, command, env, folder, name="game", watched=False):
        """The game in `folder`, its output in NAME.log; `watched`, a wait fails as
        soon as it has ended."""
        if isinstance(command, str):
            command = [command]
        return self.processes.start(command, name=name, env=env, cwd=folder, watched=watched)

    def run_client(self, args, env, what):
        """A client of the test's own (a screen reader's, say), its output the test's;
        started here so that a signal stops it at once. Fails unless it ends with 0."""
        client = self.processes.start(["/usr/bin/python3", *args], env=env,
                                      stdout=None, stderr=None)
        if client.wait() != 0:
            fail(what)

    def expect_exit(self, game, what="終了", seconds=60):
        """The game ends by itself, as `what` ends it, with exit code 0."""
        wait_for(lambda: game.poll() is not None, seconds,
                 f"the program did not end after {what}")
        if game.returncode != 0:
            fail(f"exit code {game.returncode}")
