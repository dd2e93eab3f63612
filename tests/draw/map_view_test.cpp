// The map view frame under Xvfb, its GL calls recorded on the way to the
// driver: the latitude and longitude grid (hidden on a tiny planet, only
// latitude lines at the pole), the red centre cross, the read-out's position
// line and the overlays without the camera title.
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>
#include <GL/glx.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/message.h"
#include "draw/draw.h"
#include "draw/frame.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "tests/draw/draw_display.h"
#include "tests/support/gl_dispatch_guard.h"
#include "tests/support/shared_display.h"
#include "tests/support/world_fixture.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

struct Vertex {
  float x, y, z;
  std::array<float, 4> color;
};

// What the recorder saw; the real functions still run.
struct Recorded {
  std::array<float, 4> color{};
  std::vector<Vertex> v3;
  std::vector<Vertex> v2;
  std::vector<std::string> texts;
  GLDispatch real;
};
Recorded rec;

void RecColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  rec.color = {r, g, b, a};
  rec.real.Color4f(r, g, b, a);
}
void RecVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  rec.v3.push_back(Vertex{x, y, z, rec.color});
  rec.real.Vertex3f(x, y, z);
}
void RecVertex2i(GLint x, GLint y) {
  rec.v2.push_back(Vertex{float(x), float(y), 0.0f, rec.color});
  rec.real.Vertex2i(x, y);
}
void RecText(void *, GWFont *, int, int, const char *text) {
  rec.texts.push_back(text);
}

constexpr int kWidth = 160, kHeight = 120;
constexpr float kMapHeight = 200000.0f;  // high enough to see several grid lines

class MapView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(drawtest::UseResetDisplay(&d));
    rec = Recorded{};
    rec.real = gl;
    gl.Color4f = RecColor4f;
    gl.Vertex3f = RecVertex3f;
    gl.Vertex2i = RecVertex2i;
    d->text_seen = RecText;
    w.core->display = d;
    w.core->scene = w.scene;
    w.core->options.message_font = gw_font_message_7x14;
    KOVScene *s = w.scene;
    s->camera_fov = 60.0f * 3.14159265f / 180.0f;
    s->camera_ref = KOVCameraRefMap;
    s->map_view_pos[2] = kMapHeight;
    s->planet_radius = 6371000.0f;
    s->gps_longitude = 10.0f;
    s->gps_latitude = 45.0f;
    const int n = w.New(KOVObjTypeAircraft);
    s->player_obj = w.Obj(n);
    s->player_obj_num = n;
  }
  void TearDown() override {
    if (d != nullptr) d->text_seen = nullptr;
    KOVCameraRefTitleSet(w.scene, nullptr);
  }

  // Grid lines: red vertex pairs at GL height 0, by direction.
  void GridLines(int *latitude, int *longitude, std::vector<float> *alphas = nullptr) {
    *latitude = *longitude = 0;
    std::vector<Vertex> grid;
    for (const Vertex &v : rec.v3)
      if (v.color[0] == 1.0f && v.color[1] == 0.0f && v.color[2] == 0.0f && v.y == 0.0f)
        grid.push_back(v);
    for (size_t i = 0; i + 1 < grid.size(); i += 2) {
      if (grid[i].z == grid[i + 1].z) ++*latitude;
      if (grid[i].x == grid[i + 1].x) ++*longitude;
      if (alphas != nullptr) alphas->push_back(grid[i].color[3]);
    }
  }

  kovtest::GLDispatchGuard guard;
  GWDisplay *d = nullptr;
  objtest::World w;
};

TEST_F(MapView, GridOfQuarterDegreesWithWholeDegreesBrightest) {
  KOVDraw(w.core);
  int lat = 0, lon = 0;
  std::vector<float> alphas;
  GridLines(&lat, &lon, &alphas);
  EXPECT_GE(lat, 4);
  EXPECT_GE(lon, 4);
  for (float a : {1.0f, 0.4f, 0.2f})
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), a), alphas.end()) << a;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MapView, SmallPlanetHidesTheGridAndThePoleKeepsOnlyLatitudes) {
  w.scene->planet_radius = 999.0f;
  KOVDraw(w.core);
  int lat = -1, lon = -1;
  GridLines(&lat, &lon);
  EXPECT_EQ(lat + lon, 0);
  // The cross and the overlays are still drawn.
  EXPECT_FALSE(rec.v2.empty());

  rec.v3.clear();
  w.scene->planet_radius = 6371000.0f;
  w.scene->gps_latitude = 90.0f;
  KOVDraw(w.core);
  GridLines(&lat, &lon);
  EXPECT_GT(lat, 0);
  EXPECT_EQ(lon, 0);
}

TEST_F(MapView, CentreCrossPositionLineAndNoCameraTitle) {
  KOVCameraRefTitleSet(w.scene, "map");
  KOVDraw(w.core);
  // The cross: four red 2-D vertices around the window centre.
  std::vector<std::array<int, 2>> cross;
  for (const Vertex &v : rec.v2)
    if (v.color == std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f})
      cross.push_back({int(v.x), int(v.y)});
  const std::vector<std::array<int, 2>> expected = {
      {int(kWidth / 2 - 0.03f * kWidth), kHeight / 2},
      {int(std::ceil(kWidth / 2 + 0.03f * kWidth)), kHeight / 2},
      {kWidth / 2, int(kHeight / 2 - 0.03f * kHeight)},
      {kWidth / 2, int(std::ceil(kHeight / 2 + 0.03f * kHeight))},
  };
  EXPECT_EQ(cross, expected);
  bool position = false, title = false;
  for (const std::string &t : rec.texts) {
    position = position || t.find("45'00:00N  Alt: 65616") != std::string::npos;
    title = title || t == "Map";
  }
  EXPECT_TRUE(position);
  EXPECT_FALSE(title);
}

}  // namespace
