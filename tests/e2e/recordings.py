"""recordings.py: what the null sink of a test's sound server plays, recorded into
a file, or with the moment each block arrived so that a sample's moment is known.
"""
import itertools
import os
import subprocess
import threading
import time

import harness
from harness import fail, wait_for
from heard_sounds import np
from sound_servers import RATE, SERVER_NICE, SINK


def game_step_ms():
    """The recorders' blocks, unless told otherwise: what the game asks the server
    for at a time (kStep). PipeWire runs its graph in the shortest step a stream
    asks for, and the game asks while it plays and not while it rests: a recorder
    asking for as much keeps the step, and with it the recording's timeline, the
    same from the first sound to the last, and the server's pace the one the game
    sets for a player."""
    return harness.fact("kStep")


# Seconds at the end of a recording that may come late, as the recorder stops.
RECORDER_END = 0.25

def keep_sink_playing(session, env):
    """Silence played beside the game: an idle null sink may not move its monitor."""
    return session.processes.start(["pacat", "--playback", "--format=s16le", "--rate=%d" % RATE,
                                    "--channels=1", "--raw", "/dev/zero"], env=env)


def record(session, env, path):
    """Records the null sink into path, raw 16-bit mono, and returns once the
    recorder delivers (it needs about a second). The server hands it what the
    sink played in the game's steps (game_step_ms), so that a recorder stopped a
    moment after the last sound has it."""
    out = open(path, "wb")
    recorder = session.processes.start(
        ["parec", "--device=%s.monitor" % SINK, "--format=s16le", "--rate=%d" % RATE,
         "--channels=1", "--raw", "--latency-msec=%d" % game_step_ms()], env=env, stdout=out)
    keep_sink_playing(session, env)
    wait_for(lambda: os.path.getsize(path) > 0, 30, "the recorder delivered nothing")
    return recorder


class TimedRecorder:
    """Records the null sink and notes the moment on the monotonic clock at which
    each block arrives, so that a sample's moment is known: the sink's sample clock
    is fitted to the monotonic clock near that moment (the earliest any block came,
    for the samples it held). Blocks of `block_ms`, the game's step unless the
    graph's step is set by another program: the benchmark's recorder beside the
    minimal program, whose stream keeps PipeWire's graph in steps of 256 frames,
    asks for blocks of 2 ms, since the moments of larger blocks there put a press
    now and then some 20 ms after its sound in the recording."""

    def __init__(self, session, env, block_ms=None):
        # At the sound server's own priority (PipeWire's nice level), where it
        # may: busy programs beside it then keep it from no block of the sink.
        self.process = session.processes.start(
            ["nice", "-n", str(SERVER_NICE), "parec", "--device=%s.monitor" % SINK,
             "--format=s16le", "--rate=%d" % RATE, "--channels=1", "--raw",
             "--latency-msec=%d" % (block_ms or game_step_ms())],
            env=env, stdout=subprocess.PIPE)
        keep_sink_playing(session, env)
        self.data = bytearray()
        self.blocks = []  # (samples so far, moment of arrival)
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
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
        """What the recorder has delivered so far."""
        with self.lock:
            return np.frombuffer(bytes(self.data[: len(self.data) // 2 * 2]), dtype="<i2")

    def all_samples(self):
        """Everything recorded, once the recorder has been stopped."""
        self.reader.join(10)
        if self.reader.is_alive():
            fail("the recorder did not end")
        return self.samples()

    def gaps(self, longer_than):
        """Where the recorder lost some of what the sink played, which a server
        kept from a step of its graph drops: (sample, seconds lost), the loss
        lying after that sample and, unless the recorder was kept waiting too,
        right after it. Each block tells how early the recording can have begun,
        its arrival less its length so far; a loss moves that moment later for
        every block after it. The last blocks, which come as the stopped recorder
        ends, are not read."""
        with self.lock:
            blocks = list(self.blocks)
        if not blocks:
            return []
        end = blocks[-1][1] - RECORDER_END
        blocks = [(n, t) for n, t in blocks if t <= end]
        origins = [t - n / RATE for n, t in blocks]
        earliest = list(itertools.accumulate(reversed(origins), min))[::-1]
        return [(blocks[k - 1][0], earliest[k] - earliest[k - 1]) for k in range(1, len(blocks))
                if earliest[k] - earliest[k - 1] > longer_than]

    def moment_of(self, sample, near):
        """The monotonic moment of a sample, from the blocks that hold it or come
        after it within a second or so of `near`: a loss in the recording before
        the sample moves its moment later."""
        with self.lock:
            blocks = [(n, t) for n, t in self.blocks if -0.4 < t - near < 0.6 and n > sample]
        if not blocks:
            fail("the recorder delivered nothing for a second around that moment")
        origin = min(t - n / RATE for n, t in blocks)
        return origin + sample / RATE

    def moment(self, sample):
        """The monotonic moment of a sample, from the blocks that came with it and
        after it."""
        with self.lock:
            arrival = next((t for n, t in self.blocks if n > sample), None)
        if arrival is None:
            fail("the recorder delivered nothing after sample %d" % sample)
        return self.moment_of(sample, arrival)

    def sample_at(self, moment):
        """The sample played at a monotonic moment, from the blocks that came
        after it, as `moment_of` times a sample: a loss in the recording before
        the moment moves its sample earlier."""
        with self.lock:
            blocks = [(n, t) for n, t in self.blocks if 0 <= t - moment < 0.6]
        if not blocks:
            fail("the recorder delivered nothing in the second after that moment")
        return int(round((moment - min(t - n / RATE for n, t in blocks)) * RATE))


