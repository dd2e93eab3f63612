// The bundled aircraft and vessel drawn off screen through the model
// interpreter, the way the object compiler issues them (vertices last to
// first, front faces counter-clockwise): each standard model fills a sensible
// part of a 3/4 view, and no visual model shows its inside from any side.
//
// Set KOV_DATA_RENDER_DIR to a directory to get PNG pictures of each standard
// model and of the whole aircraft with its rotors, gear and door in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data_util.h"
#include "models/mox.h"
#include "models/moxgl.h"
#include "render_util.h"
#include "util/fio.h"

namespace {

using datatest::Bounds;
using datatest::DataPath;
using datatest::Image;
using datatest::Lower;

constexpr int TEST_SIDE = 128;     // the images the checks look at
constexpr int PICTURE_SIDE = 384;  // the pictures written for a person to look at

// A model file read with the program's MOX reader.
struct ModelFile {
  MOXMHItem **mh = nullptr;
  int total_mh = 0;
  MOXModel **models = nullptr;
  int total_models = 0;
  ~ModelFile() {
    MOXMHListDeleteAll(&mh, &total_mh);
    MOXModelListDeleteAll(&models, &total_models);
  }
};

std::unique_ptr<ModelFile> ReadModelFile(const std::string &rel) {
  auto f = std::make_unique<ModelFile>();
  FILE *fp = FOpen(DataPath(rel).c_str(), "rb");
  if (!fp) return nullptr;
  const int rc = MOXLoadModel(nullptr, fp, &f->mh, &f->total_mh, &f->models, &f->total_models,
                              nullptr, nullptr);
  FClose(fp);
  return rc == 0 ? std::move(f) : nullptr;
}

bool IsVertexPrimitive(int type) {
  return type >= MOXMPTypePoint && type <= MOXMPTypePolygon;
}
bool IsFacePrimitive(int type) {
  return type == MOXMPTypeTriangle || type == MOXMPTypeQuad || type == MOXMPTypePolygon;
}

// The vertices of one primitive in stored order.
std::vector<MOXMPVertex> Vertices(MOXMPItem *p) {
  std::vector<MOXMPVertex> out;
  int count = 0;
  MOXMPGetAttributes(p, 0, nullptr, nullptr, nullptr, &count);
  for (int i = 0; i < count; i++) {
    MOXMPVertex *v = nullptr;
    MOXMPGetAttributes(p, i, nullptr, nullptr, &v, nullptr);
    if (v) out.push_back(*v);
  }
  return out;
}

Bounds ModelBounds(const MOXModel *m) {
  Bounds b;
  for (int i = 0; i < m->total_primitives; i++) {
    MOXMPItem *p = m->primitive[i];
    if (!p || !IsVertexPrimitive(p->type)) continue;
    for (const MOXMPVertex &v : Vertices(p)) b.Add(v.x, v.y, v.z);
  }
  return b;
}

// The interpreter options of the object compiler: vertices from the last to
// the first, normals as given.
MOXGLResource *NewObjectResource(ModelFile &f) {
  MOXGLInterprite opt = {};
  opt.flags = MOXGLInterpriteFlagFlipWinding;
  opt.flip_winding = 1;
  return MOXGLResourceNewFromModelData(&opt, f.mh, f.total_mh, f.models, f.total_models);
}

// One visual model placed in the model frame (identity for the standard
// models; rotors, gear and doors at their keyword line's position and
// direction, heading, pitch, bank in degrees).
struct Placed {
  MOXModel *model = nullptr;
  double pos[3] = {0, 0, 0};
  double dir[3] = {0, 0, 0};
};

void ApplyPlacement(const Placed &p) {
  glTranslated(p.pos[0], p.pos[2], -p.pos[1]);
  glRotated(-p.dir[0], 0, 1, 0);
  glRotated(-p.dir[1], 1, 0, 0);
  glRotated(-p.dir[2], 0, 0, 1);
}

// Adds the corners of a placed model's box, moved and turned into place, to b.
void AddPlacedBounds(const Placed &p, Bounds *b) {
  const Bounds pb = ModelBounds(p.model);
  if (pb.Empty()) return;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  ApplyPlacement(p);
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  glPopMatrix();
  for (int k = 0; k < 8; k++) {
    const double x = (k & 1) ? pb.hi[0] : pb.lo[0];
    const double y = (k & 2) ? pb.hi[1] : pb.lo[1];
    const double z = (k & 4) ? pb.hi[2] : pb.lo[2];
    const double gx = x, gy = z, gz = -y;  // GL form of the model point
    const double tx = m[0] * gx + m[4] * gy + m[8] * gz + m[12];
    const double ty = m[1] * gx + m[5] * gy + m[9] * gz + m[13];
    const double tz = m[2] * gx + m[6] * gy + m[10] * gz + m[14];
    b->Add(tx, -tz, ty);
  }
}

Image Draw(MOXGLResource *res, const std::vector<Placed> &parts, const Bounds &b,
           const double dir[3], int side, bool cull_back, double zoom = 1.0) {
  datatest::BeginPass(side, cull_back);
  datatest::FrameBounds(b, dir, side, zoom);
  for (const Placed &p : parts) {
    glPushMatrix();
    ApplyPlacement(p);
    MOXGLProcessModel(res, p.model);
    glPopMatrix();
  }
  return datatest::ReadImage(side);
}

// The keyword of an object keyword line (lower case) and the numbers after it.
std::vector<double> Numbers(const std::string &line, std::string *keyword) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  *keyword = Lower(word);
  std::vector<double> out;
  for (std::string w; in >> w;) out.push_back(strtod(w.c_str(), nullptr));
  return out;
}

// Every standard model of the file with the placement its keyword lines give
// it: a rotor, landing gear or door model goes where the newest line of its
// kind before it puts it.
std::vector<Placed> PlaceModels(ModelFile &f) {
  std::vector<Placed> out;
  Placed rotor, gear, door;
  for (int i = 0; i < f.total_models; i++) {
    MOXModel *m = f.models[i];
    if (!m) continue;
    if (m->type == MOXModelTypeOtherData) {
      for (int l = 0; l < m->total_other_data_lines; l++) {
        const std::string line = m->other_data_line[l] ? m->other_data_line[l] : "";
        std::string key;
        const std::vector<double> n = Numbers(line, &key);
        if (key == "rotor_new" && n.size() >= 7) {
          rotor = Placed{nullptr, {n[1], n[2], n[3]}, {n[4], n[5], n[6]}};
        } else if (key == "landing_gear_new" && n.size() >= 6) {
          gear = Placed{nullptr, {n[0], n[1], n[2]}, {n[3], n[4], n[5]}};
        } else if (key == "rescue_door_new" && n.size() >= 3) {
          door = Placed{nullptr, {n[0], n[1], n[2]}, {0, 0, 0}};
        }
      }
      continue;
    }
    const std::string name = Lower(m->name ? m->name : "");
    Placed p;
    if (name == "rotor" || name == "propellar")
      p = rotor;
    else if (name == "landing_gear")
      p = gear;
    else if (name == "door")
      p = door;
    p.model = m;
    out.push_back(p);
  }
  return out;
}

MOXModel *FindModel(const std::vector<Placed> &parts, const std::string &name) {
  for (const Placed &p : parts)
    if (Lower(p.model->name ? p.model->name : "") == name) return p.model;
  return nullptr;
}

// The share of the pixels covered without culling whose nearest surface stays
// the same with back faces culled. A face wound the wrong way is culled where
// it faces the viewer, so the surface behind it (or nothing) shows instead.
double OutsideShare(const Image &all, const Image &culled) {
  size_t covered = 0, same = 0;
  for (size_t i = 0; i < all.depth.size(); i++) {
    if (all.depth[i] >= 1.0f) continue;
    covered++;
    same += std::fabs(culled.depth[i] - all.depth[i]) <= 1e-4f;
  }
  return covered ? double(same) / double(covered) : 1.0;
}

// Looking at the model from every corner of its box, slightly flattened.
const double kCorners[8][3] = {{1, 1, 0.7},  {-1, 1, 0.7},  {1, -1, 0.7},  {-1, -1, 0.7},
                               {1, 1, -0.7}, {-1, 1, -0.7}, {1, -1, -0.7}, {-1, -1, -0.7}};
// The 3/4 view from the front right and above.
const double kThreeQuarter[3] = {0.6, 0.75, 0.45};

class ModelRender : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datatest::MakePbufferCurrent()) << "no GLX pbuffer on the test's X server";
    while (glGetError() != GL_NO_ERROR) {
    }
    file_ = ReadModelFile(GetParam());
    ASSERT_NE(file_, nullptr) << GetParam();
    res_ = NewObjectResource(*file_);
    ASSERT_NE(res_, nullptr);
    parts_ = PlaceModels(*file_);
  }
  void TearDown() override {
    MOXGLResourceDelete(res_);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  std::string Stem() const {
    std::string s = GetParam();
    s = s.substr(s.rfind('/') + 1);
    return s.substr(0, s.find('.'));
  }

  std::unique_ptr<ModelFile> file_;
  MOXGLResource *res_ = nullptr;
  std::vector<Placed> parts_;
};

TEST_P(ModelRender, StandardModelFillsAThreeQuarterViewOfItsBounds) {
  MOXModel *std_model = FindModel(parts_, "standard");
  ASSERT_NE(std_model, nullptr);
  const Bounds b = ModelBounds(std_model);
  ASSERT_FALSE(b.Empty());
  const std::vector<Placed> only = {Placed{std_model, {0, 0, 0}, {0, 0, 0}}};
  const Image all = Draw(res_, only, b, kThreeQuarter, TEST_SIDE, false);
  const Image culled = Draw(res_, only, b, kThreeQuarter, TEST_SIDE, true);
  EXPECT_GT(all.Coverage(), 0.05);
  EXPECT_LT(all.Coverage(), 0.90);
  EXPECT_NEAR(culled.Coverage(), all.Coverage(), 0.02 * all.Coverage());
  EXPECT_GE(OutsideShare(all, culled), 0.99);

  // Something lit, not a black silhouette: the covered pixels average well
  // above the background.
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < culled.depth.size(); i++) {
    if (culled.depth[i] >= 1.0f) continue;
    sum += culled.rgb[i * 3] + culled.rgb[i * 3 + 1] + culled.rgb[i * 3 + 2];
    n++;
  }
  ASSERT_GT(n, 0u);
  EXPECT_GT(sum / double(n) / 3.0, 40.0);

  if (const char *dir = getenv("KOV_DATA_RENDER_DIR")) {
    const std::string base = std::string(dir) + "/" + Stem();
    EXPECT_TRUE(datatest::WritePng(base + "_standard.png",
                                   Draw(res_, only, b, kThreeQuarter, PICTURE_SIDE, true, 1.4)));
    // The whole aircraft: every model but the far, shadow and cockpit ones.
    std::vector<Placed> whole;
    Bounds wb;
    for (const Placed &p : parts_) {
      const std::string name = Lower(p.model->name ? p.model->name : "");
      if (name == "standard_far" || name == "shadow" || name == "cockpit") continue;
      whole.push_back(p);
      AddPlacedBounds(p, &wb);
    }
    const struct {
      const char *suffix;
      double dir[3];
    } views[] = {{"_whole.png", {0.6, 0.75, 0.45}},
                 {"_left.png", {-1.0, 0.0, 0.08}},
                 {"_rear.png", {-0.5, -0.8, 0.6}}};
    for (const auto &v : views)
      EXPECT_TRUE(datatest::WritePng(base + v.suffix,
                                     Draw(res_, whole, wb, v.dir, PICTURE_SIDE, true, 1.4)));
  }
}

// Every visual model but the flat shadow is closed: from every corner of its
// box the nearest surface faces the viewer.
TEST_P(ModelRender, EveryVisualModelShowsItsOutsideFromEverySide) {
  for (const Placed &p : parts_) {
    const std::string name = Lower(p.model->name ? p.model->name : "");
    if (name == "shadow") continue;
    SCOPED_TRACE(name);
    const Bounds b = ModelBounds(p.model);
    ASSERT_FALSE(b.Empty());
    const std::vector<Placed> only = {Placed{p.model, {0, 0, 0}, {0, 0, 0}}};
    for (const auto &dir : kCorners) {
      SCOPED_TRACE(testing::Message() << "from " << dir[0] << " " << dir[1] << " " << dir[2]);
      const Image all = Draw(res_, only, b, dir, TEST_SIDE, false);
      const Image culled = Draw(res_, only, b, dir, TEST_SIDE, true);
      EXPECT_GT(all.Coverage(), 0.0);
      EXPECT_GE(OutsideShare(all, culled), 0.99);
    }
  }
}

// Shadows lie flat and face up: seen from above they show with back faces
// culled, seen from below they are culled away.
TEST_P(ModelRender, ShadowsFaceUp) {
  for (const Placed &p : parts_) {
    if (Lower(p.model->name ? p.model->name : "") != "shadow") continue;
    const Bounds b = ModelBounds(p.model);
    ASSERT_FALSE(b.Empty());
    EXPECT_LT(b.hi[2] - b.lo[2], 0.01);
    const std::vector<Placed> only = {Placed{p.model, {0, 0, 0}, {0, 0, 0}}};
    const double above[3] = {0.2, 0.3, 1.0}, below[3] = {0.2, 0.3, -1.0};
    const Image top = Draw(res_, only, b, above, TEST_SIDE, true);
    EXPECT_GT(top.Coverage(), 0.05);
    EXPECT_DOUBLE_EQ(Draw(res_, only, b, above, TEST_SIDE, false).Coverage(), top.Coverage());
    EXPECT_EQ(Draw(res_, only, b, below, TEST_SIDE, true).Coverage(), 0.0);
  }
}

// The normal written before each face points out of the side the face shows
// once drawn, so lighting falls on the outside.
TEST_P(ModelRender, FaceNormalsPointOutOfTheFrontFaces) {
  for (const Placed &p : parts_) {
    const std::string name = Lower(p.model->name ? p.model->name : "");
    int faces = 0, inward = 0;
    for (int i = 0; i < p.model->total_primitives; i++) {
      MOXMPItem *prim = p.model->primitive[i];
      if (!prim || !IsFacePrimitive(prim->type)) continue;
      const std::vector<MOXMPVertex> v = Vertices(prim);
      // Newell's normal of the drawn order (last to first), right-handed
      // in model space.
      double g[3] = {0, 0, 0};
      for (size_t k = 0; k < v.size(); k++) {
        const MOXMPVertex &a = v[v.size() - 1 - k];
        const MOXMPVertex &c = v[(2 * v.size() - 2 - k) % v.size()];
        g[0] += (a.y - c.y) * (a.z + c.z);
        g[1] += (a.z - c.z) * (a.x + c.x);
        g[2] += (a.x - c.x) * (a.y + c.y);
      }
      MOXMPVertex given = {0, 0, 0, 0};
      for (size_t k = 0; k < v.size(); k++) {
        MOXMPVertex *n = nullptr;
        MOXMPGetAttributes(prim, int(k), &n, nullptr, nullptr, nullptr);
        if (n && (n->x != 0 || n->y != 0 || n->z != 0)) given = *n;
      }
      const double glen = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
      if (glen < 1e-9) continue;  // degenerate sliver
      faces++;
      const double dot = (g[0] * given.x + g[1] * given.y + g[2] * given.z) / glen;
      inward += dot <= 0.5;
    }
    EXPECT_GT(faces, 0) << name;
    EXPECT_EQ(inward, 0) << name << ": " << inward << " of " << faces << " faces";
  }
}

std::string CaseName(const testing::TestParamInfo<const char *> &info) {
  std::string s = info.param;
  s = s.substr(s.rfind('/') + 1);
  return s.substr(0, s.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Bundled, ModelRender,
                         testing::Values("aircrafts/hh60.3d", "aircrafts/hh65.3d",
                                         "aircrafts/ka27.3d", "aircrafts/v22.3d",
                                         "aircrafts/as350.3d", "aircrafts/b47.3d",
                                         "aircrafts/s64.3d", "aircrafts/uh1d.3d",
                                         "vessels/uscg378.3d"),
                         CaseName);

}  // namespace
