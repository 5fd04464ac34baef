"""sound_servers.py: a sound server of the test's own, the PulseAudio daemon or
PipeWire with its pulse server and WirePlumber, each with one null sink, on a
socket in the test's session; and what the tests ask it of the game's stream.
"""
import os
import signal
import socket
import subprocess

import harness
from harness import fail, wait_for

RATE = 48000                  # the null sink's rate, and the recordings'
# PipeWire's nice level, at which the recorders and watchers beside it run where
# the user may set it; a user who may not gets them at their own.
SERVER_NICE = -11
SINK = "hearing"              # the null sink's name
SERVERS = ("pulseaudio", "pipewire")
# PipeWire configured as on a virtual machine: a larger quantum.
PIPEWIRE_KINDS = ("pipewire", "pipewire-vm")
SERVER_PROGRAMS = {"pulseaudio": ("pulseaudio",),
                   "pipewire": ("pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon"),
                   "pipewire-vm": ("pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon")}


def need_tools(server=None):
    """Skips unless the display, the mouse, the recorder and the sound server's
    tools are there."""
    harness.need_programs("Xvfb", "xdotool", "import", "pactl", "parec", "pacat",
                          *SERVER_PROGRAMS.get(server, ()))
    harness.faketime_library()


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
# PipeWire on a virtual machine runs its graph in larger steps (its own
# vm.overrides): the same, set outright.
PIPEWIRE_VM = {
    "pipewire.conf.d": "context.properties = { default.clock.min-quantum = 1024 }\n",
    "pipewire-pulse.conf.d": "pulse.properties = { pulse.min.quantum = 1024/48000 }\n",
}


class SoundServer:
    """A sound server of the session's own, on the socket the environment names,
    with one null sink: "pulseaudio" (the daemon) or "pipewire" (PipeWire, its
    pulse server and WirePlumber, on the session's D-Bus). With `suspend_after`
    seconds the sink suspends when nothing has played for that long; otherwise
    it never does."""

    def __init__(self, session, env, kind, suspend_after=None):
        if kind not in SERVERS + PIPEWIRE_KINDS:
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
            # A bus of the session's own, never the desktop's: WirePlumber there
            # would meet the desktop's own.
            bus = self.env.get("DBUS_SESSION_BUS_ADDRESS")
            if not bus or bus == os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
                self.session.start_session_bus(self.env)
            # WirePlumber and the pulse server connect to PipeWire once, as they
            # start: PipeWire's socket must be there first.
            start = lambda program: self.session.processes.start([program], name=program,
                                                                 env=self.env)
            self.processes = [start("pipewire")]
            # A killed PipeWire leaves its socket file behind: answered, not there.
            path = os.path.join(self.env["PIPEWIRE_RUNTIME_DIR"], "pipewire-0")
            wait_for(lambda: answers(path), harness.START_TIMEOUT,
                     "PipeWire did not answer on its socket")
            self.processes += [start("wireplumber"), start("pipewire-pulse")]
        # Ready once the null sink is the default output: PipeWire's pulse server
        # lists the sink at once, but only WirePlumber, once it runs, makes it
        # the default and links the streams that come to it.
        default = lambda: (pactl(self.env, "get-default-sink") or "").strip()
        try:
            wait_for(lambda: default() == SINK, harness.START_TIMEOUT, "")
        except harness.GaveUp:
            ended = [name for name, process in zip(SERVER_PROGRAMS[self.kind], self.processes)
                     if process.poll() is not None]
            fail("the %s server did not start: its default output is %r, its outputs %r; "
                 "ended: %s" % (self.kind, default(), pactl(self.env, "list", "short", "sinks"),
                                ended or "none"))

    def _configure_pipewire(self):
        config = self.env["XDG_CONFIG_HOME"]
        for folder, name, text in (
                ("pipewire.conf.d", "hearing.conf",
                 PIPEWIRE_SINK.format(sink=SINK, rate=RATE, suspend=self.suspend_after or 0)),
                ("pipewire-pulse.conf.d", "socket.conf",
                 PIPEWIRE_PULSE_SOCKET.format(socket=self.socket))) + tuple(
                    (folder, "virtual-machine.conf", text) for folder, text in PIPEWIRE_VM.items()
                    if self.kind == "pipewire-vm"):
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


def answers(path):
    """Whether a program listens on the Unix socket at path."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        try:
            client.connect(path)
            return True
        except OSError:
            return False


def game_stream_present(env):
    return "Sink Input #" in (pactl(env, "list", "sink-inputs") or "")


def game_own_stream_present(env):
    """The game's own stream is on the server, not OpenAL Soft's device's."""
    return 'application.id = "io.github.trinero.Trinero"' in (pactl(env, "list", "sink-inputs")
                                                              or "")


def game_stream_corked(env):
    """The game's sound stream is on the server and corked: its output rests."""
    return "Corked: yes" in (pactl(env, "list", "sink-inputs") or "")


def sink_suspended(env):
    return "SUSPENDED" in (pactl(env, "list", "short", "sinks") or "")


