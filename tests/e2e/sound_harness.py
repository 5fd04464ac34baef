"""What the tests that hear the game share, on top of harness.py: a private
PulseAudio server with one null sink, a recorder of it, and the game started
under the frozen clock with its sound log on. Used by hearing_test.py,
sound_server_test.py and bench/measure.py.
"""
import collections
import os
import re
import subprocess
import wave

import harness
from harness import fail, wait_for

try:
    import numpy as np
except ImportError:
    harness.skip("numpy (python3-numpy)")

RATE = 48000                  # the null sink's rate, and the recordings'
SINK = "hearing"              # the null sink's name


def template(path):
    """A WAV file as floats at the recording's rate."""
    with wave.open(path) as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            fail("%s: the test reads 16-bit mono sounds" % path)
        rate = w.getframerate()
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float)
    times = np.arange(int(len(samples) * RATE / rate)) * rate / RATE
    return np.interp(times, np.arange(len(samples)), samples)


def correlation(signal_, pattern):
    """Normalised cross-correlation of pattern at every start in signal_."""
    n = len(pattern)
    size = 1 << int(np.ceil(np.log2(len(signal_) + n)))
    dot = np.fft.irfft(np.fft.rfft(signal_, size) * np.conj(np.fft.rfft(pattern, size)), size)
    dot = dot[: len(signal_) - n + 1]
    energy = np.convolve(signal_ ** 2, np.ones(n), mode="valid")
    return dot / (np.linalg.norm(pattern) * np.sqrt(np.maximum(energy, 1e-6)))


def onsets(signal_, pattern, threshold, apart):
    """Starts where pattern matches, strongest first within `apart` samples."""
    ncc = correlation(signal_, pattern)
    found = []
    for i in np.argsort(-ncc):
        if ncc[i] < threshold:
            break
        if all(abs(i - j) >= apart for j in found):
            found.append(int(i))
    return sorted(found)


def private_env(work):
    """The environment of everything in `work`: a home, runtime folder and
    sound server socket of its own. Makes the folders it names."""
    for sub in ("home", "runtime"):
        os.makedirs(os.path.join(work, sub), mode=0o700, exist_ok=True)
    client_conf = os.path.join(work, "client.conf")
    with open(client_conf, "w") as f:
        f.write("autospawn = no\n")
    return dict(os.environ, HOME=os.path.join(work, "home"),
                XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                PULSE_RUNTIME_PATH=os.path.join(work, "runtime"),
                PULSE_STATE_PATH=os.path.join(work, "home"),
                PULSE_CLIENTCONFIG=client_conf,
                PULSE_SERVER="unix:" + os.path.join(work, "native"))


def pactl(env, *args):
    out = subprocess.run(["pactl"] + list(args), env=env, capture_output=True, text=True,
                         timeout=30)
    return out.stdout if out.returncode == 0 else None


def start_sound_server(procs, env, suspend_after=None):
    """A sound server of our own: no default configuration, one null sink, the
    native protocol on the socket env names. With `suspend_after` seconds the
    sink suspends when nothing has played for that long."""
    socket = env["PULSE_SERVER"][len("unix:"):]
    args = ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "--disable-shm=yes", "--log-target=stderr",
            "-L", "module-null-sink sink_name=%s rate=%d channels=1" % (SINK, RATE),
            "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % socket]
    if suspend_after is not None:
        args += ["-L", "module-suspend-on-idle timeout=%d" % suspend_after]
    server = procs.start(args, env=env)
    wait_for(lambda: pactl(env, "info") is not None, 10, "the sound server did not start")
    return server


def stop_sound_server(server, env):
    """Kills the server by its id and waits until its socket is gone."""
    server.kill()
    server.wait()
    socket = env["PULSE_SERVER"][len("unix:"):]
    if os.path.exists(socket):
        os.unlink(socket)   # a killed server leaves it behind


Heard = collections.namedtuple("Heard", "turn_ups pairs without_pairs turn_up")


def heard_starts(recording, sounds):
    """Where the recording holds the game's sounds: the turn-up and the pair sound
    starts in samples, the recording with the pair sounds taken out, and the
    turn-up sound as heard there (all a Heard). The pair sounds first, clear above everything else; then
    the turn-up sounds on what is left once the pair sounds are taken out. A start
    is a start even when cut short: clean starts match fully, those under a pair
    sound's remainder still above 0.8, and nothing else in a recording of the game
    comes near 0.6."""
    rec = np.fromfile(recording, dtype="<i2").astype(float)
    turn_up = template(os.path.join(sounds, "turn_up.wav"))
    ok = template(os.path.join(sounds, "ok.wav"))
    ok_at = onsets(rec, ok, 0.8, len(ok))
    rest = rec.copy()
    for i in ok_at:
        segment = rest[i:i + len(ok)]
        gain = segment @ ok[:len(segment)] / (ok[:len(segment)] @ ok[:len(segment)])
        rest[i:i + len(ok)] -= gain * ok[:len(segment)]
    start = turn_up[: int(0.03 * RATE)]
    return Heard(onsets(rest, start, 0.75, int(0.03 * RATE)), ok_at, rest, turn_up)


def record(procs, env, path):
    """Records the null sink into path, raw 16-bit mono, and returns once the
    recorder delivers (it needs about a second). An idle null sink may not move
    its monitor: silence keeps playing beside the game."""
    out = open(path, "wb")
    procs.start(["parec", "--device=%s.monitor" % SINK, "--format=s16le", "--rate=%d" % RATE,
                 "--channels=1", "--raw"], env=env, stdout=out)
    procs.start(["pacat", "--playback", "--format=s16le", "--rate=%d" % RATE, "--channels=1",
                 "--raw", "/dev/zero"], env=env)
    wait_for(lambda: os.path.getsize(path) > 0, 30, "the recorder delivered nothing")
    return out


# A line of the game's sound log on its standard error: the log's category,
# the sound's player, started or skipped, the steady clock's seconds. Found
# anywhere in a line, should a message pattern put something before it.
SOUND_LOG_LINE = re.compile(r"trinero\.sound: (\S+) (started|skipped) ([0-9]+\.[0-9]+)$", re.M)


def sound_log(path):
    """The game's sound log in the standard error it wrote to path:
    (player name, "started" or "skipped", seconds) in order."""
    with open(path, errors="replace") as f:
        return [(name, what, float(seconds))
                for name, what, seconds in SOUND_LOG_LINE.findall(f.read())]


def need_tools():
    """Skips unless the display, the mouse and the sound server's tools are there."""
    harness.need_programs("Xvfb", "xdotool", "import", "pulseaudio", "pactl", "parec", "pacat")
    harness.faketime_library()


def game_env(env, sound_log=True):
    """The game's environment: the frozen wall clock of the known deal (true timers
    and file times), its sound through the private server only, and its sound log."""
    game = dict(harness.known_deal_env(env), ALSOFT_DRIVERS="pulse")
    if sound_log:
        game["TRINERO_SOUND_LOG"] = "1"
        game["QT_MESSAGE_PATTERN"] = "%{time process} %{type}: %{message}"
    return game


def game_stream_corked(env):
    """The game's sound stream is on the server and corked: its device rests."""
    out = pactl(env, "list", "sink-inputs") or ""
    return "Corked: yes" in out
