"""window.py: the game's window on an X display, found by its title and driven
with xdotool as a player's mouse and keys drive it.
"""
import subprocess

from facts import card_rect, fact

TITLE = "トリネロ！神経衰弱"


class Window:
    """The game's window on the display env names."""

    def __init__(self, env):
        self.env = env
        self.id = self.xdotool("search", "--sync", "--onlyvisible", "--name", TITLE).split()[0]
        geometry = dict(line.split("=") for line in
                        self.xdotool("getwindowgeometry", "--shell", self.id).split())
        self.left, self.top = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        # The client area lies below the menu bar.
        self.client_top = self.top + self.height - fact("kClientHeight")

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True,
                              capture_output=True, text=True, timeout=60).stdout

    def card(self, p):
        """A point on card p's picture, above its number square, on the screen."""
        left, top, width, _ = card_rect(p)
        return (self.left + left + width // 2,
                self.client_top + top + fact("kNumberTop") // 2)

    def click(self, p):
        """xdotool's words for a click on card p."""
        x, y = self.card(p)
        return ["mousemove", x, y, "mousedown", 1, "mouseup", 1]

    def menu(self, x):
        """xdotool's words for opening the menu at x in the menu bar."""
        return ["mousemove", self.left + x, self.top + (self.client_top - self.top) // 2,
                "mousedown", 1, "mouseup", 1]

    def end(self):
        """"システム" then "終了"."""
        self.xdotool(*(self.menu(25) + ["sleep", 0.5, "key", "Down", "Down", "Return"]))
