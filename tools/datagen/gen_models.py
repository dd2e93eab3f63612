#!/usr/bin/env python3
"""Writes the bundled object definition files (aircraft and vessel models).

Each aircraft is assembled from a few solids (lofted fuselages, boxes,
cylinders, fins) into MOX text: the object keywords, then the visual models
standard, standard_far, shadow, cockpit, one model per rotor and the moving
parts (landing gear, rescue door).

Model frame: x right, y forward, z up, metres; the origin is the centre of
the cabin, the belly lies belly_height below it. Faces are written clockwise
as seen from outside, which is front-facing once the model compiler issues
each primitive's vertices from the last to the first.

Usage: gen_models.py <data directory>
"""
import math
import os
import sys
import textwrap

# --------------------------------------------------------------------------- geometry


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(v):
    l = math.sqrt(v[0] ** 2 + v[1] ** 2 + v[2] ** 2)
    return (0.0, 0.0, 1.0) if l < 1e-12 else (v[0] / l, v[1] / l, v[2] / l)


def fmt(v):
    s = "%.3f" % v
    if s.startswith("-0.000"):
        s = s[1:]
    return s


class Mesh:
    """Faces in counter-clockwise order (seen from outside), grouped by colour."""

    def __init__(self):
        self.faces = []  # (colour, [points])

    def face(self, colour, pts):
        # Drop repeated points (degenerate cone tips) but keep at least a triangle.
        clean = []
        for p in pts:
            if not clean or max(abs(p[i] - clean[-1][i]) for i in range(3)) > 1e-6:
                clean.append(p)
        if len(clean) > 3 and max(abs(clean[0][i] - clean[-1][i]) for i in range(3)) <= 1e-6:
            clean.pop()
        if len(clean) >= 3:
            self.faces.append((colour, clean))

    def extend(self, other):
        self.faces.extend(other.faces)

    # Solids ---------------------------------------------------------------

    def box(self, colour, x0, x1, y0, y1, z0, z1):
        p = lambda x, y, z: (x, y, z)
        self.face(colour, [p(x0, y0, z1), p(x1, y0, z1), p(x1, y1, z1), p(x0, y1, z1)])  # top
        self.face(colour, [p(x0, y1, z0), p(x1, y1, z0), p(x1, y0, z0), p(x0, y0, z0)])  # bottom
        self.face(colour, [p(x1, y0, z0), p(x1, y1, z0), p(x1, y1, z1), p(x1, y0, z1)])  # right
        self.face(colour, [p(x0, y1, z0), p(x0, y0, z0), p(x0, y0, z1), p(x0, y1, z1)])  # left
        self.face(colour, [p(x0, y1, z0), p(x0, y1, z1), p(x1, y1, z1), p(x1, y1, z0)])  # front
        self.face(colour, [p(x1, y0, z0), p(x1, y0, z1), p(x0, y0, z1), p(x0, y0, z0)])  # back

    def cbox(self, colour, cx, cy, cz, sx, sy, sz):
        self.box(colour, cx - sx / 2, cx + sx / 2, cy - sy / 2, cy + sy / 2, cz - sz / 2, cz + sz / 2)

    def loft(self, sections, colour_fn, sides=8, cap_front=True, cap_back=True):
        """sections: (y, x centre, z centre, half width, half height) from back to front.
        colour_fn(segment, side) gives each face's colour; side 0 is the top face
        and the numbers go on down the right side (x > 0) and up the left."""
        rings = []
        for (y, cx, cz, hw, hh) in sections:
            ring = []
            for k in range(sides):
                # Ring point k starts face k, which is centred on the angle
                # 2 pi k / sides from the top.
                a = 2 * math.pi * (k - 0.5) / sides
                ring.append((cx + hw * math.sin(a), y, cz + hh * math.cos(a)))
            rings.append(ring)
        for s in range(len(rings) - 1):
            r0, r1 = rings[s], rings[s + 1]
            for k in range(sides):
                k1 = (k + 1) % sides
                self.face(colour_fn(s, k), [r0[k], r0[k1], r1[k1], r1[k]])
        if cap_back:
            self.face(colour_fn(-1, -1), list(reversed(rings[0])))
        if cap_front:
            self.face(colour_fn(len(rings) - 1, -1), list(rings[-1]))

    def cylinder(self, colour, centre, radius, length, axis="z", sides=10, caps=True):
        cx, cy, cz = centre
        rings = []
        for t in (-length / 2, length / 2):
            ring = []
            for k in range(sides):
                a = 2 * math.pi * k / sides
                u, v = radius * math.cos(a), radius * math.sin(a)
                if axis == "z":
                    ring.append((cx + u, cy + v, cz + t))
                elif axis == "y":
                    ring.append((cx + v, cy + t, cz + u))
                else:
                    ring.append((cx + t, cy + u, cz + v))
            rings.append(ring)
        r0, r1 = rings
        for k in range(sides):
            k1 = (k + 1) % sides
            self.face(colour, [r0[k], r0[k1], r1[k1], r1[k]])
        if caps:
            self.face(colour, list(reversed(r0)))
            self.face(colour, list(r1))

    def fin(self, colour, outline, x_centre, thickness):
        """A flat plate: outline of (y, z) points counter-clockwise seen from +x."""
        h = thickness / 2
        right = [(x_centre + h, y, z) for (y, z) in outline]
        left = [(x_centre - h, y, z) for (y, z) in reversed(outline)]
        self.face(colour, right)
        self.face(colour, left)
        n = len(outline)
        for k in range(n):
            a, b = outline[k], outline[(k + 1) % n]
            self.face(colour, [(x_centre - h, a[0], a[1]), (x_centre - h, b[0], b[1]),
                               (x_centre + h, b[0], b[1]), (x_centre + h, a[0], a[1])])

    def wing(self, colour, outline, z_centre, thickness):
        """A flat horizontal plate: outline of (x, y) points counter-clockwise seen from above."""
        h = thickness / 2
        self.face(colour, [(x, y, z_centre + h) for (x, y) in outline])
        self.face(colour, [(x, y, z_centre - h) for (x, y) in reversed(outline)])
        n = len(outline)
        for k in range(n):
            a, b = outline[k], outline[(k + 1) % n]
            self.face(colour, [(a[0], a[1], z_centre - h), (b[0], b[1], z_centre - h),
                               (b[0], b[1], z_centre + h), (a[0], a[1], z_centre + h)])

    def beam(self, colour, a, b, size):
        """A square bar from point a to point b."""
        d = norm(sub(b, a))
        up = (0, 0, 1) if abs(d[2]) < 0.9 else (1, 0, 0)
        u = norm(cross(d, up))
        v = norm(cross(u, d))
        s = size / 2
        offs = []
        for (p, q) in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
            offs.append(tuple(u[i] * s * p + v[i] * s * q for i in range(3)))
        ra = [tuple(a[i] + o[i] for i in range(3)) for o in offs]
        rb = [tuple(b[i] + o[i] for i in range(3)) for o in offs]
        for k in range(4):
            k1 = (k + 1) % 4
            self.face(colour, [ra[k], rb[k], rb[k1], ra[k1]])
        self.face(colour, list(ra))
        self.face(colour, list(reversed(rb)))

    def flat(self, colour, outline, z):
        """A horizontal polygon facing up: (x, y) points counter-clockwise from above."""
        self.face(colour, [(x, y, z) for (x, y) in outline])

    # Output ------------------------------------------------------------------

    def lines(self):
        out = []
        by_colour = {}
        order = []
        for colour, pts in self.faces:
            if colour not in by_colour:
                by_colour[colour] = []
                order.append(colour)
            by_colour[colour].append(pts)
        for colour in order:
            r, g, b, a = colour
            out.append("color %s %s %s %s 0.3 0.8 0.1 0.1 0.0" % (fmt(r), fmt(g), fmt(b), fmt(a)))
            tris = [p for p in by_colour[colour] if len(p) == 3]
            quads = [p for p in by_colour[colour] if len(p) == 4]
            polys = [p for p in by_colour[colour] if len(p) > 4]
            for kind, group in (("triangles", tris), ("quads", quads)):
                if not group:
                    continue
                out.append("begin_%s" % kind)
                for pts in group:
                    out.extend(face_lines(pts))
                out.append("end_%s" % kind)
            for pts in polys:
                out.append("begin_polygon")
                out.extend(face_lines(pts))
                out.append("end_polygon")
        return out


def face_lines(pts):
    n = norm(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0])))
    if n == (0.0, 0.0, 1.0) and len(pts) > 3:
        n = norm(cross(sub(pts[2], pts[0]), sub(pts[3], pts[0])))
    out = ["normal %s %s %s" % (fmt(n[0]), fmt(n[1]), fmt(n[2]))]
    for p in reversed(pts):  # clockwise from outside in the file
        out.append("%s %s %s" % (fmt(p[0]), fmt(p[1]), fmt(p[2])))
    return out


# --------------------------------------------------------------------------- palette

WHITE = (0.92, 0.92, 0.90, 1.0)
ORANGE = (0.93, 0.35, 0.10, 1.0)
RED = (0.80, 0.12, 0.10, 1.0)
YELLOW = (0.95, 0.78, 0.12, 1.0)
OLIVE = (0.29, 0.33, 0.20, 1.0)
NAVY_GREY = (0.45, 0.50, 0.55, 1.0)
GREY = (0.55, 0.57, 0.58, 1.0)
DARK = (0.15, 0.15, 0.16, 1.0)
BLACK = (0.05, 0.05, 0.05, 1.0)
GLASS = (0.20, 0.30, 0.38, 1.0)
CLEAR = (0.70, 0.82, 0.90, 0.35)
METAL = (0.62, 0.62, 0.64, 1.0)
BLADE = (0.18, 0.18, 0.19, 1.0)
SHADOW = (0.0, 0.0, 0.0, 0.45)
PANEL = (0.12, 0.12, 0.13, 1.0)
SEAT = (0.25, 0.22, 0.20, 1.0)
INSTRUMENT = (0.85, 0.85, 0.80, 1.0)
SCREEN = (0.10, 0.35, 0.25, 1.0)


# --------------------------------------------------------------------------- parts


def rotor_mesh(blades, radius, chord, hub_r, colour=BLADE, tip=None, phase=0.0):
    m = Mesh()
    m.cylinder(METAL, (0, 0, 0.05), hub_r, 0.3, "z", sides=8)
    for k in range(blades):
        a = phase + 2 * math.pi * k / blades
        ca, sa = math.cos(a), math.sin(a)

        def rot(x, y, z):
            return (x * ca - y * sa, x * sa + y * ca, z)

        r0 = hub_r * 0.8
        outline = [(r0, -chord / 2), (radius, -chord / 2), (radius, chord / 2), (r0, chord / 2)]
        top = [rot(x, y, 0.04) for (x, y) in outline]
        bot = [rot(x, y, -0.02) for (x, y) in reversed(outline)]
        m.face(colour, top)
        m.face(colour, bot)
        for i in range(4):
            p, q = outline[i], outline[(i + 1) % 4]
            m.face(colour, [rot(p[0], p[1], -0.02), rot(q[0], q[1], -0.02), rot(q[0], q[1], 0.04), rot(p[0], p[1], 0.04)])
        if tip:
            t = [(radius - 0.4, -chord / 2), (radius, -chord / 2), (radius, chord / 2), (radius - 0.4, chord / 2)]
            m.face(tip, [rot(x, y, 0.045) for (x, y) in t])
    return m


def skids(y0, y1, half_track, z_skid, z_belly, cross_y):
    m = Mesh()
    for s in (-1, 1):
        x = s * half_track
        m.beam(METAL, (x, y0, z_skid), (x, y1, z_skid), 0.1)
        m.beam(METAL, (x, y1, z_skid), (x, y1 + 0.35, z_skid + 0.25), 0.1)
        for cy in cross_y:
            m.beam(METAL, (x, cy, z_skid), (s * half_track * 0.45, cy, z_belly), 0.09)
    for cy in cross_y:
        m.beam(METAL, (-half_track * 0.45, cy, z_belly), (half_track * 0.45, cy, z_belly), 0.09)
    return m


def wheel(m, x, y, z_bottom, r, width=0.25):
    m.cylinder(BLACK, (x, y, z_bottom + r), r, width, "x", sides=10)


def strut_wheel(m, x, y, z_top, z_bottom, r):
    m.beam(METAL, (x, y, z_top), (x, y, z_bottom + r), 0.12)
    wheel(m, x, y, z_bottom, r)


def shadow_from_outlines(outlines):
    """Convex outlines, counter-clockwise from above, laid flat at z 0."""
    m = Mesh()
    for outline in outlines:
        m.flat(SHADOW, outline, 0.0)
    return m


def disc_outline(radius, n=12):
    return [(radius * math.cos(2 * math.pi * k / n), radius * math.sin(2 * math.pi * k / n)) for k in range(n)]


def cockpit_mesh(eye, width, panel_colour=PANEL, frame=DARK, screens=2, nose_y=1.2):
    """The pilot's surroundings, seen from the eye point: floor, glare shield,
    instrument panel with faces, window posts and the door frames."""
    ex, ey, ez = eye
    m = Mesh()
    hw = width / 2
    # Floor and the seats of both pilots.
    m.box(SEAT, -hw, hw, ey - 1.5, ey + nose_y, ez - 1.2, ez - 1.1)
    for sx in (ex, -ex):
        m.box(SEAT, sx - 0.25, sx + 0.25, ey - 0.55, ey - 0.1, ez - 0.95, ez - 0.8)
        m.box(SEAT, sx - 0.25, sx + 0.25, ey - 0.55, ey - 0.45, ez - 0.8, ez + 0.05)
    # Instrument panel and glare shield in front of the eye.
    py = ey + 0.75
    m.box(panel_colour, -hw * 0.9, hw * 0.9, py, py + 0.15, ez - 0.85, ez - 0.25)
    m.box(frame, -hw * 0.9, hw * 0.9, py - 0.2, py + 0.15, ez - 0.25, ez - 0.18)
    # Instrument faces on the back of the panel (facing the pilots).
    for k in range(screens):
        for sx in (ex, -ex):
            cx = sx + (k - (screens - 1) / 2) * 0.24
            m.box(SCREEN, cx - 0.1, cx + 0.1, py - 0.01, py, ez - 0.62, ez - 0.42)
    for sx in (ex, -ex):
        for k in range(3):
            cx = sx + (k - 1) * 0.14
            m.cylinder(INSTRUMENT, (cx, py - 0.005, ez - 0.72), 0.05, 0.01, "y", sides=10)
    # Centre console.
    m.box(panel_colour, -0.18, 0.18, ey - 0.3, py, ez - 1.1, ez - 0.7)
    # Window posts and the roof edge.
    for sx in (-hw, hw, 0.0):
        m.beam(frame, (sx * 0.95, py + 0.1, ez - 0.2), (sx * 0.8, ey + 0.15, ez + 0.45), 0.06)
    m.beam(frame, (-hw * 0.8, ey + 0.15, ez + 0.45), (hw * 0.8, ey + 0.15, ez + 0.45), 0.06)
    for sx in (-hw, hw):
        m.beam(frame, (sx, ey - 0.6, ez - 0.9), (sx, ey - 0.6, ez + 0.5), 0.07)
        m.beam(frame, (sx * 0.8, ey + 0.15, ez + 0.45), (sx, ey - 0.6, ez + 0.5), 0.06)
    return m


# --------------------------------------------------------------------------- file writer


class ObjectFile:
    def __init__(self, path, title):
        self.path = path
        self.out = ["# %s" % title, "# Made by tools/datagen/gen_models.py; regenerate rather than edit.", ""]

    def kw(self, *lines):
        self.out.extend(lines)

    def model(self, name, mesh, comment=None):
        self.out.append("")
        self.out.append("begin_model %s" % name)
        if comment:
            self.out.append("# " + comment)
        self.out.extend(mesh.lines())
        self.out.append("end_model")
        self.out.append("")

    def write(self):
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        with open(self.path, "w") as f:
            f.write("\n".join(self.out) + "\n")


def sound_lines(engine_kind, inside_prefix=True):
    """The aircraft sound sources: engine loops (sample rate 22050 so that full
    throttle plays them at twice their pitch), warnings and event sounds."""
    s = [
        'sound_source_new engine_outside 2500 1500 0 0 0 0 0 0 0 22050 sounds/engine_%s_outside.wav sounds/engine_%s_outside.wav' % (engine_kind, engine_kind),
        'sound_source_new engine_inside 2500 1500 0 0 0 0 0 0 0 22050 sounds/engine_%s_inside.wav sounds/engine_%s_inside.wav' % (engine_kind, engine_kind),
        'sound_source_new stall 100 100 0 0 0 0 0 0 0 22050 sounds/stall_warning.wav sounds/stall_warning.wav',
        'sound_source_new overspeed 100 100 0 0 0 0 0 0 0 22050 sounds/overspeed_warning.wav sounds/overspeed_warning.wav',
    ]
    for name, f, rng in (("engine_start", "helicopter_engine_start", 1500), ("engine_shutdown", "helicopter_engine_shutdown", 1500),
                         ("door_open", "door_open", 200), ("door_close", "door_close", 200),
                         ("gear_up", "gear_up", 300), ("gear_down", "gear_down", 300),
                         ("air_brake_out", "air_brake_out", 300), ("air_brake_in", "air_brake_in", 300)):
        s.append('sound_source_new %s %d %d 0 0 0 0 0 0 0 22050 sounds/%s.wav sounds/%s.wav' % (name, rng, rng * 2 // 3, f, f))
        if inside_prefix:
            s.append('sound_source_new %s_inside 50 50 0 0 0 0 0 0 0 22050 sounds/%s.wav sounds/%s.wav' % (name, f, f))
    return s


def common_lights(nav_x, nav_y, nav_z, tail_y, tail_z, belly_z, spot_y, beacon_z):
    return [
        "# Lights: x y z, colour r g b a, radius, on, type (0 lamp, 1 strobe, 2 spot), on/off/delay ms.",
        "light_new %.2f %.2f %.2f 1.0 0.1 0.1 1.0 2 y 0 0 0 0" % (-nav_x, nav_y, nav_z),
        "light_new %.2f %.2f %.2f 0.1 1.0 0.1 1.0 2 y 0 0 0 0" % (nav_x, nav_y, nav_z),
        "light_new 0 %.2f %.2f 1.0 1.0 1.0 1.0 2 y 0 0 0 0" % (tail_y, tail_z),
        "light_new 0 0 %.2f 1.0 0.1 0.1 1.0 3 y 1 100 1400 0" % beacon_z,
        "light_new 0 0 %.2f 1.0 1.0 1.0 1.0 3 y 1 80 1900 700" % belly_z,
        "light_new 0 %.2f %.2f 1.0 1.0 0.9 1.0 4 n 2 0 0 0" % (spot_y, belly_z),
    ]


# Flight values. Each frame the flight model adds thrust / divisor to the
# speed on each axis and takes the drag off it: the larger of the minimum drag
# and engine power x (speed / speed_max)^1.7, in speed lost per second, with
# no divisor. Under that drag speed_max is no top speed but a drag reference
# far above the overspeed. The values are set for the aircraft as it starts
# (fuel 80 %, nobody aboard, mass M) at the throttle that holds a hover, where
# the thrust is g x M:
#  - a bank or pitch b pushes sideways or forward with g M sin(b) / divisor;
#    a helicopter whose lift carries its weight gets g tan(b) = g sin(b) /
#    cos(b), so a divisor of RESP_PER_MASS x M gives that within a few tenths
#    from 15 to 45 degrees (cos 15 = 0.97 .. cos 45 = 0.71);
#  - held CRUISE_PITCH nose-down the push meets the drag at the type's cruise
#    speed, which sets the drag reference (some 30,000 to 70,000 mph: with
#    the drag scaled by the whole engine power, the ratio speed / reference
#    stays small at any speed an aircraft reaches);
#  - a tilt-rotor in airplane mode, level on full throttle, adds power /
#    divisor and meets the same drag at AIRPLANE_CRUISE_MPH, which sets its
#    airplane divisor (the airplane mode has no mass).
G = 9.8
MPH = 0.44704  # metres per second
DRAG_EXPONENT = 1.7
CRUISE_PITCH = math.radians(10.0)
RESP_PER_MASS = 0.8
# Minimum drag, mph lost per second: the least drag at any speed. Kept small,
# as a helicopter in a hover drifts on until the pilot stops it: a pitch or
# bank below about 0.6 degrees (g sin(b) / 0.8 = 0.134 m/s per second) does
# not move the aircraft at all.
MIN_DRAG_MPH = 0.3
# A tilt-rotor's airplane cruise on full throttle near the ground: inside its
# airplane band (250 to 310 mph) and below the overspeed warning (vmax + 10);
# higher up it is slower, as the thrust falls off towards the service ceiling.
AIRPLANE_CRUISE_MPH = 300.0
# Airplane mode's vertical divisor: softens the stall sink below the stall speed.
AIRPLANE_RESP_K = 50
POWER_FACTOR = 1.15  # engine power over the weight fully loaded
COLLECTIVE_RANGE = 1.0
# Attitude change rates at full stick, degrees per second (heading, pitch,
# bank), and the self-levelling rates (pitch, bank): a third of the change
# rates. The levelling is strongest when level and gone at 90 degrees, so the
# stick must outrun it to lean at all (the first third of its travel leaves
# the attitude level) and the lean then grows while it is held: a key held
# for a second leans the aircraft some 15 to 35 degrees, and let go it comes
# back level within a few seconds.
CHANGE_RATES = (60, 30, 36)
LEVELING_SHARE = 1.0 / 3.0


def start_mass(a):
    """Mass as the aircraft starts: dry, 80 % fuel, nobody aboard."""
    return a["dry"] + 0.8 * a["fuel_max"]


def flight_values(a, power):
    """Drag reference (mph), minimum drag (mph per second), the helicopter's
    horizontal divisor and the airplane mode's forward divisor."""
    mass = start_mass(a)
    heli_resp = RESP_PER_MASS * mass
    # Held nose-down at hover power: the push g M sin(pitch) / divisor equals
    # power x (cruise / reference)^1.7.
    push = G * mass * math.sin(CRUISE_PITCH) / heli_resp
    cruise = a["cruise"] * MPH
    drag_ref = cruise * (power / push) ** (1.0 / DRAG_EXPONENT)
    # Airplane, level on full throttle: power / divisor = power x
    # (cruise / reference)^1.7.
    air_resp = (drag_ref / (AIRPLANE_CRUISE_MPH * MPH)) ** DRAG_EXPONENT
    return drag_ref / MPH, a.get("min_drag", MIN_DRAG_MPH), heli_resp, air_resp


def flight_lines(a, power, total):
    """The flight keywords, each with what its numbers mean and why; the
    attitude change and levelling rates."""
    drag_ref, min_drag, heli_resp, air_resp = flight_values(a, power)
    rates = a.get("rates", CHANGE_RATES)
    leveling = tuple(LEVELING_SHARE * r for r in rates[1:])
    # vmax is the type's top speed: the overspeed warning sounds 10 mph above
    # it and the airframe fails 40 mph above it.
    warn, over = a["vmax"] + 10, a["vmax"] + 40
    return [
        "# Speeds in mph: stall; drag reference (the drag, speed lost per second, is the",
        "# engine power x (speed / reference)^1.7: a reference far above the overspeed, set",
        "# so that %d degrees nose-down at hover power settles at the %d mph cruise);" % (
            round(math.degrees(CRUISE_PITCH)), a["cruise"]),
        "# minimum drag (mph lost per second at any speed, small: a drift goes on until",
        "# the pilot stops it); overspeed warning (%d mph top speed + 10); structural" % a["vmax"],
        "# overspeed (top speed + 40).",
        "speed %d %.0f %g %d %d" % (a.get("stall", 0), drag_ref, min_drag, warn, over),
        "# Responsiveness, divisors of the thrust: lateral and forward %.1f x the starting" % RESP_PER_MASS,
        "# mass (%.0f kg), so that a bank or pitch at hover power gives about g tan(angle);" % start_mass(a),
        "# vertical the full mass, so that the climb rate follows the spare lift.",
        "helicopter_accelresp %.0f %.0f %.0f" % (heli_resp, heli_resp, total),
        "# Airplane mode (tilt-rotors): forward divisor for a %d mph cruise level on full" % AIRPLANE_CRUISE_MPH,
        "# throttle against the same drag; vertical %d softens the stall sink." % AIRPLANE_RESP_K,
        "airplane_accelresp %.0f %.0f %d" % (air_resp, air_resp, AIRPLANE_RESP_K),
    ], rates, leveling


# The aircraft viewer draws a description line by line from the top left of
# its frame and never wraps it; at 640 x 480 lines of this many characters
# stay clear of every bundled aircraft as the viewer first shows it.
DESCRIPTION_COLUMNS = 34


def description_line(text):
    """The description keyword with its text broken into lines: a backslash
    before a line end keeps the line end in the value and goes on with the
    next line."""
    return "description " + "\\\n".join(textwrap.wrap(text, DESCRIPTION_COLUMNS))


def header_lines(a):
    """Object keywords shared by every helicopter: sizes, masses, engine."""
    total = a["dry"] + a["fuel_max"] + a["pax_max"] * 80.0
    # Power and collective range let the pilot hover through the collective
    # with the engine at full throttle: the engine gives 1 / (1 + range) of its
    # power at the lowest collective and all of it at the highest, and the
    # weight as the aircraft starts needs a share in between at any load.
    power = a.get("power_factor", POWER_FACTOR) * G * total
    flight, rates, leveling = flight_lines(a, power, total)
    lines = [
        "version 2 3 3",
        "name %s" % a["title"],
        description_line(a["desc"]),
        "type aircraft",
        "",
        "range 9000",
        "range_far 1400",
        "crash_flags y y n 4",
        "contact_cylendrical %.1f %.2f %.2f" % (a["contact_r"], -(a["belly"] + a["gear"]), a["top"]),
        "temperature 0.75 0.7 0.65",
        "",
    ] + flight + [
        "cockpit_offset %.2f %.2f %.2f" % a["eye"],
        "belly_height %.2f" % a["belly"],
        "gear_height %.2f" % a["gear"],
        "ground_turning 0.6 5 15",
        "dry_mass %d" % a["dry"],
        "fuel %.2f %d %d" % (a["fuel_rate"], a["fuel_max"] * 0.8, a["fuel_max"]),
        "crew %d 0 %d" % (a["crew"], a["pax_max"]),
        "# Engine: can pitch, initial flight model (0 helicopter, 1 airplane), power (%.2f x" % a.get(
            "power_factor", POWER_FACTOR),
        "# the weight fully loaded), collective range.",
        "engine %s %d %.0f %.2f" % ("y" if a.get("tilt") else "n", 0, power, COLLECTIVE_RANGE),
        "service_ceiling %d" % a["ceiling"],
        "# Degrees per second at full stick (heading, pitch, bank), and self-levelling",
        "# (heading, pitch, bank) at a third of those rates: a key held a second leans",
        "# the aircraft, and let go it comes back level within a few seconds.",
        "attitude_change_rate %d %d %d" % rates,
        "attitude_leveling 0 %.0f %.0f" % leveling,
        "ground_pitch_offset %.1f" % a.get("ground_pitch", 0.0),
        "",
    ]
    return lines, total, power


# --------------------------------------------------------------------------- aircraft


def fuselage(sections, body, stripe=None, glass_segments=(), stripe_segments=(), sides=8):
    def colour(seg, side):
        if seg in glass_segments and side in (0, 1, 7, 2, 6):
            return GLASS
        if seg in stripe_segments and stripe:
            return stripe
        return body
    m = Mesh()
    m.loft(sections, colour, sides=sides)
    return m


def build_helicopter(data_dir, a):
    f = ObjectFile(os.path.join(data_dir, "aircrafts", a["file"]), a["title"])
    lines, total, power = header_lines(a)
    f.kw(*lines)
    if a.get("panel"):
        f.kw("# Cockpit panel (read only for the player's aircraft): position, direction, size, directory.",
             "control_panel 0 %.2f %.2f 0 0 0 1.2 0.4 %s" % (a["eye"][1] + 0.7, a["eye"][2] - 0.5, a["panel"]), "")
    f.kw(*common_lights(*a["lights"]))
    f.kw("", "# Sound sources: name, range, far range, offset x y z, cutoff, direction h p b, sample rate, files.")
    f.kw(*sound_lines(a["engine_sound"]))
    f.kw("")
    if a.get("hoist"):
        f.kw("# Hoist: position, rope max, rope rate, capacity (kg), contact radius, z min, z max, basket, diver, hook.",
             "hoist %.2f %.2f %.2f 75 1.2 300 1.5 0 1.8 y y y" % a["hoist"], "")

    # Visual models.
    std = a["standard"]()
    f.model("standard", std, "Exterior, without rotors and moving parts.")
    f.model("standard_far", a["far"](), "Seen from afar: a few solids.")
    f.model("shadow", shadow_from_outlines(a["shadow"]), "Silhouette seen from above, laid on the ground.")
    f.model("cockpit", a["cockpit"](), "The view from the pilot's seat.")

    for r in a["rotors"]:
        f.kw("", "# Rotor: blades, position, direction h p b, radius, wash, follows controls, blur criteria,",
             "# can pitch, no pitch while landed, stationary, blur height.",
             "rotor_new %d %.2f %.2f %.2f %.1f %.1f %.1f %.2f %s %s 1 %s %s n 0.0" % (
                 r["blades"], r["pos"][0], r["pos"][1], r["pos"][2], r["dir"][0], r["dir"][1], r["dir"][2],
                 r["radius"], "y" if r.get("wash") else "n", "y" if r.get("controls") else "n",
                 "y" if r.get("pitch") else "n", "y" if r.get("pitch") else "n"),
             "rotor_blur_color %.2f %.2f %.2f %.2f" % r.get("blur", (0.2, 0.2, 0.2, 0.35)))
        f.model("rotor", r["mesh"]())

    gear = a["gear_part"]
    f.kw("", "# Landing gear: position, direction, animation rate, up, fixed, skis, floats.",
         "landing_gear_new 0 0 0 0 0 0 12000 n %s %s n" % ("y" if gear["fixed"] else "n", "y" if gear["skis"] else "n"))
    f.model("landing_gear", gear["mesh"]())

    if a.get("door"):
        d = a["door"]
        f.kw("", "# Rescue door: position closed, position open, direction open, base position, rate, open.",
             "rescue_door_new %.2f %.2f %.2f %.2f %.2f %.2f 0 0 0 %.2f %.2f %.2f 15000 n" % (
                 d["closed"] + d["open"] + d["closed"]))
        f.model("door", d["mesh"]())
    f.write()
    return total, power


# ----- HH-60: medium twin-turbine rescue helicopter, white with orange bands.

def hh60():
    body, band = WHITE, ORANGE
    secs = [(-1.6, 0, 0.05, 0.95, 0.9), (0.0, 0, 0.1, 1.15, 1.05), (1.8, 0, 0.1, 1.15, 1.05),
            (3.0, 0, 0.0, 1.05, 0.95), (3.9, 0, -0.25, 0.85, 0.7), (4.6, 0, -0.45, 0.45, 0.4)]
    boom = [(-9.6, 0, 0.7, 0.18, 0.25), (-6.0, 0, 0.55, 0.3, 0.35), (-1.6, 0, 0.35, 0.7, 0.6)]

    def standard():
        m = fuselage(secs, body, band, glass_segments=(3, 4), stripe_segments=(4,))
        m.extend(fuselage(boom, body, band, stripe_segments=(0,)))
        # Engine nacelles and the rotor mast fairing.
        for s in (-1, 1):
            m.loft([(-0.8, s * 0.55, 1.25, 0.35, 0.3), (1.6, s * 0.55, 1.25, 0.38, 0.32), (2.0, s * 0.55, 1.2, 0.2, 0.2)],
                   lambda seg, side: METAL, sides=8)
        m.cylinder(METAL, (0, 0.2, 1.5), 0.35, 0.6, "z", sides=8)
        # Tail fin and the tail plane.
        m.fin(band, [(-9.4, 0.6), (-8.4, 0.7), (-9.3, 2.3), (-9.9, 2.3)], 0.0, 0.2)
        m.wing(body, [(-2.2, -9.6), (2.2, -9.6), (2.2, -8.9), (-2.2, -8.9)], 0.6, 0.08)
        # Stub wings with external fuel tanks and a refuelling probe.
        for s in (-1, 1):
            m.wing(body, [(s * 0.9, -0.5), (s * 2.6, -0.4), (s * 2.6, 0.3), (s * 0.9, 0.4)] if s > 0 else
                   [(s * 0.9, 0.4), (s * 2.6, 0.3), (s * 2.6, -0.4), (s * 0.9, -0.5)], 0.7, 0.1)
            m.loft([(-1.8, s * 2.4, 0.3, 0.01, 0.01), (-1.2, s * 2.4, 0.3, 0.3, 0.3), (0.8, s * 2.4, 0.3, 0.3, 0.3),
                    (1.5, s * 2.4, 0.3, 0.01, 0.01)], lambda seg, side: GREY, sides=8, cap_front=False, cap_back=False)
        m.beam(METAL, (0.9, 3.5, -0.3), (0.9, 7.0, -0.2), 0.1)
        # Dark cabin windows on both sides.
        for s in (-1, 1):
            x = s * 1.08
            m.face(GLASS, [(x, -0.6, 0.2), (x, 0.6, 0.2), (x, 0.6, 0.8), (x, -0.6, 0.8)] if s > 0 else
                   [(x, 0.6, 0.2), (x, -0.6, 0.2), (x, -0.6, 0.8), (x, 0.6, 0.8)])
        return m

    def far():
        m = Mesh()
        m.box(body, -1.1, 1.1, -1.6, 4.4, -0.9, 1.1)
        m.box(body, -0.3, 0.3, -9.6, -1.6, 0.3, 0.9)
        m.fin(band, [(-9.4, 0.6), (-8.4, 0.7), (-9.3, 2.3), (-9.9, 2.3)], 0.0, 0.2)
        return m

    def gear():
        m = Mesh()
        for s in (-1, 1):
            strut_wheel(m, s * 1.4, 2.4, -0.6, -1.55, 0.33)
            m.beam(METAL, (s * 1.4, 2.4, -0.6), (s * 0.9, 2.4, -0.7), 0.1)
        strut_wheel(m, 0, -8.6, 0.4, -1.55 + 0.6, 0.2)
        return m

    def door_panel():
        m = Mesh()
        m.box(body, -0.03, 0.03, -0.75, 0.75, -0.85, 0.85)
        m.face(GLASS, [(0.035, -0.4, 0.2), (0.035, 0.4, 0.2), (0.035, 0.4, 0.7), (0.035, -0.4, 0.7)])
        return m

    return dict(
        file="hh60.3d", title="HH-60 rescue helicopter",
        desc="Medium twin-turbine search and rescue helicopter with a rescue hoist, four-blade main rotor and canted tail rotor.",
        contact_r=4.0, belly=0.95, gear=0.6, top=2.2, vmax=180, cruise=150, dry=6900, fuel_max=2200, fuel_rate=0.22,
        crew=4, pax_max=8, ceiling=14000, eye=(0.55, 3.4, 0.45), engine_sound="turbine_heavy",
        panel="aircrafts/hh60_panel",
        lights=(2.6, 0.0, 0.7, -9.9, 1.2, -0.95, 3.5, 1.9),
        hoist=(1.2, 1.4, 1.3),
        standard=standard, far=far,
        shadow=[[(-1.2, -1.6), (1.2, -1.6), (1.2, 4.6), (-1.2, 4.6)]],
        cockpit=lambda: cockpit_mesh((0.55, 3.4, 0.45), 2.1, screens=2),
        rotors=[
            dict(blades=4, pos=(0, 0.2, 1.85), dir=(0, 0, 0), radius=8.2, wash=True, controls=True,
                 mesh=lambda: rotor_mesh(4, 8.2, 0.53, 0.45, tip=YELLOW)),
            dict(blades=4, pos=(-0.25, -9.3, 1.75), dir=(0, 0, 270), radius=1.7,
                 mesh=lambda: rotor_mesh(4, 1.7, 0.25, 0.12, tip=YELLOW)),
        ],
        gear_part=dict(fixed=True, skis=False, mesh=gear),
        door=dict(closed=(1.1, 0.6, 0.0), open=(1.2, -0.9, 0.0), mesh=door_panel),
    )


# ----- HH-65: light twin, orange with white stripe, shrouded tail fan, retractable gear.

def hh65():
    body, stripe = ORANGE, WHITE
    secs = [(-2.2, 0, 0.2, 0.8, 0.75), (-0.6, 0, 0.1, 0.95, 0.85), (1.2, 0, 0.05, 0.95, 0.85),
            (2.3, 0, -0.1, 0.85, 0.75), (3.1, 0, -0.35, 0.6, 0.5), (3.6, 0, -0.5, 0.25, 0.2)]
    boom = [(-6.9, 0, 0.75, 0.25, 0.4), (-4.5, 0, 0.6, 0.28, 0.35), (-2.2, 0, 0.4, 0.55, 0.55)]

    def standard():
        m = fuselage(secs, body, stripe, glass_segments=(2, 3), stripe_segments=(1,))
        m.extend(fuselage(boom, body, stripe, stripe_segments=(1,)))
        m.loft([(-1.9, 0, 1.05, 0.45, 0.3), (0.7, 0, 1.05, 0.5, 0.32), (1.2, 0, 0.95, 0.2, 0.15)],
               lambda seg, side: METAL, sides=8)
        # Fenestron fin: a thick ring-shaped fin with the fan inside.
        m.fin(body, [(-7.4, 0.5), (-6.2, 0.5), (-6.6, 2.4), (-7.3, 2.4)], 0.0, 0.5)
        m.wing(body, [(-1.4, -5.6), (1.4, -5.6), (1.4, -5.1), (-1.4, -5.1)], 0.65, 0.08)
        for s in (-1, 1):
            m.fin(body, [(-5.6, 0.6), (-5.1, 0.6), (-5.3, 1.2), (-5.6, 1.2)], s * 1.4, 0.05)
        return m

    def far():
        m = Mesh()
        m.box(body, -0.9, 0.9, -2.2, 3.4, -0.8, 0.9)
        m.box(body, -0.25, 0.25, -6.9, -2.2, 0.4, 1.0)
        m.fin(body, [(-7.4, 0.5), (-6.2, 0.5), (-6.6, 2.4), (-7.3, 2.4)], 0.0, 0.5)
        return m

    def gear():
        m = Mesh()
        for s in (-1, 1):
            strut_wheel(m, s * 1.0, -0.6, -0.7, -1.35, 0.3)
        strut_wheel(m, 0, 2.4, -0.6, -1.35, 0.22)
        return m

    def door_panel():
        m = Mesh()
        m.box(body, -0.03, 0.03, -0.6, 0.6, -0.7, 0.7)
        m.face(GLASS, [(0.035, -0.35, 0.15), (0.035, 0.35, 0.15), (0.035, 0.35, 0.55), (0.035, -0.35, 0.55)])
        return m

    return dict(
        file="hh65.3d", title="HH-65 rescue helicopter",
        desc="Light twin-engine rescue helicopter, orange with a white band, shrouded tail fan and retractable wheels.",
        contact_r=3.2, belly=0.8, gear=0.55, top=1.8, vmax=175, cruise=140, dry=2700, fuel_max=870, fuel_rate=0.09,
        crew=3, pax_max=3, ceiling=11000, eye=(0.45, 2.3, 0.35), engine_sound="turbine_light",
        lights=(1.0, -5.4, 0.7, -7.4, 1.0, -0.8, 2.5, 1.4),
        hoist=(0.95, 0.9, 1.0),
        standard=standard, far=far,
        shadow=[[(-0.9, -2.2), (0.9, -2.2), (0.9, 3.6), (-0.9, 3.6)]],
        cockpit=lambda: cockpit_mesh((0.45, 2.3, 0.35), 1.8, screens=2),
        rotors=[
            dict(blades=4, pos=(0, -0.3, 1.35), dir=(0, 0, 0), radius=5.95, wash=True, controls=True,
                 mesh=lambda: rotor_mesh(4, 5.95, 0.4, 0.35)),
            dict(blades=11, pos=(0, -6.85, 1.35), dir=(0, 0, 90), radius=0.45,
                 mesh=lambda: rotor_mesh(11, 0.45, 0.08, 0.1)),
        ],
        gear_part=dict(fixed=False, skis=False, mesh=gear),
        door=dict(closed=(0.9, 0.3, 0.0), open=(0.98, -0.9, 0.0), mesh=door_panel),
    )


# ----- Ka-27: naval coaxial helicopter, blue-grey, twin fins, four wheels.

def ka27():
    body = NAVY_GREY
    secs = [(-3.0, 0, 0.3, 1.0, 0.9), (-1.0, 0, 0.1, 1.25, 1.1), (1.8, 0, 0.1, 1.25, 1.1),
            (3.2, 0, -0.1, 1.1, 0.95), (4.0, 0, -0.4, 0.8, 0.6), (4.5, 0, -0.55, 0.3, 0.25)]
    boom = [(-6.3, 0, 0.7, 0.35, 0.4), (-3.0, 0, 0.5, 0.7, 0.6)]

    def standard():
        m = fuselage(secs, body, None, glass_segments=(3, 4))
        m.extend(fuselage(boom, body))
        m.loft([(-1.8, 0, 1.35, 0.9, 0.35), (1.2, 0, 1.35, 0.95, 0.38), (1.8, 0, 1.25, 0.4, 0.2)],
               lambda seg, side: GREY, sides=8)
        m.cylinder(METAL, (0, 0, 1.9), 0.22, 1.6, "z", sides=8)  # the coaxial mast
        m.wing(body, [(-2.0, -6.3), (2.0, -6.3), (2.0, -5.5), (-2.0, -5.5)], 0.75, 0.1)
        for s in (-1, 1):
            m.fin(body, [(-6.4, 0.3), (-5.4, 0.3), (-5.7, 1.9), (-6.5, 1.9)], s * 2.0, 0.12)
            m.box(DARK, s * 1.17 - 0.02, s * 1.17 + 0.02, 0.5, 1.6, 0.2, 0.75)  # cabin windows
        m.beam(GREY, (0, 4.3, -0.5), (0, 5.0, -0.7), 0.35)  # radome under the nose
        return m

    def far():
        m = Mesh()
        m.box(body, -1.2, 1.2, -3.0, 4.4, -1.0, 1.2)
        m.box(body, -0.4, 0.4, -6.3, -3.0, 0.3, 1.0)
        m.box(GREY, -0.2, 0.2, -0.2, 0.2, 1.2, 2.7)
        return m

    def gear():
        m = Mesh()
        for s in (-1, 1):
            strut_wheel(m, s * 1.75, -1.2, -0.5, -1.55, 0.35)
            strut_wheel(m, s * 0.7, 3.2, -0.7, -1.55, 0.25)
            m.beam(METAL, (s * 1.75, -1.2, -0.5), (s * 1.0, -1.2, -0.7), 0.12)
        return m

    def door_panel():
        m = Mesh()
        m.box(body, -0.03, 0.03, -0.6, 0.6, -0.8, 0.8)
        return m

    return dict(
        file="ka27.3d", title="Ka-27 naval helicopter",
        desc="Naval coaxial helicopter with two contra-rotating three-blade rotors, twin tail fins and four fixed wheels.",
        contact_r=3.5, belly=1.0, gear=0.55, top=3.3, vmax=165, cruise=130, dry=6500, fuel_max=2700, fuel_rate=0.25,
        crew=3, pax_max=8, ceiling=13000, eye=(0.55, 3.2, 0.4), engine_sound="coaxial",
        lights=(2.0, -6.0, 1.5, -6.5, 1.0, -1.0, 3.5, 2.7),
        hoist=(-1.3, 0.8, 1.1),
        standard=standard, far=far,
        shadow=[[(-1.3, -3.0), (1.3, -3.0), (1.3, 4.6), (-1.3, 4.6)]],
        cockpit=lambda: cockpit_mesh((0.55, 3.2, 0.4), 2.2, panel_colour=(0.18, 0.28, 0.30, 1.0), screens=1),
        rotors=[
            dict(blades=3, pos=(0, 0, 2.0), dir=(0, 0, 0), radius=7.95, wash=True, controls=True,
                 mesh=lambda: rotor_mesh(3, 7.95, 0.5, 0.4, tip=WHITE)),
            dict(blades=3, pos=(0, 0, 2.75), dir=(60, 0, 0), radius=7.95, controls=True,
                 mesh=lambda: rotor_mesh(3, 7.95, 0.5, 0.4, tip=WHITE)),
        ],
        gear_part=dict(fixed=True, skis=False, mesh=gear),
        door=dict(closed=(-1.18, 0.2, 0.0), open=(-1.26, -1.3, 0.0), mesh=door_panel),
    )


# ----- V-22: tilt-rotor, grey, high wing with two engine nacelles that tilt.

def v22():
    body = (0.50, 0.53, 0.55, 1.0)
    secs = [(-6.0, 0, 0.7, 0.4, 0.5), (-3.5, 0, 0.2, 1.2, 1.1), (3.0, 0, 0.1, 1.3, 1.15),
            (5.0, 0, -0.1, 1.15, 0.95), (6.3, 0, -0.45, 0.75, 0.55), (7.0, 0, -0.6, 0.2, 0.2)]

    def standard():
        m = fuselage(secs, body, None, glass_segments=(3, 4))
        m.wing(body, [(-7.0, -0.6), (7.0, -0.6), (7.0, 1.8), (-7.0, 1.8)], 1.45, 0.3)
        m.box(body, -0.5, 0.5, -0.8, 2.0, 1.1, 1.5)
        # Twin tail: a tail plane with two fins at its tips.
        m.wing(body, [(-2.8, -7.6), (2.8, -7.6), (2.8, -6.2), (-2.8, -6.2)], 1.0, 0.12)
        for s in (-1, 1):
            m.fin(body, [(-7.8, 0.2), (-6.3, 0.2), (-6.8, 2.6), (-7.7, 2.6)], s * 2.8, 0.12)
            m.box(DARK, s * 1.21 - 0.02, s * 1.21 + 0.02, -1.0, 2.0, 0.25, 0.65)
            # Sponsons for the main gear.
            m.loft([(-1.8, s * 1.3, -0.6, 0.35, 0.4), (0.9, s * 1.3, -0.6, 0.4, 0.45), (1.6, s * 1.3, -0.6, 0.1, 0.1)],
                   lambda seg, side: body, sides=6)
        m.beam(METAL, (0.6, 6.0, -0.2), (0.6, 8.2, 0.0), 0.1)
        return m

    def far():
        m = Mesh()
        m.box(body, -1.3, 1.3, -6.0, 6.8, -1.0, 1.2)
        m.box(body, -7.0, 7.0, -0.6, 1.8, 1.3, 1.6)
        m.box(body, -2.8, 2.8, -7.6, -6.2, 0.95, 1.05)
        return m

    def proprotor():
        # The engine nacelle turns with the rotor: nacelle plus three blades.
        m = rotor_mesh(3, 5.8, 0.6, 0.35, tip=YELLOW)
        m.cylinder(GREY, (0, 0, -1.3), 0.55, 2.6, "z", sides=8)
        return m

    def gear():
        m = Mesh()
        for s in (-1, 1):
            strut_wheel(m, s * 1.5, -0.4, -0.8, -1.75, 0.35)
        strut_wheel(m, 0, 5.2, -0.8, -1.75, 0.25)
        return m

    def door_panel():
        m = Mesh()
        m.box(body, -0.03, 0.03, -0.5, 0.5, -0.9, 0.9)
        return m

    return dict(
        file="v22.3d", title="V-22 tilt-rotor",
        desc="Tilt-rotor transport: flies as a helicopter and, with the nacelles tilted forward, as an airplane. Retractable gear.",
        contact_r=7.5, belly=1.1, gear=0.65, top=2.6, vmax=310, cruise=70, stall=110,
        dry=15000, fuel_max=6500, fuel_rate=0.6, crew=4, pax_max=24, ceiling=25000, eye=(0.55, 5.0, 0.35),
        engine_sound="tiltrotor", tilt=True, rates=(40, 24, 30),
        lights=(7.0, 0.6, 1.5, -7.8, 1.5, -1.1, 5.5, 2.6),
        hoist=(1.35, 3.8, 0.9),
        standard=standard, far=far,
        shadow=[[(-7.0, -0.6), (7.0, -0.6), (7.0, 1.8), (-7.0, 1.8)], [(-1.3, -6.0), (1.3, -6.0), (1.3, 7.0), (-1.3, 7.0)]],
        cockpit=lambda: cockpit_mesh((0.55, 5.0, 0.35), 2.2, screens=3),
        rotors=[
            dict(blades=3, pos=(-7.0, 0.6, 2.9), dir=(0, 0, 0), radius=5.8, wash=True, controls=True, pitch=True,
                 mesh=proprotor),
            dict(blades=3, pos=(7.0, 0.6, 2.9), dir=(0, 0, 0), radius=5.8, wash=True, controls=True, pitch=True,
                 mesh=proprotor),
        ],
        gear_part=dict(fixed=False, skis=False, mesh=gear),
        door=dict(closed=(1.23, 3.5, -0.1), open=(1.3, 2.4, -0.1), mesh=door_panel),
    )


# ----- AS350: light single-engine utility helicopter, yellow with a black stripe, skids.

def as350():
    body, stripe = YELLOW, BLACK
    secs = [(-1.8, 0, 0.25, 0.7, 0.65), (-0.4, 0, 0.15, 0.85, 0.8), (0.8, 0, 0.1, 0.85, 0.8),
            (1.8, 0, -0.05, 0.75, 0.7), (2.5, 0, -0.3, 0.45, 0.45), (2.8, 0, -0.45, 0.1, 0.1)]
    boom = [(-6.9, 0, 0.55, 0.12, 0.15), (-4.0, 0, 0.45, 0.18, 0.2), (-1.8, 0, 0.35, 0.45, 0.45)]

    def standard():
        m = fuselage(secs, body, stripe, glass_segments=(2, 3, 4), stripe_segments=(1,))
        m.extend(fuselage(boom, body))
        m.loft([(-1.6, 0, 0.9, 0.4, 0.25), (0.4, 0, 0.95, 0.45, 0.28), (0.9, 0, 0.85, 0.15, 0.1)],
               lambda seg, side: body, sides=8)
        m.fin(body, [(-7.1, 0.2), (-6.5, 0.4), (-6.9, 1.9), (-7.3, 1.9)], 0.0, 0.12)
        m.wing(body, [(-1.0, -5.6), (1.0, -5.6), (1.0, -5.2), (-1.0, -5.2)], 0.5, 0.06)
        return m

    def far():
        m = Mesh()
        m.box(body, -0.8, 0.8, -1.8, 2.7, -0.6, 0.9)
        m.box(body, -0.2, 0.2, -6.9, -1.8, 0.3, 0.7)
        return m

    return dict(
        file="as350.3d", title="AS350 utility helicopter",
        desc="Light single-turbine utility helicopter with a three-blade rotor, skids and seats for five.",
        contact_r=2.6, belly=0.75, gear=0.45, top=1.6, vmax=170, cruise=140, dry=1200, fuel_max=430, fuel_rate=0.05,
        crew=1, pax_max=5, ceiling=15000, eye=(0.4, 1.6, 0.35), engine_sound="turbine_light",
        lights=(0.9, -5.4, 0.5, -7.2, 0.8, -0.75, 2.0, 1.3),
        standard=standard, far=far,
        shadow=[[(-0.8, -1.8), (0.8, -1.8), (0.8, 2.8), (-0.8, 2.8)]],
        cockpit=lambda: cockpit_mesh((0.4, 1.6, 0.35), 1.6, screens=1),
        rotors=[
            dict(blades=3, pos=(0, -0.2, 1.35), dir=(0, 0, 0), radius=5.35, wash=True, controls=True,
                 mesh=lambda: rotor_mesh(3, 5.35, 0.35, 0.3)),
            dict(blades=2, pos=(0.2, -6.95, 1.0), dir=(0, 0, 90), radius=0.95,
                 mesh=lambda: rotor_mesh(2, 0.95, 0.18, 0.08)),
        ],
        gear_part=dict(fixed=True, skis=True, mesh=lambda: skids(-1.6, 1.9, 1.1, -1.2, -0.75, (-0.9, 1.0))),
    )


# ----- B47: piston trainer with a bubble canopy, open truss tail and skids.

def b47():
    frame, bubble = (0.70, 0.62, 0.15, 1.0), CLEAR

    def standard():
        m = Mesh()
        # Bubble canopy: a rounded glass loft over the seats.
        m.loft([(-0.5, 0, 0.1, 0.75, 0.8), (0.3, 0, 0.15, 0.9, 0.95), (0.9, 0, 0.05, 0.8, 0.85),
                (1.3, 0, -0.1, 0.5, 0.55), (1.5, 0, -0.2, 0.1, 0.1)], lambda seg, side: bubble, sides=10)
        m.box(frame, -0.75, 0.75, -0.7, 1.0, -0.85, -0.6)  # cabin floor
        # Engine and fuel tanks behind the cabin.
        m.box(DARK, -0.45, 0.45, -1.4, -0.5, -0.6, 0.5)
        for s in (-1, 1):
            m.cylinder(frame, (s * 0.55, -1.0, 0.75), 0.25, 0.7, "y", sides=8)
        m.cylinder(METAL, (0, -0.95, 1.2), 0.08, 0.9, "z", sides=6)
        # Open truss tail boom: three longerons and cross bracing.
        pts = [(-0.35, 0.55), (0.35, 0.55), (0.0, 0.0)]
        for (x, dz) in pts:
            m.beam(frame, (x, -1.4, -0.2 + dz), (x * 0.2, -7.6, 0.3 + dz * 0.3), 0.06)
        for k in range(7):
            y = -1.8 - k * 0.85
            t = (k + 0.5) / 7
            s = 1 - 0.8 * t
            a, b = (-0.35 * s, y, -0.2 + 0.55 + t * 0.5 - 0.55 * t * 0.7), (0.35 * s, y, -0.2 + 0.55 + t * 0.5 - 0.55 * t * 0.7)
            m.beam(frame, a, b, 0.04)
            m.beam(frame, a, (0, y - 0.4, -0.2 + t * 0.5), 0.04)
        m.fin(frame, [(-7.8, 0.1), (-7.4, 0.3), (-7.6, 0.9), (-7.9, 0.9)], 0.0, 0.05)
        return m

    def far():
        m = Mesh()
        m.loft([(-0.5, 0, 0.1, 0.75, 0.8), (0.9, 0, 0.05, 0.8, 0.85), (1.5, 0, -0.2, 0.1, 0.1)],
               lambda seg, side: bubble, sides=6)
        m.box(DARK, -0.45, 0.45, -1.4, -0.5, -0.6, 0.5)
        m.beam(frame, (0, -1.4, 0.1), (0, -7.6, 0.4), 0.25)
        return m

    def cockpit():
        m = Mesh()
        m.box(frame, -0.75, 0.75, -0.7, 1.0, -0.85, -0.75)
        m.box(SEAT, -0.7, 0.7, -0.5, -0.1, -0.75, -0.5)  # bench seat
        m.box(SEAT, -0.7, 0.7, -0.6, -0.5, -0.5, 0.2)
        m.box(PANEL, -0.25, 0.25, 0.7, 0.8, -0.8, -0.35)  # pedestal panel
        for k in range(3):
            m.cylinder(INSTRUMENT, (-0.15 + k * 0.15, 0.695, -0.5), 0.05, 0.01, "y", sides=10)
        m.beam(METAL, (0.0, 0.3, -0.75), (0.0, 0.45, -0.2), 0.04)  # cyclic
        return m

    return dict(
        file="b47.3d", title="B47 bubble helicopter",
        desc="Small piston helicopter with a glass bubble canopy, an open truss tail, a two-blade rotor and skids.",
        contact_r=2.0, belly=0.85, gear=0.35, top=1.4, vmax=100, cruise=75, dry=780, fuel_max=120, fuel_rate=0.02,
        crew=1, pax_max=1, ceiling=10000, eye=(0.3, 0.25, 0.25), engine_sound="piston",
        lights=(0.8, -0.2, -0.7, -7.9, 0.6, -0.85, 0.8, 1.5),
        standard=standard, far=far,
        shadow=[disc_outline(1.0, 10)],
        cockpit=cockpit,
        rotors=[
            dict(blades=2, pos=(0, -0.95, 1.7), dir=(0, 0, 0), radius=5.65, wash=True, controls=True,
                 mesh=lambda: rotor_mesh(2, 5.65, 0.3, 0.2, colour=(0.55, 0.45, 0.3, 1.0))),
            dict(blades=2, pos=(0.12, -7.7, 0.6), dir=(0, 0, 90), radius=0.85,
                 mesh=lambda: rotor_mesh(2, 0.85, 0.12, 0.06)),
        ],
        gear_part=dict(fixed=True, skis=True, mesh=lambda: skids(-1.6, 1.3, 1.15, -1.2, -0.85, (-0.9, 0.6))),
    )


# ----- S-64: sky crane, orange, thin spine and tall legs, six-blade rotor.

def s64():
    body = (0.92, 0.45, 0.10, 1.0)
    spine = [(-14.0, 0, 1.3, 0.25, 0.35), (-8.0, 0, 1.1, 0.5, 0.55), (-2.0, 0, 1.0, 0.9, 0.8),
             (2.0, 0, 1.0, 0.95, 0.85), (3.8, 0, 0.5, 1.0, 0.9), (5.2, 0, 0.2, 0.9, 0.8),
             (6.0, 0, 0.0, 0.4, 0.45)]

    def standard():
        m = fuselage(spine, body, None, glass_segments=(4, 5))
        m.loft([(-3.0, 0, 2.0, 0.9, 0.35), (1.5, 0, 2.0, 0.95, 0.4), (2.2, 0, 1.9, 0.3, 0.2)],
               lambda seg, side: METAL, sides=8)
        m.cylinder(METAL, (0, 0, 2.4), 0.35, 0.8, "z", sides=8)
        m.fin(body, [(-14.4, 1.0), (-13.2, 1.2), (-14.0, 3.6), (-14.8, 3.6)], 0.0, 0.25)
        m.wing(body, [(-2.2, -13.8), (0.0, -13.8), (0.0, -13.0), (-2.2, -13.0)], 1.5, 0.08)
        # Rear-facing crane operator's window under the cabin.
        m.box(GLASS, -0.5, 0.5, 2.0, 2.05, 0.3, 0.8)
        return m

    def far():
        m = Mesh()
        m.box(body, -0.9, 0.9, -2.0, 5.8, 0.2, 1.9)
        m.box(body, -0.3, 0.3, -14.0, -2.0, 0.9, 1.6)
        return m

    def gear():
        m = Mesh()
        for s in (-1, 1):
            m.beam(body, (s * 0.8, 3.5, 0.5), (s * 3.1, 3.5, -1.6), 0.22)
            m.beam(body, (s * 0.8, -6.5, 0.9), (s * 3.1, -6.5, -1.6), 0.22)
            strut_wheel(m, s * 3.1, 3.5, -1.6, -2.3, 0.35)
            strut_wheel(m, s * 3.1, -6.5, -1.6, -2.3, 0.35)
        return m

    return dict(
        file="s64.3d", title="S-64 sky crane",
        desc="Heavy-lift crane helicopter: a slender spine on tall legs, six-blade main rotor, no cabin for passengers.",
        contact_r=5.0, belly=0.2, gear=2.1, top=3.5, vmax=125, cruise=105, dry=8700, fuel_max=3400, fuel_rate=0.45,
        crew=3, pax_max=2, ceiling=9000, eye=(0.45, 4.3, 0.6), engine_sound="turbine_heavy",
        lights=(1.0, 2.0, 0.7, -14.8, 1.5, 0.2, 4.0, 2.8),
        hoist=(0.0, -1.0, 0.2),
        standard=standard, far=far,
        shadow=[[(-0.9, -14.0), (0.9, -14.0), (0.9, 6.0), (-0.9, 6.0)]],
        cockpit=lambda: cockpit_mesh((0.45, 4.3, 0.6), 1.9, screens=1),
        rotors=[
            dict(blades=6, pos=(0, 0, 2.8), dir=(0, 0, 0), radius=11.0, wash=True, controls=True,
                 mesh=lambda: rotor_mesh(6, 11.0, 0.6, 0.55, tip=WHITE)),
            dict(blades=4, pos=(-0.3, -14.3, 2.7), dir=(0, 0, 270), radius=2.5,
                 mesh=lambda: rotor_mesh(4, 2.5, 0.3, 0.15, tip=WHITE)),
        ],
        gear_part=dict(fixed=True, skis=False, mesh=gear),
    )


# ----- UH-1D: olive utility helicopter, two-blade rotor with a stabiliser bar, skids.

def uh1d():
    body = OLIVE
    secs = [(-2.4, 0, 0.25, 1.0, 0.8), (-0.5, 0, 0.15, 1.25, 0.9), (1.6, 0, 0.1, 1.25, 0.9),
            (2.8, 0, -0.05, 1.05, 0.8), (3.6, 0, -0.3, 0.7, 0.55), (4.0, 0, -0.45, 0.2, 0.2)]
    boom = [(-9.3, 0, 0.65, 0.18, 0.2), (-5.0, 0, 0.5, 0.35, 0.35), (-2.4, 0, 0.35, 0.7, 0.6)]

    def standard():
        m = fuselage(secs, body, None, glass_segments=(3, 4))
        m.extend(fuselage(boom, body))
        m.loft([(-2.2, 0, 1.15, 0.6, 0.3), (0.6, 0, 1.2, 0.65, 0.32), (1.1, 0, 1.1, 0.2, 0.15)],
               lambda seg, side: body, sides=8)
        m.fin(body, [(-9.5, 0.5), (-8.6, 0.6), (-9.2, 2.2), (-9.7, 2.2)], 0.0, 0.16)
        m.wing(body, [(-1.2, -6.3), (1.2, -6.3), (1.2, -5.8), (-1.2, -5.8)], 0.5, 0.06)
        m.box(WHITE, 1.16, 1.18, -1.2, -0.2, 0.1, 0.7)  # side marking
        m.box(WHITE, -1.18, -1.16, -1.2, -0.2, 0.1, 0.7)
        return m

    def far():
        m = Mesh()
        m.box(body, -1.2, 1.2, -2.4, 4.0, -0.8, 1.1)
        m.box(body, -0.3, 0.3, -9.3, -2.4, 0.3, 0.9)
        return m

    def rotor():
        m = rotor_mesh(2, 7.3, 0.53, 0.3)
        m.beam(BLACK, (0, -1.3, 0.25), (0, 1.3, 0.25), 0.06)  # stabiliser bar
        for s in (-1, 1):
            m.cbox(BLACK, 0, s * 1.35, 0.25, 0.12, 0.3, 0.06)
        return m

    def door_panel():
        m = Mesh()
        m.box(body, -0.03, 0.03, -0.9, 0.9, -0.75, 0.8)
        m.face(GLASS, [(0.035, -0.5, 0.2), (0.035, 0.5, 0.2), (0.035, 0.5, 0.65), (0.035, -0.5, 0.65)])
        return m

    return dict(
        file="uh1d.3d", title="UH-1D utility helicopter",
        desc="Utility transport in olive drab with a two-blade rotor and stabiliser bar, large sliding doors and skids.",
        contact_r=3.3, belly=0.9, gear=0.45, top=2.0, vmax=125, cruise=110, dry=2400, fuel_max=650, fuel_rate=0.09,
        crew=2, pax_max=11, ceiling=12000, eye=(0.55, 2.5, 0.4), engine_sound="twoblade",
        lights=(1.2, -6.0, 0.5, -9.7, 1.0, -0.9, 3.0, 1.6),
        hoist=(1.3, 0.0, 1.1),
        standard=standard, far=far,
        shadow=[[(-1.2, -2.4), (1.2, -2.4), (1.2, 4.0), (-1.2, 4.0)]],
        cockpit=lambda: cockpit_mesh((0.55, 2.5, 0.4), 2.2, panel_colour=(0.16, 0.18, 0.14, 1.0), screens=0),
        rotors=[
            dict(blades=2, pos=(0, 0.0, 1.75), dir=(0, 0, 0), radius=7.3, wash=True, controls=True,
                 mesh=rotor, blur=(0.15, 0.17, 0.12, 0.4)),
            dict(blades=2, pos=(-0.25, -9.4, 1.7), dir=(0, 0, 270), radius=1.3,
                 mesh=lambda: rotor_mesh(2, 1.3, 0.22, 0.08)),
        ],
        gear_part=dict(fixed=True, skis=True, mesh=lambda: skids(-2.0, 2.4, 1.3, -1.35, -0.9, (-1.3, 1.3))),
        door=dict(closed=(1.18, -0.6, 0.0), open=(1.26, -2.2, 0.0), mesh=door_panel),
    )


def add_shadow_boom(a, boom_y, half):
    """Adds the tail boom, as a second outline, behind a body outline."""
    y0 = min(p[1] for p in a["shadow"][0])
    a["shadow"].append([(-half, boom_y), (half, boom_y), (half, y0), (-half, y0)])


# --------------------------------------------------------------------------- vessel


def uscg378(data_dir):
    """A 378-foot cutter: white hull, grey deck, superstructure, mast and a
    raised flight deck at the stern (11 m up, 58.5 m aft of the origin)."""
    f = ObjectFile(os.path.join(data_dir, "vessels", "uscg378.3d"), "USCG 378 ft cutter")
    f.kw("version 2 3 3", "name USCG cutter", "description High-endurance cutter with a stern flight deck.", "type vessel", "",
         "range 20000", "range_far 4000", "crash_flags n y y 3",
         "contact_rectangular -7.5 7.5 -75.0 41.0 -4.0 11.0", "temperature 0.6 0.55 0.5", "",
         "light_new -7.3 30.0 12.0 1.0 0.1 0.1 1.0 3 y 0 0 0 0",
         "light_new 7.3 30.0 12.0 0.1 1.0 0.1 1.0 3 y 0 0 0 0",
         "light_new 0 -75.0 6.0 1.0 1.0 1.0 1.0 3 y 0 0 0 0",
         "light_new 0 6.0 33.0 1.0 1.0 1.0 1.0 3 y 0 0 0 0",
         "light_new -9 -58.5 11.2 0.1 1.0 0.1 1.0 1 y 0 0 0 0",
         "light_new 9 -58.5 11.2 0.1 1.0 0.1 1.0 1 y 0 0 0 0",
         "light_new 0 -44.0 11.2 1.0 1.0 1.0 1.0 1 y 0 0 0 0", "",
         "sound_source_new engine_outside 1500 1000 0 0 0 0 0 0 0 11025 sounds/ship_engine.wav sounds/ship_engine.wav", "")

    hull_white, deck, grey = WHITE, (0.42, 0.44, 0.45, 1.0), (0.80, 0.80, 0.78, 1.0)

    def hull():
        m = Mesh()
        # Hull from stern (y -75) to the bow (y 41), waterline at z 0, deck at z 7.
        secs = [(-75.0, 0, 3.0, 6.8, 7.0), (-60.0, 0, 3.0, 7.2, 7.0), (10.0, 0, 3.0, 7.2, 7.0),
                (28.0, 0, 3.5, 5.5, 6.5), (38.0, 0, 4.5, 2.5, 5.5), (41.0, 0, 5.5, 0.3, 4.5)]

        def colour(seg, side):
            if side in (0, 1, 7):
                return deck
            if side in (3, 4, 5):
                return (0.55, 0.12, 0.10, 1.0)  # anti-fouling red below the waterline
            return hull_white
        m.loft(secs, colour, sides=8)
        # Red racing stripe on the bow.
        for s in (-1, 1):
            x = s * 5.9
            pts = [(x, 24.0, 2.5), (x, 27.0, 2.5), (x, 22.0, 7.5), (x, 19.0, 7.5)]
            m.face(ORANGE, pts if s > 0 else list(reversed(pts)))
        # Superstructure, bridge, funnel and mast.
        m.box(grey, -6.0, 6.0, -36.0, 14.0, 7.0, 11.0)
        m.box(grey, -5.0, 5.0, 2.0, 14.0, 11.0, 15.0)
        m.box(GLASS, -5.05, 5.05, 13.0, 13.9, 13.0, 14.5)
        m.box(grey, -2.5, 2.5, -22.0, -14.0, 11.0, 18.0)
        m.box(BLACK, -2.5, 2.5, -22.0, -14.0, 18.0, 18.8)
        m.beam(grey, (0, 6.0, 15.0), (0, 6.0, 33.0), 0.6)
        m.beam(grey, (-3.5, 6.0, 28.0), (3.5, 6.0, 28.0), 0.3)
        m.cylinder(grey, (0, 6.0, 24.0), 1.2, 0.5, "z", sides=10)  # radar
        # Hangar and the flight deck overhanging the stern.
        m.box(grey, -5.5, 5.5, -44.0, -36.0, 7.0, 11.0)
        m.box(deck, -9.0, 9.0, -73.0, -44.0, 10.6, 11.0)
        for s in (-1, 1):
            m.beam(grey, (s * 7.0, -70.0, 7.0), (s * 8.5, -70.0, 10.6), 0.4)
            m.beam(grey, (s * 7.0, -55.0, 7.0), (s * 8.5, -55.0, 10.6), 0.4)
        # Forward gun mount and the boats.
        m.box(grey, -1.5, 1.5, 20.0, 24.0, 7.5, 9.0)
        m.beam(grey, (0, 23.0, 8.3), (0, 28.0, 8.6), 0.3)
        for s in (-1, 1):
            m.loft([(-12.0, s * 6.8, 12.0, 0.01, 0.01), (-11.0, s * 6.8, 12.0, 1.0, 0.6), (-5.0, s * 6.8, 12.0, 1.0, 0.6),
                    (-4.0, s * 6.8, 12.0, 0.01, 0.01)], lambda seg, side: ORANGE, sides=6, cap_front=False, cap_back=False)
        return m

    f.model("standard", hull(), "The whole ship; its helipad is a separate object placed on the stern deck.")

    far = Mesh()
    far.box(hull_white, -7.0, 7.0, -75.0, 41.0, -1.0, 7.0)
    far.box(grey, -6.0, 6.0, -36.0, 14.0, 7.0, 15.0)
    far.box(deck, -9.0, 9.0, -73.0, -44.0, 10.6, 11.0)
    f.model("standard_far", far)
    f.write()


# --------------------------------------------------------------------------- main


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("Usage: gen_models.py <data directory>\n")
        return 2
    data_dir = sys.argv[1]
    report = []
    for make, boom in ((hh60, (-9.8, 0.25)), (hh65, (-7.3, 0.25)), (ka27, (-6.4, 0.35)), (v22, None),
                       (as350, (-7.0, 0.15)), (b47, (-7.8, 0.2)), (s64, None), (uh1d, (-9.6, 0.2))):
        a = make()
        if boom:
            add_shadow_boom(a, boom[0], boom[1])
        total, power = build_helicopter(data_dir, a)
        report.append("%-10s mass %6.0f kg  power %8.0f  (%.2f x weight)" % (a["file"], total, power, power / (9.8 * total)))
    uscg378(data_dir)
    print("\n".join(report))
    return 0


if __name__ == "__main__":
    sys.exit(main())
