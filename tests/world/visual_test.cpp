// Shared visual models on a real GL context, the tile plane read back through
// GL feedback, cloud layers and cloud billboard sets.
#include "world/visual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/glx_context.h"
#include "world/aircraft.h"
#include "tests/support/world_fixture.h"

namespace {

using objtest::World;

// These tests make display lists and switch render modes, which GL allows only with a current
// context, so they all run on the GLX fixture.
class VisualModels : public kovtest::GlxTest {};

// Makes or shares the model and compiles it when just made, as every maker does.
KOVVisualModel *LoadModel(KOVScene *scene, const char *file, const char *name) {
  // A count of 1 tells a model just made from one that was found and shared. A shared model is
  // returned untouched, because asking it for a new list would delete the one its other holders
  // draw.
  KOVVisualModel *vm = KOVVisualModelNew(scene, file, name);
  if (vm != nullptr && KOVVisualModelGetRefCount(vm) == 1 && KOVVisualModelNewList(vm) != 0) {
    // The maker moves the state itself: Compiling while the list is open, Ready once glEndList has
    // closed it.
    vm->load_state = KOVVisualModelLoadStateCompiling;
    glNewList(GLuint(vm->gl_list), GL_COMPILE);
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glVertex3f(0, 1, 0);
    glEnd();
    glEndList();
    vm->load_state = KOVVisualModelLoadStateReady;
  }
  return vm;
}

// Two aircraft load three names from one file, which must give three models with two references
// each, not six models.
TEST_F(VisualModels, ObjectsLoadingTheSameModelShareOneListUntilTheLastGoes) {
  World w;
  const int a = w.New(KOVObjTypeAircraft), b = w.New(KOVObjTypeAircraft);
  for (int n : {a, b}) {
    w.Obj(n)->obj_models[KOVObjModelStandard] =
        LoadModel(w.scene, "/data/aircrafts/heli.obj", "standard");
    w.Obj(n)->obj_models[KOVObjModelShadow] =
        LoadModel(w.scene, "/data/aircrafts/heli.obj", "shadow");
    // The cockpit model hangs on the aircraft data and not on obj_models, so deleting an object
    // has to release models from both places. The check below that every slot is null covers this
    // one too.
    w.Data<KOVObjAircraft>(n)->cockpit_model =
        LoadModel(w.scene, "/data/aircrafts/heli.obj", "cockpit");
  }
  KOVVisualModel *standard = w.Obj(a)->obj_models[KOVObjModelStandard];
  ASSERT_EQ(w.Obj(b)->obj_models[KOVObjModelStandard], standard);
  EXPECT_EQ(KOVVisualModelGetRefCount(standard), 2);
  EXPECT_EQ(w.scene->total_visual_models, 3);
  const GLuint list = GLuint(standard->gl_list);
  ASSERT_NE(list, 0u);
  EXPECT_TRUE(glIsList(list));
  // List names are copied now, because the models that hold them are gone by the time glIsList is
  // asked about them.
  std::vector<GLuint> lists;
  for (int i = 0; i < w.scene->total_visual_models; i++) {
    lists.push_back(GLuint(w.scene->visual_models[i]->gl_list));
  }

  // Another file or another model name is another model.
  KOVVisualModel *other_file = KOVVisualModelNew(w.scene, "/data/aircrafts/jet.obj", "standard");
  // Only the capital S differs, so this shows that the model name is matched with its case.
  KOVVisualModel *other_name = KOVVisualModelNew(w.scene, "/data/aircrafts/heli.obj", "Standard");
  EXPECT_NE(other_file, standard);
  EXPECT_NE(other_name, standard);
  KOVVisualModelUnref(w.scene, other_file);
  KOVVisualModelUnref(w.scene, other_name);

  // The first object drops one of two references, so the model and its list must live on for the
  // second.
  w.Delete(a);
  EXPECT_EQ(KOVVisualModelGetRefCount(standard), 1);
  EXPECT_TRUE(glIsList(list));
  KOVVisualModelCallList(standard);

  w.Delete(b);
  // The second deletion takes the last references. The array keeps its length and its slots become
  // null, so code that walks visual_models has to expect null entries.
  for (GLuint l : lists) EXPECT_FALSE(glIsList(l)) << l;
  for (int i = 0; i < w.scene->total_visual_models; i++) {
    EXPECT_EQ(w.scene->visual_models[i], nullptr) << i;
  }
  // A new model takes an emptied slot.
  const int slots = w.scene->total_visual_models;
  KOVVisualModel *again = LoadModel(w.scene, "/data/aircrafts/heli.obj", "standard");
  EXPECT_EQ(w.scene->total_visual_models, slots);
  // The search for a free slot starts at the front, so the new model lands in slot 0 and the total
  // does not grow.
  EXPECT_EQ(w.scene->visual_models[0], again);
  EXPECT_EQ(KOVVisualModelGetRefCount(again), 1);
  KOVVisualModelUnref(w.scene, again);
}

// A null file or a null name leaves nothing to match on, so the same arguments give a separate
// model each time, each with one reference of its own.
TEST_F(VisualModels, ModelsWithoutBothNamesAreNeverShared) {
  World w;
  struct Case {
    const char *file, *name;
  } cases[] = {{"f.obj", nullptr}, {nullptr, "standard"}, {nullptr, nullptr}};
  for (const Case &c : cases) {
    KOVVisualModel *x = KOVVisualModelNew(w.scene, c.file, c.name);
    KOVVisualModel *y = KOVVisualModelNew(w.scene, c.file, c.name);
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x, y);
    EXPECT_EQ(KOVVisualModelGetRefCount(x), 1);
    EXPECT_EQ(KOVVisualModelGetRefCount(y), 1);
    // Making a model allocates no list. It stays in the New state with list 0 until
    // KOVVisualModelNewList is called.
    EXPECT_EQ(x->load_state, KOVVisualModelLoadStateNew);
    EXPECT_EQ(x->gl_list, 0u);
    KOVVisualModelUnref(w.scene, x);
    KOVVisualModelUnref(w.scene, y);
  }
  EXPECT_EQ(KOVVisualModelNew(nullptr, "f", "m"), nullptr);
}

TEST_F(VisualModels, ANewListReplacesTheOldOne) {
  World w;
  KOVVisualModel *vm = LoadModel(w.scene, "f.obj", "standard");
  const GLuint first = GLuint(vm->gl_list);
  ASSERT_TRUE(glIsList(first));
  const GLuint second = GLuint(KOVVisualModelNewList(vm));
  EXPECT_NE(second, 0u);
  // glGenLists makes an empty list under each name it returns, so this check also fails if the new
  // list reuses the old name.
  EXPECT_FALSE(glIsList(first));
  EXPECT_EQ(GLuint(vm->gl_list), second);
  EXPECT_EQ(KOVVisualModelNewList(nullptr), 0u);
  KOVVisualModelUnref(w.scene, vm);
}

TEST_F(VisualModels, ReferenceCountWarnings) {
  World w;
  // Dropping a reference from a model whose count is already 0 warns and
  // deletes it.
  KOVVisualModel *vm = LoadModel(w.scene, "f.obj", "rotor0");
  const GLuint list = GLuint(vm->gl_list);
  // The count is forced to 0 by hand, since LoadModel hands the model out with one reference. The
  // model is deleted by the next unref, so vm must not be used after it.
  vm->ref_count = 0;
  testing::internal::CaptureStderr();
  KOVVisualModelUnref(w.scene, vm);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KOVVisualModelUnref(): Warning: Visual model \"rotor0\" has less than 1 reference "
            "count.\n");
  EXPECT_FALSE(glIsList(list));
  EXPECT_EQ(w.scene->visual_models[0], nullptr);

  // Deleting a model still referenced warns and frees it all the same.
  KOVVisualModel *held = LoadModel(w.scene, "f.obj", "shadow");
  // LoadModel leaves one reference and this adds the second, which gives the 2 in the expected
  // warning.
  KOVVisualModelRef(held);
  const GLuint held_list = GLuint(held->gl_list);
  testing::internal::CaptureStderr();
  KOVVisualModelDeleteAll(w.scene);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KOVVisualModelDelete(): Warning: Visual model `shadow' still has 2 reference "
            "counts.\n");
  EXPECT_FALSE(glIsList(held_list));
  EXPECT_EQ(w.scene->visual_models, nullptr);
  EXPECT_EQ(w.scene->total_visual_models, 0);

  // Each call accepts null: the count reads -1, a reference gives null back, and the rest do
  // nothing.
  EXPECT_EQ(KOVVisualModelGetRefCount(nullptr), -1);
  EXPECT_EQ(KOVVisualModelRef(nullptr), nullptr);
  KOVVisualModelUnref(w.scene, nullptr);
  KOVVisualModelCallList(nullptr);
  KOVVisualModelDelete(nullptr);
  KOVVisualModelDeleteAll(nullptr);
}

// ---------------------------------------------------------------------------
// Tile plane through GL feedback: a view straight down on GL -y with north
// (model +y, GL -z) up, one window pixel per metre.

struct FeedbackVertex {
  float x, y;  // model x and y
  float s, t;
};
using FeedbackPolygon = std::vector<FeedbackVertex>;

// The view spans 3000 m on 3000 pixels. The plane cases reach 1200 m at most, so none of their
// tiles is clipped, which would change the areas and texture checks.
constexpr int kHalfView = 1500;  // metres and pixels

// Runs draw in feedback mode and gives the polygons that survive culling.
std::vector<FeedbackPolygon> Feedback(void (*draw)(void *), void *data, bool cull,
                                      GLenum front = GL_CCW) {
  // A quad takes 2 + 4 * 11 = 46 values, so there is room for over 22000 of them. Tiles outside
  // the view write nothing.
  std::vector<GLfloat> buf(1 << 20);
  glViewport(0, 0, 2 * kHalfView, 2 * kHalfView);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  // Eye x = GL x, eye y = -GL z (north), eye z = GL y (looking down).
  const GLfloat down[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
  // GL reads the matrix by columns. The GL point (10, 0, -20) becomes eye (10, 20, 0) and window
  // (1510, 1520), which is read back as model x 10, y 20.
  glLoadMatrixf(down);
  // Culling comes before feedback, so a culled polygon leaves no trace in the buffer. Passing
  // GL_CW as front turns the test round: counter-clockwise polygons then count as back faces and
  // vanish.
  if (cull) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(front);
  } else {
    glDisable(GL_CULL_FACE);
  }
  // The buffer has to be set before feedback mode is entered; GL reports an error otherwise.
  glFeedbackBuffer(GLsizei(buf.size()), GL_3D_COLOR_TEXTURE, buf.data());
  glRenderMode(GL_FEEDBACK);
  draw(data);
  // Leaving feedback mode returns the number of values written, or a negative number if the buffer
  // was too small. In that case the loop below does not run and the result is empty.
  const GLint used = glRenderMode(GL_RENDER);
  glDisable(GL_CULL_FACE);
  EXPECT_GE(used, 0) << "feedback buffer overflow";

  // GL_3D_COLOR_TEXTURE: x, y, z, 4 colour and 4 texture values per vertex.
  std::vector<FeedbackPolygon> polys;
  for (GLint i = 0; i < used;) {
    const GLint token = GLint(buf[i++]);
    // Other tokens have other lengths, so the position of the next one would be unknown and
    // reading stops here.
    if (token != GL_POLYGON_TOKEN) {
      ADD_FAILURE() << "unexpected feedback token " << token;
      break;
    }
    const int n = int(buf[i++]);
    FeedbackPolygon p;
    // Of the 11 values per vertex, 0 to 2 are the position, 3 to 6 the colour and 7 to 10 the
    // texture coordinates, so s is at 7 and t at 8.
    for (int k = 0; k < n; k++, i += 11) {
      p.push_back({buf[i] - kHalfView, buf[i + 1] - kHalfView, buf[i + 7], buf[i + 8]});
    }
    polys.push_back(p);
  }
  return polys;
}

// Signed area in model x, y: positive for counter-clockwise seen from above.
double SignedArea(const FeedbackPolygon &p) {
  // Shoelace formula: for the square (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1 and 0, and
  // half their sum is 1. The opposite order gives -1.
  double a = 0;
  for (size_t i = 0; i < p.size(); i++) {
    const FeedbackVertex &u = p[i], &v = p[(i + 1) % p.size()];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return a / 2;
}

struct PlaneArgs {
  float min, max, tw, th;
};

void DrawPlane(void *data) {
  const auto *a = static_cast<PlaneArgs *>(data);
  KOVObjGenerateTilePlane(a->min, a->max, a->tw, a->th);
}

struct PlaneCase {
  const char *name;
  PlaneArgs args;
  float x_min, x_max, y_min, y_max;  // area covered
  // Tiles start at 0 and are counted outwards until each bound is reached. For 1000 and tiles of
  // 300 that is 4 each way, so 8 * 8 = 64; for -100 to 650 and tiles of 200 it is 1 + 4 = 5, so
  // 25.
  int tiles;
};

const PlaneCase kPlaneCases[] = {
    {"tiles of 300 from -1000 to 1000 cover -1200..1200",
     {-1000, 1000, 300, 300},
     -1200,
     1200,
     -1200,
     1200,
     64},
    {"a bound on a tile edge adds no tile past it",
     {-900, 900, 300, 300},
     -900,
     900,
     -900,
     900,
     36},
    {"tile width runs along x and height along y",
     {-1000, 1000, 500, 250},
     -1000,
     1000,
     -1000,
     1000,
     32},
    {"only positive: one quadrant", {0, 700, 300, 300}, 0, 900, 0, 900, 9},
    {"only negative: one quadrant", {-700, 0, 300, 300}, -900, 0, -900, 0, 9},
    {"uneven bounds", {-100, 650, 200, 200}, -200, 800, -200, 800, 25},
};

TEST_F(VisualModels, TilePlaneCoversItsSquareCounterClockwiseFromAbove) {
  for (const PlaneCase &c : kPlaneCases) {
    SCOPED_TRACE(c.name);
    PlaneArgs args = c.args;
    // The plane is drawn three times: without culling for the full count, then with each winding
    // taken as the front.
    const auto all = Feedback(DrawPlane, &args, false);
    const auto front = Feedback(DrawPlane, &args, true);
    const auto back = Feedback(DrawPlane, &args, true, GL_CW);
    // With back faces culled every polygon stays; counted clockwise, none.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(front.size(), all.size());
    EXPECT_TRUE(back.empty());

    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    double area = 0;
    for (const FeedbackPolygon &p : front) {
      const double a = SignedArea(p);
      EXPECT_GT(a, 0);
      area += a;
      // Each polygon lies in one tile; the whole texture spans the
      // tile: s grows with x, t falls with y.
      float px0 = 1e9f, px1 = -1e9f, py0 = 1e9f, py1 = -1e9f;
      for (const FeedbackVertex &v : p) {
        // The polygon's own bounds stand for its tile, which also holds for half a tile cut along
        // the diagonal.
        px0 = std::min(px0, v.x), px1 = std::max(px1, v.x);
        py0 = std::min(py0, v.y), py1 = std::max(py1, v.y);
      }
      for (const FeedbackVertex &v : p) {
        EXPECT_NEAR(v.s, (v.x - px0) / c.args.tw, 1e-3) << v.x << "," << v.y;
        // At the tile's lower edge t is 1, and at its upper edge, one tile height on, it is 0.
        EXPECT_NEAR(v.t, 1 - (v.y - py0) / c.args.th, 1e-3) << v.x << "," << v.y;
      }
      x0 = std::min(x0, px0), x1 = std::max(x1, px1);
      y0 = std::min(y0, py0), y1 = std::max(y1, py1);
    }
    EXPECT_NEAR(x0, c.x_min, 0.01);
    EXPECT_NEAR(x1, c.x_max, 0.01);
    EXPECT_NEAR(y0, c.y_min, 0.01);
    EXPECT_NEAR(y1, c.y_max, 0.01);
    // No gaps or overlaps: the tiles' area is the covered rectangle's.
    EXPECT_NEAR(area, double(x1 - x0) * (y1 - y0), 1.0);
    // An overlap would make the sum larger and a gap smaller. In the first case 64 tiles of 300 *
    // 300 make 5760000, the same as 2400 * 2400.
    EXPECT_NEAR(area, c.tiles * double(c.args.tw) * c.args.th, 1.0);
    EXPECT_EQ(KOVObjTilePlaneTileCount(c.args.min, c.args.max, c.args.tw, c.args.th), c.tiles);
  }
}

TEST_F(VisualModels, TilePlaneWithTilesOfNoSizeIsEmpty) {
  // NaN has a case of its own because it compares false with everything, so a plain test for sizes
  // of 0 or less would let it through. The last case has good tiles but a range of no extent.
  for (PlaneArgs args : {PlaneArgs{-100, 100, 0, 10}, PlaneArgs{-100, 100, 10, -1},
                         PlaneArgs{-100, 100, NAN, 10}, PlaneArgs{0, 0, 10, 10}}) {
    EXPECT_TRUE(Feedback(DrawPlane, &args, false).empty());
    EXPECT_EQ(KOVObjTilePlaneTileCount(args.min, args.max, args.tw, args.th), 0);
  }
}

TEST_F(VisualModels, TilePlaneOfAbsurdRangeIsBounded) {
  PlaneArgs args{-1e12f, 1e12f, 100, 100};
  const auto polys = Feedback(DrawPlane, &args, false);
  // Far tiles are clipped away; the view still sees the centre covered.
  ASSERT_FALSE(polys.empty());
  // Each direction stops at 512 tiles, so 1024 * 1024 in all, where the range asks for 10^10 each
  // way. At 100 m a tile that still reaches 51200 m, far past the view.
  EXPECT_EQ(KOVObjTilePlaneTileCount(args.min, args.max, args.tw, args.th), 4 * 512 * 512);
}

// ---------------------------------------------------------------------------
// Cloud layers and billboard sets.

void DrawList(void *data) {
  KOVVisualModelCallList(static_cast<KOVVisualModel *>(data));
}

TEST_F(VisualModels, CloudLayerCompilesItsTilePlaneOutToTheRange) {
  World w;
  KOVCloudLayer *l = KOVCloudLayerNew(w.scene, 400, 300, 500, 2000, "cloud_none");
  ASSERT_NE(l, nullptr);
  EXPECT_FLOAT_EQ(l->range, 500);
  EXPECT_FLOAT_EQ(l->z, 2000);
  ASSERT_NE(l->tile_model, nullptr);
  // With no file name the tile model can't be shared, so each layer owns its list and may delete
  // it freely.
  EXPECT_EQ(l->tile_model->file_name, nullptr);
  EXPECT_EQ(l->tile_model->load_state, KOVVisualModelLoadStateReady);
  const GLuint list = GLuint(l->tile_model->gl_list);
  ASSERT_TRUE(glIsList(list));

  // The view keeps only heights within 100 m of 0, so polygons appear only if the layer's altitude
  // of 2000 is left out of the list.
  const auto polys = Feedback(DrawList, l->tile_model, true);
  float x1 = -1e9f, y1 = -1e9f;
  for (const auto &p : polys) {
    for (const auto &v : p) x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  }
  EXPECT_NEAR(x1, 800, 0.01);  // 400-wide tiles from 0 past 500
  EXPECT_NEAR(y1, 600, 0.01);  // 300-high tiles from 0 past 500

  // A range below the larger tile size grows to it.
  KOVCloudLayer *small = KOVCloudLayerNew(w.scene, 800, 1000, 500, 0, nullptr);
  EXPECT_FLOAT_EQ(small->range, 1000);

  // Deleting a layer needs the scene, because the layer's tile model is released from the scene's
  // models along with its list.
  KOVCloudLayerDelete(w.scene, l);
  KOVCloudLayerDelete(w.scene, small);
  EXPECT_FALSE(glIsList(list));
  KOVCloudLayerDelete(w.scene, nullptr);
}

TEST_F(VisualModels, CloudBillboardSetLooksItsTextureUp) {
  World w;
  // The comma drops the first result and keeps the second. With another texture ahead of it, the
  // wanted one is not simply the first in the list.
  const int tex = (w.AddTexture("cloud_a"), w.AddTexture("cloud_cumulus"));
  const float offset[3] = {1, 2, 3};
  KOVCloudBB *bb = KOVCloudBBNew(w.scene, 3500, 4200, offset, 900, 600, "Cloud_Cumulus", 100, 200);
  ASSERT_NE(bb, nullptr);
  // The lookup ignores case, while tex_name keeps the spelling that was asked for.
  EXPECT_EQ(bb->tex_num, tex);
  EXPECT_STREQ(bb->tex_name, "Cloud_Cumulus");
  EXPECT_EQ(bb->tile_width, 3500);
  EXPECT_EQ(bb->tile_height, 4200);
  EXPECT_FLOAT_EQ(bb->y, 2);
  EXPECT_FLOAT_EQ(bb->width, 900);
  EXPECT_FLOAT_EQ(bb->height, 600);
  EXPECT_EQ(bb->lightning_min_int, 100);
  EXPECT_EQ(bb->lightning_max_int, 200);
  EXPECT_EQ(bb->lightning_next_on, 0);
  KOVCloudBBDelete(bb);

  KOVCloudBB *plain = KOVCloudBBNew(w.scene, 1, 2, nullptr, 3, 4, nullptr, 0, 0);
  // Without a texture name the number is -1, and without an offset the set sits at 0.
  EXPECT_EQ(plain->tex_num, -1);
  EXPECT_EQ(plain->tex_name, nullptr);
  EXPECT_FLOAT_EQ(plain->x, 0);
  KOVCloudBBDelete(plain);
  KOVCloudBBDelete(nullptr);
}

}  // namespace
