// The sky seen from the cockpit of an aircraft parked on a bundled helipad
// under the clouds. While an aircraft stands on the ground the simulation asks
// what lies below it by drawing into the window between frames (the ground
// queries clear it to the ground's colour and leave the alpha test on); the
// next frame must look exactly as a frame drawn after another frame, with no
// ground colour showing between the clouds.
//
// Set KOV_DATA_RENDER_DIR to a directory to get PNG pictures of the frames.
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "data_util.h"
#include "data_world.h"
#include "draw/draw.h"
#include "draw/frame.h"
#include "draw/groundquery.h"
#include "render_util.h"
#include "sim/update.h"
#include "world/object.h"
#include "world/parm.h"
#include "world/scene.h"

namespace {

using datatest::DataPath;

constexpr float kNoon = 12.0f * 3600.0f;
constexpr float kLookUp = 6.2831853f - 0.45f;  // cockpit view pitch, nose-up

// A starting location of a scene file, as the free-flight menu reads it.
bool FindLocation(const std::string &scn, const std::string &name, float pos[3], float dir[3]) {
  KOVParm **parms = nullptr;
  int total = 0;
  if (KOVParmLoadFromFile(DataPath(scn).c_str(), KOVParmFormatScene, &parms, &total,
                          KOVParmTypeRegisterLocation, nullptr, nullptr) != 0)
    return false;
  bool found = false;
  for (int i = 0; i < total && !found; i++) {
    const KOVParm *p = parms[i];
    if (p == nullptr || p->type != KOVParmTypeRegisterLocation) continue;
    const KOVParmRegisterLocation &l = p->register_location;
    if (l.name == nullptr || name != l.name) continue;
    const float v[6] = {l.x, l.y, l.z, l.heading, l.pitch, l.bank};
    std::memcpy(pos, v, 3 * sizeof(float));
    std::memcpy(dir, v + 3, 3 * sizeof(float));
    found = true;
  }
  KOVParmDeleteAll(&parms, &total);
  return found;
}

struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // bottom row first
  long Count(const unsigned char *c) const {
    long n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      n += rgb[i] == c[0] && rgb[i + 1] == c[1] && rgb[i + 2] == c[2];
    return n;
  }
  long Differing(const Frame &o) const {
    long n = 0;
    for (size_t i = 0; i + 2 < rgb.size() && i + 2 < o.rgb.size(); i += 3)
      n += std::memcmp(&rgb[i], &o.rgb[i], 3) != 0;
    return n;
  }
};

class PadSky : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(w.core->display, nullptr) << "no X display with GLX";
    ASSERT_TRUE(datatest::MakeDisplayCurrent(w.core->display));
    KOVOptionsSetDefaults(&w.core->options);
  }
  // The hits of the last selection pass stay in the core, as shut-down finds them.
  void TearDown() override {
    KOVDrawMapObjNameListDelete(&w.core->map_obj_names, &w.core->total_map_obj_names);
  }

  // The scene with its weather and the player's aircraft parked at the
  // location, its sky brought up to date by one scene update at noon.
  bool Park(const char *scn, const char *weather, const char *location) {
    float pos[3], dir[3];
    if (!FindLocation(scn, location, pos, dir)) return false;
    KOVSceneDestroy(w.core, w.scene, &w.core->objects, &w.core->total_objects);
    if (KOVSceneLoadFromFile(w.core, w.scene, DataPath(scn).c_str(), weather, nullptr, nullptr) !=
        0)
      return false;
    KOVSceneAddPlayerObject(w.core, w.scene, DataPath("aircrafts/as350.3d").c_str(), pos, dir);
    if (w.scene->player_obj == nullptr) return false;
    w.scene->time_of_day = kNoon;
    KOVSimUpdateScene(w.core, w.scene);
    w.scene->camera_ref = KOVCameraRefCockpit;
    return true;
  }

  Frame Draw() {
    KOVDraw(w.core);
    Frame f;
    GWDisplay *d = w.core->display;
    GWContextGet(d, GWContextCurrent(d), nullptr, nullptr, nullptr, nullptr, &f.width, &f.height);
    f.rgb.resize(size_t(f.width) * size_t(f.height) * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.width, f.height, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    return f;
  }

  // The ground queries of an aircraft standing on the ground.
  void RunGroundQueries() {
    KOVCore *c = w.core;
    int hits = 0, over = 0, water = 0;
    free(KOVGetGCCHitList(c, w.scene, &c->objects, &c->total_objects, w.scene->player_obj_num,
                          &hits));
    KOVGetGHCOverWater(c, w.scene, &c->objects, &c->total_objects, w.scene->player_obj_num, &over,
                       &water);
  }

  static void Picture(const Frame &f, const std::string &name) {
    const char *dir = getenv("KOV_DATA_RENDER_DIR");
    if (dir == nullptr || *dir == '\0') return;
    datatest::Image img;
    img.side = std::min(f.width, f.height);
    for (int y = 0; y < img.side; y++)
      img.rgb.insert(img.rgb.end(), f.rgb.begin() + long(y) * f.width * 3,
                     f.rgb.begin() + (long(y) * f.width + img.side) * 3);
    datatest::WritePng(std::string(dir) + "/" + name + ".png", img);
  }

  datatest::World w;
};

TEST_F(PadSky, AFrameAfterTheGroundQueriesOfAParkedAircraftShowsTheSameSky) {
  const struct {
    const char *name, *scn, *weather, *location;
  } cases[] = {
      {"valley_hospital_cloudy", "scenery/mountain_valley.scn", "Cloudy",
       "Valley Hospital helipad"},
      {"santa_monica_scattered", "scenery/los_angeles.scn", "Scattered",
       "Santa Monica Airport helipad"},
      {"valley_hospital_stormy_dense", "scenery/mountain_valley.scn", "Stormy Dense",
       "Valley Hospital helipad"},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(Park(c.scn, c.weather, c.location)) << c.name;
    const float *g = w.scene->ground_tile_color;
    for (int view = 0; view < 2; view++) {
      const std::string name = std::string(c.name) + (view == 0 ? "_ahead" : "_behind");
      w.scene->cockpit_view_dir[0] = view == 0 ? 0.0f : 3.1415927f;
      w.scene->cockpit_view_dir[1] = kLookUp;
      // The reference: a frame after a frame, over a window painted a colour
      // the sky does not have, which must not show anywhere.
      glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      Draw();
      const Frame reference = Draw();
      const unsigned char magenta[3] = {255, 0, 255};
      EXPECT_EQ(reference.Count(magenta), 0) << name << ": the sky is covered";
      RunGroundQueries();
      const Frame after = Draw();
      Picture(reference, name + "_reference");
      Picture(after, name + "_after_queries");
      EXPECT_EQ(after.Differing(reference), 0) << name;
      // What the queries' clear leaves in the window: the ground's colour.
      const unsigned char ground[3] = {static_cast<unsigned char>(std::lround(g[0] * 255.0f)),
                                       static_cast<unsigned char>(std::lround(g[1] * 255.0f)),
                                       static_cast<unsigned char>(std::lround(g[2] * 255.0f))};
      EXPECT_EQ(after.Count(ground), reference.Count(ground))
          << name << ": ground colour in the sky";
    }
  }
}

}  // namespace
