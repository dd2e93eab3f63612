#!/usr/bin/env python3
"""Writes the bundled scenes, their ground object files and the missions.

The terrain heightfields and land-use textures are made by gen_textures
(run it first); this script reads the heightfields back to stand airports,
helipads, buildings and people on the ground.

Scene and mission files give x and y in metres and heights in feet; object
files give metres (their ground elevation in feet).

Usage: gen_scenes.py <data directory>
"""
import math
import os
import sys

FEET_PER_METRE = 1.0 / 0.3048

# The helipad yes/no words: edge lighting, fuel, repair, drop-off, restart
# point. Airports and hospitals serve everything and are where a crashed
# aircraft starts again; a landing site in the field is only for drop-offs.
SERVICED_PAD = "y y y y y"
FIELD_PAD = "n n n y n"


class Heightfield:
    """Ground height from a heightfield image, as the program interpolates it."""

    def __init__(self, path, cx, cy, xlen, ylen, zlen, base):
        with open(path, "rb") as f:
            data = f.read()
        id_len, depth, desc = data[0], data[16], data[17]
        self.w = data[12] | data[13] << 8
        self.h = data[14] | data[15] << 8
        bpp = depth // 8
        px = data[18 + id_len:]
        top_first = bool(desc & 0x20)
        self.blue = []
        for i in range(self.h):
            row = i if top_first else self.h - 1 - i
            self.blue.append([px[(row * self.w + j) * bpp] for j in range(self.w)])
        self.cx, self.cy, self.xlen, self.ylen, self.zlen, self.base = cx, cy, xlen, ylen, zlen, base

    def height(self, x, y):
        """Metres above sea level; None outside the field. Read as the
        program reads it: cells counted from the north-west corner, each cut
        into the two triangles it is drawn with."""
        dx, dy = self.xlen / self.w, self.ylen / self.h
        u = x - self.cx + self.xlen / 2
        v = self.cy - y + self.ylen / 2
        col, row = math.trunc(u / dx), math.trunc(v / dy)
        if col < 0 or row < 0 or col > self.w - 1 or row > self.h - 1:
            return None
        fx, fy = (u - col * dx) / dx, (v - row * dy) / dy
        b = self.blue
        col1, row1 = min(col + 1, self.w - 1), min(row + 1, self.h - 1)
        h00, h01, h10, h11 = b[row][col], b[row][col1], b[row1][col], b[row1][col1]
        if fx <= fy:
            g = h10 + fx * (h11 - h10) + (1 - fy) * (h00 - h10)
        else:
            g = h01 + (1 - fx) * (h00 - h01) + fy * (h11 - h01)
        return g / 255.0 * self.zlen + self.base


def feet(m):
    return m * FEET_PER_METRE


def ft_text(m):
    """A height in metres as the files write it: feet to a tenth, rounded up
    so that nothing placed on the ground starts under it."""
    return "%.1f" % (math.ceil(feet(m) * 10.0 - 1e-9) / 10.0)


def ground_object_file(path, title, tex_name, tex_file, hf_file, xlen, ylen, zlen, base):
    with open(path, "w") as f:
        f.write("""# %s: terrain from a heightfield.
# Made by tools/datagen/gen_scenes.py; regenerate rather than edit.

begin_header
version 2 3 3
creator gen_scenes.py
texture_load %s %s 0.9
end_header

version 2 3 3
name %s
type ground
range 60000
crash_flags n n y 0
temperature 0.5 0.45 0.3

begin_model standard
# Land-use texture stretched over the heightfield: file, x, y, z lengths, x, y, z, heading, pitch, bank.
texture_select %s
heightfield_load %s %d %d %d 0 0 %d 0 0 0
texture_off
end_model
""" % (title, tex_name, tex_file, title, tex_name, hf_file, xlen, ylen, zlen, base))


class SceneWriter:
    def __init__(self, path, heightfields):
        self.path = path
        self.hfs = heightfields
        self.lines = []

    def ground(self, x, y):
        """The highest terrain under x, y; the sea (0) where there is none."""
        heights = [hf.height(x, y) for hf in self.hfs]
        return max([0.0] + [h for h in heights if h is not None])

    def on_ground(self, x, y):
        """The translate line that stands an object on the ground at x, y."""
        return "translate %.0f %.0f %s" % (x, y, ft_text(self.ground(x, y)))

    def add(self, *lines):
        self.lines.extend(lines)

    def location(self, name, x, y, heading, z_m=None):
        z = self.ground(x, y) if z_m is None else z_m
        self.add("register_location %.0f %.0f %s %.0f 0 0 %s" % (x, y, ft_text(z), heading, name))

    def helipad(self, name, desc, style, x, y, heading, length=20, width=20, label="", z_m=None,
                recession_ft=0.0, flags=SERVICED_PAD, rng=3000):
        z = self.ground(x, y) if z_m is None else z_m
        # No reference object: the line ends after the five yes/no words.
        self.add("create_helipad %s %.1f %.1f %.1f %s %s" % (style, length, width, recession_ft, label, flags),
            "object_name %s" % name, "object_map_description %s" % desc,
            "translate %.0f %.0f %s" % (x, y, ft_text(z)), "rotate %.0f 0 0" % heading, "range %d" % rng, "")
        return z

    def runway(self, x, y, heading, length, width, label1, label2, flags="thresholds borders td_markers midway_markers",
               lights="end tracer align", rng=12000):
        z = self.ground(x, y)
        self.add("create_runway %d %d %d 0 %d 0 %s %s 0 0 %s" % (rng, length, width, max(8, length // 150), label1, label2, flags),
                 "translate %.0f %.0f %s" % (x, y, ft_text(z)), "rotate %.0f 0 0" % heading,
                 "runway_approach_lighting_north %s" % lights, "runway_approach_lighting_south %s" % lights, "")

    def building(self, x, y, heading, width, length, height_ft, tex=("building_office", "building_roof", "building_office"),
                 name=None, rng=6000):
        z = self.ground(x, y)
        self.add("create_premodeled building %d %.0f %.0f %.0f %s %s %s" % ((rng, width, length, height_ft) + tuple(tex)))
        if name:
            self.add("object_name %s" % name)
        self.add("translate %.0f %.0f %s" % (x, y, ft_text(z)), "rotate %.0f 0 0" % heading, "")
        return z + height_ft * 0.3048

    def tower(self, kind, x, y, height_ft, lights, rng=8000):
        z = self.ground(x, y)
        self.add("create_premodeled %s %d %.0f %d" % (kind, rng, height_ft, lights),
                 "translate %.0f %.0f %s" % (x, y, ft_text(z)), "")

    def control_tower(self, x, y, height_ft, name):
        z = self.ground(x, y)
        self.add("create_premodeled control_tower 8000 14 14 %.0f tower_cab building_office" % height_ft,
                 "object_name %s" % name, "translate %.0f %.0f %s" % (x, y, ft_text(z)), "")

    def human(self, preset, flags, x, y, message=None):
        self.add("create_human %s %s" % (preset, flags), self.on_ground(x, y))
        if message:
            self.add("set_human_mesg_enter %s" % message)
        self.add("")

    def write(self):
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        with open(self.path, "w") as f:
            f.write("\n".join(self.lines) + "\n")


# Campaign locations: the helipads the campaign generator flies between.
LAX = (-5430, 35750)
SMO = (-7300, 42580)
UCLA = (-4920, 44800)
CAT = (-4931, -25183)

# Helipad object names. Missions name them as begin and arrive-at points, and
# the player reads them in messages and the mission log ("enroute to ...",
# "took off at ..."), so they are written for the player; the campaign
# generator names the Los Angeles ones the same way.
LAX_PAD = "Los Angeles Airport helipad"
SMO_PAD = "Santa Monica Airport helipad"
UCLA_PAD = "UCLA Hospital rooftop helipad"
CAT_PAD = "Catalina Airport helipad"
HOSPITAL_PAD = "Valley Hospital helipad"
HUT_PAD = "Mountain hut landing site"


def los_angeles(data_dir):
    base = os.path.join(data_dir, "scenery", "los_angeles")
    main = Heightfield(os.path.join(base, "mainland_hf.tga"), 1000, 40000, 20000, 24000, 600, -20)
    cat = Heightfield(os.path.join(base, "catalina_hf.tga"), -3000, -25500, 26000, 9000, 700, -20)
    ground_object_file(os.path.join(base, "mainland.3d"), "Los Angeles basin", "la_mainland",
                       "scenery/los_angeles/mainland.tga", "scenery/los_angeles/mainland_hf.tga", 20000, 24000, 600, -20)
    ground_object_file(os.path.join(base, "catalina.3d"), "Catalina island", "la_catalina",
                       "scenery/los_angeles/catalina.tga", "scenery/los_angeles/catalina_hf.tga", 26000, 9000, 700, -20)
    s = SceneWriter(os.path.join(data_dir, "scenery", "los_angeles.scn"), [main, cat])
    s.add("# Los Angeles: the coast from the Palos Verdes hills to the Santa Monica",
          "# mountains, its airports and hospital, and Catalina island out at sea.",
          "# x east and y north in metres, heights in feet, angles in degrees.",
          "# Made by tools/datagen/gen_scenes.py; regenerate rather than edit.", "",
          "version 2 3 3", "name Los Angeles",
          "description The Los Angeles coast and Catalina island: airports, a hospital rooftop pad, beaches and hills.",
          "scene_gps 118'24W 33'56 6371000", "scene_elevation 0", "scene_ground_flags is_water",
          "scene_ground_tile 2000 2000 9000 0.12 0.28 0.42 1.0 water",
          "# Briefing map (made by gen_textures): metres covered, centred on the origin.",
          "scene_map 110000 110000 scenery/los_angeles/map.tga", "")

    cat_z = s.ground(*CAT)
    s.add("# Starting locations.")
    s.location("Los Angeles Airport helipad", LAX[0], LAX[1], 70)
    s.location("Santa Monica Airport helipad", SMO[0], SMO[1], 210)
    s.location("UCLA Hospital roof", UCLA[0], UCLA[1], 0, z_m=s.ground(*UCLA) + 30.48 + 0.6)
    s.location("Catalina Airport helipad", CAT[0], CAT[1], 220)
    s.location("Over the bay", -11000, 39000, 90, z_m=300)
    s.location("Avalon harbour", 6300, -26000, 300, z_m=150)
    s.add("")

    s.add("# Terrain.", "create_object 6", "model_file scenery/los_angeles/mainland.3d", "object_name Los Angeles basin",
          "translate 1000 40000 0", "",
          "create_object 6", "model_file scenery/los_angeles/catalina.3d", "object_name Catalina island",
          "translate -3000 -25500 0", "")

    s.add("# Los Angeles Airport: four runways running east-north-east.")
    for (dx, dy, lab1, lab2, length) in ((-200, 700, "06L", "24R", 2700), (150, 560, "06R", "24L", 3100),
                                         (-150, -900, "07L", "25R", 3600), (200, -1040, "07R", "25L", 3300)):
        s.runway(LAX[0] + 1500 + dx, LAX[1] + dy, 69, length, 46, lab1, lab2)
    s.control_tower(LAX[0] + 1100, LAX[1] - 150, 270, "LAX tower")
    for k in range(4):
        s.building(LAX[0] + 1800 + k * 260, LAX[1] - 60, 69, 120, 60, 45, ("building_glass", "building_roof", "building_office"))
    s.helipad(LAX_PAD, "Los Angeles Airport helipad", "ground_paved", LAX[0], LAX[1], 70, 25, 25, "LAX")
    s.human("crew", "alert aware", LAX[0] + 18, LAX[1] + 6)

    s.add("# Santa Monica Airport: one runway.")
    s.runway(SMO[0] + 600, SMO[1] + 250, 30, 1500, 46, "03", "21", flags="thresholds borders td_markers")
    s.control_tower(SMO[0] + 350, SMO[1] - 120, 95, "SMO tower")
    s.building(SMO[0] + 200, SMO[1] - 260, 30, 60, 30, 35, ("building_brick", "building_roof", "building_brick"))
    s.helipad(SMO_PAD, "Santa Monica Airport helipad", "ground_paved", SMO[0], SMO[1], 210, 20, 20, "SMO")

    s.add("# UCLA Hospital: the pad sits on the roof of the main building.")
    roof = s.building(UCLA[0], UCLA[1], 0, 60, 40, 100, ("building_office", "building_roof", "building_glass"),
                      name="UCLA Hospital")
    s.helipad(UCLA_PAD, "UCLA Hospital rooftop helipad", "building", UCLA[0], UCLA[1], 0, 22, 22, "H",
              z_m=roof + 0.6, recession_ft=2.0)
    s.building(UCLA[0] + 90, UCLA[1] + 20, 0, 40, 70, 70, ("building_brick", "building_roof", "building_brick"))
    s.building(UCLA[0] - 80, UCLA[1] - 40, 0, 35, 35, 120, ("building_glass", "building_roof", "building_glass"))

    s.add("# Downtown and the city: towers of offices.")
    for k, (dx, dy, w, l, h) in enumerate(((0, 0, 40, 40, 780), (90, 40, 45, 35, 560), (-70, 80, 35, 50, 640),
                                           (40, -110, 50, 50, 420), (-120, -60, 40, 40, 350), (150, -60, 30, 60, 300))):
        tex = ("building_glass", "building_roof", "building_glass") if k % 2 == 0 else ("building_office", "building_roof", "building_office")
        s.building(2500 + dx, 38500 + dy, 0, w, l, h, tex)
    for k in range(10):
        x = -2500 + (k % 5) * 140 - 280
        y = 40000 + (k // 5) * 160 - 80
        s.building(x, y, 0, 50, 30, 40 + (k * 37) % 60, ("building_brick", "building_roof", "building_office"))

    s.add("# Radio masts on the hills and power lines across the basin.")
    s.tower("radio_tower", -6500, 30800, 600, 6)
    s.tower("radio_tower", -300, 49500, 500, 5)
    for k in range(6):
        s.tower("power_transmission_tower", 6000, 33000 + k * 1800, 150, 0)
    s.tower("tower", -7100, 43200, 160, 2)

    s.add("# Catalina Airport on its plateau, and Avalon.")
    s.runway(CAT[0] + 250, CAT[1] + 150, 40, 980, 30, "04", "22", flags="thresholds borders", rng=9000)
    s.building(CAT[0] - 120, CAT[1] + 80, 40, 40, 20, 25, ("building_brick", "building_roof", "building_brick"))
    s.helipad(CAT_PAD, "Catalina Airport helipad", "ground_bare", CAT[0], CAT[1], 220, 20, 20, "CAT")
    for k in range(6):
        s.building(6300 + (k % 3) * 70, -26300 + (k // 3) * 60, 0, 30, 25, 25 + 10 * k,
                   ("building_brick", "building_roof", "building_office"))

    s.add("# Smoke from the harbour and a burning brush fire in the hills.")
    s.add("create_smoke 0 0 20 4 25 3 1 600 12 0", s.on_ground(3000, 30500), "",
          "create_fire 8 20", s.on_ground(1500, 48500), "",
          "create_smoke 0 0 10 8 60 4 1 900 16 2", s.on_ground(1500, 48500), "")

    s.add("# People about on the beaches and at the pads.")
    s.human("swimmer", "alert", -8950, 41000)
    s.human("standard", "sitting", -8700, 38200)
    s.human("worker", "alert aware", SMO[0] + 15, SMO[1] - 10)
    s.add("set_welcome_message Welcome to Los Angeles. Watch for traffic around the airports.")
    s.write()
    return s, cat_z


def mountain_valley(data_dir):
    base = os.path.join(data_dir, "scenery", "mountain_valley")
    hf = Heightfield(os.path.join(base, "valley_hf.tga"), 0, 0, 24000, 24000, 3000, 0)
    ground_object_file(os.path.join(base, "valley.3d"), "Mountain valley", "mv_valley",
                       "scenery/mountain_valley/valley.tga", "scenery/mountain_valley/valley_hf.tga", 24000, 24000, 3000, 0)
    s = SceneWriter(os.path.join(data_dir, "scenery", "mountain_valley.scn"), [hf])
    town, pad, hut = (0, -6000), (300, -7800), (4300, 4800)
    s.add("# Mountain valley: a town with a hospital at the foot of a long valley,",
          "# rocky ridges and snowy peaks, and a mountain hut high on a shoulder.",
          "# x east and y north in metres, heights in feet, angles in degrees.",
          "# Made by tools/datagen/gen_scenes.py; regenerate rather than edit.", "",
          "version 2 3 3", "name Mountain Valley",
          "description A high mountain valley: hospital in the town, a hut on the ridge, hikers on the slopes.",
          "scene_gps 10'50E 46'30 6371000", "scene_elevation 0",
          "scene_ground_tile 1500 1500 8000 0.35 0.45 0.25 1.0 ground_grass",
          "# Briefing map (made by gen_textures): metres covered, centred on the origin.",
          "scene_map 24000 24000 scenery/mountain_valley/map.tga", "")
    s.add("# Starting locations.")
    s.location("Valley Hospital helipad", pad[0], pad[1], 0)
    s.location("Town square", town[0], town[1], 0)
    s.location("Mountain hut", hut[0], hut[1], 200)
    # In the air between the ridges, under the lowest cloud decks.
    s.location("Above the valley", 0, 0, 0, z_m=s.ground(0, 0) + 150)
    s.add("")
    s.add("create_object 6", "model_file scenery/mountain_valley/valley.3d", "object_name Mountain valley",
          "translate 0 0 0", "")
    s.add("# Valley Hospital and its pad.")
    s.building(pad[0] + 60, pad[1], 0, 50, 30, 50, ("building_office", "building_roof", "building_office"), name="Valley Hospital")
    s.helipad(HOSPITAL_PAD, "Valley Hospital helipad", "ground_paved", pad[0], pad[1], 0, 20, 20, "H")
    s.add("# The town.")
    for k in range(12):
        x = town[0] + (k % 4) * 110 - 165
        y = town[1] + (k // 4) * 120 - 120
        s.building(x, y, 15 * (k % 3), 22, 16, 30 + (k * 13) % 30, ("building_brick", "building_roof", "building_brick"))
    s.tower("tower", town[0] + 400, town[1] + 500, 120, 2)
    s.add("# The mountain hut and its bare landing site.")
    s.building(hut[0] + 35, hut[1], 0, 14, 10, 22, ("building_brick", "building_roof", "building_brick"), name="Mountain hut")
    s.helipad(HUT_PAD, "Mountain hut landing site", "ground_bare", hut[0], hut[1], 200, 16, 16, "HUT",
              flags=FIELD_PAD)
    s.add("# Cable car masts up the east slope.")
    for k in range(5):
        s.tower("power_transmission_tower", 900 + k * 700, -4500 + k * 1900, 90, 0)
    s.tower("radio_tower", -4000, 8000, 250, 4)
    s.human("hiker", "alert aware", hut[0] + 25, hut[1] - 15)
    s.add("set_welcome_message Mountain Valley: mind the ridges and the weather.")
    s.write()
    return s


class MissionWriter:
    """One mission file, its lines in the order the loader needs them: the
    weather before the scene, the time of day, the begin point and any
    objects the arrive-at names refer to before the player's aircraft, then
    the objectives with the way points of the briefing route (they belong to
    the player's aircraft, so they follow it before anything else is made),
    then the people, fires and smoke."""

    def __init__(self, path, scene, comment, name, description, scene_file, weather, time_of_day,
                 begin_at):
        self.path = path
        self.scene = scene
        self.lines = ["# " + comment, "# Made by tools/datagen/gen_scenes.py; regenerate rather than edit.",
                      "", "version 2 3 3", "name " + name, "description " + description,
                      "weather " + weather, "mission_scene_file " + scene_file,
                      "time_of_day " + time_of_day, "mission_begin_at " + begin_at, ""]

    def add(self, *lines):
        self.lines.extend(lines)

    def aircraft(self, model):
        self.add("player_model_file aircrafts/" + model, "")

    def objective(self, kind, success, fail, time_left=0, tally=None, arrive_at=None):
        self.add("mission_objective_new " + kind)
        if time_left:
            self.add("mission_objective_time_left %d" % time_left)
        if tally:
            self.add("mission_objective_humans_tally %d %d" % tally)
        if arrive_at:
            self.add("mission_objective_arrive_at " + arrive_at)
        self.add("mission_objective_message_success " + success,
                 "mission_objective_message_fail " + fail)

    def waypoint_at(self, x, y, z_m=None, radius=100, urgency=0.5):
        """A way point of the route over x, y (150 m above the ground)."""
        z = self.scene.ground(x, y) + 150 if z_m is None else z_m
        self.add("mission_add_intercept 0 %.0f %.0f %.0f %d %.1f" % (x, y, z, radius, urgency))

    def waypoint_arrive(self, radius=40, urgency=0.2):
        """A way point at the latest arrive-at object."""
        self.add("mission_add_intercept 3 %d %.1f" % (radius, urgency))

    def human(self, preset, flags, x, y, message, reference=None, z_m=None):
        self.add("", "create_human %s %s" % (preset, flags),
                 self.scene.on_ground(x, y) if z_m is None else "translate %.0f %.0f %s" % (x, y, ft_text(z_m)))
        if reference:
            self.add("human_reference " + reference)
        self.add("set_human_mesg_enter " + message)

    def fire(self, x, y, radius, height_ft, smoke=True, z_m=None):
        at = self.scene.on_ground(x, y) if z_m is None else "translate %.0f %.0f %s" % (x, y, ft_text(z_m))
        self.add("", "create_fire %d %d" % (radius, height_ft), at)
        if smoke:
            self.add("", "create_smoke 0 0 10 8 60 4 1 900 16 2", at)

    def helipad(self, name, desc, x, y, heading, size=18):
        z = self.scene.ground(x, y)
        self.add("create_helipad ground_bare %.1f %.1f 0.0 LZ %s" % (size, size, FIELD_PAD),
                 "object_name " + name,
                 "object_map_description " + desc, "translate %.0f %.0f %s" % (x, y, ft_text(z)),
                 "rotate %.0f 0 0" % heading, "range 3000", "")

    def write(self, welcome):
        self.add("", "set_welcome_message " + welcome)
        with open(self.path, "w") as f:
            f.write("\n".join(self.lines) + "\n")


def missions(data_dir, la, cat_z, mv):
    d = os.path.join(data_dir, "missions")
    os.makedirs(d, exist_ok=True)
    LA_SCN, MV_SCN = "scenery/los_angeles.scn", "scenery/mountain_valley.scn"

    def new(name, scene, *args):
        return MissionWriter(os.path.join(d, name), scene, *args)

    # Day, water, hoist: pick up, then arrive.
    m = new("beach_rescue.mis", la, "A swimmer in trouble off Santa Monica beach: hoist and fly to UCLA.",
            "Beach Rescue",
            "A swimmer is in trouble off Santa Monica beach. Hoist the swimmer from the water and fly to the UCLA Hospital rooftop pad.",
            LA_SCN, "Scattered", "14:20", SMO_PAD)
    m.aircraft("hh65.3d")
    m.objective("pick_up", "Swimmer aboard. Head for the UCLA Hospital.",
                "The swimmer could not be reached in time.", 600, (1, 1))
    m.waypoint_at(-9300, 41800, z_m=30)
    m.objective("arrive", "The swimmer is in good hands. Well done!",
                "You did not reach the hospital in time.", 600, arrive_at=UCLA_PAD)
    m.waypoint_arrive()
    m.human("swimmer", "need_rescue alert aware in_water", -9300, 41800,
            "Thank you! I could not have lasted much longer.")
    m.write("Find the swimmer west of Santa Monica beach.")

    # Dusk, over the sea to the island and back: pick up and arrive.
    m = new("catalina_medevac.mis", la, "A patient at Catalina Airport needs a hospital on the mainland.",
            "Catalina Medevac",
            "A patient at Catalina Airport must be flown to the mainland. Hoist the patient aboard at Catalina and fly to the UCLA Hospital.",
            LA_SCN, "Hazy", "18:40", LAX_PAD)
    m.aircraft("hh60.3d")
    m.objective("pick_up_arrive", "The patient reached the hospital. Excellent flying.",
                "The patient did not reach the hospital in time.", 1800, (1, 1), UCLA_PAD)
    m.waypoint_at(CAT[0] + 25, CAT[1] - 12)
    m.waypoint_arrive()
    m.human("patient", "need_rescue lying on_streatcher", CAT[0] + 25, CAT[1] - 12,
            "Thank you for coming out in this weather.")
    m.write("Catalina is 60 km to the south. Fly south-west over the sea.")

    # Night, fire, a worker who runs to the landed helicopter.
    m = new("harbour_fire.mis", la, "Night flight: reach the brush fire in the hills, then return to Santa Monica.",
            "Brush Fire Patrol",
            "A brush fire is burning in the hills above the city. Land at the fire road turning area near it, shut down so the worker cut off by the fire can run aboard, and land at Santa Monica Airport.",
            LA_SCN, "Clear", "21:30", LAX_PAD)
    m.helipad("Fire road turning area", "Fire road turning area", 1660, 48270, 30)
    m.aircraft("uh1d.3d")
    m.objective("pick_up", "Worker aboard. Land at Santa Monica Airport.",
                "The fire cut the worker off.", 900, (1, 1))
    m.waypoint_at(1700, 48300)
    m.objective("arrive", "Safe landing at Santa Monica. Mission complete.",
                "You did not make it back to Santa Monica.", 900, arrive_at=SMO_PAD)
    m.waypoint_arrive()
    m.human("worker", "need_rescue alert aware", 1700, 48300, "The fire is spreading fast. Thanks!",
            reference="player run_towards")
    m.write("Look for the smoke in the hills to the north.")

    # Day, mountains, hoist.
    m = new("mountain_hiker.mis", mv, "An injured hiker below the mountain hut: hoist and fly to the valley hospital.",
            "Mountain Hiker",
            "An injured hiker lies on the slope below the mountain hut. Hoist the hiker aboard and fly to the Valley Hospital.",
            MV_SCN, "Cloudy", "10:15", HOSPITAL_PAD)
    m.aircraft("hh65.3d")
    m.objective("pick_up", "Hiker aboard. Fly down to the Valley Hospital.",
                "The hiker could not be reached in time.", 900, (1, 1))
    m.waypoint_at(4100, 4400)
    m.objective("arrive", "The hiker is at the hospital. Well flown!",
                "You did not reach the hospital in time.", 900, arrive_at=HOSPITAL_PAD)
    m.waypoint_arrive()
    m.human("hiker", "need_rescue lying", 4100, 4400, "My ankle is broken. Thank you so much.")
    m.write("The hut is up the valley to the north-east.")

    # The player's first hour: two landings, the second against the clock.
    m = new("first_flight.mis", la, "A first flight: from Los Angeles Airport to Santa Monica, then to the hospital roof.",
            "First Flight",
            "Your first flight. Lift off from the Los Angeles Airport helipad, fly north along the coast and land on the Santa Monica Airport helipad. Then hop over to the UCLA Hospital rooftop pad within five minutes. Take your time on the first leg: there is no time limit.",
            LA_SCN, "Clear", "11:00", LAX_PAD)
    m.aircraft("as350.3d")
    m.objective("arrive", "Nice landing. Now on to the UCLA Hospital roof, you have five minutes.",
                "You did not reach Santa Monica.", arrive_at=SMO_PAD)
    m.waypoint_arrive()
    m.objective("arrive", "Landed on the hospital roof. Welcome to the team!",
                "Five minutes are up; the hospital pad was not reached.", 300, arrive_at=UCLA_PAD)
    m.waypoint_arrive()
    m.human("crew", "alert aware", SMO[0] + 14, SMO[1] + 9, "Welcome aboard.")
    m.write("Santa Monica is 7 km north-west along the coast; a marshaller waits at the pad.")

    # Night, on the water: a burning fishing boat, three sailors in the sea;
    # the crew go to the airport.
    boat = (-16200, 39400)
    m = new("ship_fire.mis", la, "Night: a fishing boat burns off the coast; hoist the crew from the sea and fly them ashore.",
            "Fire at Sea",
            "A fishing boat is burning west of the airport and its three crew went into the water. No boat can reach them through the burning fuel. Hoist all three from the sea and land them at the Los Angeles Airport helipad within 25 minutes.",
            LA_SCN, "Scattered", "01:30", LAX_PAD)
    m.aircraft("hh60.3d")
    m.objective("pick_up_arrive", "All three crew are safe ashore. Outstanding!",
                "The crew were in the cold water too long.", 1500, (3, 3), LAX_PAD)
    m.waypoint_at(boat[0], boat[1], z_m=60)
    m.waypoint_arrive()
    for k, (dx, dy) in enumerate(((40, 10), (-30, 35), (15, -45))):
        m.human("sailor", "need_rescue alert aware in_water", boat[0] + dx, boat[1] + dy,
                ("Thank you! The others are close by.", "I thought nobody would come.", "Is everyone out?")[k],
                z_m=0)
    m.fire(boat[0], boat[1], 12, 30, z_m=0)
    m.write("Follow the glow of the fire out to sea, west of the airport.")

    # Dawn in the mountains: bring the guide up to the hut, hoist two climbers
    # off the ridge, fly them down.
    climbers = (5300, 6300)
    m = new("summit_climbers.mis", mv, "Dawn: two climbers stuck on the ridge above the mountain hut.",
            "Climbers on the Ridge",
            "Two climbers are stuck on the ridge above the mountain hut. Fly the mountain guide up to the hut landing site within ten minutes, hoist both climbers off the ridge, and bring them down to the Valley Hospital.",
            MV_SCN, "Clear", "06:40", HOSPITAL_PAD)
    m.aircraft("ka27.3d")
    m.objective("arrive", "The guide is at the hut. The climbers are on the ridge to the north-east.",
                "The guide did not reach the hut in time.", 600, arrive_at=HUT_PAD)
    m.waypoint_arrive()
    m.objective("pick_up", "Both climbers aboard. Down to the Valley Hospital.",
                "The climbers could not hold on any longer.", 900, (2, 2))
    m.waypoint_at(*climbers)
    m.objective("arrive", "The climbers are at the hospital. Superb mountain flying!",
                "The climbers did not reach the hospital in time.", 0, arrive_at=HOSPITAL_PAD)
    m.waypoint_arrive()
    m.human("hiker", "need_rescue sitting alert aware", climbers[0], climbers[1], "We were so cold up there.")
    m.human("hiker", "need_rescue lying", climbers[0] + 12, climbers[1] - 6, "My leg... thank you.")
    m.write("The hut is up the valley to the north-east; the ridge lies beyond it.")

    # Night forest fire above the town: land at the clearing, two firefighters
    # run aboard, fly them to the hospital.
    lz = (-1600, -3400)
    m = new("forest_fire.mis", mv, "Night: a forest fire above the town has cut off two firefighters.",
            "Forest Fire",
            "A forest fire above the town has cut off two firefighters. Land at the clearing beside the fire and shut the engine down so both can run aboard, then fly them to the Valley Hospital within 20 minutes.",
            MV_SCN, "Hazy", "23:10", HOSPITAL_PAD)
    m.helipad("Clearing by the fire", "Clearing by the fire", lz[0], lz[1], 0)
    m.aircraft("uh1d.3d")
    m.objective("pick_up_arrive", "Both firefighters are at the hospital. Well done!",
                "The firefighters did not reach the hospital in time.", 1200, (2, 2), HOSPITAL_PAD)
    m.waypoint_at(lz[0], lz[1])
    m.waypoint_arrive()
    m.human("worker", "need_rescue alert aware", lz[0] + 30, lz[1] + 25, "The fire jumped the road. Go, go!",
            reference="player run_towards")
    m.human("worker", "need_rescue alert aware", lz[0] - 25, lz[1] + 35, "Thanks for waiting for me.",
            reference="player run_towards")
    m.fire(lz[0] + 160, lz[1] + 220, 10, 25)
    m.fire(lz[0] - 120, lz[1] + 260, 8, 20, smoke=False)
    m.write("The fire is on the slope west of the town; the clearing is marked LZ.")


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("Usage: gen_scenes.py <data directory>\n")
        return 2
    data_dir = sys.argv[1]
    la, cat_z = los_angeles(data_dir)
    mv = mountain_valley(data_dir)
    missions(data_dir, la, cat_z, mv)
    for name, (x, y) in (("LAX", LAX), ("SMO", SMO), ("UCLA", UCLA), ("CAT", CAT)):
        print("%-5s ground %.1f m" % (name, la.ground(x, y)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
