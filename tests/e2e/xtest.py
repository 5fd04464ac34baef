"""xtest.py: a press of the mouse button through XTest whose moment is known."""
import ctypes
import time

from harness import fail


class Presser:
    """Presses and releases the mouse button through XTest, and knows when: the
    moment is taken as the press is handed to the X server."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.display = ctypes.c_void_p(self.x11.XOpenDisplay(display.encode()))
        if not self.display:
            fail("cannot open display %s" % display)

    def click(self, x, y):
        """A click at (x, y); returns the moment of the press."""
        self.xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)
        pressed = time.monotonic()
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)
        return pressed


