"""stalls.py: the moments when a core of the machine ran nothing at all. A virtual
machine whose host takes a core away now and then, as one with both cores busy
does here for about a tenth of a second at a time, stops whatever runs on that
core, the sound server and the game alike: no program plays whole through it.

One watcher on each core, pinned there at the sound server's priority, sleeps
STEP at a time and notes each wake-up that came more than STALL after the one
before. A watcher the user may not raise to that priority watches nothing: busy
programs beside it could keep it waiting as long.
"""
import os
import re
import sys

from sound_servers import SERVER_NICE

STEP = 0.002
# Longer than this between two wake-ups at the sound server's priority, the
# other programs did not keep the watcher waiting: the core itself did not run.
STALL = 0.010

WATCHER = """
import os, sys, time
step, stall = float(sys.argv[1]), float(sys.argv[2])
print("nice %d" % os.nice(0), flush=True)
last = time.monotonic()
while True:
    time.sleep(step)
    now = time.monotonic()
    if now - last > stall:
        print("stalled %.6f %.6f" % (last, now - last), flush=True)
    last = now
"""
NICE = re.compile(r"^nice (-?\d+)$", re.MULTILINE)
LINE = re.compile(r"^stalled (\d+\.\d+) (\d+\.\d+)$", re.MULTILINE)


class StallWatch:
    """Watches every core the test may run on, from now until the session stops
    its programs."""

    def __init__(self, session):
        self.session = session
        self.cores = sorted(os.sched_getaffinity(0))
        for core in self.cores:
            session.processes.start(
                ["taskset", "-c", str(core), "nice", "-n", str(SERVER_NICE), sys.executable,
                 "-c", WATCHER, str(STEP), str(STALL)], name=self._log(core))

    @staticmethod
    def _log(core):
        return "stalls-%d" % core

    def stalls(self):
        """(start, seconds) on the monotonic clock, in order: what the watchers at
        the sound server's priority wrote so far."""
        found = []
        for core in self.cores:
            with open(self.session.path(self._log(core) + ".log"), errors="replace") as f:
                written = f.read()
            nice = NICE.search(written)
            if nice and int(nice.group(1)) == SERVER_NICE:
                found += [(float(start), float(length)) for start, length in LINE.findall(written)]
        return sorted(found)
