"""sound_harness.py: what the tests that hear the game share, on top of the
harness's session: a sound server of the test's own (the PulseAudio daemon, or
PipeWire with its pulse server and WirePlumber) with one null sink; a recorder of
what the sink plays, into a file or with the moment each block arrived; the
game's sounds found in a recording; the game started under the known deal's clock
with its sound log on; a press of the mouse button whose moment is known; and how
often a program's threads woke. Used by hearing_test.py, sound_server_test.py and
bench/measure.py.
"""
import collections
import ctypes
import glob
import os
import re
import signal
import subprocess
import threading
import time
import wave

import harness
from harness import fail, wait_for

try:
    import numpy as np
except ImportError:
    harness.skip("numpy (python3-numpy)")

RATE = 48000                  # the null sink's rate, and the recordings'
SINK = "hearing"              # the null sink's name
SERVERS = ("pulseaudio", "pipewire")
SERVER_PROGRAMS = {"pulseaudio": ("pulseaudio",),
                   "pipewire": ("pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon")}


def need_tools(server=None):
    """Skips unless the display, the mouse and the sound server's tools are there."""
    harness.need_programs("Xvfb", "xdotool", "import", "pactl", "parec", "pacat",
                          *SERVER_PROGRAMS.get(server, ()))
    harness.faketime_library()


# ---- finding the game's sounds in a recording ------------------------------------

# The game's mixer, OpenAL Soft, steps through a sound at another rate in whole
# 4096ths of a sample: a sound of 22050 Hz mixed at 48000 Hz plays a fraction of
# a per mille fast, which over half a second is a few samples.
MIXER_STEP = 4096


def template(path):
    """A WAV file as floats at the recording's rate, as the game's mixer plays it."""
    with wave.open(path) as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            fail("%s: the test reads 16-bit mono sounds" % path)
        rate = w.getframerate()
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float)
    step = round(rate / RATE * MIXER_STEP) / MIXER_STEP
    times = np.arange(int(len(samples) / step)) * step
    return np.interp(times, np.arange(len(samples)), samples)


def correlation(signal_, pattern):
    """Normalised cross-correlation of pattern at every start in signal_."""
    n = len(pattern)
    size = 1 << int(np.ceil(np.log2(len(signal_) + n)))
    dot = np.fft.irfft(np.fft.rfft(signal_, size) * np.conj(np.fft.rfft(pattern, size)), size)
    dot = dot[: len(signal_) - n + 1]
    # The energy of every window of n samples, from a running sum.
    running = np.concatenate(([0.0], np.cumsum(signal_ ** 2)))
    energy = running[n:] - running[:-n]
    return dot / (np.linalg.norm(pattern) * np.sqrt(np.maximum(energy, 1e-6)))


def onsets(signal_, pattern, threshold, apart):
    """Starts where pattern matches, strongest first within `apart` samples."""
    if len(signal_) < len(pattern):
        return []
    ncc = correlation(signal_, pattern)
    found = []
    for i in np.argsort(-ncc):
        if ncc[i] < threshold:
            break
        if all(abs(i - j) >= apart for j in found):
            found.append(int(i))
    return sorted(found)


def fit(signal_, pattern):
    """How well signal_ is pattern, louder or softer: 1 when it is exactly."""
    n = min(len(signal_), len(pattern))
    a, b = signal_[:n], pattern[:n]
    return float(a @ b / (np.linalg.norm(a) * np.linalg.norm(b) + 1e-9))


Heard = collections.namedtuple("Heard", "turn_ups pairs without_pairs turn_up ok")

# How far from its pair sound a pair's turn-up sound is looked for, in samples.
PAIR_REACH = int(0.01 * RATE)


def _pair_turn_up(rec, at, ok, turn_up):
    """Where the turn-up sound under the pair sound starting at `at` starts, and
    the gains of the two that explain that stretch of the recording best, fitted
    together: (start, ok gain, turn-up gain), or None when no turn-up sound lies
    there."""
    lo = max(0, at - PAIR_REACH)
    n = min(len(ok), len(rec) - at)
    m = len(turn_up)
    segment = np.zeros(at - lo + n + PAIR_REACH + m)
    segment[:min(len(segment), len(rec) - lo)] = rec[lo:lo + len(segment)]
    ok_part = np.zeros(len(segment))
    ok_part[at - lo:at - lo + n] = ok[:n]
    starts = np.arange(0, at - lo + PAIR_REACH + 1)
    windows = np.lib.stride_tricks.sliding_window_view(segment, m)[starts]
    ok_windows = np.lib.stride_tricks.sliding_window_view(ok_part, m)[starts]
    # The normal equations of the fit with both sounds, for every start at once.
    a11, a22 = ok_part @ ok_part, turn_up @ turn_up
    a12 = ok_windows @ turn_up
    b1, b2 = ok_part @ segment, windows @ turn_up
    det = a11 * a22 - a12 ** 2
    g_ok = (a22 * b1 - a12 * b2) / det
    g_up = (a11 * b2 - a12 * b1) / det
    explained = g_ok * b1 + g_up * b2
    best = int(np.argmax(explained))
    total = segment @ segment
    alone = total - b1 ** 2 / a11
    # The turn-up sound must explain most of what the pair sound alone leaves.
    if g_up[best] <= 0 or total - explained[best] > 0.2 * alone:
        return None
    return lo + int(starts[best]), float(g_ok[best]), float(g_up[best])


def heard_starts(samples, sounds):
    """Where the recording (raw 16-bit samples, or a path to them) holds the game's
    sounds: the turn-up and the pair sound starts in samples, the recording with
    the pair sounds taken out, and the two sounds as heard there (all a Heard).
    The pair sounds first, clear above everything else, each fitted together
    with the turn-up sound of its card, which starts close by; then the other
    turn-up sounds on what is left once the pair sounds are taken out. A start is
    a start even when cut short: clean starts match fully, those under a pair
    sound's remainder still above 0.8, and nothing else in a recording of the game
    comes near 0.6."""
    rec = (np.fromfile(samples, dtype="<i2") if isinstance(samples, str) else samples).astype(float)
    turn_up = template(os.path.join(sounds, "turn_up.wav"))
    ok = template(os.path.join(sounds, "ok.wav"))
    ok_at = onsets(rec, ok, 0.8, len(ok))
    rest = rec.copy()
    under_pairs = []
    for i in ok_at:
        found = _pair_turn_up(rec, i, ok, turn_up)
        n = min(len(ok), len(rest) - i)
        if found is None:
            gain = rest[i:i + n] @ ok[:n] / (ok[:n] @ ok[:n])
        else:
            start, gain, _ = found
            under_pairs.append(start)
        rest[i:i + n] -= gain * ok[:n]
    start = turn_up[: int(0.03 * RATE)]
    apart = int(0.03 * RATE)
    elsewhere = [i for i in onsets(rest, start, 0.75, apart)
                 if all(abs(i - j) >= apart for j in under_pairs)]
    return Heard(sorted(elsewhere + under_pairs), ok_at, rest, turn_up, ok)


# ---- a sound server of the test's own ----------------------------------------------

def private_env(session):
    """The environment of everything in the session: a home, runtime folder,
    configuration folder and sound server socket of its own."""
    for sub in ("home", "runtime", "config"):
        os.makedirs(session.path(sub), mode=0o700, exist_ok=True)
    client_conf = session.path("client.conf")
    with open(client_conf, "w") as f:
        f.write("autospawn = no\n")
    return dict(os.environ, HOME=session.path("home"),
                XDG_RUNTIME_DIR=session.path("runtime"),
                XDG_CONFIG_HOME=session.path("config"),
                PIPEWIRE_RUNTIME_DIR=session.path("runtime"),
                PULSE_RUNTIME_PATH=session.path("runtime"),
                PULSE_STATE_PATH=session.path("home"),
                PULSE_CLIENTCONFIG=client_conf,
                PULSE_SERVER="unix:" + session.path("native"))


def pactl(env, *args):
    out = subprocess.run(["pactl"] + list(args), env=env, capture_output=True, text=True,
                         timeout=30)
    return out.stdout if out.returncode == 0 else None


# PipeWire's part of the set-up, dropped into the session's configuration folder:
# the null sink (suspended after the seconds given once idle, as WirePlumber does a
# card's) and the pulse server's socket.
PIPEWIRE_SINK = """context.objects = [
    {{ factory = adapter
        args = {{
            factory.name = support.null-audio-sink
            node.name = "{sink}"
            media.class = Audio/Sink
            audio.position = [ MONO ]
            audio.rate = {rate}
            session.suspend-timeout-seconds = {suspend}
        }}
    }}
]
"""
PIPEWIRE_PULSE_SOCKET = """pulse.properties = {{
    server.address = [ "unix:{socket}" ]
}}
"""


class SoundServer:
    """A sound server of the session's own, on the socket the environment names,
    with one null sink: "pulseaudio" (the daemon) or "pipewire" (PipeWire, its
    pulse server and WirePlumber, on the session's D-Bus). With `suspend_after`
    seconds the sink suspends when nothing has played for that long; otherwise
    it never does."""

    def __init__(self, session, env, kind, suspend_after=None):
        if kind not in SERVERS:
            fail("no sound server %r" % kind)
        self.session, self.env, self.kind = session, env, kind
        self.suspend_after = suspend_after
        self.socket = env["PULSE_SERVER"][len("unix:"):]
        self.processes = []

    def start(self):
        if self.kind == "pulseaudio":
            args = ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                    "-L", "module-null-sink sink_name=%s rate=%d channels=1" % (SINK, RATE),
                    "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket]
            if self.suspend_after is not None:
                args += ["-L", "module-suspend-on-idle timeout=%d" % self.suspend_after]
            self.processes = [self.session.processes.start(args, name="pulseaudio",
                                                           env=self.env)]
        else:
            self._configure_pipewire()
            if "DBUS_SESSION_BUS_ADDRESS" not in self.env:
                self.session.start_session_bus(self.env)
            self.processes = [self.session.processes.start([program], name=program, env=self.env)
                              for program in ("pipewire", "wireplumber", "pipewire-pulse")]
        wait_for(lambda: SINK in (pactl(self.env, "list", "short", "sinks") or ""),
                 harness.START_TIMEOUT, "the %s server did not start" % self.kind)

    def _configure_pipewire(self):
        config = self.env["XDG_CONFIG_HOME"]
        for folder, name, text in (
                ("pipewire.conf.d", "hearing.conf",
                 PIPEWIRE_SINK.format(sink=SINK, rate=RATE, suspend=self.suspend_after or 0)),
                ("pipewire-pulse.conf.d", "socket.conf",
                 PIPEWIRE_PULSE_SOCKET.format(socket=self.socket))):
            os.makedirs(os.path.join(config, "pipewire", folder), exist_ok=True)
            with open(os.path.join(config, "pipewire", folder, name), "w") as f:
                f.write(text)

    def pids(self):
        return [process.pid for process in self.processes]

    def stop(self):
        """Killed by process id, newest first, and waited for; a killed server
        leaves its socket behind, which goes too."""
        for process in reversed(self.processes):
            process.kill()
            process.wait()
        if os.path.exists(self.socket):
            os.unlink(self.socket)

    def freeze(self):
        for process in self.processes:
            os.kill(process.pid, signal.SIGSTOP)

    def thaw(self):
        for process in self.processes:
            os.kill(process.pid, signal.SIGCONT)


def game_stream_present(env):
    return "Sink Input #" in (pactl(env, "list", "sink-inputs") or "")


def game_stream_corked(env):
    """The game's sound stream is on the server and corked: its output rests."""
    return "Corked: yes" in (pactl(env, "list", "sink-inputs") or "")


def sink_suspended(env):
    return "SUSPENDED" in (pactl(env, "list", "short", "sinks") or "")


# ---- recording what the sink plays -------------------------------------------------

# The recorders take what the sink plays in blocks this long. PipeWire runs its
# graph in the shortest quantum a stream asks for, and the game asks for a few
# milliseconds while it plays and nothing while it rests: a recorder asking for
# as little keeps the quantum, and with it the recording's timeline, the same
# from the first sound to the last.
RECORDER_BLOCK_MS = 2

def keep_sink_playing(session, env):
    """Silence played beside the game: an idle null sink may not move its monitor."""
    return session.processes.start(["pacat", "--playback", "--format=s16le", "--rate=%d" % RATE,
                                    "--channels=1", "--raw", "/dev/zero"], env=env)


def record(session, env, path):
    """Records the null sink into path, raw 16-bit mono, and returns once the
    recorder delivers (it needs about a second). The server hands it what the
    sink played every few milliseconds (RECORDER_BLOCK_MS), so that a recorder
    stopped a moment after the last sound has it."""
    out = open(path, "wb")
    recorder = session.processes.start(
        ["parec", "--device=%s.monitor" % SINK, "--format=s16le", "--rate=%d" % RATE,
         "--channels=1", "--raw", "--latency-msec=%d" % RECORDER_BLOCK_MS], env=env, stdout=out)
    keep_sink_playing(session, env)
    wait_for(lambda: os.path.getsize(path) > 0, 30, "the recorder delivered nothing")
    return recorder


class TimedRecorder:
    """Records the null sink and notes the moment on the monotonic clock at which
    each block arrives, so that a sample's moment is known: the sink's sample clock
    is fitted to the monotonic clock near that moment (the earliest any block came,
    for the samples it held). Blocks of a few milliseconds, so that the moments are
    close."""

    def __init__(self, session, env):
        self.process = session.processes.start(
            ["parec", "--device=%s.monitor" % SINK, "--format=s16le", "--rate=%d" % RATE,
             "--channels=1", "--raw", "--latency-msec=%d" % RECORDER_BLOCK_MS],
            env=env, stdout=subprocess.PIPE)
        keep_sink_playing(session, env)
        self.data = bytearray()
        self.blocks = []  # (samples so far, moment of arrival)
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        wait_for(lambda: len(self.blocks) > 20, 30, "the recorder delivered nothing")

    def _read(self):
        fd = self.process.stdout.fileno()
        while True:
            block = os.read(fd, 65536)
            now = time.monotonic()
            if not block:
                return
            with self.lock:
                self.data += block
                self.blocks.append((len(self.data) // 2, now))

    def samples(self):
        with self.lock:
            return np.frombuffer(bytes(self.data[: len(self.data) // 2 * 2]), dtype="<i2")

    def moment_of(self, sample, near):
        """The monotonic moment of a sample, from the blocks that arrived within
        a second or so of `near`."""
        with self.lock:
            blocks = [(n, t) for n, t in self.blocks if -0.4 < t - near < 0.6]
        origin = min(t - n / RATE for n, t in blocks)
        return origin + sample / RATE

    def sample_at(self, moment):
        return int(round((moment - self.moment_of(0, moment)) * RATE))


# ---- the game, a press and the wake-ups ----------------------------------------------

# A line of the game's sound log on its standard error: the log's category,
# the sound's player, started or skipped, the steady clock's seconds. Found
# anywhere in a line, should a message pattern put something before it.
SOUND_LOG_LINE = re.compile(r"trinero\.sound: (\S+) (started|skipped) ([0-9]+\.[0-9]+)$", re.M)


def sound_log(path):
    """The game's sound log in the output it wrote to path: (player name,
    "started" or "skipped", seconds) in order."""
    with open(path, errors="replace") as f:
        return [(name, what, float(seconds))
                for name, what, seconds in SOUND_LOG_LINE.findall(f.read())]


def game_env(env, sound_log=True):
    """The game's environment: the frozen wall clock of the known deal (true timers
    and file times), its sound through the private server only, and its sound log."""
    game = dict(harness.known_deal_env(env), ALSOFT_DRIVERS="pulse")
    if sound_log:
        game["TRINERO_SOUND_LOG"] = "1"
        game["QT_MESSAGE_PATTERN"] = "%{time process} %{type}: %{message}"
    return game


class Presser:
    """Presses and releases the mouse button through XTest, and knows when: the
    moment is taken as the press is handed to the X server."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.display = ctypes.c_void_p(self.x11.XOpenDisplay(display.encode()))
        if not self.display:
            fail("cannot open display %s" % display)

    def click(self, x, y):
        """A click at (x, y); returns the moment of the press."""
        self.xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)
        pressed = time.monotonic()
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)
        return pressed


def wakeups(pid):
    """How often each thread of a process has been put on a core so far, and its
    time there in ns, from the scheduler: {thread id: (runs, ns)}."""
    found = {}
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                ns, _, runs = f.read().split()[:3]
        except OSError:
            continue  # a thread that ended meanwhile
        found[path.split("/")[4]] = (int(runs), int(ns))
    return found


def woken(pids, seconds):
    """The wake-ups and the CPU time of the processes' threads in `seconds`:
    {pid: (wake-ups, ms)}."""
    before = {pid: wakeups(pid) for pid in pids}
    time.sleep(seconds)
    result = {}
    for pid in pids:
        after = wakeups(pid)
        runs = sum(r - before[pid].get(t, (0, 0))[0] for t, (r, _) in after.items())
        ns = sum(n - before[pid].get(t, (0, 0))[1] for t, (_, n) in after.items())
        result[pid] = (runs, ns / 1e6)
    return result
