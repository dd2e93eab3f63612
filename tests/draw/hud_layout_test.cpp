// The head-up display and the outside read-out as layouts: where each text,
// tick, rung and bitmap lands for known attitudes, speeds, way points and
// window sizes, without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/frame.h"
#include "draw/hud.h"
#include "draw/readout.h"
#include "sfm/sfm.h"
#include "tests/support/world_fixture.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

constexpr double kDeg = 3.14159265358979 / 180.0;
// Many expected positions below are fractions of this size, worked out with the same truncation to
// whole pixels as the layout.
constexpr int kW = 800, kH = 600;

// Gives the first text that matches exactly, or nullptr. The pointer leads into the layout's own
// list, so the layout must outlive it; that is why tests keep layouts in named variables.
const KOVDrawText2D *Find(const KOVDrawLayout2D &l, const std::string &text) {
  for (const KOVDrawText2D &t : l.texts)
    if (t.text == text) return &t;
  return nullptr;
}

bool Has(const KOVDrawLayout2D &l, const std::string &text) {
  return Find(l, text) != nullptr;
}

// Texts on one text row y, left to right.
std::vector<std::string> Row(const KOVDrawLayout2D &l, int y) {
  std::vector<const KOVDrawText2D *> on;
  for (const KOVDrawText2D &t : l.texts)
    if (t.y == y) on.push_back(&t);
  // Orders by x alone, so two texts at the same x may come out either way round.
  std::sort(on.begin(), on.end(), [](auto *a, auto *b) { return a->x < b->x; });
  std::vector<std::string> out;
  for (auto *t : on) out.push_back(t->text);
  return out;
}

// Sets up a draw context over a world with one aircraft and no display. Tests change the object,
// the aircraft data, the context or the scene, then call Hud or Readout, which work out a fresh
// layout from what those hold at that moment. Text positions count y down from the top of the
// window, line positions up from the bottom.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    KOVScene *s = w.scene;
    s->camera_fov = float(60.0 * kDeg);
    // Clears the context before anything is filled in. The last test calls SetUp again between its
    // cases, and this drops what the case before left there.
    std::memset(&dc, 0, sizeof(dc));
    dc.core = w.core;
    dc.options = &w.core->options;
    dc.options->units = KOVUnitsMetric;
    dc.scene = s;
    dc.width = kW;
    dc.height = kH;
    dc.aspect = float(kW) / kH;
    // Not the slew model, which would hide the position line in the map view.
    dc.flight_model_type = -1;
    n = w.New(KOVObjTypeAircraft);
    obj = w.Obj(n);
    ac = w.Data<KOVObjAircraft>(n);
  }

  // Pixels per radian and the tape's spacing and text row at a level view.
  float P() const { return kH / w.scene->camera_fov; }
  // 72 pixels for ten degrees of heading at this width.
  int Spacing() const { return int(0.09f * kW); }
  // The tape lies 0.35 of the height above the middle, at 300 - 210 = 90 from the top, and its
  // labels 11 pixels higher, at 79.
  int TapeRow() const { return int(kH / 2 - 0.35f * kH) - 11; }

  // tc is the length of the simulation pass, which the G reading divides by.
  KOVDrawLayout2D Hud(float tc = 0.02f) { return KOVDrawHUDLayout(&dc, obj, tc); }
  // advance is the width of one character, used to centre texts.
  KOVDrawLayout2D Readout(int advance = 7, float tc = 0.02f) {
    return KOVDrawOutsideAttitudeLayout(&dc, obj, advance, tc);
  }

  // Appends a way point to the aircraft and makes the first one current, however many there are.
  // calloc leaves the fields not set here at zero.
  void AddWaypoint(float x, float y) {
    auto *ic = static_cast<KOVObjIntercept *>(calloc(1, sizeof(KOVObjIntercept)));
    ic->x = x;
    ic->y = y;
    // With no list yet the pointer is null and realloc acts as malloc. The count goes up after the
    // new entry is stored.
    ac->intercepts = static_cast<KOVObjIntercept **>(
        realloc(ac->intercepts, sizeof(KOVObjIntercept *) * size_t(ac->total_intercepts + 1)));
    ac->intercepts[ac->total_intercepts++] = ic;
    ac->intercept_current = 0;
  }

  objtest::World w;
  KOVDrawContext dc;
  int n = -1;
  KOVObject *obj = nullptr;
  KOVObjAircraft *ac = nullptr;
};

// The limit is pi/2, about 1.571, on either side, so 1.5 shows and 4.7, just short of 3 pi/2
// (4.712), does not. The limit itself counts as hidden. Pitch follows the same rule.
TEST_F(Layout, HudShowsOnlyWithinAQuarterTurnOfStraightAhead) {
  struct Case {
    float heading, pitch;
    bool visible;
  } cases[] = {
      {0.0f, 0.0f, true},         {1.5f, 0.0f, true},  {1.570796325f, 0.0f, false},
      {3.14159265f, 0.0f, false}, {4.7f, 0.0f, false}, {4.8f, 0.0f, true},
      {0.0f, 1.6f, false},        {0.0f, 4.8f, true},
  };
  for (const Case &c : cases) {
    w.scene->cockpit_view_dir[0] = c.heading;
    w.scene->cockpit_view_dir[1] = c.pitch;
    const KOVDrawLayout2D l = Hud();
    EXPECT_EQ(bool(l.visible), c.visible) << c.heading << " " << c.pitch;
    if (!c.visible) {
      EXPECT_TRUE(l.texts.empty() && l.lines.empty());
    }
  }
  // Pixels per radian are the height divided by the field of view, so a field of zero has no
  // usable scale. The view direction left by the last case is a visible one, so it is the field
  // that hides the display.
  w.scene->camera_fov = 0.0f;
  EXPECT_FALSE(Hud().visible);
}

TEST_F(Layout, TurningTheViewSlidesTheWholeDisplay) {
  // Copies the text, because the layout it sits in is gone at the end of the statement.
  const KOVDrawText2D ahead = *Find(Hud(), "Fuel: 0 kg");
  w.scene->cockpit_view_dir[0] = 0.2f;  // looking right: the display slides left
  const KOVDrawText2D right = *Find(Hud(), "Fuel: 0 kg");
  // P is about 573 pixels per radian, so 0.2 radians move the text some 115 pixels left. One pixel
  // is allowed for truncation.
  EXPECT_NEAR(right.x - ahead.x, -0.2f * P(), 1.0f);
  EXPECT_EQ(right.y, ahead.y);
  w.scene->cockpit_view_dir[0] = 0.0f;
  // Angles run from 0 to 2 pi, so a little under a full turn means 0.1 radians up. Text y grows
  // downwards, hence the positive difference of about 57.
  w.scene->cockpit_view_dir[1] = float(2 * 3.14159265 - 0.1);  // looking up: it slides down
  const KOVDrawText2D up = *Find(Hud(), "Fuel: 0 kg");
  EXPECT_NEAR(up.y - ahead.y, 0.1f * P(), 1.0f);
}

// Labels are tens of degrees: 35 stands for 350. The tape drops the fraction of the heading, so
// 359.4 counts as 359 and its neighbours lie 9 degrees to the left and 1 to the right.
TEST_F(Layout, HeadingTapeLabelsAroundNorth) {
  struct Case {
    const char *name;
    double heading_deg;
    // label, its tick's distance from the centre in tenths of the spacing
    std::vector<std::pair<std::string, int>> ticks;
  } cases[] = {
      {"north", 0.0, {{"0", 0}, {"1", 10}, {"35", -10}}},
      {"359 degrees", 359.4, {{"35", -9}, {"0", 1}}},
  };
  for (const Case &c : cases) {
    obj->obj_dir[0] = float(c.heading_deg * kDeg);
    const KOVDrawLayout2D l = Hud();
    for (const auto &[label, tenths] : c.ticks) {
      const int tick_x = kW / 2 + Spacing() * tenths / 10;
      const int chars = int(label.size());
      const KOVDrawText2D *t = nullptr;
      // The row is checked as well as the text, since the same digits may stand elsewhere in the
      // display.
      for (const KOVDrawText2D &x : l.texts)
        if (x.text == label && x.y == TapeRow()) t = &x;
      ASSERT_NE(t, nullptr) << c.name << " " << label;
      // Centres the label on its tick: 35, at 9 tenths left, has its tick at 400 - 64 = 336 and
      // starts at 336 - 4 - 3 = 329.
      EXPECT_NEAR(t->x, tick_x - 4 * (chars - 1) - 3, 1) << c.name << " " << label;
    }
  }
}

TEST_F(Layout, WaypointCaretStaysOnTheTapeAndRangeDecimals) {
  // No way point: no caret and no range, the centre mark still there.
  KOVDrawLayout2D l = Hud();
  EXPECT_TRUE(l.bitmaps.size() == 1 && l.bitmaps[0].kind == KOVDrawBitmapFlightPath);
  const float ty = float(kH / 2 - 0.35f * kH);
  // The tape is at 90 from the top and lines count from the bottom, so the mark starts at 600 - 91
  // = 509.
  const bool mark = std::any_of(l.lines.begin(), l.lines.end(), [&](const KOVDrawLine2D &ln) {
    return ln.x0 == kW / 2 && ln.x1 == kW / 2 && ln.y0 == kH - (int(ty) + 1);
  });
  EXPECT_TRUE(mark);

  // Straight behind: the caret sits at an end of the tape.
  AddWaypoint(0.0f, -5000.0f);
  l = Hud();
  const auto caret = std::find_if(l.bitmaps.begin(), l.bitmaps.end(), [](const auto &b) {
    return b.kind == KOVDrawBitmapWaypointCaret;
  });
  ASSERT_NE(caret, l.bitmaps.end());
  // The tape's ends are at 280 and 520. Directly behind is equally far round either way, so either
  // end is accepted.
  const int left = int(0.7 * (kW / 2)), right = int(1.3 * (kW / 2));
  EXPECT_TRUE(caret->x == left - 3 || caret->x == right - 3) << caret->x;

  struct Case {
    float metres;
    int units;
    const char *text;
  } ranges[] = {
      {10000.0f, KOVUnitsMetric, "R: 10.0 KM"},
      {12000.0f, KOVUnitsMetric, "R: 12 KM"},
      {9540.0f, KOVUnitsMetric, "R: 9.5 KM"},
      {float(SFMMilesToMeters(10.0)), KOVUnitsEnglish, "R: 10.0 MI"},
  };
  for (const Case &c : ranges) {
    // The aircraft is at the origin and the way point due north, so y alone is the range. A range
    // of 10.0 still has its decimal and 12 has lost it.
    ac->intercepts[0]->y = c.metres;
    dc.options->units = c.units;
    EXPECT_TRUE(Has(Hud(), c.text)) << c.text;
  }
}

TEST_F(Layout, SpeedAndGFormats) {
  // Turns the conversion round, so that the cases can be given in kilometres per hour.
  const double per_kph = 1.0 / SFMMPCToKPH(1.0);
  struct Case {
    const char *name;
    double kph;
    float forward;
    const char *text;
  } cases[] = {
      {"just below 100 prints 100.0", 99.96, 1.0f, "100.0"},
      {"100 without decimals", 100.0, 1.0f, "100"},
      {"backwards at 5", 5.0, -1.0f, "-5.0"},
  };
  for (const Case &c : cases) {
    ac->speed = float(c.kph * per_kph);
    // The minus sign comes from the forward velocity; the speed itself stays positive.
    ac->velocity[1] = c.forward;
    EXPECT_TRUE(Has(Hud(), c.text)) << c.name;
  }
  // z_accel is the change of vertical speed over one pass. Taken as it stands, 0.98 / 9.8 adds 0.1
  // to the resting 1.0G; over half a second it is 1.96 and adds 0.2.
  ac->z_accel = 0.98f;
  EXPECT_TRUE(Has(Hud(0.0f), "1.1G"));  // a pass of no length: the raw change
  EXPECT_TRUE(Has(Hud(0.5f), "1.2G"));
}

TEST_F(Layout, LevelLadderHasTheLongZeroRungAtTheReferenceSymbol) {
  const KOVDrawLayout2D l = Hud();
  // Ten degrees are a sixth of the 60 degree field, so about 100 of the 600 pixels.
  const int step = int(10 * kDeg * P());
  const int a = int(0.06f * kW), g = int(0.03f * kW);
  // The zero rung: unlabelled, 8 pixels longer, through the reference symbol.
  const bool zero = std::any_of(l.lines.begin(), l.lines.end(), [&](const KOVDrawLine2D &ln) {
    return ln.clipped && ln.y0 == kH / 2 && ln.x0 == kW / 2 + g && ln.x1 == kW / 2 + a + 8;
  });
  EXPECT_TRUE(zero);
  const bool symbol = std::any_of(l.lines.begin(), l.lines.end(), [&](const KOVDrawLine2D &ln) {
    return !ln.clipped && ln.y0 == kH / 2 && ln.y1 == kH / 2;
  });
  EXPECT_TRUE(symbol);
  // Clipped texts are the ladder's labels. The heading tape has a 0 of its own at north, which
  // must not count here.
  for (const KOVDrawText2D &t : l.texts) EXPECT_FALSE(t.clipped && t.text == "0");
  const KOVDrawText2D *up = nullptr, *down = nullptr;
  for (const KOVDrawText2D &t : l.texts) {
    if (t.clipped && t.text == "10") up = &t;
    if (t.clipped && t.text == "-10") down = &t;
  }
  ASSERT_TRUE(up && down);
  // The label's base is 3 pixels above its rung: 600 - (300 + 100 + 3) = 197 from the top.
  EXPECT_EQ(up->y, kH - (kH / 2 + step + 3));
  EXPECT_EQ(down->y, kH - (kH / 2 - step + 3));
  // The ladder is cut to a box 320 pixels wide and 360 high.
  EXPECT_EQ(l.clip[2], int(0.4f * kW));
  EXPECT_EQ(l.clip[3], int(0.6f * kH));
}

TEST_F(Layout, LadderEndsAtNinetyDegrees) {
  // Lays the display out again on each call, for the pitch set just before. stoi throws on text
  // that is no number, so this relies on the clipped texts being ladder labels.
  auto labels = [&]() {
    std::vector<int> v;
    for (const KOVDrawText2D &t : Hud().texts)
      if (t.clipped) v.push_back(std::stoi(t.text));
    return v;
  };
  // The box spans some 18 degrees above and below the middle, so at 85 degrees a ladder without an
  // end would show rungs past 90.
  obj->obj_dir[1] = float(2 * 3.14159265 - 85 * kDeg);  // 85 degrees nose-up
  std::vector<int> v = labels();
  EXPECT_EQ(*std::max_element(v.begin(), v.end()), 90);
  obj->obj_dir[1] = float(85 * kDeg);  // 85 degrees nose-down
  v = labels();
  EXPECT_EQ(*std::min_element(v.begin(), v.end()), -90);
}

TEST_F(Layout, NonAircraftShowsZerosItsHeightAndNoFlightPathMarker) {
  const int s = w.New(KOVObjTypeStatic);
  // The layouts take the object from here, so this swaps the aircraft for the static one; ac still
  // refers to the aircraft.
  obj = w.Obj(s);
  obj->obj_pos[2] = 50.0f;
  const KOVDrawLayout2D l = Hud();
  for (const char *t : {"0.0", "1.0G", "Eng(O): 0%", "Fuel: 0 kg", "50.0"})
    EXPECT_TRUE(Has(l, t)) << t;
  EXPECT_TRUE(l.bitmaps.empty());
  EXPECT_FALSE(Has(l, "Gear"));
}

TEST_F(Layout, EngineBrakesAndGearNotesStackAtTheLeft) {
  ac->engine_state = KOVEngineStateOn;
  ac->flight_model_type = KOVFlightModelTypeAirplane;
  ac->throttle = 0.5f;
  ac->landing_gear_state = 1;
  // The brakes are read from the draw context, the gear from the aircraft.
  dc.air_brakes = 1;
  const KOVDrawLayout2D l = Hud();
  const KOVDrawText2D *thr = Find(l, "Thr: 50%"), *brakes = Find(l, "Brakes"),
                      *gear = Find(l, "Gear");
  ASSERT_TRUE(thr && brakes && gear);
  EXPECT_EQ(thr->x, int(kW / 2 - 0.25f * kW));
  EXPECT_EQ(brakes->x, thr->x);
  EXPECT_EQ(gear->x, thr->x);
  // Brakes at 458 and gear at 490 leave 32 pixels between them.
  EXPECT_EQ(brakes->y, int(kH / 2 + 0.29f * kH - 16));
  EXPECT_EQ(gear->y, int(kH / 2 + 0.29f * kH + 16));
}

TEST_F(Layout, ReadoutLadderIsFixedAtTheBottomWithTwoRungsEachSide) {
  struct Case {
    const char *name;
    double pitch_deg;
  } cases[] = {{"level", 0.0}, {"15 up", -15.0}, {"33 down", 33.0}, {"89 up", -89.0}};
  for (const Case &c : cases) {
    obj->obj_dir[1] = float(SFMSanitizeRadians(c.pitch_deg * kDeg));
    const KOVDrawLayout2D l = Readout();
    int rungs = 0;
    for (const KOVDrawLine2D &ln : l.lines) {
      // Picks level lines that start less than 6 pixels from the centre, which leaves out longer
      // lines and anything that slopes.
      if (ln.x0 <= kW / 2 - 6 || ln.x0 >= kW / 2 + 6 || ln.y0 != ln.y1) continue;
      if (ln.x0 == kW / 2 - 6) continue;
      rungs++;
      EXPECT_LE(std::abs(ln.y0 - 25.0f), 19.0f) << c.name;
    }
    EXPECT_LE(rungs, 2 * 5) << c.name;
  }
  obj->obj_dir[1] = 0.0f;
  const KOVDrawLayout2D l = Readout();
  std::vector<float> ys;
  // Takes the rungs' right halves, which start 4 pixels from the centre. Level, they lie 10 pixels
  // apart around 25 from the bottom.
  for (const KOVDrawLine2D &ln : l.lines)
    if (ln.x0 == kW / 2 + 4) ys.push_back(ln.y0);
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys, (std::vector<float>{15.0f, 25.0f, 35.0f}));
  // The zero rung is told apart by its length, reaching 15 pixels out.
  const bool long_zero = std::any_of(l.lines.begin(), l.lines.end(), [](const KOVDrawLine2D &ln) {
    return ln.y0 == 25.0f && ln.x1 == kW / 2 + 15;
  });
  EXPECT_TRUE(long_zero);
}

// The read-out rounds: 359.6 becomes 360 and is not wrapped to 0. The tape cuts the same heading
// to 359.
TEST_F(Layout, ReadoutHeadingHasNoDecimals) {
  obj->obj_dir[0] = float(359.6 * kDeg);
  const KOVDrawLayout2D l = Readout(7);
  const KOVDrawText2D *t = Find(l, "360");
  ASSERT_NE(t, nullptr);
  // Three characters of 7 pixels, halved in whole numbers: 400 - 10 = 390.
  EXPECT_EQ(t->x, kW / 2 - 7 * 3 / 2);
  EXPECT_EQ(t->y, kH - 61);
  // The head-up tape labels the ticks around it 35 and 0.
  const KOVDrawLayout2D hud = Hud();
  const std::vector<std::string> row = Row(hud, TapeRow());
  EXPECT_NE(std::find(row.begin(), row.end(), "35"), row.end());
  EXPECT_NE(std::find(row.begin(), row.end(), "0"), row.end());
}

TEST_F(Layout, ReadoutHeightAboveGroundAndVerticalSpeed) {
  ac->belly_height = 1.0f;
  ac->gear_height = 0.5f;
  // The aircraft is at height 0, so the ground is 10 below. Less the belly's 1.0 that leaves 9.0,
  // and less the gear's 0.5 as well, 8.5. Once landed, height and vertical speed both read zero
  // although the velocity stays 3.
  ac->ground_minus_z = -10.0f;
  ac->velocity[2] = 3.0f;
  struct Case {
    const char *name;
    int gear, landed;
    const char *height, *vertical;
  } cases[] = {
      {"gear down: from the wheels", 1, 0, "8.5 M AGL", "+3.0 MPS (1.0G)"},
      {"gear up: from the belly", 0, 0, "9.0 M AGL", "+3.0 MPS (1.0G)"},
      {"landed", 1, 1, "0.0 M AGL", "0.0 MPS (1.0G)"},
  };
  for (const Case &c : cases) {
    ac->landing_gear_state = c.gear;
    ac->landed = std::uint8_t(c.landed);
    const KOVDrawLayout2D l = Readout();
    const int xr = kW / 4 + kW / 2 - 21;
    const KOVDrawText2D *h = Find(l, c.height), *v = Find(l, c.vertical);
    ASSERT_TRUE(h && v) << c.name;
    EXPECT_EQ(h->x, xr);
    EXPECT_EQ(h->y, kH - 39);
    EXPECT_EQ(v->y, kH - 21);
  }
  // Fast climbs and sinks lose their decimals; the G value is kept landed.
  ac->landed = 0;
  ac->velocity[2] = -12.0f;
  ac->z_accel = 0.98f;
  // A pass of no length again takes the 0.98 as it stands, for 1.1G.
  EXPECT_TRUE(Has(Readout(7, 0.0f), "-12 MPS (1.1G)"));
}

TEST_F(Layout, ReadoutSpeedWithAndWithoutWaypoint) {
  ac->speed = float(50.0 / SFMMPCToKPH(1.0));
  const int xl = kW / 2 - kW / 4;
  const KOVDrawLayout2D l1 = Readout();
  const KOVDrawText2D *alone = Find(l1, "50.0 KPH");
  ASSERT_NE(alone, nullptr);
  // The start is moved left by a fixed amount for each form of the text, further when the range
  // follows the speed.
  EXPECT_EQ(alone->x, xl - 35);
  AddWaypoint(0.0f, 12000.0f);
  const KOVDrawLayout2D l2 = Readout();
  const KOVDrawText2D *both = Find(l2, "50.0 KPH  12 KM");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->x, xl - 63);
  EXPECT_EQ(both->y, kH - 21);
}

TEST_F(Layout, ReadoutPositionLineOnlyInTheMapViewWithoutSlewing) {
  w.scene->planet_radius = 6371000.0f;
  dc.camera_pos[2] = 1000.0f;
  // Finds the line by its fixed place at 5, 5 and gives an empty string when there is none.
  auto position = [&]() {
    for (const KOVDrawText2D &t : Readout().texts)
      if (t.x == 5 && t.y == 5) return t.text;
    return std::string();
  };
  EXPECT_EQ(position(), "");
  w.scene->camera_ref = KOVCameraRefMap;
  // The map camera's altitude is given in feet under every unit setting.
  for (int units : {KOVUnitsEnglish, KOVUnitsMetric, KOVUnitsMetricAltFeet}) {
    dc.options->units = units;
    // 1000 m are 3280.8 feet, rounded to 3281.
    const std::string line = position();
    EXPECT_NE(line.find("Alt: 3281"), std::string::npos) << units << ": " << line;
  }
  dc.flight_model_type = KOVFlightModelTypeSlew;
  EXPECT_EQ(position(), "");
}

TEST_F(Layout, ReadoutOfANonAircraftStopsAfterTheLadder) {
  const int s = w.New(KOVObjTypeStatic);
  obj = w.Obj(s);
  KOVDrawLayout2D l = Readout();
  EXPECT_TRUE(l.texts.empty());
  EXPECT_TRUE(l.bitmaps.empty());
  EXPECT_TRUE(l.trims.empty());
  dc.air_brakes = 1;
  // The note about the brakes does not need an aircraft. Six characters of 7 pixels, halved, start
  // it at 400 - 21 = 379.
  l = Readout(7);
  ASSERT_EQ(l.texts.size(), 1u);
  EXPECT_EQ(l.texts[0].text, "Brakes");
  EXPECT_EQ(l.texts[0].x, kW / 2 - 7 * 6 / 2);
}

// Whatever the aircraft's attitude, place and motion or the view's field
// hold, the display's texts and clip box are whole numbers within reach of
// the window: nothing not a number, infinite or beyond the int range ever
// becomes a pixel.
TEST_F(Layout, AnyValueOfTheFlightGivesPixelsWithinReach) {
  const float nan = std::nanf(""), inf = INFINITY;
  // Each set runs after SetUp has made a new aircraft, and the lambdas reach obj and ac through
  // the fixture, so they change the new one. The hair-wide field makes 600 / 1e-38 overflow a
  // float to infinity.
  struct Case {
    const char *name;
    std::function<void()> set;
  } const cases[] = {
      {"heading not a number", [&] { obj->obj_dir[0] = nan; }},
      {"pitch not a number", [&] { obj->obj_dir[1] = nan; }},
      {"bank infinite", [&] { obj->obj_dir[2] = inf; }},
      {"pitch huge", [&] { obj->obj_dir[1] = 1e30f; }},
      {"heading huge below zero", [&] { obj->obj_dir[0] = -1e30f; }},
      {"cant infinite", [&] { w.scene->cant = -inf; }},
      {"field of view a hair wide", [&] { w.scene->camera_fov = 1e-38f; }},
      {"far away with a way point home",
       [&] {
         // Beyond the int range, which ends near 2.1e9, so a plain conversion to pixels would be
         // undefined.
         obj->obj_pos[0] = 3e9f;
         obj->obj_pos[1] = -3e9f;
         dc.camera_pos[0] = 3e9f;
         dc.camera_pos[1] = -3e9f;
         AddWaypoint(0.0f, 0.0f);
       }},
      {"way point not a number", [&] { AddWaypoint(nan, 0.0f); }},
      {"position and motion not numbers",
       [&] {
         for (int i = 0; i < 3; i++) obj->obj_pos[i] = nan;
         for (int i = 0; i < 3; i++) ac->velocity[i] = nan;
       }},
  };
  constexpr long kReach = 1L << 26;  // sums of a few positions within the drawers' reach
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp does not touch the cant, so the infinite one has to be cleared here or it would reach
    // the later cases.
    w.scene->cant = 0.0f;
    // A new aircraft and a cleared context, so that each case is bad in its own way alone. It must
    // come before c.set, or it would wipe the value under test.
    SetUp();
    c.set();
    for (const KOVDrawLayout2D &l : {Hud(), Readout()}) {
      for (const KOVDrawText2D &t : l.texts) {
        EXPECT_LE(std::labs(t.x), kReach) << t.text;
        EXPECT_LE(std::labs(t.y), kReach) << t.text;
      }
      // Without the flag the clip box carries no meaning and is not checked.
      if (!l.has_clip) continue;
      for (int v : l.clip) EXPECT_LE(std::labs(v), kReach);
    }
  }
}

}  // namespace
