// The object pass as recorded GL calls: objects drawn by type within their
// range and below the clouds, the model set by day phase, the player's own
// aircraft seen from its cockpit, effect objects in the infrared view, and
// the searchlight's spot on the ground.
#include <gtest/gtest.h>

#include "draw/aircraft.h"
#include "draw/objects.h"
#include "sim/effects.h"
#include "tests/draw/objects_fixture.h"
#include "util/mathconst.h"
#include "world/aircraft.h"

namespace {

using kovtest::Calls;
using kovtest::Count;
using kovtest::Has;

// Each model gets its own display list number, so a recorded CallList tells which model was drawn:
// 21 standard, 23 dawn, 24 dusk, 25 night, 26 shadow. The context points at slots, which in turn
// point into objects, so both arrays live as long as the fixture.
class Pass : public kovtest::ObjectDraw {
 protected:
  Pass() {
    standard.gl_list = 21;
    dawn.gl_list = 23;
    dusk.gl_list = 24;
    night.gl_list = 25;
    shadow.gl_list = 26;
    dc.objects = slots;
  }
  // Takes the next entry of the fixed array, so a test can add at most eight objects. Only the
  // standard and shadow models are attached; a test that needs phase models or obj_data sets them
  // on the returned pointer, which stays valid because the array never moves.
  KOVObject *Add(int type, float x, float range) {
    KOVObject *o = &objects[count];
    *o = KOVObject{};
    o->obj_type = type;
    o->obj_pos[0] = x;
    o->obj_range = range;
    o->obj_models[KOVObjModelStandard] = &standard;
    o->obj_models[KOVObjModelShadow] = &shadow;
    slots[count++] = o;
    dc.total_objects = count;
    return o;
  }
  // A new recorder for each call keeps counts to a single pass, while changes the pass makes to dc
  // and the state cache carry over to the next one.
  Calls DrawPass() {
    kovtest::ObjectRecording rec;
    KOVDrawObjects(&dc);
    return rec.Calls();
  }

  KOVVisualModel standard{}, dawn{}, dusk{}, night{}, shadow{};
  KOVObject objects[8]{};
  KOVObject *slots[8] = {};
  int count = 0;
};

TEST_F(Pass, AnObjectAtItsRangeIsDrawnAndOneCentimetreBeyondIsNot) {
  // The camera stays at the origin of the zeroed context, so the x position is the distance
  // itself.
  Add(KOVObjTypeStatic, 500.0f, 500.0f);
  EXPECT_TRUE(Has(DrawPass(), "CallList(21)"));
  objects[0].obj_pos[0] = 500.01f;
  EXPECT_FALSE(Has(DrawPass(), "CallList(21)"));
}

TEST_F(Pass, CloudsHideObjectsBelowAndRunwaysAboveTheCameraAreNeverDrawn) {
  KOVCloudLayer layer{};
  layer.z = 1000.0f;
  dc.cloud_layer_lowest = &layer;
  // The object lies at z 0 and the layer at 1000, so moving the camera from 1500 to 900 is the one
  // change that brings the object back.
  dc.camera_pos[2] = 1500.0f;
  Add(KOVObjTypeGround, 0.0f, 5000.0f);
  EXPECT_FALSE(Has(DrawPass(), "CallList(21)")) << "ground object below the layer";
  dc.camera_pos[2] = 900.0f;
  EXPECT_TRUE(Has(DrawPass(), "CallList(21)")) << "camera below the layer";
  KOVObjRunway rw{};
  rw.length = 100.0f, rw.width = 10.0f, rw.texture_num = -1;
  // The runway is recognised by its grey colour call, since list 21 is already logged by the
  // ground object added before it.
  KOVObject *runway = Add(KOVObjTypeRunway, 0.0f, 5000.0f);
  runway->obj_data = &rw;
  runway->obj_pos[2] = 901.0f;
  EXPECT_FALSE(Has(DrawPass(), "Color4f(0.5, 0.5, 0.5, 1)")) << "runway above the camera";
  runway->obj_pos[2] = 899.0f;
  EXPECT_TRUE(Has(DrawPass(), "Color4f(0.5, 0.5, 0.5, 1)"));
}

TEST_F(Pass, DawnShowsTheDawnModelUnlitAndLeavesLightingAsTheFrameSetIt) {
  KOVObject *o = Add(KOVObjTypeStatic, 0.0f, 100.0f);
  o->obj_flags = 0x38;
  // All three phase models are attached, so the missing lists 24 and 25 prove a choice by phase
  // and not an empty model pointer.
  o->obj_models[KOVObjModelDawn] = &dawn;
  o->obj_models[KOVObjModelDusk] = &dusk;
  o->obj_models[KOVObjModelNight] = &night;
  scene->day_phase = KOVDayPhaseDawn;
  const Calls c = DrawPass();
  EXPECT_TRUE(Has(c, "CallList(21)"));
  EXPECT_TRUE(Has(c, "CallList(23)"));
  EXPECT_FALSE(Has(c, "CallList(24)"));
  EXPECT_FALSE(Has(c, "CallList(25)"));
  EXPECT_TRUE(Cache()->lighting);
  // Starting a second pass with lighting off tells restoring the earlier value apart from simply
  // switching lighting on at the end.
  Cache()->lighting = GL_FALSE;  // the celestial objects option off
  DrawPass();
  EXPECT_FALSE(Cache()->lighting) << "objects after it stay unlit";
  dc.flir = 1;
  const Calls ir = DrawPass();
  EXPECT_FALSE(Has(ir, "CallList(23)")) << "no self-lit models in the infrared view";
}

TEST_F(Pass, ThePlayersAircraftSeenFromItsCockpitShowsOnlyShadowWashAndHoist) {
  KOVObjAircraft ac{};
  // This is ground height minus aircraft height, so -5 puts the aircraft 5 m above the ground.
  ac.ground_minus_z = -5.0f;
  KOVObject *player = Add(KOVObjTypeAircraft, 0.0f, 1000.0f);
  player->obj_data = &ac;
  scene->player_obj = player;
  KOVObjAircraft other_ac{};
  other_ac.ground_minus_z = -5.0f;
  KOVObject *other = Add(KOVObjTypeAircraft, 10.0f, 1000.0f);
  other->obj_data = &other_ac;
  dc.in_cockpit = 1;
  const Calls c = DrawPass();
  EXPECT_EQ(Count(c, "CallList(26)"), 2) << "both shadows";
  EXPECT_EQ(Count(c, "CallList(21)"), 1) << "only the other aircraft's exterior";
  EXPECT_EQ(dc.cockpit_obj, player) << "without a controller too";
  EXPECT_EQ(Count(c, "PushMatrix"), Count(c, "PopMatrix"));
  dc.in_cockpit = 0;
  // The first pass wrote the player into this field. Clearing it lets the last check show that a
  // pass from outside the cockpit does not set it.
  dc.cockpit_obj = nullptr;
  EXPECT_EQ(Count(DrawPass(), "CallList(21)"), 2);
  EXPECT_EQ(dc.cockpit_obj, nullptr);
}

TEST_F(Pass, RotorsTiltSpinAndBlur) {
  KOVVisualModel blade{};
  blade.gl_list = 27;
  KOVObjRotor rotor{};
  rotor.flags = KOVObjRotorFlagCanPitch;
  // The largest 16-bit value stands for the full pitch travel, which the test expects as a
  // rotation of -90 degrees about x.
  rotor.pitch_anim_pos = 0xffff;
  rotor.radius = 5.0f;
  rotor.visual_model = &blade;
  KOVObjRotor *rotors[] = {&rotor};
  KOVObjAircraft ac{};
  // 500 m up is well past the 100 m at which the wash alpha reaches 0, and the exact polygon and
  // vertex counts below leave no room for wash geometry.
  ac.ground_minus_z = -500.0f;
  ac.rotors = rotors;
  ac.total_rotors = 1;
  ac.throttle = 1.0f;
  KOVObject *o = Add(KOVObjTypeAircraft, 0.0f, 1000.0f);
  o->obj_data = &ac;
  Calls c = DrawPass();
  EXPECT_TRUE(Has(c, "Rotatef(-90, 1, 0, 0)")) << "pitched a quarter turn";
  EXPECT_TRUE(Has(c, "CallList(27)")) << "sharp without blur flags";
  // Assigning, not adding, the flag also drops the pitch flag. With style 0 the blade's list gives
  // way to two polygons with 40 vertices between them.
  rotor.flags = KOVObjRotorFlagBlurAlways;
  options.rotor_blur_style = 0;
  c = DrawPass();
  EXPECT_FALSE(Has(c, "CallList(27)"));
  EXPECT_EQ(Count(c, "Begin(GL_POLYGON)"), 2);
  EXPECT_EQ(Count(c, "Vertex3f"), 40);
  options.rotor_blur_style = 1;
  // Style 1 draws two polygons per blade, so an absurd blade count shows the cap: 64 blades give
  // 128 polygons.
  rotor.blades = 1000000;
  c = DrawPass();
  EXPECT_EQ(Count(c, "Begin(GL_POLYGON)"), 2 * 64) << "blade count bounded";
  EXPECT_TRUE(Cache()->texture_2d) << "2-D texturing left as it was";
}

TEST_F(Pass, SmokeVanishesInTheInfraredViewSparksTurnGreyAndTheOptionHidesBoth) {
  KOVSmokeUnit units[2]{};
  units[0].radius = 2.0f, units[0].visibility = 1.0f;
  units[0].r = 1.0f, units[0].g = 0.5f, units[0].b = 0.2f, units[0].a = 0.7f;
  // A unit with visibility 0 must add no vertices, which leaves the four corners of the first
  // puff.
  units[1].visibility = 0.0f;
  KOVObjSmoke smoke{};
  smoke.tex_num = -1;
  smoke.units = units;
  smoke.total_units = 2;
  KOVObject *o = Add(KOVObjTypeSmoke, 0.0f, 1000.0f);
  o->obj_data = &smoke;
  EXPECT_EQ(Count(DrawPass(), "Vertex3f"), 4) << "one visible puff";
  dc.flir = 1;
  EXPECT_EQ(Count(DrawPass(), "Vertex3f"), 0) << "infrared: smoke invisible";
  smoke.type = KOVSmokeTypeSparks;
  const Calls sparks = DrawPass();
  // The channels are 1, 0.5 and 0.2, so the largest, 1, fills all three while alpha 0.7 is kept.
  EXPECT_TRUE(Has(sparks, "Color4f(1, 1, 1, 0.7)")) << "grey of the brightest channel";
  EXPECT_EQ(Count(sparks, "Begin(GL_POINTS)"), 1);
  // The infrared view and the sparks type are still set, and sparks drew a moment ago, so the
  // option alone accounts for the empty result.
  options.smoke_trails = 0;
  EXPECT_EQ(Count(DrawPass(), "Begin"), 0);
}

TEST_F(Pass, FireWithoutItsTextureDrawsNothingButKeepsTheStackBalanced) {
  KOVObjFire fire{};
  fire.tex_num = -1;
  fire.ir_tex_num = -1;
  fire.radius = 3.0f, fire.height = 6.0f;
  KOVObject *o = Add(KOVObjTypeFire, 0.0f, 1000.0f);
  o->obj_data = &fire;
  Calls c = DrawPass();
  EXPECT_EQ(Count(c, "Begin"), 0);
  EXPECT_EQ(Count(c, "PushMatrix"), 1);
  EXPECT_EQ(Count(c, "PopMatrix"), 1);
  // Three frames are named 100 to 102, so frame 7 falls back to index 2, name 102.
  fire.tex_num = AddTexture(3);
  fire.cur_frame = 7;
  c = DrawPass();
  EXPECT_TRUE(Has(c, "BindTexture(GL_TEXTURE_2D, 102)")) << "frame capped at the last";
  // The corner is the radius sideways and the height upwards.
  EXPECT_TRUE(Has(c, "Vertex3f(3, 6, 0)"));
}

// Sets up the one situation in which the spot is drawn: the player's aircraft 100 m up, a lit
// searchlight aimed down and a dark scene. It calls the searchlight drawer directly, without the
// object pass.
class Spot : public Pass {
 protected:
  Spot() {
    player = Add(KOVObjTypeAircraft, 0.0f, 1000.0f);
    player->obj_pos[2] = 100.0f;
    // Must stay the negative of the aircraft's z, which places the ground at z 0; a test that
    // changes one has to change the other.
    ac.ground_minus_z = -100.0f;
    ac.spotlight_dir[1] = float(kHalfPi);  // straight down
    player->obj_data = &ac;
    light.flags = KOVObjLightFlagOn | KOVObjLightFlagSpot;
    lights[0] = &light;
    player->obj_lights = lights;
    player->total_obj_lights = 1;
    scene->player_obj = player;
    for (int i = 0; i < 3; i++) scene->light_color[i] = 0.2f;
  }
  Calls DrawSpot() {
    kovtest::ObjectRecording rec;
    KOVDrawSearchlightSpot(&dc);
    return rec.Calls();
  }
  KOVObject *player;
  KOVObjAircraft ac{};
  KOVObjLight light{};
  KOVObjLight *lights[1] = {nullptr};
};

TEST_F(Spot, ASpotBelowADarkSkyGrowsWithHeight) {
  // A copy by value, since Cache() points at the live state that the drawer changes.
  const StateGLState before = *Cache();
  const Calls c = DrawSpot();
  // 100 m up: radius 100/600 x 140 + 25, grey (1 - 100/600) x (1 - 0.2)
  EXPECT_TRUE(Has(c, "Vertex3f(-48.3333, 0, -48.3333)"));
  // The grey works out as 0.8333 x 0.8 = 0.6667. Args, which the recording lambdas also use, turns
  // the floats into text that can be compared exactly.
  EXPECT_TRUE(Has(c, "Color4f(" + kovtest::Args(0.6666667f, 0.6666667f, 0.6666667f, 1.0f) + ")"));
  EXPECT_EQ(Cache()->lighting, before.lighting);
  EXPECT_EQ(Cache()->depth_mask, before.depth_mask);
  EXPECT_EQ(Cache()->polygon_offset_fill, before.polygon_offset_fill);
}

// Each row breaks one condition of the drawn setup and leaves the others alone. At 600 m the grey
// factor 1 - 600/600 has reached 0.
TEST_F(Spot, NoSpotWhenBrightLevelHighOrInfrared) {
  struct Case {
    const char *name;
    float light, pitch, height;
    int flir;
  } cases[] = {{"bright scene", 0.75f, float(kHalfPi), 100.0f, 0},
               {"aimed level", 0.2f, 0.0f, 100.0f, 0},
               {"aimed upwards", 0.2f, -float(kHalfPi), 100.0f, 0},
               {"600 m up", 0.2f, float(kHalfPi), 600.0f, 0},
               {"infrared", 0.2f, float(kHalfPi), 100.0f, 1}};
  for (const Case &c : cases) {
    // Every input is written again for each row, so nothing carries over from the row before.
    for (int i = 0; i < 3; i++) scene->light_color[i] = c.light;
    ac.spotlight_dir[1] = c.pitch;
    player->obj_pos[2] = c.height;
    ac.ground_minus_z = -c.height;
    dc.flir = c.flir;
    EXPECT_EQ(Count(DrawSpot(), "Begin"), 0) << c.name;
  }
}

}  // namespace
