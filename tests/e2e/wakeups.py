"""wakeups.py: how often a program's threads were put on a core, and their time
there, from the scheduler's own counts."""
import glob
import time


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
