#!/usr/bin/env python3
"""Generates the six bitmap fonts compiled into the window layer (gw/fonts_*.cpp).

Source glyphs: the public-domain "misc-fixed" X11 bitmap fonts of the Debian
package xfonts-base (font-misc-misc: "Public domain font.  Share and enjoy."),
read from their ISO 8859-1 PCF files. Each font is placed into the fixed cell
of its GWFont blob:

    blob[0..4]  glyph width, glyph height, advance, line height, bytes per row
    blob[5..31] zero
    blob[32..]  256 glyphs, each `height` rows of `bytes per row` bytes,
                bottom row first, most significant bit = leftmost pixel.

Codes 0, 32 and 127..160 are blank; the control codes 1..31 keep the small
symbols the source fonts draw there.

A font listed in ALIASES is another font under a second name: its source
file holds only a reference to that font's blob.

Run (needs python3 and xfonts-base):
    python3 tools/fontgen/fontgen.py [--fonts-dir DIR] [--out-dir gw]
The generated sources are committed, so a build never needs this script.
"""
import argparse
import gzip
import os
import struct
import sys

# PCF table types.
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_COMPRESSED_METRICS = 0x100


class PcfGlyph:
    def __init__(self, lsb, rsb, width, ascent, descent, rows):
        self.lsb = lsb          # left side bearing: first column relative to the origin
        self.rsb = rsb          # right side bearing
        self.width = width      # advance
        self.ascent = ascent    # rows above the baseline
        self.descent = descent  # rows below the baseline
        self.rows = rows        # top row first; each row a list of 0/1 of (rsb - lsb) pixels


class PcfFont:
    """The glyphs of a PCF font file by character code (0..255 only)."""

    def __init__(self, path):
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x01fcp":
            raise ValueError("%s: not a PCF font" % path)
        count = struct.unpack_from("<I", self.data, 4)[0]
        self.tables = {}
        for i in range(count):
            t, fmt, size, offset = struct.unpack_from("<IIII", self.data, 8 + 16 * i)
            self.tables[t] = (fmt, size, offset)
        self._read_accelerators()
        metrics = self._read_metrics()
        bitmaps = self._read_bitmaps(metrics)
        encoding = self._read_encoding()
        self.glyphs = {}
        for code, index in encoding.items():
            if 0 <= index < len(metrics):
                m = metrics[index]
                self.glyphs[code] = PcfGlyph(m[0], m[1], m[2], m[3], m[4], bitmaps[index])

    # -- table helpers --
    def _table(self, kind):
        _, _, offset = self.tables[kind]
        # Every table repeats its format word first.
        fmt2 = struct.unpack_from("<I", self.data, offset)[0]
        return fmt2, offset + 4

    @staticmethod
    def _order(fmt):
        return ">" if fmt & (1 << 2) else "<"

    def _read_accelerators(self):
        kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        fmt, pos = self._table(kind)
        o = self._order(fmt)
        # 8 flag bytes, then font ascent and descent.
        self.ascent, self.descent = struct.unpack_from(o + "ii", self.data, pos + 8)

    def _read_metrics(self):
        fmt, pos = self._table(PCF_METRICS)
        o = self._order(fmt)
        out = []
        if fmt & PCF_COMPRESSED_METRICS:
            n = struct.unpack_from(o + "H", self.data, pos)[0]
            pos += 2
            for i in range(n):
                b = self.data[pos + 5 * i: pos + 5 * i + 5]
                out.append(tuple(v - 0x80 for v in b))
        else:
            n = struct.unpack_from(o + "I", self.data, pos)[0]
            pos += 4
            for i in range(n):
                out.append(struct.unpack_from(o + "hhhhh", self.data, pos + 12 * i))
        return out  # (lsb, rsb, width, ascent, descent)

    def _read_bitmaps(self, metrics):
        fmt, pos = self._table(PCF_BITMAPS)
        o = self._order(fmt)
        msbit_first = bool(fmt & (1 << 3))
        pad = 1 << (fmt & 3)
        unit = 1 << ((fmt >> 4) & 3)
        n = struct.unpack_from(o + "I", self.data, pos)[0]
        pos += 4
        offsets = struct.unpack_from(o + "%dI" % n, self.data, pos)
        pos += 4 * n
        pos += 16  # four bitmap sizes, one per padding
        base = pos
        out = []
        for i in range(n):
            lsb, rsb, _, asc, desc = metrics[i]
            w = rsb - lsb
            h = asc + desc
            stride = ((w + 7) // 8 + pad - 1) // pad * pad
            rows = []
            for r in range(h):
                row_bytes = bytearray(self.data[base + offsets[i] + r * stride:
                                                base + offsets[i] + (r + 1) * stride])
                # Byte order within a scan unit: LSByte-first units are reversed.
                if o == "<" and unit > 1:
                    for u in range(0, len(row_bytes), unit):
                        row_bytes[u:u + unit] = row_bytes[u:u + unit][::-1]
                bits = []
                for c in range(w):
                    byte = row_bytes[c // 8]
                    bit = (byte >> (7 - c % 8)) & 1 if msbit_first else (byte >> (c % 8)) & 1
                    bits.append(bit)
                rows.append(bits)
            out.append(rows)
        return out

    def _read_encoding(self):
        fmt, pos = self._table(PCF_BDF_ENCODINGS)
        o = self._order(fmt)
        min2, max2, min1, max1, _default = struct.unpack_from(o + "5H", self.data, pos)
        pos += 10
        cols = max2 - min2 + 1
        enc = {}
        for b1 in range(min1, max1 + 1):
            for b2 in range(min2, max2 + 1):
                idx = struct.unpack_from(o + "H", self.data,
                                         pos + 2 * ((b1 - min1) * cols + (b2 - min2)))[0]
                code = (b1 << 8) | b2
                if idx != 0xFFFF and code < 256:
                    enc[code] = idx
        return enc


# Each GWFont: name, symbol, source file, glyph width, glyph height, advance,
# line height, bytes per row, baseline row (counted from the bottom row 0),
# horizontal scale (numerator, denominator), first column of the scaled glyph.
FONTS = [
    ("layer", "gw_font_8x16", "8x13-ISO8859-1.pcf.gz", 8, 16, 10, 18, 1, 3, (1, 1), 0,
     "the window layer's own 8x16 font"),
    ("hud", "gw_font_hud_6x10", "6x10-ISO8859-1.pcf.gz", 6, 10, 8, 12, 1, 2, (1, 1), 0,
     "the 6x10 head-up display font"),
    ("message", "gw_font_message_7x14", "7x14-ISO8859-1.pcf.gz", 7, 14, 9, 16, 1, 3, (1, 1), 0,
     "the 7x14 message font"),
    ("menu", "gw_font_menu_8x16", "8x13B-ISO8859-1.pcf.gz", 8, 16, 10, 18, 1, 3, (1, 1), 0,
     "the 8x16 menu font"),
    ("banner", "gw_font_banner_18x21", "10x20-ISO8859-1.pcf.gz", 18, 21, 20, 23, 3, 4, (3, 2), 1,
     "the 18x21 banner font (a 10x20 font widened by half)"),
]

# Fonts that are another font under a second name: name, symbol, the font they
# name again, description. Each becomes a reference to that font's blob, so the
# glyphs are compiled in once.
ALIASES = [
    ("splash", "gw_font_splash_8x16", "menu",
     "the 8x16 splash screen font (the glyphs of the menu font)"),
]

HEADER_SIZE = 32


def blank_code(code):
    return code == 0 or code == 32 or 127 <= code <= 160


def glyph_cell(glyph, width, height, bpr, baseline, scale, x_offset):
    """The glyph's rows in the cell, bottom row first, as bytes.

    Every cell column takes the nearest source column of the glyph scaled by
    scale = (numerator, denominator) and moved right by x_offset."""
    num, den = scale
    src_w = glyph.rsb - glyph.lsb
    cell = [[0] * width for _ in range(height)]  # cell[row from bottom][column]
    for r, bits in enumerate(glyph.rows):
        cy = baseline + glyph.ascent - 1 - r  # source row r lies this far above row 0
        if not 0 <= cy < height:
            continue
        for cx in range(width):
            sx = (cx - x_offset) * den // num - glyph.lsb if cx >= x_offset else -1
            if 0 <= sx < src_w and bits[sx]:
                cell[cy][cx] = 1
    out = bytearray()
    for row in cell:
        for b in range(bpr):
            v = 0
            for k in range(8):
                c = b * 8 + k
                if c < width and row[c]:
                    v |= 0x80 >> k
            out.append(v)
    return out


def build_font(pcf, width, height, advance, line, bpr, baseline, scale, x_offset):
    blob = bytearray(HEADER_SIZE)
    blob[0:5] = bytes([width, height, advance, line, bpr])
    for code in range(256):
        g = pcf.glyphs.get(code)
        if g is None or blank_code(code):
            blob += bytes(height * bpr)
        else:
            blob += glyph_cell(g, width, height, bpr, baseline, scale, x_offset)
    return bytes(blob)


def load_fonts(fonts_dir):
    """Builds every blob; returns {name: (symbol, blob, description, source file)}."""
    cache = {}
    out = {}
    for name, symbol, src, w, h, adv, line, bpr, base, scale, x_off, desc in FONTS:
        path = os.path.join(fonts_dir, src)
        if path not in cache:
            cache[path] = PcfFont(path)
        blob = build_font(cache[path], w, h, adv, line, bpr, base, scale, x_off)
        assert len(blob) == HEADER_SIZE + 256 * h * bpr
        out[name] = (symbol, blob, desc, src)
    return out


def write_source(path, symbol, blob, desc, src):
    lines = [
        "// %s" % desc[0].upper() + desc[1:] + ".",
        "// Generated by tools/fontgen/fontgen.py from the public-domain misc-fixed",
        "// font %s (xfonts-base); do not edit by hand." % src,
        '#include "gw/gw.h"',
        "",
        "GWFont %s[%d] = {" % (symbol, len(blob)),
    ]
    for i in range(0, len(blob), 16):
        chunk = blob[i:i + 16]
        lines.append("    " + ", ".join("0x%02x" % b for b in chunk) + ",")
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_alias_source(path, symbol, target_symbol, size, desc):
    lines = [
        "// %s" % desc[0].upper() + desc[1:] + ".",
        "// Generated by tools/fontgen/fontgen.py; do not edit by hand.",
        '#include "gw/gw.h"',
        "",
        "// The same blob as %s, under its own name." % target_symbol,
        "GWFont (&%s)[%d] = %s;" % (symbol, size, target_symbol),
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--fonts-dir", default="/usr/share/fonts/X11/misc")
    ap.add_argument("--out-dir", default=os.path.join(os.path.dirname(__file__), "..", "..", "gw"))
    args = ap.parse_args()
    fonts = load_fonts(args.fonts_dir)
    for name, (symbol, blob, desc, src) in fonts.items():
        path = os.path.join(args.out_dir, "fonts_%s.cpp" % name)
        write_source(path, symbol, blob, desc, src)
        print("wrote %s (%d bytes)" % (os.path.normpath(path), len(blob)))
    for name, symbol, target, desc in ALIASES:
        target_symbol, blob, _, _ = fonts[target]
        path = os.path.join(args.out_dir, "fonts_%s.cpp" % name)
        write_alias_source(path, symbol, target_symbol, len(blob), desc)
        print("wrote %s (the %s font)" % (os.path.normpath(path), target))
    return 0


if __name__ == "__main__":
    sys.exit(main())
