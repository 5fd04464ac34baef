"""orca_desktop.py: a desktop with the real Orca for the Orca test (orca_play.py), in
the harness's session: a D-Bus session and a display of its own with a window
manager, the desktop's accessibility bus and registry, speech-dispatcher whose only
voice writes every utterance to a file with its time, and Orca with a home of its
own, started before the game. Orca runs once per user on a machine: it waits for
another Orca of this user to end, and never stops one it did not start.
"""
import os
import re
import shutil
import subprocess
import sys
import time

import accessibility_bus
import harness
import tools
from waiting import GaveUp, check, fail, wait_for

# What the desktop needs, or the test is skipped.
accessibility_bus.need_tools()
tools.need_programs("Xvfb", "openbox", "xprop", "xdotool", "gsettings", "speech-dispatcher",
                    "orca", "localedef")

TIMEOUT = 40.0  # seconds for anything the game or Orca does by itself; generous under load
# One of this user's Orcas already running (another test's, say) must end before
# this test can start its own.
OTHER_ORCA_TIMEOUT = 180.0
# Openbox names itself within a second, and within a few on a loaded machine;
# one that has not by then is stopped and another started.
WINDOW_MANAGER_TIMEOUT = 15.0
WINDOW_MANAGER_TRIES = 3
# Told when the test fails: what was said, then the programs' logs.
TOLD = ("speech.txt", "orca.log", "orca-debug.txt", "speechd.log", "speech-dispatcher.log",
        "recorder.log", "game.log")


class Speech:
    """What speech-dispatcher was given to say, one utterance a line with the
    language it was asked to speak it in; a wait for it fails as soon as a watched
    program of `processes` has ended."""

    def __init__(self, path, processes):
        self.path = path
        self.processes = processes

    def utterances(self):
        """(time, language, text) of each utterance, its text as given."""
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        heard = []
        for line in lines[:-1]:
            stamp, language, text = line.split("\t", 2)
            heard.append((float(stamp), language, text))
        return heard

    def said(self):
        """(time, text) of each utterance, its words parted as speech parts them: a
        zero-width space is a space."""
        return [(stamp, " ".join(text.replace("\u200b", " ").split()))
                for stamp, _, text in self.utterances()]

    def count(self):
        return len(self.said())

    def wait(self, what, since, match=None, timeout=TIMEOUT):
        """The first utterance from the `since`-th on that contains `what` (or matches)."""

        def heard():
            for index, (_, text) in enumerate(self.said()[since:], since):
                if (match and match(text)) or (not match and what in text):
                    return index + 1, text
            return None

        return wait_for(heard, timeout, f"gave up waiting for Orca to say {what!r}",
                        self.processes)


def orca_messages(language):
    """Orca's own words in its translation to `language`, and the names of the roles
    as the accessibility library translates them ("通知" for a notification, which
    Orca 48 says before it): the parts of each message between its placeholders that
    hold anything but kana and ASCII. What Orca says in its own words is Orca's to
    word, not the game's."""
    import gettext
    placeholder = re.compile(r"%(?:\([a-z_]+\))?[-#0 +]*\d*(?:\.\d+)?[a-zA-Z%]|\{[^}]*\}")
    plain = re.compile(r"^[\u0000-\u007f\u3000-\u30ff]*$")
    parts = set()
    for domain in ("orca", "at-spi2-core"):
        try:
            catalog = gettext.translation(domain, languages=[language])._catalog
        except OSError:
            continue  # in its English, which every voice reads
        for message in catalog.values():
            for text in message if isinstance(message, tuple) else (message,):
                for part in placeholder.split(text):
                    part = part.strip()
                    if part and not plain.match(part):
                        parts.add(part)
    return sorted(parts, key=len, reverse=True)


def desktop_environment(session, locale_name, locales):
    env = session.runtime_env({key: value for key, value in os.environ.items()
                               if not key.startswith(("XDG_", "AT_SPI", "QT_", "LC_", "LANG"))})
    home = session.path("home")
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "LANG": locale_name,
        "LC_ALL": locale_name,
        "LANGUAGE": locale_name.split(".")[0],
    })
    if locales:
        env["LOCPATH"] = locales
    for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        os.makedirs(env[key], exist_ok=True)
    return env


def speech_recorder(work, env, processes):
    """speech-dispatcher's configuration: its one voice writes each utterance to a file,
    with the time it was given and the language it is to be spoken in, for English and
    Japanese."""
    config = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(os.path.join(config, "modules"), exist_ok=True)
    shutil.copytree("/etc/speech-dispatcher/clients", os.path.join(config, "clients"))
    record = os.path.join(work, "record.sh")
    spoken = os.path.join(work, "speech.txt")
    with open(record, "w") as f:
        # Bash's own clock and substitutions, no program started: the line is written
        # before a later message could cancel this one.
        f.write("#!/bin/bash\n"
                "text=${1//$'\\n'/ }\n"
                f"printf '%s\\t%s\\t%s\\n' \"$EPOCHREALTIME\" \"$2\" \"${{text//$'\\t'/ }}\""
                f" >>'{spoken}'\n")
    os.chmod(record, 0o755)
    with open(os.path.join(config, "speechd.conf"), "w") as f:
        f.write(f'LogLevel 3\nLogDir "{work}"\n'
                'SymbolsPreproc "char"\n'
                + "".join(f'SymbolsPreprocFile "{d}"\n' for d in (
                    "gender-neutral.dic", "font-variants.dic", "symbols.dic", "emojis.dic",
                    "orca.dic", "orca-chars.dic"))
                + 'AudioOutputMethod "alsa"\n'
                'AddModule "recorder" "sd_generic" "recorder.conf"\n'
                'DefaultModule recorder\nInclude "clients/*.conf"\n')
    with open(os.path.join(config, "modules", "recorder.conf"), "w") as f:
        f.write(f'GenericExecuteSynth "{record} \\\'$DATA\\\' \\\'$LANGUAGE\\\'"\n'
                'GenericDefaultCharset "utf-8"\nGenericMaxChunkLength 4000\n'
                'GenericLanguage "en" "en" "utf-8"\nGenericLanguage "ja" "ja" "utf-8"\n'
                'AddVoice "en" "MALE1" "en"\nAddVoice "ja" "MALE1" "ja"\n')
    # No sound card: the audio output speech-dispatcher opens goes nowhere.
    with open(os.path.join(env["HOME"], ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\nctl.!default { type null }\n")
    return config, Speech(spoken, processes)


def other_orcas():
    """This user's running Orcas, found as /usr/bin/orca itself finds them: pid and
    command line. Only looked at: they are not this test's to stop."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           capture_output=True, text=True, timeout=TIMEOUT)
    orcas = []
    for pid in found.stdout.split():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
            orcas.append(f"{pid} {command.strip()}")
        except OSError:
            pass  # it has just ended
    return orcas


def wait_for_no_other_orca():
    others = other_orcas()
    if others:
        print(f"waiting up to {OTHER_ORCA_TIMEOUT:.0f} s for this user's other Orca to end: "
              + "; ".join(others), file=sys.stderr)
    end = time.monotonic() + OTHER_ORCA_TIMEOUT
    while others:
        check(time.monotonic() < end,
              "another Orca of this user runs, and Orca runs once per user, so the test "
              "cannot start its own: " + "; ".join(others))
        time.sleep(1.0)
        others = other_orcas()


def process_state(pid):
    """What a process is doing, as /proc tells it: its state and where it waits."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{pid}/wchan") as f:
            return f"state {state}, waiting in {f.read() or 'nothing'}"
    except OSError:
        return "ended"


class Desktop:
    """A display, a window manager, the accessibility bus, speech and Orca, in the
    test's session."""

    def __init__(self, session, locale_name):
        self.session = session
        self.work = session.work
        self.processes = session.processes
        self.env = desktop_environment(session, locale_name,
                                       tools.locale_folder(self.work, locale_name))

    def wait(self, what, condition, timeout=TIMEOUT):
        """Waits until condition() gives something true, as long as every watched
        program runs, and returns it."""
        return wait_for(condition, timeout, f"gave up waiting for {what}", self.processes)

    def start(self):
        env = self.env
        wait_for_no_other_orca()
        self.session.start_session_bus(env)
        # The test asks the session bus too, and so do the programs it starts.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        self.session.start_display(env)
        os.environ["DISPLAY"] = env["DISPLAY"]
        self.wait("the display", lambda: self.root_property("_NET_SUPPORTED") is not None)
        self.start_window_manager()

        address = self.session.start_accessibility_bus(env)
        # The test itself is a client of the same bus.
        os.environ["AT_SPI_BUS_ADDRESS"] = address

        for schema, key in (("org.gnome.desktop.a11y.applications", "screen-reader-enabled"),
                            ("org.gnome.desktop.interface", "toolkit-accessibility")):
            subprocess.run(["gsettings", "set", schema, key, "true"], env=env, check=True)

        config, self.speech = speech_recorder(self.work, env, self.processes)
        socket = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        self.processes.start(["speech-dispatcher", "-s", "-t", "0", "-C", config],
                             name="speechd", watched=True, env=env)
        self.wait("speech-dispatcher", lambda: os.path.exists(socket))

        wait_for_no_other_orca()
        self.orca = self.processes.start([
            "orca", "-u", os.path.join(self.work, "orca-prefs"),
            "--debug-file=" + os.path.join(self.work, "orca-debug.txt")], name="orca",
            watched=True, env=env)
        # Orca says it is on, in its own words and language.
        self.speech.wait("Orca's first words", 0, match=lambda text: True)

    def start_window_manager(self):
        """Openbox, there once it names itself on the root window. Only the focus
        needs it: what Orca says tells whether it was there, and a window manager
        that ends on its own later is no fault of the game's. Nor is one that
        never comes up: it is stopped, with a word on what it was doing, and
        another started."""
        named = lambda: "window id" in (self.root_property("_NET_SUPPORTING_WM_CHECK") or "")
        for attempt in range(1, WINDOW_MANAGER_TRIES + 1):
            log = "openbox-%d" % attempt
            openbox = self.processes.start(["openbox", "--sm-disable"], name=log, env=self.env)
            try:
                wait_for(lambda: named() or openbox.poll() is not None, WINDOW_MANAGER_TIMEOUT,
                         "", self.processes)
            except GaveUp:
                pass
            if named():
                return
            if openbox.poll() is not None:
                what = "ended with code %d" % openbox.returncode
            else:
                what = "stopped, " + process_state(openbox.pid)
                self.processes.stop(openbox)
            print("the window manager did not come up: %s; it wrote: %s" %
                  (what, self.processes.tail(log + ".log").strip() or "nothing"), file=sys.stderr)
        fail("the window manager did not come up in %d tries" % WINDOW_MANAGER_TRIES)

    def start_game(self, game, date):
        env = dict(harness.known_deal_env(self.env), QT_ACCESSIBILITY="1")
        self.game = self.session.start_game(game, env, self.session.game_folder(date),
                                            watched=True)

    def root_property(self, name):
        """A property of the display's root window as xprop prints it; None while the
        display takes no connection."""
        result = subprocess.run(["xprop", "-root", name], env=self.env, capture_output=True,
                                text=True)
        return result.stdout if result.returncode == 0 else None

    def activate_window(self, title):
        """The window as a player finds it: shown and given the focus."""
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                               env=self.env, capture_output=True, text=True, timeout=TIMEOUT)
        window = found.stdout.split()
        check(window, f"no window titled {title}")
        subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], env=self.env,
                       check=True, timeout=TIMEOUT)

    def key(self, *keys):
        """Keys as a player types them, one at a time."""
        for key in keys:
            subprocess.run(["xdotool", "key", "--delay", "100", key], env=self.env, check=True)
            time.sleep(0.3)
