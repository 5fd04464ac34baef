#!/usr/bin/python3
"""desktop_test.py: the real program met as a screen reader meets it, in a D-Bus
session, an accessibility bus and a display of the test's own; the client of the bus
then ends the game with "終了", which must end it with exit code 0.

    desktop_test.py screen-reader GAME DATE_FOLDER
        On an X display, at the known deal: screen_reader_play.py plays a whole 2P
        game and a computer turn at HARD through the accessibility bus alone.
    desktop_test.py wayland GAME [DATE_FOLDER]
        On Wayland alone, under Weston's headless compositor, no X display at all:
        the window comes up with its cards, as the accessibility bus tells
        (quit_from_menu.py). Without DATE_FOLDER an installed game finds its own.
    desktop_test.py bus-address GAME DATE_FOLDER
        Started with AT_SPI_BUS_ADDRESS naming the session's own accessibility bus,
        as some sessions set it, in the spelling the session gives and without its
        guid: a screen reader must still find the window with its twenty cards.

Each runs GAME in a fresh folder, holding a copy of DATE_FOLDER as date/ when given.
"""
import os
import sys

import accessibility_bus
import harness
from harness import Session, fail, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
# Each program's log in the temporary folder, told when the test fails.
TOLD = ("game.log", "launcher.log", "registry.log", "session-bus.log")


def desktop(session, x_display=True):
    """The session's environment: an English desktop with its own runtime folder and
    D-Bus session, an X display or none, and the accessibility bus. Returns
    (environment, bus address)."""
    env = harness.english_env(session.runtime_env())
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "AT_SPI_BUS_ADDRESS"):
        env.pop(name, None)
    session.start_session_bus(env)
    if x_display:
        session.start_display(env)
    return env, session.start_accessibility_bus(env)


def play(session, game, env, what, client, *arguments):
    """The client plays and chooses 終了; the game must then end with exit code 0."""
    session.run_client([os.path.join(HERE, client), *arguments], env, what)
    session.expect_exit(game)


def screen_reader(program, date):
    accessibility_bus.need_tools()
    harness.need_programs("Xvfb")
    harness.faketime_library()
    with Session("trinero-screen-reader-", TOLD) as session:
        env, _ = desktop(session)
        game_env = harness.screen_reader_env(harness.known_deal_env(env))
        game = session.start_game(program, game_env, session.game_folder(date))
        play(session, game, env, "the screen reader's play failed", "screen_reader_play.py",
             "--game", program)
    print("e2e_screen_reader: a whole 2P game and a computer turn at HARD, played by ear")


def wayland(program, date=None):
    accessibility_bus.need_tools()
    harness.need_programs("weston")
    with Session("trinero-wayland-", ("weston.log",) + TOLD) as session:
        env, _ = desktop(session, x_display=False)
        # Weston 10 names its backends by their module file; the runtime folder is
        # the session's own, mode 0700 as Weston wants.
        socket = "trinero-wayland"
        session.processes.start(["weston", "--backend=headless-backend.so", f"--socket={socket}",
                                 "--idle-time=0"], name="weston", watched=True, env=env)
        path = os.path.join(env["XDG_RUNTIME_DIR"], socket)
        wait_for(lambda: os.path.exists(path), harness.START_TIMEOUT, "Weston did not start",
                 session.processes)
        game_env = harness.screen_reader_env(dict(env, WAYLAND_DISPLAY=socket,
                                                  QT_QPA_PLATFORM="wayland"))
        game = session.start_game(program, game_env, session.game_folder(date))
        play(session, game, env, "the window did not come up or did not quit",
             "quit_from_menu.py")
    print("e2e_wayland: the window came up on Weston with no X display, and 終了 ended it with 0")


def bus_address(program, date):
    accessibility_bus.need_tools()
    harness.need_programs("Xvfb")
    with Session("trinero-bus-address-", TOLD) as session:
        env, address = desktop(session)
        folder = session.game_folder(date)
        for spelling in (address, address.split(",guid=")[0]):
            game_env = harness.asan_env(dict(env, AT_SPI_BUS_ADDRESS=spelling))
            game = session.start_game(program, game_env, folder)
            play(session, game, env, f"AT_SPI_BUS_ADDRESS={spelling}: no window on the "
                 "accessibility bus, or 終了 failed", "quit_from_menu.py")
            print(f"AT_SPI_BUS_ADDRESS={spelling}: the window was on the accessibility bus; "
                  "終了 ended it")


def main():
    cases = {"screen-reader": (screen_reader, 2), "wayland": (wayland, 1),
             "bus-address": (bus_address, 2)}
    if len(sys.argv) < 3 or sys.argv[1] not in cases:
        fail(f"usage: {sys.argv[0]} {'|'.join(cases)} GAME [DATE_FOLDER]")
    case, least = cases[sys.argv[1]]
    paths = [os.path.realpath(p) for p in sys.argv[2:]]
    if not least <= len(paths) <= 2:
        fail(f"usage: {sys.argv[0]} {sys.argv[1]} GAME{' DATE_FOLDER' if least == 2 else ''}")
    case(*paths)


if __name__ == "__main__":
    main()
