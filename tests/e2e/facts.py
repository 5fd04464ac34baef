"""facts.py: what the game's C++ states and the end-to-end tests and benchmarks
need: the table, the window's geometry, the known deal, the bound on a late sound,
what the game queues on the sound server.

The facts program of the test and benchmark builds (tests/support/trinero_facts)
prints them as JSON from the C++ constants themselves; TRINERO_FACTS names it
(ctest and bench/run.sh set it; by hand, e.g.
TRINERO_FACTS=build/dev/tests/support/trinero_facts). It is asked once, when a
test first needs a fact, so a test that needs none runs without it.

    fact("kLateSound")   one fact by its C++ name; durations in milliseconds
    GEOMETRY             the table's and the window's sizes and places, by name
    KNOWN_DEAL           the picture at each position of the known deal
    KNOWN_DEAL_SECONDS   the second of the wall clock that deals it
    FAKETIME             that second, as libfaketime takes it
    KNOWN_PAIR           on the known deal, a card and its twin
    KNOWN_MISS           two cards of different pictures, both away from the pair
"""
import functools
import json
import os
import subprocess
import time

from waiting import fail

PROGRAM = "TRINERO_FACTS"  # the environment variable naming the facts program


@functools.lru_cache(maxsize=None)
def _groups():
    program = os.environ.get(PROGRAM)
    if not program or not os.access(program, os.X_OK):
        fail(f"{PROGRAM}={program or ''} names no facts program: ctest and bench/run.sh set "
             f"it; by hand, name a build's, e.g. {PROGRAM}=build/dev/tests/support/trinero_facts")
    out = subprocess.run([program], capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        fail(f"{program} ended with code {out.returncode}: {out.stderr.strip()}")
    return json.loads(out.stdout)


def fact(name):
    """One fact by the name of its C++ constant: an int, or a list of ints."""
    for group in _groups().values():
        if name in group:
            return group[name]
    fail(f"the facts program states no {name}")


def card_rect(p):
    """Card p's place in the client area: (left, top, width, height)."""
    columns = fact("kColumns")
    return (fact("kTableLeft") + fact("kColumnStep") * (p % columns),
            fact("kTableTop") + fact("kRowStep") * (p // columns),
            fact("kPictureWidth"), fact("kPictureHeight"))


def twin(p):
    """The other card of card p's picture on the known deal."""
    deal = fact("kKnownDeal")
    return next(q for q, k in enumerate(deal) if k == deal[p] and q != p)


def _known_pair():
    return (7, twin(7))


def _known_miss():
    deal, pair = fact("kKnownDeal"), _known_pair()
    return next((a, b) for a in range(len(deal)) for b in range(a + 1, len(deal))
                if deal[a] != deal[b] and not {a, b} & set(pair))


# The module's named facts, each computed on first use.
_NAMED = {
    "GEOMETRY": lambda: {**_groups()["table"], **_groups()["geometry"]},
    "KNOWN_DEAL": lambda: fact("kKnownDeal"),
    "KNOWN_DEAL_SECONDS": lambda: fact("kKnownDealSeconds"),
    "FAKETIME": lambda: time.strftime("%Y-%m-%d %H:%M:%S",
                                      time.gmtime(fact("kKnownDealSeconds"))),
    "KNOWN_PAIR": _known_pair,
    "KNOWN_MISS": _known_miss,
}
NAMED = tuple(_NAMED)


def __getattr__(name):
    if name not in _NAMED:
        raise AttributeError(f"module 'facts' has no attribute {name!r}")
    value = globals()[name] = _NAMED[name]()
    return value
