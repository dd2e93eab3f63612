// The object drawers as recorded GL calls: shadows and rotor wash by height,
// lights and parts, people, premodeled buildings and towers, runways and
// helipads; and state-cache snapshots showing each drawer puts back what it
// changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "core/core.h"
#include "draw/helipad.h"
#include "draw/human.h"
#include "draw/premodeled.h"
#include "draw/runway.h"
#include "draw/shadows.h"
#include "sfm/sfm.h"
#include "sim/objops.h"
#include "tests/draw/objects_fixture.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/parm.h"

namespace {

using kovtest::Calls;
using kovtest::Count;
using kovtest::Has;

// Fixture for the aircraft, light, part, premodeled and helipad tests. The base class supplies the
// draw context, the display and the state cache; this class adds a zeroed helicopter whose
// aircraft, rotor and models are plain members, so the pointers that link them stay good for the
// whole test.
class Drawers : public kovtest::ObjectDraw {
 protected:
  Drawers() {
    shadow.gl_list = 31;
    rotor_model.gl_list = 32;
  }
  // A helicopter hg metres above the ground with a washing rotor.
  KOVObject *Helicopter(float height) {
    ac.ground_minus_z = -height;
    // Throttle and state are set again on every call, but rotor.flags and on_water are left alone.
    // A test that wants a wreck must therefore change the state after calling this.
    ac.throttle = 1.0f;
    ac.air_worthy_state = KOVAirworthyStateFlyable;
    rotor.radius = 5.0f;
    rotor.wash_tex_num = AddTexture(4);
    rotors[0] = &rotor;
    ac.rotors = rotors;
    ac.total_rotors = 1;
    heli.obj_type = KOVObjTypeAircraft;
    heli.obj_data = &ac;
    heli.obj_models[KOVObjModelShadow] = &shadow;
    return &heli;
  }
  bool ShadowDrawn(const Calls &c) { return Has(c, "CallList(31)"); }

  KOVVisualModel shadow{}, rotor_model{};
  KOVObjAircraft ac{};
  KOVObjRotor rotor{};
  KOVObjRotor *rotors[1] = {nullptr};
  KOVObject heli{};
};

TEST_F(Drawers, ShadowAndWashDrawWithinOneHundredMetresOfTheGround) {
  struct Case {
    const char *name;
    float height;
    bool shadow, wash;
  } cases[] = {{"40 m", 40.0f, true, true},
               {"exactly 100 m", 100.0f, true, true},
               {"100.1 m", 100.1f, false, false}};
  for (const Case &c : cases) {
    kovtest::ObjectRecording rec;
    KOVDrawObjectShadow(&dc, Helicopter(c.height));
    EXPECT_EQ(ShadowDrawn(rec.Calls()), c.shadow) << c.name;
    EXPECT_EQ(Count(rec.Calls(), "BindTexture(GL_TEXTURE_2D, 10") > 0, c.wash) << c.name;
  }
  kovtest::ObjectRecording rec;
  KOVDrawObjectShadow(&dc, Helicopter(40.0f));
  // At 40 m with a 5 m rotor the fade is 1 - 0.4 = 0.6, halved to 0.3, and the wash reaches 4 x 5
  // = 20 m from its centre. The shadow's drop of 40 is along y, which is up in GL.
  EXPECT_TRUE(Has(rec.Calls(), "Color4f(1, 1, 1, 0.3)")) << "wash alpha (1 - 40/100) x 0.5 x 1";
  EXPECT_TRUE(Has(rec.Calls(), "Translatef(0, -40, 0)")) << "shadow on the ground";
  EXPECT_TRUE(Has(rec.Calls(), "Vertex3f(-20, 0, 20)")) << "wash half size 4 x radius";
}

TEST_F(Drawers, WashSkipsTiltedRotorsAndTheInfraredView) {
  Helicopter(10.0f);
  rotor.flags = KOVObjRotorFlagCanPitch | KOVObjRotorFlagPitched;
  {
    kovtest::ObjectRecording rec;
    KOVDrawObjectShadow(&dc, &heli);
    EXPECT_EQ(Count(rec.Calls(), "BindTexture"), 0) << "rotors pitched forward: no wash";
    EXPECT_TRUE(ShadowDrawn(rec.Calls()));
  }
  // Level the rotor again, or the missing wash below would prove nothing about the infrared view.
  rotor.flags = 0;
  dc.flir = 1;
  kovtest::ObjectRecording rec;
  KOVDrawObjectShadow(&dc, &heli);
  EXPECT_EQ(Count(rec.Calls(), "BindTexture"), 0) << "infrared: no wash";
  EXPECT_TRUE(ShadowDrawn(rec.Calls())) << "infrared: shadow";
}

TEST_F(Drawers, CrashedOnWaterHasWashButNoShadow) {
  Helicopter(0.0f);
  ac.on_water = 1;
  ac.air_worthy_state = KOVAirworthyStateNotFlyable;
  kovtest::ObjectRecording rec;
  KOVDrawObjectShadow(&dc, &heli);
  EXPECT_FALSE(ShadowDrawn(rec.Calls()));
  EXPECT_GT(Count(rec.Calls(), "BindTexture(GL_TEXTURE_2D"), 0);
}

TEST_F(Drawers, LightsDrawCoreAndHaloPoints) {
  KOVObjLight steady{}, zero{}, spot{}, off{};
  steady.flags = KOVObjLightFlagOn;
  steady.radius = 3;
  // GL takes object coordinates as (x, z, -y), so 1, 2, 3 comes out as 1, 3, -2. The same swap
  // explains the signs in the runway and helipad tests.
  steady.x = 1, steady.y = 2, steady.z = 3;
  steady.r = 1, steady.g = 0.5f, steady.b = 0.25f, steady.a = 0.8f;
  zero.flags = KOVObjLightFlagOn;
  zero.a = 1;
  spot.flags = KOVObjLightFlagOn | KOVObjLightFlagSpot;
  off.flags = 0;
  // The null entry sits in the middle of the list, so the drawer has to step over it and go on.
  // The count passed is the array length, null included.
  KOVObjLight *list[] = {&steady, nullptr, &spot, &off};
  {
    kovtest::ObjectRecording rec;
    KOVDrawLights(display, &dc.flir, list, 4);
    EXPECT_EQ(Count(rec.Calls(), "Vertex3f"), 1) << "steady: the halo alone; spot and off skipped";
    EXPECT_TRUE(Has(rec.Calls(), "PointSize(6)")) << "halo 2 x r x 1";
    EXPECT_TRUE(Has(rec.Calls(), "Color4f(1, 0.5, 0.25, 0.8)"));
    EXPECT_TRUE(Has(rec.Calls(), "Vertex3f(1, 3, -2)"));
  }
  dc.flir = 1;
  KOVObjLight *zeros[] = {&zero};
  kovtest::ObjectRecording rec;
  KOVDrawLights(display, &dc.flir, list, 1);
  EXPECT_TRUE(Has(rec.Calls(), "Color4f(1, 1, 1, 0.8)")) << "infrared: grey of the brightest";
  rec.Clear();
  KOVDrawLights(display, &dc.flir, zeros, 1);
  EXPECT_EQ(Count(rec.Calls(), "Vertex3f"), 1) << "radius 0: one halo point";
  // Point size goes through the cache, which drops a call that changes nothing. Finding none here
  // also shows that the first draw, with its halo of 6, put the size back to 1.
  EXPECT_EQ(Count(rec.Calls(), "PointSize"), 0) << "of size 1, the cached size";
}

TEST_F(Drawers, PartsMoveByTypeAndAnimation) {
  KOVVisualModel model{};
  model.gl_list = 40;
  KOVObjPart gear{};
  gear.type = KOVObjPartTypeLandingGear;
  gear.visual_model = &model;
  // The maximum pose is (3, 2, -1), which GL receives as (3, -1, -2). The aircraft was given no
  // gear position, so it is 0, and for landing gear 0 selects the maximum pose.
  gear.pos_min[0] = 1, gear.pos_max[0] = 3, gear.pos_max[1] = 2, gear.pos_max[2] = -1;
  gear.dir_max[1] = 1.0f;
  KOVObject obj{};
  obj.obj_type = KOVObjTypeAircraft;
  obj.obj_data = &ac;
  {
    kovtest::ObjectRecording rec;
    KOVDrawPart(display, &dc.flir, &obj, &gear);
    EXPECT_TRUE(Has(rec.Calls(), "Translatef(3, -1, -2)")) << "gear down at position 0: P1";
    EXPECT_EQ(Count(rec.Calls(), "Rotatef(-57.29"), 1) << "D0 + T pitch";
    EXPECT_TRUE(Has(rec.Calls(), "CallList(40)"));
  }
  // The hide flag follows the animation position, not the pose: position 0 counts as the minimum
  // state even though the gear takes its maximum pose there.
  gear.flags = KOVObjPartFlagHideStateMin;
  {
    kovtest::ObjectRecording rec;
    KOVDrawPart(display, &dc.flir, &obj, &gear);
    EXPECT_FALSE(Has(rec.Calls(), "CallList(40)")) << "hidden at position 0";
  }
  KOVObjPart aileron{};
  aileron.type = KOVObjPartTypeAileronLeft;
  aileron.visual_model = &model;
  // The pitch range is 0.5 - (-0.5) = 1 rad. A bank input of 1 gives -1 x 1 = -1 rad, and the sign
  // change for GL turns this into +57.2958 degrees about x.
  aileron.dir_min[1] = -0.5f, aileron.dir_max[1] = 0.5f;
  ac.control_input[2] = 1.0f;
  kovtest::ObjectRecording rec;
  KOVDrawPart(display, &dc.flir, &obj, &aileron);
  EXPECT_TRUE(Has(rec.Calls(), "Rotatef(57.2958, 1, 0, 0)")) << "pitch -bank x Rp = -1 rad";
  KOVObjPart none{};
  none.type = 14;
  none.visual_model = &model;
  rec.Clear();
  KOVDrawPart(display, &dc.flir, &obj, &none);
  EXPECT_FALSE(Has(rec.Calls(), "CallList(40)")) << "type 14: nothing";
}

// Human figures.
class Humans : public kovtest::ObjectDraw {
 protected:
  Humans() {
    for (auto &c : human.palette) c[0] = 0.2f, c[1] = 0.4f, c[2] = 0.6f, c[3] = 1.0f;
    human.water_ripple_tex_num = -1;
  }
  Calls Draw() {
    kovtest::ObjectRecording rec;
    KOVDrawHuman(&dc, &obj, &human);
    return rec.Calls();
  }
  KOVObjHuman human{};
  KOVObject obj{};
};

TEST_F(Humans, ShadowOnlyForStandingWavingAndRunning) {
  // The shadow is drawn as a triangle fan, so counting fans counts shadows. The fourth case sets
  // two flags at once: lying wins over running.
  struct Case {
    const char *name;
    std::uint32_t flags;
    int fans;
  } cases[] = {{"standing", 0, 1},
               {"waving", KOVHumanFlagAlert, 1},
               {"running", KOVHumanFlagRunning, 1},
               {"lying and running", KOVHumanFlagLying | KOVHumanFlagRunning, 0},
               {"seated", KOVHumanFlagSitting, 0},
               {"swimming", KOVHumanFlagInWater, 0}};
  for (const Case &c : cases) {
    human.flags = c.flags;
    EXPECT_EQ(Count(Draw(), "Begin(GL_TRIANGLE_FAN)"), c.fans) << c.name;
  }
}

TEST_F(Humans, AssistingHumansStandBesideUnlessHeldByTheHoist) {
  human.assisting_humans = 2;
  human.flags = 0;
  const Calls with = Draw();
  EXPECT_TRUE(Has(with, "Translatef(0.8, 0, 0.2)"));
  EXPECT_TRUE(Has(with, "Translatef(-0.8, 0, 0.2)"));
  human.flags = KOVHumanFlagHeldByHoist;
  const Calls held = Draw();
  // Figures are built from quads, so the number of figures can be read from them: one with two
  // helpers has three times the quads of the held figure, which is drawn alone. This holds as long
  // as both poses use equally many quads.
  EXPECT_EQ(Count(held, "Begin(GL_QUADS)") * 3, Count(with, "Begin(GL_QUADS)"));
}

TEST_F(Humans, InfraredPartsArePaleGreenAndUnlit) {
  dc.flir = 1;
  kovtest::ObjectRecording rec;
  KOVDrawHuman(&dc, &obj, &human);
  // With the fixture's palette the mean is 0.4, so v = 0.5 + 0.5 x 0.4 = 0.7, while green stays at
  // 1. The expected text is formatted from this float rather than typed in, so rounding in the sum
  // doesn't matter.
  const float v = 0.5f + 0.5f * (0.2f + 0.4f + 0.6f) / 3.0f;
  EXPECT_TRUE(Has(rec.Calls(), "Color4f(" + kovtest::Args(v, 1.0f, v, 1.0f) + ")"));
  EXPECT_TRUE(Has(rec.Calls(), "Disable(0x2896)")) << "GL_LIGHTING off";
  EXPECT_EQ(rec.Calls().back(), "ShadeModel(" + kovtest::Num(GL_FLAT) + ")")
      << "the flat shading of the pass back last";
  EXPECT_TRUE(Cache()->lighting) << "lighting back on";
}

TEST_F(Humans, RippleFrameClampedAndSkippedWithoutTexturedObjects) {
  human.flags = KOVHumanFlagInWater;
  human.anim_pos = 65535;
  human.water_ripple_tex_num = AddTexture(4);
  EXPECT_TRUE(Has(Draw(), "BindTexture(GL_TEXTURE_2D, 103)")) << "last frame";
  options.textured_objects = 0;
  EXPECT_FALSE(Has(Draw(), "BindTexture(GL_TEXTURE_2D, 103)"));
}

// Premodeled objects.
TEST_F(Drawers, PremodeledKindsAndForms) {
  KOVObject obj{};
  KOVObjPremodeled pm{};
  pm.texture_num[0] = pm.texture_num[1] = pm.texture_num[2] = -1;
  // Kind 2 lies between kinds that do draw, so a plain range check would not reject it; 6 and -1
  // lie just outside the range.
  for (int kind : {2, 6, -1}) {
    pm.kind = kind;
    kovtest::ObjectRecording rec;
    KOVDrawPremodeled(&dc, &obj, &pm, 10.0f);
    EXPECT_TRUE(rec.Calls().empty()) << "kind " << kind;
  }
  pm.kind = KOVObjPremodeledControlTower;
  pm.width = pm.length = 10.0f;
  pm.height = 5.0f;
  {
    kovtest::ObjectRecording rec;
    KOVDrawPremodeled(&dc, &obj, &pm, 10.0f);
    EXPECT_TRUE(Has(rec.Calls(), "Vertex3f(5, 1, -5)")) << "shaft of 1 m";
    EXPECT_TRUE(Has(rec.Calls(), "Vertex3f(5, 5, -5.5)")) << "cab flares to 1.1 hl at the top";
    EXPECT_TRUE(Has(rec.Calls(), "Color4f(0.05, 0.05, 0, 1)")) << "dark cab by day";
  }
  pm.kind = KOVObjPremodeledTower;
  pm.height = 200.0f;
  for (float d : {1999.0f, 2000.0f}) {
    kovtest::ObjectRecording rec;
    KOVDrawPremodeled(&dc, &obj, &pm, d);
    EXPECT_EQ(Count(rec.Calls(), "Vertex3f"), d < 2000.0f ? 6 + 39 : 2) << d;
    EXPECT_TRUE(Has(rec.Calls(), "Color4f(0.45, 0.45, 0.45, 1)"));
  }
  pm.kind = KOVObjPremodeledBuilding;
  // Width and length carry over from the control tower; the height is replaced. At night the lit
  // windows repeat the 16 wall vertices, so the total is 36, against 20 in the infrared view.
  pm.height = 20.0f;
  scene->day_phase = KOVDayPhaseNight;
  kovtest::ObjectRecording rec;
  KOVDrawPremodeled(&dc, &obj, &pm, 10.0f);
  EXPECT_EQ(Count(rec.Calls(), "Vertex3f"), 16 + 16 + 4) << "walls, lit walls, roof";
  dc.flir = 1;
  rec.Clear();
  KOVDrawPremodeled(&dc, &obj, &pm, 10.0f);
  EXPECT_EQ(Count(rec.Calls(), "Vertex3f"), 16 + 4) << "infrared: no lit windows";
}

// Untextured drawing inside the textured object pass switches 2-D texturing
// off through the cache before its first vertex, whatever texture an earlier
// drawer left bound, and back on at its end.
TEST_F(Drawers, UntexturedDrawersSwitchTexturingOffAndBackOn) {
  KOVObject obj{};
  KOVObjPremodeled pm{};
  pm.width = pm.length = pm.height = 20;
  pm.texture_num[0] = pm.texture_num[1] = pm.texture_num[2] = -1;
  KOVObjLight lamp{};
  lamp.flags = KOVObjLightFlagOn;
  lamp.radius = 2;
  KOVObjLight *lights[] = {&lamp};
  auto premodeled = [&](int kind) {
    // The kind is captured by value since the parameter is gone when the case runs. The object is
    // captured by reference and gets its kind just before drawing, so one object serves all the
    // premodeled cases.
    return [&, kind] {
      pm.kind = kind;
      KOVDrawPremodeled(&dc, &obj, &pm, 10.0f);
    };
  };
  struct Case {
    const char *name;
    std::function<void()> draw;
  } cases[] = {
      {"building without textures", premodeled(KOVObjPremodeledBuilding)},
      {"control tower", premodeled(KOVObjPremodeledControlTower)},
      {"power transmission tower", premodeled(KOVObjPremodeledPowerTransmissionTower)},
      {"tower", premodeled(KOVObjPremodeledTower)},
      {"radio tower", premodeled(KOVObjPremodeledRadioTower)},
      {"lights", [&] { KOVDrawLights(display, &dc.flir, lights, 1); }},
  };
  for (const Case &c : cases) {
    kovtest::ObjectRecording rec;
    c.draw();
    const Calls calls = rec.Calls();
    const auto off = std::find(calls.begin(), calls.end(), "Disable(GL_TEXTURE_2D)");
    const auto vertex = std::find_if(calls.begin(), calls.end(), [](const std::string &call) {
      return call.rfind("Vertex3f", 0) == 0;
    });
    // Must come before the order check: with nothing drawn, vertex would be the end iterator and
    // the comparison could pass. A missing Disable fails by itself, because off is then the end
    // and can't be less than vertex.
    ASSERT_NE(vertex, calls.end()) << c.name;
    EXPECT_TRUE(off < vertex) << c.name;
    EXPECT_EQ(Cache()->texture_2d, GL_TRUE) << c.name << ": texturing back on";
  }
}

// Runways.
class Runways : public kovtest::ObjectDraw {
 protected:
  Runways() {
    rw.length = 1000.0f;
    rw.width = 40.0f;
    rw.texture_num = -1;
    obj.obj_type = KOVObjTypeRunway;
    obj.obj_data = &rw;
    // Time factors of 1 leave the tracer's rate unscaled, so its position moves by exactly
    // tracer_anim_rate per drawing.
    time_compensation = 1.0f;
    time_compression = 1.0f;
  }
  Calls Draw(float distance) {
    kovtest::ObjectRecording rec;
    KOVDrawRunway(&dc, &obj, &rw, distance);
    return rec.Calls();
  }
  KOVObjRunway rw{};
  KOVObject obj{};
};

TEST_F(Runways, NothingWithoutSizeAndDetailWithinThreeMiles) {
  rw.length = 0.0f;
  const StateGLState before = *Cache();
  EXPECT_TRUE(Draw(100.0f).empty());
  EXPECT_EQ(std::memcmp(&before, Cache(), sizeof(before)), 0);
  rw.length = 1000.0f;
  const float three = float(SFMMilesToMeters(3.0));
  EXPECT_TRUE(Has(Draw(three), "Color4f(0.5, 0.5, 0.5, 1)")) << "detailed untextured surface";
  // nextafter gives the smallest float beyond three miles, so this pair of drawings pins the limit
  // as inclusive.
  const Calls far = Draw(std::nextafter(three, 1e9f));
  EXPECT_TRUE(Has(far, "Color4f(0.4, 0.4, 0.4, 1)"));
  EXPECT_EQ(Count(far, "TexCoord2f"), 0);
}

TEST_F(Runways, DashesLabelsAndEdgeLights) {
  rw.dashes = 2;  // 5 segments of 200 m
  const Calls c = Draw(100.0f);
  // Gaps and dashes alternate with a gap at both ends, hence 2 x 2 + 1 = 5 pieces from -500 to
  // 500. GL's z is minus the position along the runway: z = 100 is the end of the first dash at
  // -100, z = -300 the end of the second at 300.
  EXPECT_TRUE(Has(c, "Vertex3f(-1, 0, 100)")) << "first dash from -300 to -100";
  EXPECT_TRUE(Has(c, "Vertex3f(1, 0, -300)")) << "second dash from 100 to 300";
  EXPECT_EQ(Count(c, "Begin(GL_QUADS)"), 3) << "surface and two dashes";
  // A spacing of 50 m is raised to 100 m: ten pairs from one end and one more pair at the far end,
  // 22 lights in all. Each light opens its own GL_POINTS block, so the blocks count the lights.
  rw.edge_light_spacing = 50.0f;
  const Calls lit = Draw(100.0f);
  EXPECT_EQ(Count(lit, "Begin(GL_POINTS)"), 2 * 10 + 2) << "every 100 m, then the far end";
}

TEST_F(Runways, HugeSizesAndCountsFromTheFileStillEnd) {
  // The longest runway the loader keeps, with a dash count that raises every
  // dash to 1 m: each dash the usable length holds is drawn.
  rw.length = KOVParmRunwaySizeMax;
  rw.dashes = 2000000000;
  rw.edge_light_spacing = 1.0f;
  const Calls c = Draw(100.0f);
  // The counts fit a runway of 10000 m: dashes start at -4999 and then every 2 m up to 4997, which
  // makes 4999. One more would end exactly on the runway's end and is left out.
  EXPECT_EQ(Count(c, "Begin(GL_QUADS)"), 1 + 4999) << "surface and a 1 m dash every 2 m";
  EXPECT_TRUE(Has(c, "Vertex3f(-1, 0, -4998)")) << "the last dash from 4997 to 4998";
  EXPECT_EQ(Count(c, "Begin(GL_POINTS)"), 2 * 100 + 2) << "edge lights every 100 m";
  // Sizes no loader keeps still end: a float sum of dash steps far from the
  // centre stops moving, so the dashes are counted.
  rw.length = 1e9f;
  rw.dashes = 1000;
  const Calls far = Draw(100.0f);
  EXPECT_EQ(Count(far, "Begin(GL_QUADS)"), 1 + 1000);
  // At the 100 m minimum spacing, 1e9 m would take ten million pairs; the limit keeps it to 10000
  // pairs plus the two lights at the far end.
  EXPECT_EQ(Count(far, "Begin(GL_POINTS)"), 2 * 10000 + 2) << "at most 10000 edge light pairs";
}

TEST_F(Runways, GlideSlopeColoursAndTracer) {
  rw.flags = KOVRunwayFlagNorthGS | KOVRunwayFlagSouthGS;
  // camera north of the runway on a 3 degree path to 0.75 N
  const float dist = 2000.0f;
  // The north indicator stands at 0.75 x 500 = 375 m, so the camera is at 2375 m, 2000 m beyond
  // it, and at a height of 2000 x tan(3 degrees), about 105 m.
  dc.camera_pos[1] = 0.75f * 500.0f + dist;
  dc.camera_pos[2] = dist * std::tan(3.0f * 3.14159265f / 180.0f);
  const Calls c = Draw(dist);
  EXPECT_EQ(Count(c, "Begin(GL_LINES)"), 2) << "north indicator only";
  EXPECT_TRUE(Has(c, "Color4f(1, 0, 0, 1)") || Has(c, "Color4f(1, 1.19209e-07, 1.19209e-07, 1)"))
      << "outer bar red";
  EXPECT_TRUE(Has(c, "Color4f(1, 1, 1, 1)")) << "inner bar white";
  dc.camera_pos[1] = 0.0f;
  EXPECT_EQ(Count(Draw(dist), "Begin(GL_LINES)"), 0) << "on the centre: neither";
  rw.flags = 0;
  rw.north_approach_lighting = KOVRunwayApproachLightingTracer;
  // 65535 + 32767 = 98302, less 65536 is 32766. The tracer advances while it is drawn, so Draw
  // changes the runway itself.
  rw.tracer_anim_rate = 32767;
  rw.tracer_anim_pos = 65535;
  Draw(dist);
  EXPECT_EQ(rw.tracer_anim_pos, 32766) << "wraps in 16 bits";
}

// Helipads.
TEST_F(Drawers, HelipadStylesLabelAndLights) {
  KOVObject obj{};
  KOVObjHelipad hp{};
  hp.length = 20.0f;
  hp.width = 10.0f;
  hp.texture_num = -1;
  hp.style = 4;
  {
    kovtest::ObjectRecording rec;
    const StateGLState before = *Cache();
    KOVDrawHelipad(&dc, &obj, &hp, 0.0f);
    EXPECT_TRUE(rec.Calls().empty()) << "unknown style";
    EXPECT_EQ(std::memcmp(&before, Cache(), sizeof(before)), 0);
  }
  struct Case {
    int style;
    const char *colour;
  } cases[] = {{0, "Color4f(0.6, 0.6, 0.6, 1)"},
               {1, "Color4f(0.75, 0.72, 0.62, 1)"},
               {2, "Color4f(0.84, 0.84, 0.84, 1)"},
               {3, "Color4f(0.84, 0.84, 0.84, 1)"}};
  KOVVisualModel label{};
  label.gl_list = 50;
  hp.label_model = &label;
  hp.label_width = 6.0f;
  hp.flags = KOVHelipadFlagEdgeLighting;
  for (const Case &c : cases) {
    hp.style = c.style;
    kovtest::ObjectRecording rec;
    KOVDrawHelipad(&dc, &obj, &hp, 0.0f);
    EXPECT_TRUE(Has(rec.Calls(), c.colour)) << "style " << c.style;
    EXPECT_TRUE(Has(rec.Calls(), "Translatef(-3, 0, 8)")) << "label 0.4 x length south";
    EXPECT_TRUE(Has(rec.Calls(), "CallList(50)"));
  }
  hp.style = KOVHelipadStyleBuilding;
  hp.recession = 0.0f;
  kovtest::ObjectRecording rec;
  KOVDrawHelipad(&dc, &obj, &hp, 0.0f);
  EXPECT_FALSE(Has(rec.Calls(), "Color4f(0.3, 0.3, 0.3, 1)")) << "recession 0: no column";
  EXPECT_TRUE(Has(rec.Calls(), "Vertex3f(0, 0, -10)")) << "light at the north axis end";
}

// The cached state a drawer must put back: everything but the blend
// function and polygon offset values, which each user sets before enabling.
bool SameRestoredState(StateGLState a, StateGLState b) {
  // The parameters are copies, so blanking these fields in both leaves the caller's snapshots
  // intact. Whether blending and polygon offset are enabled is still compared.
  for (StateGLState *s : {&a, &b}) {
    s->blend_src = s->blend_dst = 0;
    s->polygon_offset_factor = s->polygon_offset_units = 0.0f;
  }
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Every drawer leaves the state cache as it found it (the pass's state:
// lighting, alpha test, depth test and writes on, flat shading).
TEST_F(Drawers, EachDrawerRestoresTheStateCache) {
  KOVObject obj{};
  KOVObjRunway rw{};
  rw.length = 1000, rw.width = 30, rw.texture_num = -1, rw.edge_light_spacing = 1;
  rw.north_approach_lighting = rw.south_approach_lighting = 0xf;
  rw.flags = 0x32;
  KOVObjHelipad hp{};
  hp.length = hp.width = 10, hp.recession = 5, hp.flags = KOVHelipadFlagEdgeLighting;
  KOVObjPremodeled pm{};
  pm.width = pm.length = pm.height = 20;
  pm.texture_num[0] = pm.texture_num[1] = pm.texture_num[2] = -1;
  KOVObjHuman human{};
  human.flags = KOVHumanFlagInWater | KOVHumanFlagOnStreatcher;
  human.water_ripple_tex_num = AddTexture(2);
  KOVObjLight strobe{};
  strobe.flags = KOVObjLightFlagOn | KOVObjLightFlagStrobe;
  strobe.radius = 4;
  KOVObjLight *lights[] = {&strobe};
  KOVVisualModel model{};
  model.gl_list = 3;
  KOVObjPart part{};
  part.type = KOVObjPartTypeAirBrake;
  // Just the infrared model is set, so the normal view meets a part with a null visual_model and
  // the infrared view one with a model; the cache must come back in both.
  part.visual_model_ir = &model;
  struct Case {
    const char *name;
    std::function<void()> draw;
  } cases[] = {
      {"shadow and wash", [&] { KOVDrawObjectShadow(&dc, Helicopter(10.0f)); }},
      {"lights", [&] { KOVDrawLights(display, &dc.flir, lights, 1); }},
      {"part", [&] { KOVDrawPart(display, &dc.flir, &obj, &part); }},
      {"human", [&] { KOVDrawHuman(&dc, &obj, &human); }},
      {"runway", [&] { KOVDrawRunway(&dc, &obj, &rw, 100.0f); }},
      {"runway map", [&] { KOVDrawRunwayMap(&dc, &obj, &rw, 100.0f); }},
      {"helipad map", [&] { KOVDrawHelipadMap(&dc, &obj, &hp, 100.0f); }},
  };
  for (int flir = 0; flir < 2; flir++) {
    dc.flir = flir;
    for (const Case &c : cases) {
      kovtest::ObjectRecording rec;
      const StateGLState before = *Cache();
      c.draw();
      EXPECT_TRUE(SameRestoredState(before, *Cache())) << c.name << " flir " << flir;
      // Matrices are judged by counting: an extra push would leave this object's placement on the
      // stack for whatever is drawn next.
      EXPECT_EQ(Count(rec.Calls(), "PushMatrix"), Count(rec.Calls(), "PopMatrix")) << c.name;
    }
    for (int style = 0; style < 4; style++) {
      hp.style = style;
      const StateGLState before = *Cache();
      kovtest::ObjectRecording rec;
      KOVDrawHelipad(&dc, &obj, &hp, 0.0f);
      EXPECT_TRUE(SameRestoredState(before, *Cache())) << "helipad " << style;
    }
    for (int kind : {0, 1, 3, 4, 5}) {
      pm.kind = kind;
      for (int phase = 1; phase <= 4; phase++) {
        scene->day_phase = phase;
        const StateGLState before = *Cache();
        kovtest::ObjectRecording rec;
        KOVDrawPremodeled(&dc, &obj, &pm, 10.0f);
        EXPECT_TRUE(SameRestoredState(before, *Cache()))
            << "premodeled " << kind << " phase " << phase;
      }
    }
  }
}

}  // namespace
