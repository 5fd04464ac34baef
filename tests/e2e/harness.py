"""harness.py: what every end-to-end test of the real program shares.

A temporary folder of the test's own, every program started in it stopped by its
process id whatever happens (SIGTERM and SIGHUP included), and the logs named told
when the test fails; a private X display, D-Bus session and accessibility bus; the
game in a folder holding a copy of date/, under a wall clock standing at the known
deal's second; the known deal and the table's geometry, read from the C++ headers
that state them; and a skip, exit code 77 with its reason, when a tool the test
needs is not installed.
"""
import glob
import importlib.util
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SKIPPED = 77  # ctest's SKIP_RETURN_CODE for every end-to-end test
TITLE = "トリネロ！神経衰弱"
START_TIMEOUT = 60.0  # seconds for a server to come up on a loaded machine


# ---- facts read from the C++ headers -------------------------------------------

_CONSTANT = re.compile(
    r"^\s*inline constexpr [\w:<>, ]+?\b(k\w+)\s*(?:\[\w*\])?\s*=?\s*(\{[^}]*\}|-?\d+)\s*;",
    re.M)


def header_constants(*paths):
    """Every `inline constexpr ... kName = N;` and `kName = {a, b, ...};` of the
    headers, relative to the source tree: name -> int or list of ints."""
    found = {}
    for path in paths:
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            text = f.read()
        for name, value in _CONSTANT.findall(text):
            if value.startswith("{"):
                found[name] = [int(v) for v in value.strip("{}").split(",") if v.strip()]
            else:
                found[name] = int(value)
    return found


_KNOWN = header_constants("tests/support/known_deal.h")
KNOWN_DEAL_SECONDS = _KNOWN["kKnownDealSeconds"]
KNOWN_DEAL = _KNOWN["kKnownDeal"]  # the picture at each position
# The wall clock of the known deal, as faketime takes it.
FAKETIME = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(KNOWN_DEAL_SECONDS))

GEOMETRY = header_constants("ui/table_geometry.h", "formats/bitmap_file.h",
                            "game/table_constants.h")


def card_rect(p):
    """Card p's place in the client area: (left, top, width, height)."""
    g = GEOMETRY
    return (g["kTableLeft"] + g["kColumnStep"] * (p % g["kColumns"]),
            g["kTableTop"] + g["kRowStep"] * (p // g["kColumns"]),
            g["kPictureWidth"], g["kPictureHeight"])


def twin(p):
    """The other card of card p's picture on the known deal."""
    return next(q for q, k in enumerate(KNOWN_DEAL) if k == KNOWN_DEAL[p] and q != p)


# On the known deal: a pair, a card and its twin, and a miss, two cards of
# different pictures, both away from the pair.
KNOWN_PAIR = (7, twin(7))
KNOWN_MISS = next((a, b) for a in range(len(KNOWN_DEAL)) for b in range(a + 1, len(KNOWN_DEAL))
                  if KNOWN_DEAL[a] != KNOWN_DEAL[b] and not {a, b} & set(KNOWN_PAIR))


# ---- skipping, failing, waiting ------------------------------------------------

def skip(reason):
    """Skips the test for want of a tool, or fails it where every tool must be
    there (TRINERO_NO_SKIP=1, as the test command sets)."""
    if os.environ.get("TRINERO_NO_SKIP") == "1":
        fail(f"needs {reason}, and TRINERO_NO_SKIP=1 allows no skip")
    print(f"SKIP: needs {reason}")
    sys.exit(SKIPPED)


def need_programs(*names):
    """Skips unless every program is on PATH (or given by its full path)."""
    for name in names:
        if not (os.access(name, os.X_OK) if os.path.isabs(name) else shutil.which(name)):
            skip(name)


def need_module(name, package):
    """Skips unless Python can import the module (looked for, not imported)."""
    if importlib.util.find_spec(name) is None:
        skip(f"{package} (the Python module {name})")


def faketime_library():
    """libfaketime's library, or a skip."""
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1"))
    if not found:
        skip("faketime's library (libfaketime)")
    return found[0]


def locale_folder(work, locale_name):
    """A folder holding the locale, built here when the machine lacks it."""
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    wanted = locale_name.lower().replace("utf-8", "utf8")
    if any(name.lower() == wanted for name in have):
        return None
    folder = os.path.join(work, "locale")
    os.makedirs(folder, exist_ok=True)
    language, charset = locale_name.split(".")
    subprocess.run(["localedef", "-i", language, "-f", charset.upper(),
                    os.path.join(folder, locale_name)], check=True, capture_output=True)
    return folder


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(condition, seconds, what, processes=None):
    """Waits until condition() is true and returns it; fails after `seconds`, or as
    soon as a watched program of `processes` has ended."""
    deadline = time.monotonic() + seconds
    while True:
        found = condition()
        if found:
            return found
        if processes:
            processes.check_running()
        if time.monotonic() >= deadline:
            fail(what)
        time.sleep(0.05)


class Stopped(Exception):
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
        """The last lines of a log in the folder."""
        try:
            with open(os.path.join(self.work or "", log), errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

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
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            for log in self.logs:
                log.close()
            # All stopped: the next programs start a fresh list.
            self.started, self.watched, self.logs = [], [], []
        finally:
            for number, handler in previous.items():
                signal.signal(number, handler)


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


def start_accessibility_bus(processes, env):
    """The accessibility bus beside the session bus, and its registry on it; the
    bus's socket goes to env's runtime folder. Returns the bus's address."""

    def send(*args, bus="--session"):
        out = subprocess.run(["dbus-send", bus, "--print-reply=literal", *args], env=env,
                             capture_output=True, text=True, timeout=30)
        return out.stdout.strip() if out.returncode == 0 else None

    processes.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"],
                    name="launcher", watched=True, env=env)

    def address():
        # Asked before the launcher has its name, the session bus would start another.
        if "true" not in (send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.NameHasOwner",
                               "string:org.a11y.Bus") or ""):
            return None
        found = send("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        return found.replace(" ", "") if found else None

    bus = wait_for(address, START_TIMEOUT, "the accessibility bus did not start", processes)
    processes.start(["/usr/libexec/at-spi2-registryd"], name="registry", watched=True,
                    env=dict(env, AT_SPI_BUS_ADDRESS=bus))
    wait_for(lambda: "true" in (send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus.NameHasOwner",
                                     "string:org.a11y.atspi.Registry", bus="--bus=" + bus)
                                or ""),
             START_TIMEOUT, "the registry did not start", processes)
    return bus


# ---- a test's session ----------------------------------------------------------

class Session:
    """A test's temporary folder and what it starts there: used as a `with` block,
    it stops every program by its id when the block ends, however it ends, and
    tells the logs named in `told` when the test failed."""

    def __init__(self, prefix, told=("game",)):
        self.prefix = prefix
        self.told = list(told)

    def __enter__(self):
        self.work = tempfile.mkdtemp(prefix=self.prefix)
        self.processes = Processes(self.work)
        stop_on_signals()
        return self

    def __exit__(self, kind, error, trace):
        failed = kind is not None and not (kind is SystemExit and error.code in (0, None, SKIPPED))
        if kind is Stopped:
            print(f"FAIL: {error}", file=sys.stderr)
        self.processes.stop_all()
        if failed:
            self.tell_logs()
        if failed and os.environ.get("TRINERO_KEEP_WORK"):
            print(f"kept {self.work}", file=sys.stderr)
        else:
            shutil.rmtree(self.work, ignore_errors=True)
        if kind is Stopped:
            sys.exit(1)
        return False

    def tell_logs(self):
        for name in self.told:
            path = os.path.join(self.work, name + ".log")
            if os.path.exists(path):
                print(f"--- {name}:\n" + self.processes.tail(name + ".log", 200), file=sys.stderr)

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
        return start_accessibility_bus(self.processes, env)

    def game_folder(self, date=None):
        """A fresh folder for the game, holding a copy of `date` as date/ when given."""
        folder = self.path("game")
        os.makedirs(folder)
        if date:
            shutil.copytree(date, os.path.join(folder, "date"))
        return folder

    def start_game(self, command, env, folder, name="game"):
        """The game in `folder`, its output in NAME.log."""
        if isinstance(command, str):
            command = [command]
        return self.processes.start(command, name=name, env=env, cwd=folder)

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


def asan_env(env):
    """A preloaded library comes before the sanitizer's runtime: allowed."""
    return dict(env, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")


def known_deal_env(env):
    """The game's environment at the known deal: the wall clock stands at its second,
    while the game's timers keep real time. File times stay true (NO_FAKE_STAT): a
    font cache written under the frozen clock would look stale to every later
    program, which would scan all fonts again."""
    return asan_env(dict(env, TZ="UTC", FAKETIME=FAKETIME, FAKETIME_DONT_FAKE_MONOTONIC="1",
                         NO_FAKE_STAT="1", LD_PRELOAD=faketime_library()))


def screen_reader_env(env):
    """The game's environment for a screen reader: Qt's accessibility always on."""
    return dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")


# ---- the game's window, driven with xdotool ------------------------------------

class Window:
    """The game's window on an X display, found by its title."""

    def __init__(self, env):
        self.env = env
        self.id = self.xdotool("search", "--sync", "--onlyvisible", "--name", TITLE).split()[0]
        geometry = dict(line.split("=") for line in
                        self.xdotool("getwindowgeometry", "--shell", self.id).split())
        self.left, self.top = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        # The client area lies below the menu bar.
        self.client_top = self.top + self.height - GEOMETRY["kClientHeight"]

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True,
                              capture_output=True, text=True, timeout=60).stdout

    def card(self, p):
        """A point on card p's picture, above its number square, on the screen."""
        left, top, width, _ = card_rect(p)
        return (self.left + left + width // 2,
                self.client_top + top + GEOMETRY["kNumberTop"] // 2)

    def click(self, p):
        """xdotool's words for a click on card p."""
        x, y = self.card(p)
        return ["mousemove", x, y, "mousedown", 1, "mouseup", 1]

    def menu(self, x):
        """xdotool's words for opening the menu at x in the menu bar."""
        return ["mousemove", self.left + x, self.top + (self.client_top - self.top) // 2,
                "mousedown", 1, "mouseup", 1]

    def end(self):
        """"システム" then "終了"."""
        self.xdotool(*(self.menu(25) + ["sleep", 0.5, "key", "Down", "Down", "Return"]))
