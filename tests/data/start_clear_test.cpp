// Every bundled aircraft parked at every start location of every bundled
// scenery: its contact cylinder, which covers the whole aircraft with its
// rotor discs, overlaps nothing it could crash into, so no free flight ends
// in a collision before it has begun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_util.h"
#include "data_world.h"
#include "sim/contact.h"
#include "world/object.h"
#include "world/parm.h"
#include "world/scene.h"

namespace {

using datatest::DataFiles;
using datatest::DataPath;

// Start positions are read out of a scenery file first, and then one world is loaded per scenery
// and aircraft and used again for each of those positions. At each one the previous player object
// is deleted, a new one is put there, and it is tested against the other objects in the core's
// list, so the player must be in place before the scan. The two arrays keep the order in which
// they are handed to the player call.
struct Location {
  std::string name;
  float pos[3], dir[3];
};

// The start locations of a scene file, as the free-flight menu reads them.
std::vector<Location> Locations(const std::string &scn) {
  std::vector<Location> out;
  KOVParm **parms = nullptr;
  int total = 0;
  // A file that fails to load gives an empty list, which the test then reports as a scenery
  // without locations.
  if (KOVParmLoadFromFile(DataPath(scn).c_str(), KOVParmFormatScene, &parms, &total,
                          KOVParmTypeRegisterLocation, nullptr, nullptr) != 0)
    return out;
  for (int i = 0; i < total; i++) {
    const KOVParm *p = parms[i];
    if (p == nullptr || p->type != KOVParmTypeRegisterLocation) continue;
    const KOVParmRegisterLocation &l = p->register_location;
    // The name is copied into a string before KOVParmDeleteAll disposes of the list it came from;
    // a null name becomes an empty one.
    out.push_back({l.name != nullptr ? l.name : "", {l.x, l.y, l.z}, {l.heading, l.pitch, l.bank}});
  }
  KOVParmDeleteAll(&parms, &total);
  return out;
}

TEST(StartLocations, EveryAircraftStandsClearOfWhatItCouldCrashInto) {
  ASSERT_NE(datatest::Display(), nullptr) << "no X display (DISPLAY unset?)";
  ASSERT_TRUE(datatest::MakeDisplayCurrent(datatest::Display()));
  const std::vector<std::string> scenes = DataFiles("scenery", ".scn");
  const std::vector<std::string> aircraft = DataFiles("aircrafts", ".3d");
  ASSERT_FALSE(scenes.empty());
  ASSERT_FALSE(aircraft.empty());
  for (const std::string &scn : scenes) {
    const std::vector<Location> locations = Locations(scn);
    EXPECT_FALSE(locations.empty()) << scn;
    for (const std::string &craft : aircraft) {
      datatest::World w;
      KOVCore *core = w.core;
      ASSERT_EQ(KOVSceneLoadFromFile(core, w.scene, DataPath(scn).c_str(), nullptr, nullptr,
                                     nullptr),
                0)
          << scn;
      for (const Location &l : locations) {
        SCOPED_TRACE(scn + ", " + l.name + ", " + craft);
        // Without this the aircraft from the previous location would stay in the object list and
        // could count as an obstacle for the next one.
        if (w.scene->player_obj != nullptr)
          KOVObjDelete(core, &core->objects, &core->total_objects, w.scene->player_obj_num);
        KOVSceneAddPlayerObject(core, w.scene, DataPath(craft).c_str(), l.pos, l.dir);
        const KOVObject *player = w.scene->player_obj;
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->obj_contact_bounds, nullptr);
        for (int i = 0; i < core->total_objects; i++) {
          const KOVObject *o = core->objects[i];
          // The player would overlap itself, and objects without bounds or without the crashable
          // flag cannot end a flight, so they are passed over.
          if (o == nullptr || o == player || o->obj_contact_bounds == nullptr ||
              (o->obj_contact_bounds->crash_flags & KOVCrashFlagCrashable) == 0)
            continue;
          EXPECT_FALSE(KOVSimContactOverlap(player, o))
              << "touches object " << i << " (" << (o->obj_name ? o->obj_name : "unnamed")
              << ", type " << o->obj_type << ") at " << o->obj_pos[0] << ", " << o->obj_pos[1];
        }
      }
    }
  }
}

}  // namespace
