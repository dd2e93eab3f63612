#!/usr/bin/env python3
"""Draws the images built into the window layer and the window icon.

Everything is drawn here by code (simple shapes, supersampled):
    gw/splash_image.cpp   the 150 x 66 RGB splash image (GWImageData blob):
                          a rescue helicopter over a sky and the title in the
                          menu font of tools/fontgen
    gw/icons.cpp          the four 32 x 32 dialog icons as XPM data
                          (information, warning, error, question), transparent
                          outside their shape
    gw/icons/kov2.xpm     the 48 x 48 window icon

Run (python3 and, for the title glyphs, xfonts-base as for fontgen):
    python3 tools/imagegen/imagegen.py [--out-dir gw] [--preview DIR]
--preview also writes PNG pictures of everything to DIR. The generated files
are committed, so a build never needs this script.
"""
import argparse
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "fontgen"))
import fontgen  # noqa: E402

SUPERSAMPLE = 4  # samples per pixel along each axis

# ---- Shapes: each is a function (x, y) -> bool in image coordinates --------


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r_in, r_out, a_from=None, a_to=None):
    """Annulus; with angles (degrees, counter-clockwise from +x with y up),
    only the arc between them."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r_in <= d <= r_out:
            return False
        if a_from is None:
            return True
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360.0
        lo, hi = a_from % 360.0, a_to % 360.0
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    return inside


def capsule(x0, y0, x1, y1, r):
    """Segment with round ends, radius r."""
    dx, dy = x1 - x0, y1 - y0
    len2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if len2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / len2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
                c = not c
        return c
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


# ---- Canvas ----------------------------------------------------------------


class Canvas:
    """RGBA float canvas; layers are painted over each other per sample."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.layers = []  # (shape, colour function (x, y) -> (r, g, b))

    def paint(self, shape, colour):
        fn = colour if callable(colour) else (lambda x, y, c=colour: c)
        self.layers.append((shape, fn))

    def render(self):
        """Rows top first of (r, g, b, coverage 0..1)."""
        out = []
        n = SUPERSAMPLE
        for py in range(self.h):
            row = []
            for px in range(self.w):
                r = g = b = 0.0
                hits = 0
                for sy in range(n):
                    for sx in range(n):
                        x = px + (sx + 0.5) / n
                        y = py + (sy + 0.5) / n
                        colour = None
                        for shape, fn in self.layers:
                            if shape(x, y):
                                colour = fn(x, y)
                        if colour is not None:
                            r += colour[0]
                            g += colour[1]
                            b += colour[2]
                            hits += 1
                if hits:
                    row.append((r / hits, g / hits, b / hits, hits / (n * n)))
                else:
                    row.append((0.0, 0.0, 0.0, 0.0))
            out.append(row)
        return out


def vertical_gradient(top, bottom, y0, y1):
    def fn(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return fn


# ---- The helicopter --------------------------------------------------------
# Designed in a 100 x 44 frame facing right; place() maps it into an image.

HELI_BODY = (196, 36, 32)
HELI_DARK = (40, 44, 56)
HELI_GLASS = (170, 214, 240)
HELI_STRIPE = (245, 245, 245)


def helicopter(canvas, ox, oy, scale, detail=True):
    def P(x, y):
        return ox + x * scale, oy + y * scale

    def S(v):
        return v * scale

    def ell(cx, cy, rx, ry):
        x, y = P(cx, cy)
        return ellipse(x, y, S(rx), S(ry))

    def cap(x0, y0, x1, y1, r):
        a, b = P(x0, y0)
        c, d = P(x1, y1)
        return capsule(a, b, c, d, S(r))

    def poly(pts):
        return polygon([P(x, y) for x, y in pts])

    # Main rotor blade and mast.
    canvas.paint(cap(8, 5, 96, 5, 1.1), HELI_DARK)
    canvas.paint(cap(58, 5, 58, 13, 1.6), HELI_DARK)
    # Tail boom (tapered) and fin.
    canvas.paint(poly([(52, 17), (10, 19), (10, 22), (54, 27)]), HELI_BODY)
    canvas.paint(poly([(6, 10), (12, 10), (16, 21), (8, 22)]), HELI_BODY)
    # Tail rotor disc.
    tx, ty = P(9, 14)
    canvas.paint(ring(tx, ty, S(4.2), S(5.4)), HELI_DARK)
    canvas.paint(cap(9, 9.5, 9, 18.5, 0.8), HELI_DARK)
    # Cabin.
    canvas.paint(ell(62, 22, 22, 10), HELI_BODY)
    canvas.paint(poly([(50, 13), (70, 12), (74, 16), (48, 18)]), HELI_BODY)
    if detail:
        # Stripe along the cabin, windscreen and a door window.
        canvas.paint(both(ell(62, 22, 22, 10), poly([(38, 24), (90, 22), (90, 25), (38, 27)])),
                     HELI_STRIPE)
        canvas.paint(both(ell(62, 22, 22, 10), ell(80, 17, 10, 7)), HELI_GLASS)
        canvas.paint(both(ell(62, 22, 22, 10), ell(82, 12, 6, 8)), HELI_GLASS)
        canvas.paint(both(ell(62, 22, 22, 10), poly([(56, 15), (66, 15), (66, 21), (56, 21)])),
                     HELI_GLASS)
    else:
        canvas.paint(both(ell(62, 22, 22, 10), ell(80, 17, 10, 7)), HELI_GLASS)
    # Skids with their struts.
    canvas.paint(cap(52, 30, 54, 37, 1.0), HELI_DARK)
    canvas.paint(cap(72, 30, 70, 37, 1.0), HELI_DARK)
    canvas.paint(cap(42, 37, 84, 37, 1.2), HELI_DARK)
    canvas.paint(cap(84, 37, 87, 34.5, 1.2), HELI_DARK)


# ---- Splash image ----------------------------------------------------------

SPLASH_W, SPLASH_H = 150, 66
SKY_TOP = (104, 160, 212)
SKY_BOTTOM = (232, 242, 250)
TITLE_COLOUR = (24, 52, 96)
TITLE = "KOVRANE II"


def font_glyph_pixels(blob, code):
    """(x, y) pixels of a glyph of a GWFont blob, y down from the cell top."""
    w, h, _, _, bpr = blob[:5]
    g = blob[32 + code * h * bpr: 32 + (code + 1) * h * bpr]
    for r in range(h):
        for k in range(w):
            if g[r * bpr + k // 8] & (0x80 >> (k % 8)):
                yield k, h - 1 - r


def draw_splash(fonts):
    c = Canvas(SPLASH_W, SPLASH_H)
    c.paint(rounded_rect(0, 0, SPLASH_W, SPLASH_H, 6),
            vertical_gradient(SKY_TOP, SKY_BOTTOM, 0, SPLASH_H))
    helicopter(c, 24, 2, 1.0)
    pixels = c.render()
    # Title in the menu font, one font pixel per image pixel.
    _, blob, _, _ = fonts["menu"]
    advance, line = blob[2], blob[3]
    x0 = (SPLASH_W - advance * len(TITLE)) // 2 + 1
    y0 = SPLASH_H - line - 2
    for i, ch in enumerate(TITLE):
        for gx, gy in font_glyph_pixels(blob, ord(ch)):
            x, y = x0 + i * advance + gx, y0 + gy
            if 0 <= x < SPLASH_W and 0 <= y < SPLASH_H:
                pixels[y][x] = TITLE_COLOUR + (1.0,)
    # Flatten onto white (the splash screen's background) as 8-bit RGB.
    rgb = bytearray()
    for row in pixels:
        for r, g, b, a in row:
            for v in (r, g, b):
                rgb.append(int(round(v * a + 255 * (1 - a))))
    return rgb


def write_splash_source(path, rgb):
    bpl = SPLASH_W * 3
    header = struct.pack("<iiii", SPLASH_W, SPLASH_H, bpl, 3) + bytes(16)
    blob = header + bytes(rgb)
    assert len(blob) == 32 + SPLASH_H * bpl
    lines = [
        "// The 150 x 66 RGB splash image: a rescue helicopter over a sky with the title.",
        "// Generated by tools/imagegen/imagegen.py; do not edit by hand.",
        '#include "gw/gw.h"',
        "",
        "GWImageData gw_image_splash[%d] = {" % len(blob),
    ]
    for i in range(0, len(blob), 16):
        lines.append("    " + ", ".join("0x%02x" % b for b in blob[i:i + 16]) + ",")
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# ---- Icons -----------------------------------------------------------------

WHITE = (255, 255, 255)
BLACK = (16, 16, 16)


def disc_icon(c, rim, face_top, face_bottom):
    c.paint(circle(16, 16, 15.2), rim)
    c.paint(circle(16, 16, 13.8), vertical_gradient(face_top, face_bottom, 2, 30))


def icon_information():
    c = Canvas(32, 32)
    disc_icon(c, (18, 56, 140), (90, 150, 235), (30, 90, 200))
    c.paint(circle(16, 9.0, 2.3), WHITE)
    c.paint(capsule(16, 14, 16, 23.5, 1.9), WHITE)
    c.paint(capsule(13, 24.5, 19, 24.5, 1.1), WHITE)
    c.paint(capsule(13.5, 14, 16, 14, 1.1), WHITE)
    return c


def icon_warning():
    c = Canvas(32, 32)
    outer = [(16, 1.5), (31, 28.5), (1, 28.5)]
    inner = [(16, 4.6), (28.2, 26.8), (3.8, 26.8)]
    c.paint(polygon(outer), (150, 100, 0))
    c.paint(polygon(inner), vertical_gradient((255, 226, 90), (240, 180, 20), 4, 27))
    c.paint(capsule(16, 11, 16, 19.5, 1.8), BLACK)
    c.paint(circle(16, 23.6, 1.9), BLACK)
    return c


def icon_error():
    c = Canvas(32, 32)
    disc_icon(c, (120, 10, 10), (240, 90, 80), (190, 24, 20))
    c.paint(capsule(10.5, 10.5, 21.5, 21.5, 2.2), WHITE)
    c.paint(capsule(21.5, 10.5, 10.5, 21.5, 2.2), WHITE)
    return c


def icon_question():
    c = Canvas(32, 32)
    disc_icon(c, (12, 80, 64), (80, 190, 150), (24, 130, 100))
    c.paint(ring(16, 12.2, 3.3, 6.4, -55, 200), WHITE)
    c.paint(capsule(18.2, 16.6, 16, 19.0, 1.55), WHITE)
    c.paint(capsule(16, 18.6, 16, 20.4, 1.55), WHITE)
    c.paint(circle(16, 24.8, 2.0), WHITE)
    return c


def window_icon():
    c = Canvas(48, 48)
    c.paint(rounded_rect(1, 1, 47, 47, 7), (20, 50, 90))
    c.paint(rounded_rect(2.5, 2.5, 45.5, 45.5, 6), vertical_gradient(SKY_TOP, SKY_BOTTOM, 2, 46))
    helicopter(c, 0.5, 13.5, 0.47, detail=False)
    return c


def xpm_lines(name, pixels):
    """XPM text lines of an image (rows of (r, g, b, coverage)); coverage
    below one half is transparent."""
    h, w = len(pixels), len(pixels[0])
    colours = {}
    grid = []
    for row in pixels:
        out = []
        for r, g, b, a in row:
            if a < 0.5:
                out.append(None)
                continue
            key = tuple(min(255, int(round(v / 8.0)) * 8) for v in (r, g, b))
            colours.setdefault(key, len(colours))
            out.append(key)
        grid.append(out)
    chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/=@#$%&"
    cpp = 2
    codes = {}
    for key, i in colours.items():
        codes[key] = chars[i // len(chars)] + chars[i % len(chars)]
    lines = ['"%d %d %d %d"' % (w, h, len(colours) + 1, cpp), '"   c None"']
    for key in sorted(colours, key=colours.get):
        lines.append('"%s c #%02X%02X%02X"' % ((codes[key],) + key))
    for row in grid:
        lines.append('"' + "".join("  " if k is None else codes[k] for k in row) + '"')
    return lines


ICONS = [
    ("gw_dialog_icon_info", "information", icon_information),
    ("gw_dialog_icon_warning", "warning", icon_warning),
    ("gw_dialog_icon_error", "error", icon_error),
    ("gw_dialog_icon_question", "question", icon_question),
]


def write_icons_source(path, rendered):
    out = [
        "// The four 32 x 32 dialog icons (XPM data, transparent outside their shape).",
        "// Generated by tools/imagegen/imagegen.py; do not edit by hand.",
        '#include "gw/icons.h"',
    ]
    for symbol, role, _ in ICONS:
        out.append("")
        out.append("// The %s icon." % role)
        out.append("const char *const %s[] = {" % symbol)
        out += ["    " + line + "," for line in xpm_lines(symbol, rendered[symbol])]
        out.append("};")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def write_xpm_file(path, name, pixels):
    lines = xpm_lines(name, pixels)
    text = "/* XPM */\nstatic char *%s[] = {\n" % name
    text += ",\n".join(lines) + "\n};\n"
    with open(path, "w") as f:
        f.write(text)


# ---- PNG previews ----------------------------------------------------------

def write_png(path, w, h, rgb):
    raw = b"".join(b"\x00" + bytes(rgb[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def preview_rgb(pixels, zoom, background=(200, 200, 200)):
    h, w = len(pixels), len(pixels[0])
    rgb = bytearray()
    for row in pixels:
        line = bytearray()
        for r, g, b, a in row:
            px = (r, g, b) if a >= 0.5 else background
            line += bytes(int(round(v)) for v in px) * zoom
        rgb += bytes(line) * zoom
    return w * zoom, h * zoom, rgb


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--fonts-dir", default="/usr/share/fonts/X11/misc")
    ap.add_argument("--out-dir", default=os.path.join(HERE, "..", "..", "gw"))
    ap.add_argument("--preview", default=None)
    args = ap.parse_args()

    fonts = fontgen.load_fonts(args.fonts_dir)
    splash = draw_splash(fonts)
    write_splash_source(os.path.join(args.out_dir, "splash_image.cpp"), splash)

    rendered = {symbol: fn().render() for symbol, _, fn in ICONS}
    write_icons_source(os.path.join(args.out_dir, "icons.cpp"), rendered)

    os.makedirs(os.path.join(args.out_dir, "icons"), exist_ok=True)
    win_icon = window_icon().render()
    write_xpm_file(os.path.join(args.out_dir, "icons", "kov2.xpm"), "kov2_xpm", win_icon)

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        write_png(os.path.join(args.preview, "splash.png"), SPLASH_W, SPLASH_H, splash)
        for symbol, pixels in list(rendered.items()) + [("kov2", win_icon)]:
            w, h, rgb = preview_rgb(pixels, 4)
            write_png(os.path.join(args.preview, symbol + ".png"), w, h, rgb)
    print("wrote splash_image.cpp, icons.cpp and icons/kov2.xpm in %s"
          % os.path.normpath(args.out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
