// The pure rules of the object pass and its drawers as tables: range and
// cloud culling, the far limit, which models draw for a flag, phase and
// infrared combination, people's postures, blinking lights, rotor blur,
// rotor wash fading, runway edge light spacing and the searchlight's
// darkness test.
#include <gtest/gtest.h>

#include <cstdint>

#include "draw/aircraft.h"
#include "draw/human.h"
#include "draw/objects.h"
#include "draw/runway.h"
#include "draw/shadows.h"
#include "sfm/sfm.h"
#include "sim/objops.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/aircraft.h"
#include "world/visual.h"

namespace {

// The distance is compared with the range as it stands, neither of them squared: 500 against 500
// is in, 500.01 is out.
TEST(ObjectRules, InRangeIncludesTheRangeItself) {
  struct Case {
    const char *name;
    float d2, range;
    int in;
  } cases[] = {{"exactly at the range", 500.0f, 500.0f, 1},
               {"one centimetre beyond", 500.01f, 500.0f, 0},
               {"near", 10.0f, 500.0f, 1},
               {"range 0 at distance 0", 0.0f, 0.0f, 1}};
  for (const Case &c : cases) EXPECT_EQ(KOVDrawObjInRange(c.d2, c.range), c.in) << c.name;
}

// Both comparisons are strict, so a camera or an object exactly at the layer's height leaves the
// object visible. The last row repeats the heights of the hidden case to show that has_layer
// overrides them.
TEST(ObjectRules, HiddenByCloudsOnlyWithTheCameraAboveAndTheObjectBelow) {
  struct Case {
    const char *name;
    int has_layer;
    float layer_z, camera_z, obj_z;
    int hidden;
  } cases[] = {{"camera above, object below", 1, 1000, 1500, 10, 1},
               {"both below", 1, 1000, 900, 10, 0},
               {"both above", 1, 1000, 1500, 1200, 0},
               {"camera exactly at the layer", 1, 1000, 1000, 10, 0},
               {"object exactly at the layer", 1, 1000, 1500, 1000, 0},
               {"no layer", 0, 1000, 1500, 10, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(KOVDrawObjHiddenByClouds(c.has_layer, c.layer_z, c.camera_z, c.obj_z), c.hidden)
        << c.name;
}

// The presence of a far model decides, not the value of the far range. A far range of 0 is
// therefore ignored without the model, giving 3000, and taken literally with it.
TEST(ObjectRules, FarLimitIsTheFarRangeOnlyWithAFarModel) {
  KOVVisualModel far{};
  KOVObject obj{};
  obj.obj_range = 3000.0f;
  obj.obj_range_far = 0.0f;
  EXPECT_EQ(KOVDrawObjFarLimit(&obj), 3000.0f) << "no far model: the range";
  obj.obj_models[KOVObjModelFar] = &far;
  EXPECT_EQ(KOVDrawObjFarLimit(&obj), 0.0f) << "far range 0: the far model at any distance";
}

// As the rows show, 0x4 keeps the standard model to the day and 0x20 keeps the night model to the
// night, with 0x40 and 0x80 adding dawn and dusk to the latter. Without 0x18 the dawn and dusk
// models show in every phase. The infrared view replaces the whole set with one model at most.
TEST(ObjectRules, ModelSetByFlagsPhaseAndInfrared) {
  constexpr unsigned S = KOVDrawModelStandard, I = KOVDrawModelStandardIR, A = KOVDrawModelDawn,
                     U = KOVDrawModelDusk, N = KOVDrawModelNight;
  struct Case {
    const char *name;
    std::uint64_t flags;
    int phase, flir, has_ir, has_night;
    unsigned mask;
  } cases[] = {
      {"loaded flags at dawn: standard and dawn", 0x38, KOVDayPhaseDawn, 0, 0, 1, S | A},
      {"loaded flags at dusk: standard and dusk", 0x38, KOVDayPhaseDusk, 0, 0, 1, S | U},
      {"loaded flags at night: standard and night", 0x38, KOVDayPhaseNight, 0, 0, 1, S | N},
      {"loaded flags by day: standard only", 0x38, KOVDayPhaseDay, 0, 0, 1, S},
      {"night model without the night-only flag: every phase", 0x18, KOVDayPhaseDay, 0, 0, 1,
       S | N},
      {"no night model: never", 0x18, KOVDayPhaseNight, 0, 0, 0, S},
      {"night at dusk flag", 0x38 | 0x80, KOVDayPhaseDusk, 0, 0, 1, S | U | N},
      {"night at dawn flag", 0x38 | 0x40, KOVDayPhaseDawn, 0, 0, 1, S | A | N},
      {"standard for the day only, at night", 0x3c, KOVDayPhaseNight, 0, 0, 1, N},
      {"no phase flags: dawn and dusk switches always", 0x0, KOVDayPhaseDay, 0, 0, 0, S | A | U},
      {"infrared with an infrared model", 0x0, KOVDayPhaseNight, 1, 1, 1, I},
      {"infrared without one: the standard model", 0x0, KOVDayPhaseNight, 1, 0, 1, S},
      {"infrared, day-only standard at night: nothing", 0x4, KOVDayPhaseNight, 1, 1, 1, 0},
  };
  // Dawn and dusk have no presence argument, so their bits can be set for an object that lacks
  // those models; a caller has to check the model pointer before drawing.
  for (const Case &c : cases)
    EXPECT_EQ(KOVDrawModelMask(c.flags, c.phase, c.flir, c.has_ir, c.has_night), c.mask) << c.name;
}

// Rows with two or more flags fix the order of the tests: lying before running, hanging before
// running, running before swimming, swimming before waving. Waving takes either the alert flag, or
// the rescue and aware flags together.
TEST(ObjectRules, PostureFollowsFlagPrecedence) {
  struct Case {
    const char *name;
    std::uint32_t flags;
    int posture;
  } cases[] = {
      {"lying and running: lying", KOVHumanFlagLying | KOVHumanFlagRunning, KOVHumanPostureLying},
      {"sitting", KOVHumanFlagSitting | KOVHumanFlagSittingDown, KOVHumanPostureSeated},
      {"sit down", KOVHumanFlagSittingDown, KOVHumanPostureSeatedLegsStraight},
      {"sit up", KOVHumanFlagSittingUp, KOVHumanPostureSeatedRaised},
      {"hanging on the hoist before running",
       KOVHumanFlagHangingOnHoist | KOVHumanFlagHeldByHoist | KOVHumanFlagRunning,
       KOVHumanPostureHanging},
      {"running before swimming", KOVHumanFlagRunning | KOVHumanFlagInWater,
       KOVHumanPostureRunning},
      {"in water", KOVHumanFlagInWater | KOVHumanFlagAlert, KOVHumanPostureSwimming},
      {"needs rescue, not aware: stands", KOVHumanFlagNeedRescue, KOVHumanPostureStanding},
      {"needs rescue and aware: waves", KOVHumanFlagNeedRescue | KOVHumanFlagAware,
       KOVHumanPostureWaving},
      {"alert: waves", KOVHumanFlagAlert, KOVHumanPostureWaving},
      {"aware alone: stands", KOVHumanFlagAware, KOVHumanPostureStanding},
      {"none", 0, KOVHumanPostureStanding},
  };
  for (const Case &c : cases) EXPECT_EQ(KOVHumanPostureFromFlags(c.flags), c.posture) << c.name;
}

TEST(ObjectRules, AssistingHumansCopyOnlyAlertAwareWaterAndRunning) {
  // With every bit set on input, a copied flag outside the four expected ones would show up as a
  // difference.
  const std::uint32_t all = 0xffffffffu;
  EXPECT_EQ(KOVHumanAssistingFlags(all),
            KOVHumanFlagAlert | KOVHumanFlagAware | KOVHumanFlagInWater | KOVHumanFlagRunning);
}

// For a blinking light, t is the time left in the phase divided by its interval: on_time 1300 at
// now 1000 with interval 1000 gives 0.3. As t counts down through the dark phase, the halo sinks
// to 0 at t = 0.3 and then grows again. The factors are 0.5/0.7 and 0.5/0.3, so both slopes meet
// 0.5 at the ends, the level at which the lit phase takes over with its core.
TEST(ObjectRules, LightBlinkIntensity) {
  struct Case {
    const char *name;
    std::uint64_t flags;
    long on_time, on_int, off_time, off_int;
    long long now;
    float intensity;
    int core;
  } cases[] = {
      {"steady light: full halo, no core", 0x1, 0, 0, 0, 0, 5000, 1.0f, 0},
      {"dark phase at t = 0.3: invisible", 0x3, 1300, 1000, 0, 1000, 1000, 0.0f, 0},
      {"dark phase at t = 0.9: rising, halo only", 0x3, 1900, 1000, 0, 1000, 1000,
       (0.9f - 0.3f) * 0.71428573f, 0},
      {"dark phase at t = 0.05: fading, halo only", 0x3, 1050, 1000, 0, 1000, 1000,
       (0.3f - 0.05f) * 1.6666666f, 0},
      {"dark phase already over: 0.5 with core", 0x3, 900, 1000, 0, 1000, 1000, 0.5f, 1},
      {"lit phase at t = 0.25", 0x3, 0, 1000, 1250, 1000, 1000, 0.75f, 1},
      {"lit phase at t = 0.75", 0x3, 0, 1000, 1750, 1000, 1000, 0.75f, 1},
      {"lit phase with no interval", 0x3, 0, 0, 1750, 1000, 1000, 0.5f, 1},
  };
  for (const Case &c : cases) {
    // A zeroed light for each row, so fields the table does not name stay 0.
    KOVObjLight l{};
    l.flags = c.flags;
    l.on_time = c.on_time;
    l.on_int = c.on_int;
    l.off_time = c.off_time;
    l.off_int = c.off_int;
    const KOVDrawLightLook look = KOVDrawLightIntensity(&l, c.now);
    // The expected values are float products such as 0.6 x 0.714 = 0.4286, so they are compared
    // with a tolerance; the core is a plain 0 or 1 and must match exactly.
    EXPECT_NEAR(look.intensity, c.intensity, 1e-5) << c.name;
    EXPECT_EQ(look.core, c.core) << c.name;
  }
}

TEST(ObjectRules, RotorBlurAndWash) {
  // The two values bracket the threshold for blur when powered, which lies above 0.32 and no
  // higher than 0.33. The always flag ignores the value, and without blur flags even full power
  // stays sharp.
  EXPECT_EQ(KOVDrawRotorBlurred(KOVObjRotorFlagBlurWhenPowered, 0.32f), 0) << "0.32: sharp";
  EXPECT_EQ(KOVDrawRotorBlurred(KOVObjRotorFlagBlurWhenPowered, 0.33f), 1) << "0.33: blurred";
  EXPECT_EQ(KOVDrawRotorBlurred(KOVObjRotorFlagBlurAlways, 0.0f), 1) << "always";
  EXPECT_EQ(KOVDrawRotorBlurred(0, 1.0f), 0) << "no blur flags";
  // Height enters as ground minus aircraft, hence the negative sign. The wash fades linearly to
  // nothing at 100 m: (1 - 40/100) x 0.5 x 1 = 0.3.
  EXPECT_NEAR(KOVDrawRotorWashAlpha(-40.0f, 0.5f, 1.0f), 0.3f, 1e-6) << "40 m up";
  EXPECT_NEAR(KOVDrawRotorWashAlpha(-100.0f, 0.5f, 1.0f), 0.0f, 1e-6) << "gone at 100 m";
}

// A negative distance is accepted and gives the closest spacing, 100, which still holds at 600 m.
// The farther rows are powers of two, doubling from 128 to 512, so fewer lights are drawn the
// farther away the runway is.
TEST(ObjectRules, RunwayEdgeLightSpacingThinsWithDistance) {
  struct Case {
    float distance, step;
  } cases[] = {{-5.0f, 100},  {0.0f, 100},    {600.0f, 100},
               {611.0f, 128}, {1600.0f, 256}, {4000.0f, 512}};
  for (const Case &c : cases)
    EXPECT_EQ(KOVDrawRunwayEdgeLightStep(c.distance), c.step) << "at " << c.distance << " m";
}

// The dark colour averages (0.1 + 0.2 + 0.3) / 3 = 0.2, and a flash of 2 would make it 2.2, which
// is cut to 1. The grey level 0.75 is also the one at which the object pass tests expect no
// searchlight spot.
TEST(ObjectRules, SearchlightBrightnessIsTheMeanLightPlusFlashCapped) {
  const float grey[3] = {0.75f, 0.75f, 0.75f}, dark[3] = {0.1f, 0.2f, 0.3f};
  EXPECT_FLOAT_EQ(KOVDrawSearchlightBrightness(grey, 0.0f), 0.75f);
  EXPECT_NEAR(KOVDrawSearchlightBrightness(dark, 0.0f), 0.2f, 1e-6);
  EXPECT_FLOAT_EQ(KOVDrawSearchlightBrightness(dark, 2.0f), 1.0f);
}

}  // namespace
