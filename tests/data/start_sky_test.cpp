// The sky over the starting locations of the bundled sceneries. Cloud layer
// altitudes are above sea level, and a frame whose camera is at or above the
// highest layer shows the dim sky above the clouds and no ground. A free
// flight starting below the summits must start under the clouds of every
// weather, with room to lift off; a summit start may stand above the decks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_util.h"
#include "sfm/sfm.h"
#include "world/parm.h"
#include "world/visual.h"
#include "world/weather.h"

namespace {

using datatest::DataPath;

// Starts at or above this height are summits, ft.
constexpr double kSummitFeet = 5000.0;
// Room between a start below the summits and the highest cloud layer, ft.
constexpr double kCloudClearanceFeet = 200.0;

struct Location {
  std::string scene, name;
  double feet;
};

std::vector<Location> StartingLocations() {
  std::vector<Location> out;
  for (const std::string &scn : datatest::DataFiles("scenery", ".scn")) {
    KOVParm **parms = nullptr;
    int total = 0;
    EXPECT_EQ(KOVParmLoadFromFile(DataPath(scn).c_str(), KOVParmFormatScene, &parms, &total,
                                  KOVParmTypeRegisterLocation, nullptr, nullptr),
              0)
        << scn;
    for (int i = 0; i < total; i++) {
      const KOVParm *p = parms[i];
      if (p == nullptr || p->type != KOVParmTypeRegisterLocation) continue;
      const KOVParmRegisterLocation &l = p->register_location;
      out.push_back({scn, l.name != nullptr ? l.name : "", SFMMetersToFeet(l.z)});
    }
    KOVParmDeleteAll(&parms, &total);
  }
  return out;
}

struct Presets {
  Presets() : p(KOVWeatherPresetsInit(nullptr)) {
    EXPECT_EQ(KOVWeatherLoadFromFile(p, DataPath("weather.ini").c_str()), 0);
  }
  ~Presets() { KOVWeatherPresetsShutdown(p); }
  KOVWeatherPresets *p;
};

TEST(StartSky, EveryStartBelowTheSummitsLiesUnderTheCloudsOfEveryPreset) {
  const std::vector<Location> locations = StartingLocations();
  ASSERT_GE(locations.size(), 8u);
  Presets presets;
  ASSERT_GT(presets.p->total_entries, 1);
  int checked = 0;
  for (int i = 0; i < presets.p->total_entries; i++) {
    const KOVWeatherEntry *e = presets.p->entries[i];
    ASSERT_NE(e, nullptr);
    if (e->total_cloud_layers <= 0) continue;
    // The frame takes the last layer as the highest: the list rises.
    for (int k = 1; k < e->total_cloud_layers; k++)
      EXPECT_GT(e->cloud_layers[k]->z, e->cloud_layers[k - 1]->z) << e->name;
    const double deck = SFMMetersToFeet(e->cloud_layers[e->total_cloud_layers - 1]->z);
    for (const Location &l : locations) {
      if (l.feet >= kSummitFeet) continue;
      EXPECT_LE(l.feet, deck - kCloudClearanceFeet)
          << l.scene << " \"" << l.name << "\" at " << l.feet << " ft is not under \"" << e->name
          << "\" (highest layer at " << deck << " ft)";
      checked++;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
