"""heard_sounds.py: the game's two sounds found in a recording of what the sink
played, by a matched filter with the game's own WAV files stepped as the game's
mixer steps through them; and how whole a sound was heard.
"""
import collections
import os
import wave

from harness import fail, skip
from sound_servers import RATE

try:
    import numpy as np
except ImportError:
    skip("numpy (python3-numpy)")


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


def heard_starts(samples, sounds, cut=0.0):
    """Where the recording (raw 16-bit samples, or a path to them) holds the game's
    sounds: the turn-up and the pair sound starts in samples, the recording with
    the pair sounds taken out, and the two sounds as heard there (all a Heard).
    The pair sounds first, clear above everything else, each fitted together
    with the turn-up sound of its card, which starts close by; then the other
    turn-up sounds on what is left once the pair sounds are taken out. A start is
    a start even when cut short: clean starts match fully, those under a pair
    sound's remainder still above 0.8, and nothing else in a recording of the game
    comes near 0.6.

    With `cut` (seconds), a turn-up sound is known by its part from that far in:
    a recorder on a PulseAudio sink's monitor may miss the first milliseconds of
    a sound written where the sink has already rendered ahead and takes it back,
    though the sink plays it whole. Its start is then where that part lies, less
    `cut`."""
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
    skipped = int(cut * RATE)
    start = turn_up[skipped: skipped + int(0.03 * RATE)]
    apart = int(0.03 * RATE)
    elsewhere = [i - skipped for i in onsets(rest, start, 0.75, apart)
                 if all(abs(i - skipped - j) >= apart for j in under_pairs)]
    return Heard(sorted(elsewhere + under_pairs), ok_at, rest, turn_up, ok)


