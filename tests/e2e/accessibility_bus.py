"""accessibility_bus.py: the desktop's accessibility bus (AT-SPI) of a test's own,
beside its D-Bus session: the bus's launcher and the registry on it, and dbus-send
to ask the buses. What a screen reader does on the bus is accessibility_client.py.
"""
import subprocess

import tools
from waiting import START_TIMEOUT, wait_for

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"


def need_tools():
    """Skips unless the bus's programs and the screen reader's client library are there."""
    tools.need_programs("dbus-daemon", "dbus-send", LAUNCHER, REGISTRY)
    tools.need_module("pyatspi", "python3-pyatspi")


def dbus_send(env, *args, bus="--session"):
    """A call with dbus-send: its reply as text, or None when it failed."""
    out = subprocess.run(["dbus-send", bus, "--print-reply=literal", *args], env=env,
                         capture_output=True, text=True, timeout=30)
    return out.stdout.strip() if out.returncode == 0 else None


def has_owner(env, name, bus="--session"):
    """Whether a program on the bus has taken `name`."""
    return "true" in (dbus_send(env, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus.NameHasOwner", "string:" + name, bus=bus)
                      or "")


def start(processes, env):
    """The accessibility bus beside env's session bus, and its registry on it,
    started by `processes` (a harness.Processes); the bus's socket goes to env's
    runtime folder. Returns the bus's address."""
    processes.start([LAUNCHER, "--launch-immediately", "--a11y=1"], name="launcher",
                    watched=True, env=env)

    def address():
        # Asked before the launcher has its name, the session bus would start another.
        if not has_owner(env, "org.a11y.Bus"):
            return None
        found = dbus_send(env, "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        return found.replace(" ", "") if found else None

    bus = wait_for(address, START_TIMEOUT, "the accessibility bus did not start", processes)
    processes.start([REGISTRY], name="registry", watched=True,
                    env=dict(env, AT_SPI_BUS_ADDRESS=bus))
    wait_for(lambda: has_owner(env, "org.a11y.atspi.Registry", bus="--bus=" + bus),
             START_TIMEOUT, "the registry did not start", processes)
    return bus
