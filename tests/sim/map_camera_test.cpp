// The map view's camera steered by the controller stays above the ground
// under it: zooming in stops 10 m above the ground, and panning over higher
// ground lifts the camera.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gctl/gctl.h"
#include "sim/control.h"
#include "sim_fixture.h"

namespace {

constexpr float kRoof = 500.0f;  // top of the block under the map's origin
constexpr float kFloor = 10.0f;  // the camera's least height above the ground

struct MapCase {
  const char *name;
  float x, z;            // camera position before the pass (y 0)
  float hat_x, zoom_in;  // controller values; one pass pans 100 m and zooms 24 m
  float want_z;
};
void PrintTo(const MapCase &c, std::ostream *os) {
  *os << c.name;
}

const MapCase kCases[] = {
    {"ZoomingInOverTheBlockStopsAboveItsTop", 0, kRoof + 20, 0, 1, kRoof + kFloor},
    {"ZoomingInAboveTheBlockGoesDownFreely", 0, kRoof + 100, 0, 1, kRoof + 100 - 24},
    {"ZoomingInBesideTheBlockStopsAboveTheBaseGround", -300, 20, 0, 1, kFloor},
    {"PanningOverTheBlockLiftsTheCamera", -100, 100, 1, 0, kRoof + kFloor},
    {"PanningOffTheBlockLeavesTheHeight", 0, kRoof + kFloor, -1, 0, kRoof + kFloor},
};

class MapCamera : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapCamera, StaysAboveTheGround) {
  const MapCase &c = GetParam();
  simtest::Flight f;
  auto *gc = static_cast<GCtl *>(calloc(1, sizeof(GCtl)));
  f.core->gctl = gc;
  const int heli = f.NewAircraft(-2000, 0, 50, true);
  f.scene->player_obj_num = heli;
  f.scene->player_obj = f.Obj(heli);
  // A 100 m square block, its top a support surface.
  const int block = f.New(KOVObjTypeStatic);
  KOVObjAddContactBoundsRectangular(f.Obj(block), KOVCrashFlagSupportSurface, 0, -50, 50, -50, 50,
                                    0, kRoof);
  f.scene->camera_ref = KOVCameraRefMap;
  f.scene->map_view_pos[0] = c.x;
  f.scene->map_view_pos[2] = c.z;
  gc->hat_x = c.hat_x;
  gc->zoom_in_coeff = c.zoom_in;

  KOVSimApplyGCTL(f.core, f.Obj(heli));
  EXPECT_FLOAT_EQ(f.scene->map_view_pos[2], c.want_z);
  free(gc);
  f.core->gctl = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, MapCamera, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MapCase> &i) { return i.param.name; });

}  // namespace
