"""game_sound.py: the game as the sound tests start it, under the known deal's
clock with its sound through the test's server only, and its sound log read back.
"""
import re

import harness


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


