// Camera placement per reference mode: where the eye is, that the model-view
// transform puts it at the origin looking at its target, and the ear
// matrices handed to the sound layer.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "draw/camera.h"
#include "draw/frame.h"
#include "tests/support/glx_context.h"
#include "tests/support/world_fixture.h"
#include "util/mathconst.h"
#include "util/matrix.h"
#include "world/aircraft.h"

namespace {

// Each test fills in a small world, calls Place to run KOVSetCamera on it, and then checks three
// results: the eye position in the draw context, the model-view matrix read back from GL, and the
// ear matrices and position left in the scene. The GL matrix, the world and the draw context are
// shared by all steps of a test, so objects and view settings must be in place before Place, and a
// test that places the camera repeatedly resets the matrix in between. Angles are in radians.
constexpr float kDeg = float(kDegToRad);

class Camera : public kovtest::GlxTest {
 protected:
  // The base SetUp has to come first because the matrix calls need a current GL context. The
  // identity matrix keeps earlier transforms out of what EyeSpace reads back.
  void SetUp() override {
    GlxTest::SetUp();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::memset(&dc, 0, sizeof(dc));
    dc.core = w.core;
    dc.scene = w.scene;
  }
  void TearDown() override {
    glLoadIdentity();
    GlxTest::TearDown();
  }

  // A player aircraft at pos facing heading h.
  KOVObject *AddPlayer(float x, float y, float z, float h) {
    const int n = w.New(KOVObjTypeAircraft);
    KOVObject *p = w.Obj(n);
    p->obj_pos[0] = x;
    p->obj_pos[1] = y;
    p->obj_pos[2] = z;
    p->obj_dir[0] = h;
    w.scene->player_obj = p;
    w.scene->player_obj_num = n;
    return p;
  }

  // The object list is copied into the context here and not in SetUp, because adding objects
  // changes the count and may move the array.
  void Place(int ref) {
    w.scene->camera_ref = ref;
    dc.objects = w.core->objects;
    dc.total_objects = w.core->total_objects;
    KOVSetCamera(&dc);
  }

  // A world point as the model-view matrix sees it.
  static void EyeSpace(const float *p, float *out) {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // World axes have z up and y north, GL has y up and looks along -z, so (x, y, z) becomes (x,
    // z, -y). A point 10 m north, (0, 10, 0), turns into (0, 0, -10), straight ahead of an
    // unturned camera.
    const float v[4] = {p[0], p[2], -p[1], 1.0f};
    // GL stores matrices by column, so row r is made of elements r, 4 + r, 8 + r and 12 + r.
    for (int r = 0; r < 3; r++)
      out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
  }

  // The eye sits at the origin and the point lies straight ahead on -z.
  void ExpectLooksAt(const float *eye, const float *target) {
    float e[3], t[3];
    EyeSpace(eye, e);
    EyeSpace(target, t);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(e[i], 0.0f, 1e-2f) << "eye axis " << i;
    EXPECT_NEAR(t[0], 0.0f, 1e-2f);
    EXPECT_NEAR(t[1], 0.0f, 1e-2f);
    EXPECT_LT(t[2], 0.0f);
  }

  // Entry k of the flat matrix belongs at row k / 3, column k % 3: want[5] is compared with
  // [1][2].
  void ExpectEar(int i, void (*make)(double, double *), double a) {
    double want[9];
    make(a, want);
    for (int k = 0; k < 9; k++)
      EXPECT_NEAR(w.scene->ear_matrices[i][k / 3][k % 3], want[k], 1e-6) << "ear " << i << " " << k;
  }

  void ExpectEyeAt(float x, float y, float z) {
    EXPECT_NEAR(dc.camera_pos[0], x, 1e-3f);
    EXPECT_NEAR(dc.camera_pos[1], y, 1e-3f);
    EXPECT_NEAR(dc.camera_pos[2], z, 1e-3f);
    // The ears must sit exactly where the eye is, hence the comparison without tolerance. The
    // context's camera direction stays zero in every mode checked through here, since the turning
    // is done in the matrices.
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(w.scene->ear_pos[i], dc.camera_pos[i]) << "ear position " << i;
      EXPECT_EQ(dc.camera_dir[i], 0.0f);
    }
  }

  objtest::World w;
  KOVDrawContext dc;
};

// The eye is offset from the target along the sum of the aircraft's heading and the view heading,
// 0.5 + 0.3 = 0.8, and the ears are turned by a further pi so that they face back to the target.
TEST_F(Camera, SpotOrbitsTheTargetBehindItsHeadingAndLooksAtIt) {
  KOVObject *p = AddPlayer(100, 200, 50, 0.5f);
  w.scene->spot_view_dir[0] = 0.3f;
  w.scene->spot_view_dir[1] = 345.6f * kDeg;  // looking up from below
  w.scene->spot_view_dist = 20;
  Place(KOVCameraRefSpot);
  const float ps = 345.6f * kDeg, bearing = 0.8f;
  const float horiz = 20 * std::cos(ps);
  ExpectEyeAt(100 + horiz * std::sin(bearing), 200 + horiz * std::cos(bearing),
              50 - 20 * std::sin(ps));
  // The sine of 345.6 degrees is about -0.2487, so the eye is 20 x 0.2487 = 4.97 m above the
  // target's 50 m. The plain number holds the sign even if the formula above were changed along
  // with the code.
  EXPECT_NEAR(dc.camera_pos[2], 54.97f, 0.01f);
  ExpectLooksAt(dc.camera_pos, p->obj_pos);
  EXPECT_EQ(dc.camera_mode, KOVCameraRefSpot);
  EXPECT_EQ(dc.in_cockpit, 0);
  EXPECT_EQ(dc.ear_inside, 0);
  ASSERT_EQ(w.scene->ear_matrix_count, 2);
  ExpectEar(0, MatrixGetHeading33, -(0.5 + 0.3 + kPi));
  ExpectEar(1, MatrixGetPitch33, ps);
}

TEST_F(Camera, SpotFollowsTheNamedTargetAndKeepsTheEyeAMetreUp) {
  // The player is far up at 500 m, so a camera that followed it instead of the named target would
  // fail every check below.
  AddPlayer(0, 0, 500, 0);
  const int n = w.New(KOVObjTypeAircraft);
  KOVObject *t = w.Obj(n);
  t->obj_pos[0] = -40;
  t->obj_pos[1] = 10;
  w.scene->camera_target = n;
  w.scene->spot_view_dir[1] = 0.3f;  // looking down from above ground level 0
  w.scene->spot_view_dist = 20;
  Place(KOVCameraRefSpot);
  EXPECT_NEAR(dc.camera_pos[0], -40.0f, 1e-3f);
  EXPECT_NEAR(dc.camera_pos[1], 10 + 20 * std::cos(0.3f), 1e-3f);
  // The orbit alone would put the eye at 0 - 20 x sin(0.3) = -5.91 m. Only the height is
  // corrected; the horizontal position keeps its orbit value.
  EXPECT_EQ(dc.camera_pos[2], 1.0f) << "an eye below 1 m is raised to 1 m";
}

TEST_F(Camera, TowerStandsAtItsPositionRaisedToAMetreAndTurnsTheEarsToTheTarget) {
  KOVObject *p = AddPlayer(300, 400, 120, 0);
  w.scene->tower_view_pos[0] = 0;
  w.scene->tower_view_pos[1] = 0;
  w.scene->tower_view_pos[2] = -5;
  Place(KOVCameraRefTower);
  ExpectEyeAt(0, 0, 1);
  ExpectLooksAt(dc.camera_pos, p->obj_pos);
  ASSERT_EQ(w.scene->ear_matrix_count, 2);
  // The ear heading is the negated compass bearing: the target bears atan2(300, 400) = 0.6435 from
  // the tower, and 0.9273 - 1.5708 gives -0.6435.
  ExpectEar(0, MatrixGetHeading33, std::atan2(400.0, 300.0) - kHalfPi);
  // The height difference is measured from the raised eye, 120 - 1 = 119 m, over a horizontal
  // distance of 500 m.
  ExpectEar(1, MatrixGetPitch33, std::atan2(119.0, 500.0));
}

TEST_F(Camera, CockpitAndUnknownModesLookOutOfThePlayersCockpit) {
  // A mode the camera does not know, here 7, is treated as the cockpit but is still reported
  // unchanged in camera_mode.
  for (int ref : {int(KOVCameraRefCockpit), 7}) {
    SCOPED_TRACE(ref);
    glLoadIdentity();
    KOVObject *p = AddPlayer(10, 20, 30, float(kHalfPi));  // facing east
    p->obj_dir[1] = 0.1f;
    p->obj_dir[2] = 0.2f;
    w.scene->cockpit_view_dir[0] = 0.4f;
    w.scene->cockpit_view_dir[1] = 0.05f;
    Place(ref);
    ExpectEyeAt(10, 20, 30);
    EXPECT_EQ(dc.camera_mode, ref);
    EXPECT_EQ(dc.in_cockpit, 1);
    EXPECT_EQ(dc.ear_inside, 1);
    ASSERT_EQ(w.scene->ear_matrix_count, 5);
    // The aircraft's own heading, pitch and bank come first, then the pilot's view heading and
    // pitch. Headings and pitches are negated, while the bank keeps its sign.
    ExpectEar(0, MatrixGetHeading33, -kHalfPi);
    ExpectEar(1, MatrixGetPitch33, -0.1);
    ExpectEar(2, MatrixGetBank33, 0.2);
    ExpectEar(3, MatrixGetHeading33, -0.4);
    ExpectEar(4, MatrixGetPitch33, -0.05);
  }
}

TEST_F(Camera, CockpitLooksAlongTheHeadingFromTheCockpitOffset) {
  KOVObject *p = AddPlayer(10, 20, 30, float(kHalfPi));  // facing east
  auto *ac = static_cast<KOVObjAircraft *>(p->obj_data);
  ASSERT_NE(ac, nullptr);
  // With level flight and a straight view, the offset is taken in GL terms
  // after the heading turn: 2 m up the view's y axis.
  ac->cockpit_offset[2] = 2;
  Place(KOVCameraRefCockpit);
  // This point is 100 m east of the aircraft and 2 m higher, level with the raised eye, so it must
  // land at (0, 0, -100).
  const float ahead[3] = {110, 20, 32};
  float e[3];
  EyeSpace(ahead, e);
  EXPECT_NEAR(e[0], 0.0f, 1e-3f);
  EXPECT_NEAR(e[1], 0.0f, 1e-3f);
  EXPECT_NEAR(e[2], -100.0f, 1e-3f);
}

TEST_F(Camera, HoistOrbitsTheRopeEndWhileTheRopeIsOut) {
  KOVObject *p = AddPlayer(0, 0, 80, 1.0f);
  auto *ac = static_cast<KOVObjAircraft *>(p->obj_data);
  ac->hoist = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
  ac->hoist->rope_end[0] = 5;
  ac->hoist->rope_end[1] = 6;
  ac->hoist->rope_end[2] = 30;
  w.scene->hoist_view_dir[0] = 0.2f;
  w.scene->hoist_view_dist = 10;
  struct Case {
    const char *name;
    float visible_rope;
    float anchor[3];
  } cases[] = {{"rope in: the aircraft", 0, {0, 0, 80}},
               {"rope out: the rope end", 50, {5, 6, 30}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    glLoadIdentity();
    // Only the visible rope length changes between the cases; the rope end is set in both, so it
    // must be ignored while the length is 0.
    ac->hoist->rope_cur_vis = c.visible_rope;
    Place(KOVCameraRefHoist);
    // Headings add up to 0.2 + 1.0 = 1.2, and with no view pitch the eye is level with its anchor:
    // about (14.32, 9.62, 30) for the rope end.
    ExpectEyeAt(c.anchor[0] + 10 * std::sin(1.2f), c.anchor[1] + 10 * std::cos(1.2f), c.anchor[2]);
    ExpectLooksAt(dc.camera_pos, c.anchor);
    ASSERT_EQ(w.scene->ear_matrix_count, 2);
    ExpectEar(0, MatrixGetHeading33, -(0.2 + 1.0 + kPi));
    ExpectEar(1, MatrixGetPitch33, 0.0);
  }
}

TEST_F(Camera, MapLooksStraightDownFromTheMapPosition) {
  // The map view does not look at the player, but without one the camera is not placed at all, as
  // the last test shows.
  AddPlayer(0, 0, 0, 0);
  w.scene->map_view_pos[0] = 50;
  w.scene->map_view_pos[1] = -70;
  w.scene->map_view_pos[2] = 900;
  Place(KOVCameraRefMap);
  ExpectEyeAt(50, -70, 900);
  const float below[3] = {50, -70, 0};
  ExpectLooksAt(dc.camera_pos, below);
  ASSERT_EQ(w.scene->ear_matrix_count, 2);
  ExpectEar(0, MatrixGetHeading33, 0.0);
  ExpectEar(1, MatrixGetPitch33, -kHalfPi);
}

TEST_F(Camera, WithoutAnythingToLookAtTheEyeStaysAtTheOrigin) {
  // The map and tower positions are made nonzero so that an eye at the origin proves they were not
  // used.
  w.scene->map_view_pos[2] = 900;
  w.scene->tower_view_pos[2] = 50;
  for (int ref : {int(KOVCameraRefCockpit), int(KOVCameraRefSpot), int(KOVCameraRefTower),
                  int(KOVCameraRefMap), int(KOVCameraRefHoist)}) {
    SCOPED_TRACE(ref);
    glLoadIdentity();
    // A leftover count shows that the camera clears it, so that no ear matrices from an earlier
    // frame stay in force.
    w.scene->ear_matrix_count = 3;
    Place(ref);
    ExpectEyeAt(0, 0, 0);
    EXPECT_EQ(w.scene->ear_matrix_count, 0);
    EXPECT_EQ(dc.in_cockpit, ref == KOVCameraRefCockpit ? 1 : 0);
  }
}

}  // namespace
