// Crash contact between object shapes and the hoist's reach to people
// waiting for rescue.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/contact.h"
#include "sim/objops.h"
#include "sim/warp.h"
#include "sim_fixture.h"
#include "util/mathconst.h"

namespace {

using simtest::Flight;

// kOdd stands for a shape number that the contact check has no rule for.
enum Shape { kSphere, kCylinder, kBox, kOdd };

// Bounds of each shape: sphere radius 2; cylinder radius 2 from 0 to 4 m;
// box 10 m along x by 2 m along y, 0 to 3 m high.
void AddBounds(KOVObject *obj, Shape s, std::uint64_t flags) {
  switch (s) {
    case kSphere: KOVObjAddContactBoundsSpherical(obj, flags, 0, 2.0f); break;
    case kCylinder: KOVObjAddContactBoundsCylendrical(obj, flags, 0, 2.0f, 0.0f, 4.0f); break;
    case kBox: KOVObjAddContactBoundsRectangular(obj, flags, 0, -5, 5, -1, 1, 0, 3); break;
    case kOdd:
      KOVObjAddContactBoundsSpherical(obj, flags, 0, 2.0f);
      // The sphere's call has to come first, because it creates the bounds whose shape number is
      // replaced here.
      obj->obj_contact_bounds->contact_shape = 7;
      break;
  }
}

// Makes a static object, gives it bounds and moves it into place, heading in radians. The number
// returned is what the contact check reports on a hit.
int Place(Flight &f, Shape s, std::uint64_t flags, float x, float y, float z, float heading) {
  const int n = f.New(KOVObjTypeStatic);
  AddBounds(f.Obj(n), s, flags);
  const float pos[3] = {x, y, z};
  const float dir[3] = {heading, 0, 0};
  KOVSimWarpObject(f.scene, f.Obj(n), pos, dir);
  return n;
}

// The expected results follow from the bounds in AddBounds. Side by side, the reaches add up: two
// cylinders meet at 2 + 2 = 4 m, so 4 hits and 4.1 misses.
TEST(CrashContact, ShapeOverlapTable) {
  const struct {
    const char *name;
    // The order counts, since the mover is the one whose contact is checked. For a round mover
    // against a box the reach is the half side plus the radius: 5 + 2 = 7 m past the ends, so 6.5
    // hits and 7.5 misses, and 1 + 2 = 3 m at the sides, so 2.9 hits and 3.1 misses. Turning the
    // box by 90 degrees swaps the two axes.
    Shape mover, other;
    // In height, a sphere 5 m above a cylinder reaches down to 3 m, below the cylinder's top at 4,
    // and hits; at 6.5 m it ends at 4.5 and misses. With the sphere as the mover its centre
    // counts: a cylinder starting at -3 spans -3 to 1 and includes 0, while one starting at 0.5
    // does not.
    float x, y, z, heading;  // the other object, relative to the mover at the origin
    bool hit;
  } cases[] = {
      {"CylindersTouching", kCylinder, kCylinder, 4, 0, 0, 0, true},
      {"CylindersApart", kCylinder, kCylinder, 4.1f, 0, 0, 0, false},
      {"CylinderOverCylinder", kCylinder, kCylinder, 1, 0, 4.5f, 0, false},
      {"CylinderAndSphereBeside", kCylinder, kSphere, 3, 0, 5, 0, true},
      {"CylinderAndSphereAbove", kCylinder, kSphere, 3, 0, 6.5f, 0, false},
      {"SphereHangingBesideCylinderSpan", kSphere, kCylinder, 3, 0, -3, 0, true},
      {"SphereCentreBelowCylinderSpan", kSphere, kCylinder, 3, 0, 0.5f, 0, false},
      {"SpheresWithinRadiiAndHeight", kSphere, kSphere, 3, 0, 2, 0, true},
      {"SpheresWithinRadiiFarApartInHeight", kSphere, kSphere, 3, 0, 3.5f, 0, false},
      {"SphereBesideLongBoxSide", kSphere, kBox, 6.5f, 0, 0, 0, true},
      {"SphereBeyondBoxEnd", kSphere, kBox, 7.5f, 0, 0, 0, false},
      {"SphereBesideBoxTurned90", kSphere, kBox, 0, 6.5f, 0, kHalfPi, true},
      {"SphereOffTheNarrowSideOfTurnedBox", kSphere, kBox, 6.5f, 0, 0, kHalfPi, false},
      {"CylinderInBoxReach", kCylinder, kBox, 0, 2.9f, 0, 0, true},
      {"CylinderOutOfBoxReach", kCylinder, kBox, 0, 3.1f, 0, 0, false},
      {"CylinderUnderBox", kCylinder, kBox, 0, 0, 4.5f, 0, false},
      {"BoxMoverOverSphere", kBox, kSphere, 6.5f, 0, 1, 0, true},
      {"BoxMoverAndCylinder", kBox, kCylinder, 0, 2.9f, -3, 0, true},
      {"BoxMoverAndCylinderFarBelow", kBox, kCylinder, 0, 2.9f, -5, 0, false},
      {"BoxesNeverCollide", kBox, kBox, 0, 0, 0, 0, false},
      {"OddShapeNeverCrashes", kOdd, kSphere, 0, 0, 0, 0, false},
  };
  // Each case gets a flight of its own, so no object of an earlier case can be hit.
  for (const auto &c : cases) {
    Flight f;
    // Only the mover may crash and only the other may be crashed into, so a hit can have just one
    // result: the other's number.
    const int m = Place(f, c.mover, KOVCrashFlagCanCrash, 0, 0, 0, 0);
    const int o = Place(f, c.other, KOVCrashFlagCrashable, c.x, c.y, c.z, c.heading);
    EXPECT_EQ(KOVSimCrashContactCheck(f.core, f.Obj(m)), c.hit ? o : -1) << c.name;
  }
}

// The mover carries both flags and lies within its own reach, so it is passed over only because it
// is the object being checked.
TEST(CrashContact, SkipsItselfAndWhatCannotBeCrashedInto) {
  Flight f;
  const int m = Place(f, kSphere, KOVCrashFlagCanCrash | KOVCrashFlagCrashable, 0, 0, 0, 0);
  // Created before the other two and at the same spot, so it would be the first hit if its missing
  // flag were not looked at.
  Place(f, kSphere, 0, 1, 0, 0, 0);  // not crashable
  const int o = Place(f, kSphere, KOVCrashFlagCrashable, 1, 0, 0, 0);
  const int o2 = Place(f, kSphere, KOVCrashFlagCrashable, 1, 0, 0, 0);
  // Two equal candidates share one position; the one created first is reported.
  EXPECT_EQ(KOVSimCrashContactCheck(f.core, f.Obj(m)), o);
  (void)o2;
  // The collision reaction took away its ability to crash again.
  EXPECT_EQ(f.Obj(m)->obj_contact_bounds->crash_flags & KOVCrashFlagCanCrash, 0u);
}

// A helicopter hovering with its rope out and humans standing below.
struct HoistFlight : Flight {
  // The rope's end is set by hand, as nothing here moves the rope: 30 m of height less 28 m of
  // rope leaves 2 m. With contact_z_min of -0.5 the lowest point of contact is 1.5 m.
  HoistFlight() {
    heli = NewAircraft(0, 0, 30, true);
    KOVObjAircraft *ac = Aircraft(heli);
    ac->passengers_max = 4;
    ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    ac->hoist->rope_cur = 28.0f;
    ac->hoist->contact_radius = 1.0f;
    ac->hoist->contact_z_min = -0.5f;
    ac->hoist->rope_end[2] = 2.0f;  // zt = 1.5
  }
  // A human whose cylinder (radius 0.5, top at top_z) stands at distance x.
  int Human(float x, float top_z, std::uint32_t flags) {
    // The cylinder is 1.8 m high and starts at the feet, so the object stands 1.8 m below the
    // wanted top: a top at 1.5 puts its position at -0.3.
    const int h = New(KOVObjTypeHuman);
    KOVObjAddContactBoundsCylendrical(Obj(h), 0, 0, 0.5f, 0.0f, 1.8f);
    Obj(h)->obj_pos[0] = x;
    Obj(h)->obj_pos[2] = top_z - 1.8f;
    static_cast<KOVObjHuman *>(Obj(h)->obj_data)->flags = flags;
    return h;
  }
  int heli;
};

// The reach is twice the hoist's radius plus the human's: 2 * 1.0 + 0.5 = 2.5 m, so 2.5 is picked
// up and 2.6 is not. An expansion of 2 for the player gives 2 * 2.0 + 0.5 = 4.5 m. In height, a
// top at exactly 1.5 m still counts and 1.49 does not.
TEST(HoistContact, ReachAndHeight) {
  const struct {
    const char *name;
    float x, top;
    float expansion;
    // Whether the helicopter is the player's; the same expansion at the same distance picks up for
    // the player and not for others.
    bool player;
    bool picked;
  } cases[] = {
      {"WithinTwiceTheHoistRadius", 2.5f, 1.5f, 1.0f, false, true},
      {"BeyondTwiceTheHoistRadius", 2.6f, 1.5f, 1.0f, false, false},
      {"TopJustBelowTheRopeEnd", 1.0f, 1.49f, 1.0f, false, false},
      {"ExpansionBelowOneLeavesTheReach", 2.6f, 1.5f, 0.5f, true, false},
      {"ExpansionDoublesThePlayersReach", 4.5f, 1.5f, 2.0f, true, true},
      {"ExpansionIsForThePlayerOnly", 4.5f, 1.5f, 2.0f, false, false},
  };
  for (const auto &c : cases) {
    HoistFlight f;
    f.core->options.hoist_contact_expansion_coeff = c.expansion;
    // Number and pointer are set together, so that both ways of naming the player agree.
    if (c.player) {
      f.scene->player_obj_num = f.heli;
      f.scene->player_obj = f.Obj(f.heli);
    }
    const int h = f.Human(c.x, c.top, KOVHumanFlagNeedRescue);
    EXPECT_EQ(KOVSimHoistDeploymentContactCheck(f.core, f.Obj(f.heli)), c.picked ? h : -1)
        << c.name;
  }
}

// Three humans stand at the same spot, so the result depends on their flags and the order of their
// creation and not on distance.
TEST(HoistContact, OnlyThoseWhoNeedRescueAndOnlyWhileTheHoistIsFree) {
  HoistFlight f;
  f.Human(0.5f, 1.5f, 0);  // not waiting for rescue
  const int a = f.Human(0.5f, 1.5f, KOVHumanFlagNeedRescue);
  const int b = f.Human(0.5f, 1.5f, KOVHumanFlagNeedRescue);
  // A successful check also changes the hoist: it takes the human on, which is why the same call
  // gives another result next time.
  EXPECT_EQ(KOVSimHoistDeploymentContactCheck(f.core, f.Obj(f.heli)), a);
  // The hoist holds a; b is refused and nobody else is taken.
  EXPECT_EQ(KOVSimHoistDeploymentContactCheck(f.core, f.Obj(f.heli)), -1);
  (void)b;
  f.Aircraft(f.heli)->hoist->rope_cur = 0.0f;
  EXPECT_EQ(KOVSimHoistDeploymentContactCheck(f.core, f.Obj(f.heli)), -1);
}

}  // namespace
