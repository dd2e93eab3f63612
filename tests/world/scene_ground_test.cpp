// The ground heights the scene loader gives aircraft, humans and fires as it
// places them: searched over an index of the objects loaded so far, they are
// exactly those of a search over the whole list at that moment.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/pass.h"
#include "world/scene.h"
#include "tests/support/scene_test_util.h"

namespace scenetest {
namespace {

class SceneGround : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Display(), nullptr) << "no X display"; }
};

// A progress callback that does nothing, but is not the program's own: the
// loader then searches the whole object list each time (and drops its hints).
int ForeignProgress(void *, long, long) {
  return 0;
}

// How the scene is loaded: without a progress callback, with the program's
// own, or with another.
enum class Progress { None, Own, Foreign };

// Every object's ground elevation after loading body.
std::vector<float> GroundElevations(const std::string &body, Progress how) {
  World w;
  const std::string path = WriteTemp("g.scn", "version 2 3 3\n" + body);
  KOVProgressCBData own{w.core, 0.0f, 1.0f, 0};
  testing::internal::CaptureStderr();
  const int status =
      how == Progress::None
          ? KOVSceneLoadFromFile(w.core, w.scene, path.c_str(), nullptr, nullptr, nullptr)
      : how == Progress::Own
          ? KOVSceneLoadFromFile(w.core, w.scene, path.c_str(), nullptr, &own, KOVLoadProgressCB)
          : KOVSceneLoadFromFile(w.core, w.scene, path.c_str(), nullptr, nullptr, ForeignProgress);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  std::vector<float> out;
  for (int i = 0; i < w.core->total_objects; i++)
    out.push_back(w.Obj(i) != nullptr ? w.Obj(i)->obj_ground_elevation : -1.0f);
  return out;
}

// A translate line to x, y, z in metres (the file gives the height in feet).
std::string Translate(float x, float y, float z) {
  std::ostringstream s;
  s.precision(9);
  s << "translate " << x << " " << y << " " << z / 0.3048f << "\n";
  return s.str();
}
// A crate (a support surface 2 m square and 2 m high) turned to heading
// (degrees), and a helicopter (no support surface) at x, y, z.
std::string Crate(float x, float y, float z, float heading) {
  std::ostringstream s;
  s << "create_object 1\nmodel_file objects/crate.3d\n"
    << Translate(x, y, z) << "rotate " << heading << " 0 0\n";
  return s.str();
}
std::string Heli(float x, float y, float z) {
  return "create_object 4\nmodel_file objects/heli.3d\n" + Translate(x, y, z);
}

// Many turned crates at pseudo-random places, some stacked 1.5 m up, and
// helicopters dropped onto the spots where crates stand, at and around the
// 5 cm tolerance.
std::string Crowd(int n, std::uint32_t seed) {
  std::string body;
  std::uint32_t r = seed;
  auto next = [&r]() {
    r = r * 1664525u + 1013904223u;
    return static_cast<float>(r >> 8) / 16777216.0f;
  };
  std::vector<std::pair<float, float>> spots;
  for (int i = 0; i < n; i++) {
    if (i % 3 == 2 && !spots.empty()) {
      const auto &s = spots[static_cast<size_t>(next() * float(spots.size())) % spots.size()];
      const float dz[] = {-0.06f, -0.04f, 0.0f, 0.5f, 40.0f};
      const float z = (next() < 0.5f ? 2.0f : 3.5f) + dz[static_cast<int>(next() * 5) % 5];
      body += Heli(s.first + (next() - 0.5f) * 4.0f, s.second + (next() - 0.5f) * 4.0f, z);
    } else {
      const float x = (next() - 0.5f) * 600.0f, y = (next() - 0.5f) * 600.0f;
      spots.emplace_back(x, y);
      body += Crate(x, y, next() < 0.3f ? 1.5f : 0.0f, next() * 360.0f);
    }
  }
  return body;
}

struct GroundCase {
  const char *what;
  std::string body;
  std::vector<float> some_expected;  // leading objects' elevations, as a sanity check
};

TEST_F(SceneGround, IndexedSearchGivesTheWholeListsHeights) {
  const GroundCase cases[] = {
      {"an aircraft on a crate placed earlier in the load",
       Crate(10, 10, 0, 0) + Heli(10.5f, 9.5f, 2.0f),
       {0.0f, 2.0f}},
      {"an aircraft placed before the crate under it keeps 0",
       Heli(10, 10, 2.0f) + Crate(10, 10, 0, 0),
       {0.0f, 0.0f}},
      {"crates across cell edges, turned 45 degrees",
       Crate(63.9f, 0, 0, 45) + Crate(-64, -0.5f, 1, 45) + Heli(64.3f, 0.9f, 2.01f) +
           Heli(-63.1f, -0.4f, 3.0f) + Heli(-65.3f, -1.8f, 3.05f),
       {0.0f, 0.0f, 2.0f, 3.0f}},
      {"equal tops of crates standing on one spot",
       Crate(0, 0, 0, 0) + Crate(0, 0, 0, 90) + Heli(0.5f, 0.5f, 2.0f),
       {0.0f, 0.0f, 2.0f}},
      {"an aircraft moved twice takes the ground of its second place",
       Crate(500, 500, 0, 0) + Heli(0, 0, 9) + Translate(500.5f, 500, 2.0f),
       {0.0f, 2.0f}},
      {"a stacked crate wins over the one below",
       Crate(30, 30, 0, 0) + Crate(30, 30, 2, 0) + Heli(30, 30, 4.0f),
       {0.0f, 0.0f, 4.0f}},
      {"a crowd of 600", Crowd(600, 7), {}},
      {"a crowd of 900", Crowd(900, 12345), {}},
  };
  for (const GroundCase &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> indexed = GroundElevations(c.body, Progress::None);
    const std::vector<float> whole = GroundElevations(c.body, Progress::Foreign);
    ASSERT_EQ(indexed.size(), whole.size());
    for (size_t i = 0; i < indexed.size(); i++) {
      // Bit for bit: the same height from the same surface.
      EXPECT_EQ(std::memcmp(&indexed[i], &whole[i], sizeof(float)), 0)
          << "object " << i << ": " << indexed[i] << " vs " << whole[i];
    }
    for (size_t i = 0; i < c.some_expected.size() && i < indexed.size(); i++)
      EXPECT_NEAR(indexed[i], c.some_expected[i], 1e-5) << "object " << i;
  }
}

// The crowds are not trivially flat: many aircraft land on something.
TEST_F(SceneGround, CrowdsPutAircraftOnCratesAndAircraft) {
  const std::vector<float> e = GroundElevations(Crowd(600, 7), Progress::None);
  int raised = 0;
  for (float v : e) raised += v > 0.0f ? 1 : 0;
  EXPECT_GT(raised, 40);
}

// The program's own progress callback (outside the menus it only returns)
// keeps the index: the heights are the same as without a callback.
TEST_F(SceneGround, TheProgramsProgressCallbackKeepsTheSameHeights) {
  const std::string body = Crowd(300, 99);
  EXPECT_EQ(GroundElevations(body, Progress::Own), GroundElevations(body, Progress::Foreign));
}

}  // namespace
}  // namespace scenetest
