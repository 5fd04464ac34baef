#!/usr/bin/env python3
"""Makes the game's own pictures, sounds and icon, with nothing but Python.

    python3 tools/make_assets.py      # writes date/ and packaging/icons/

Ten card pictures (89 x 105 Windows bitmaps), each a different shape on its own
colour so the cards can be told apart by shape alone; two short WAVE sounds; the
window icon as PNGs of several sizes and as SVG. The output is deterministic.
"""
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
W, H = 89, 105
SUB = 4  # subsamples per pixel side, for smooth edges


def hexrgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# ---- shapes: each answers "is (x, y) inside?" in a frame centred on the shape,
# ---- x to the right, y downwards, the shape about 30 units in radius

def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def regular(n, r, turn=0.0):
    return [(r * math.sin(2 * math.pi * k / n + turn), -r * math.cos(2 * math.pi * k / n + turn))
            for k in range(n)]


def star_points(n, outer, inner):
    pts = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        a = math.pi * k / n
        pts.append((r * math.sin(a), -r * math.cos(a) + 2))
    return pts


def circle(x, y):
    return x * x + y * y <= 27 ** 2


def rounded_square(x, y):
    half, rad = 24, 6
    dx, dy = max(abs(x) - (half - rad), 0), max(abs(y) - (half - rad), 0)
    return abs(x) <= half and abs(y) <= half and dx * dx + dy * dy <= rad * rad


def heart(x, y):
    u, v = x / 25.0, -(y - 4) / 25.0
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0


def cross(x, y):
    return (abs(x) <= 9 and abs(y) <= 28) or (abs(x) <= 28 and abs(y) <= 9)


def moon(x, y):
    return x * x + y * y <= 27 ** 2 and (x - 12) ** 2 + (y + 8) ** 2 > 22 ** 2


def ring(x, y):
    d = x * x + y * y
    return 15 ** 2 <= d <= 28 ** 2


# Name, shape, colour. Colours differ in lightness as well as hue.
CARDS = [
    ("circle", circle, "#D7263D"),
    ("square", rounded_square, "#1B64C4"),
    ("triangle", polygon([(0, -30), (29, 22), (-29, 22)]), "#2E9E4F"),
    ("diamond", polygon([(0, -32), (22, 0), (0, 32), (-22, 0)]), "#7B3FA8"),
    ("star", polygon(star_points(5, 31, 13)), "#E0A800"),
    ("heart", heart, "#E0508C"),
    ("cross", cross, "#0F8F86"),
    ("moon", moon, "#23375A"),
    ("hexagon", polygon(regular(6, 29, math.pi / 6)), "#E56B1F"),
    ("ring", ring, "#7A5230"),
]

CENTRE = (44.5, 46.0)  # above the number square in the lower right corner


def coverage(shape, px, py, dx=0.0, dy=0.0):
    """Share of pixel (px, py) that the shape covers, shifted by (dx, dy)."""
    hits = 0
    for sy in range(SUB):
        for sx in range(SUB):
            x = px + (sx + 0.5) / SUB - CENTRE[0] - dx
            y = py + (sy + 0.5) / SUB - CENTRE[1] - dy
            if shape(x, y):
                hits += 1
    return hits / (SUB * SUB)


def card_picture(shape, colour):
    base = hexrgb(colour)
    white = (255, 255, 255)
    top, bottom = mix(base, white, 0.88), mix(base, white, 0.72)
    dark = mix(base, (0, 0, 0), 0.45)
    rows = []
    for py in range(H):
        row = []
        for px in range(W):
            c = mix(top, bottom, py / (H - 1))
            # A thin frame in the card's colour, three pixels in.
            if px in (3, W - 4) and 3 <= py <= H - 4 or py in (3, H - 4) and 3 <= px <= W - 4:
                c = mix(c, base, 0.6)
            shadow = coverage(shape, px, py, 2.0, 3.0)
            if shadow:
                c = mix(c, dark, 0.35 * shadow)
            cover = coverage(shape, px, py)
            if cover:
                # Lighter at the top of the shape, like light from above.
                shade = mix(mix(base, white, 0.35), base, min(1.0, max(0.0, (py - 16) / 60)))
                c = mix(c, shade, cover)
            row.append(c)
        rows.append(row)
    return rows


def write_bmp(path, rows):
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up, as bitmaps are stored
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


# ---- sounds

RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767))))
                               for s in samples))


def turn_up_sound():
    """A short, soft card flick: a falling blip over a puff of filtered noise."""
    n = int(RATE * 0.09)
    out, seed, low = [], 12345, 0.0
    phase = 0.0
    for i in range(n):
        t = i / RATE
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        low += 0.25 * (noise - low)
        freq = 1100 - 5000 * t
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, i / 40) * math.exp(-t * 55)
        out.append(0.45 * env * (0.6 * math.sin(phase) + 0.5 * low))
    return out


def ok_sound():
    """A bright two-note chime for a pair."""
    n = int(RATE * 0.5)
    notes = [(0.0, 1046.5), (0.09, 1568.0)]  # C6, then G6
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for start, f in notes:
            if t >= start:
                u = t - start
                env = min(1.0, u * 400) * math.exp(-u * 7)
                s += env * (math.sin(2 * math.pi * f * u) + 0.3 * math.sin(4 * math.pi * f * u)
                            + 0.12 * math.sin(6 * math.pi * f * u))
        out.append(0.28 * s)
    return out


# ---- icon: a face-down card behind a face-up one showing a star

def icon_rows(size):
    s = size / 32.0
    back = hexrgb("#1B64C4")
    front_border = hexrgb("#23375A")
    star = polygon([(x * 0.27, y * 0.27) for x, y in star_points(5, 31, 13)])
    gold = hexrgb("#E0A800")

    def rect(x, y, x0, y0, x1, y1, r):
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and dx * dx + dy * dy <= r * r

    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x = (px + (sx + 0.5) / SUB) / s
                    y = (py + (sy + 0.5) / SUB) / s
                    c = None
                    if rect(x, y, 2, 1, 19, 22, 2.5):
                        c = back if rect(x, y, 3.5, 2.5, 17.5, 20.5, 1.5) else mix(back, (0, 0, 0), 0.4)
                        if c is back and int(x + y) % 4 == 0:
                            c = mix(back, (255, 255, 255), 0.35)
                    if rect(x, y, 11, 8, 30, 31, 2.5):
                        c = (255, 253, 245) if rect(x, y, 12.5, 9.5, 28.5, 29.5, 1.5) else front_border
                        if star(x - 20.5, y - 19.5):
                            c = gold
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            k = SUB * SUB
            a = acc[3] / k
            row.append((round(acc[0] / acc[3]) if acc[3] else 0, round(acc[1] / acc[3]) if acc[3] else 0,
                        round(acc[2] / acc[3]) if acc[3] else 0, round(255 * a)))
        rows.append(row)
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def icon_svg():
    star = " ".join("%.2f,%.2f" % (20.5 + x * 0.27, 19.5 + y * 0.27) for x, y in star_points(5, 31, 13))
    stripes = "".join(
        '<line x1="%d" y1="0" x2="0" y2="%d" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="1"/>'
        % (k, k) for k in range(4, 40, 4))
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <defs><clipPath id="back"><rect x="3.5" y="2.5" width="14" height="18" rx="1.5"/></clipPath></defs>
  <rect x="2" y="1" width="17" height="21" rx="2.5" fill="#10407E"/>
  <rect x="3.5" y="2.5" width="14" height="18" rx="1.5" fill="#1B64C4"/>
  <g clip-path="url(#back)">{stripes}</g>
  <rect x="11" y="8" width="19" height="23" rx="2.5" fill="#23375A"/>
  <rect x="12.5" y="9.5" width="16" height="20" rx="1.5" fill="#FFFDF5"/>
  <polygon points="{star}" fill="#E0A800"/>
</svg>
"""


def main():
    pic_dir = os.path.join(ROOT, "date", "pic")
    se_dir = os.path.join(ROOT, "date", "se")
    icon_dir = os.path.join(ROOT, "packaging", "icons")
    for d in (pic_dir, se_dir, icon_dir):
        os.makedirs(d, exist_ok=True)
    for k, (_, shape, colour) in enumerate(CARDS):
        write_bmp(os.path.join(pic_dir, "pic_%d.bmp" % k), card_picture(shape, colour))
    write_wav(os.path.join(se_dir, "turn_up.wav"), turn_up_sound())
    write_wav(os.path.join(se_dir, "ok.wav"), ok_sound())
    write_png(os.path.join(icon_dir, "trinero.png"), icon_rows(32))
    for size in (48, 64, 128, 256):
        write_png(os.path.join(icon_dir, "trinero-%d.png" % size), icon_rows(size))
    with open(os.path.join(icon_dir, "trinero.svg"), "w") as f:
        f.write(icon_svg())


if __name__ == "__main__":
    main()
