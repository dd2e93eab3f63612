// The flight world, temporary directories and GL call recorders of the
// object file tests.
#include "tests/support/objfiles_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cockpit/cp.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "tests/support/shared_display.h"
#include "world/compile.h"
#include "world/human.h"
#include "world/objfile.h"
#include "world/visual.h"

namespace objfiles {

// World builds a core and scene from zeroed memory, loads object files through the program's own
// loader from temporary directories, and takes everything apart in its destructor. The display is
// borrowed from the shared helper and not released here. GLRecorder swaps entries of
// kov_compile_calls and state_gl_calls for plain functions that append lines to rec. Those
// functions carry no object, so the lines, the saved table and the fake heightfield settings are
// file-wide, which leaves room for one recorder at a time.
GWDisplay *Display() {
  return kovtest::SharedDisplay("test_objfiles");
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/kov-objfiles-XXXXXX";
  // mkdtemp overwrites the X's in place, so the template has to be a writable array, not a
  // literal.
  const char *d = mkdtemp(tmpl);
  path_ = d != nullptr ? d : "/tmp";
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports failure without throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// The name must be relative, since an absolute one would replace path_ instead of being joined to
// it. The temporary stream closes at the end of its statement, so the text is flushed before the
// path is returned.
std::string TempDir::Write(const std::string &name, const std::string &text) const {
  const std::filesystem::path p = std::filesystem::path(path_) / name;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

World::World() {
  // Zeroed memory makes every list empty and every pointer null, which lets the destructor free
  // lists that no test filled.
  core = static_cast<KOVCore *>(calloc(1, sizeof(KOVCore)));
  scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
  core->display = Display();
  core->scene = scene;
  core->human_presets = KOVHumanPresetsInit(core);
  // Left at zero, these would name object 0, the first in the list.
  scene->player_obj_num = -1;
  scene->camera_target = -1;
  scene->realm = SFMInit();
  snprintf(local_data_dir, sizeof(local_data_dir), "%s", local.path().c_str());
  snprintf(global_data_dir, sizeof(global_data_dir), "%s", global.path().c_str());
}

// Objects go first, while the scene and realm still exist, and core goes last because earlier
// steps read it. Counting down keeps i inside the list even when a deletion shortens it.
World::~World() {
  for (int i = core->total_objects - 1; i >= 0; i--) {
    KOVObjDelete(core, &core->objects, &core->total_objects, i);
  }
  free(core->objects);
  KOVVisualModelDeleteAll(scene);
  for (int i = 0; i < scene->total_textures; i++) MOXTextureDestroy(scene->textures[i]);
  free(scene->textures);
  CPDelete(scene->control_panel);
  SFMShutdown(scene->realm);
  free(scene->ground_objects);
  free(scene->rescue_humans);
  KOVHumanPresetsShutdown(core->human_presets);
  free(scene);
  free(core);
}

// The image is 2 x 2 pixels of 32 bits, hence 16 bytes. The array grows by one slot per call and
// may move, so do not hold on to scene->textures across calls. The first texture gets number 0.
int World::AddTexture(const char *name) {
  const unsigned char texels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                    0,   0, 255, 255, 255, 255, 255, 255};
  MOXTexture *t =
      MOXTextureLoadFromData2D(texels, name, 2, 2, 32, MOXTextureFormatRGBA, nullptr, nullptr);
  scene->textures = static_cast<MOXTexture **>(
      realloc(scene->textures, (scene->total_textures + 1) * sizeof(MOXTexture *)));
  scene->textures[scene->total_textures] = t;
  return scene->total_textures++;
}

// The object number in the file name keeps files of one World apart. Only the load itself is
// captured; with err null its messages are dropped.
int World::Load(int type, const std::string &text, int *status, std::string *err) {
  const int n = New(type);
  const std::string path = WriteObjFile("object" + std::to_string(n) + ".obj", text);
  int s = 0;
  const std::string e = CaptureStderr([&] { s = KOVObjLoadFromFile(core, n, path.c_str()); });
  if (status != nullptr) *status = s;
  if (err != nullptr) *err = e;
  return n;
}

// The search resumes one character on, so overlapping matches count: "aa" occurs twice in "aaa".
// An empty needle gives the length plus one.
int Count(const std::string &hay, const std::string &needle) {
  int n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) n++;
  return n;
}

// ---------------------------------------------------------------------------
// GL recorder.

namespace {

std::vector<std::string> rec;
// A negative width means no fake is set, and the real loader runs.
int fake_hf_width = -1, fake_hf_height = 0, fake_hf_status = 0;

std::string Num(double v) {
  char buf[64];
  snprintf(buf, sizeof(buf), "%g", v);
  return buf;
}

// Names lack the GL_ prefix, and an unlisted value appears in decimal: GL_CULL_FACE becomes
// "2884".
std::string Mode(GLenum m) {
  switch (m) {
    case GL_POINTS: return "POINTS";
    case GL_LINES: return "LINES";
    case GL_LINE_STRIP: return "LINE_STRIP";
    case GL_LINE_LOOP: return "LINE_LOOP";
    case GL_TRIANGLES: return "TRIANGLES";
    case GL_TRIANGLE_STRIP: return "TRIANGLE_STRIP";
    case GL_TRIANGLE_FAN: return "TRIANGLE_FAN";
    case GL_QUADS: return "QUADS";
    case GL_QUAD_STRIP: return "QUAD_STRIP";
    case GL_POLYGON: return "POLYGON";
    case GL_BLEND: return "BLEND";
    case GL_ALPHA_TEST: return "ALPHA_TEST";
    case GL_SRC_ALPHA: return "SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA: return "ONE_MINUS_SRC_ALPHA";
    default: return Num(m);
  }
}

void RBegin(GLenum m) {
  rec.push_back("Begin " + Mode(m));
}
void REnd() {
  rec.push_back("End");
}
void RNormal(GLdouble x, GLdouble y, GLdouble z) {
  rec.push_back("Normal " + Num(x) + " " + Num(y) + " " + Num(z));
}
void RTexCoord(GLfloat s, GLfloat t) {
  rec.push_back("TexCoord " + Num(s) + " " + Num(t));
}
void RVertex(GLdouble x, GLdouble y, GLdouble z) {
  rec.push_back("Vertex " + Num(x) + " " + Num(y) + " " + Num(z));
}
void RColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  rec.push_back("Color " + Num(r) + " " + Num(g) + " " + Num(b) + " " + Num(a));
}
void RBlendFunc(GLenum s, GLenum d) {
  rec.push_back("BlendFunc " + Mode(s) + " " + Mode(d));
}
void RPush() {
  rec.push_back("PushMatrix");
}
void RPop() {
  rec.push_back("PopMatrix");
}
void RTranslate(GLdouble x, GLdouble y, GLdouble z) {
  rec.push_back("Translate " + Num(x) + " " + Num(y) + " " + Num(z));
}
// List number and mode are left out, so expected text does not depend on the number a list got.
void RNewList(GLuint, GLenum) {
  rec.push_back("NewList");
}
void REndList() {
  rec.push_back("EndList");
}
void RTexture(const MOXTexture *t) {
  rec.push_back(std::string("Texture ") + (t == nullptr         ? "none"
                                           : t->name != nullptr ? t->name
                                                                : "?"));
}
// The call is recorded before the outcome is chosen, so failed loads show in the log too.
int RHF(const char *path, double xl, double yl, double zl, int *w, int *h, double *dx, double *dy,
        double **heights, int draw, const MOXHFOptions *opt) {
  rec.push_back(std::string("HFLoad ") + path + " draw " + Num(draw) + " winding " +
                Num(opt->winding) + " normals " + Num(opt->set_normal) + " texcoords " +
                Num(opt->set_texcoord));
  if (fake_hf_width < 0) {
    return MOXHFLoadFromFile(path, xl, yl, zl, w, h, dx, dy, heights, draw, opt);
  }
  // A failure leaves the outputs untouched. Otherwise spacing is the length over the gaps between
  // points: width 5 over xl 100 gives 25, and a single point divides by 1 instead of 0. The
  // heights are all zero and pass to the caller; the extra element keeps the allocation from being
  // empty for a grid without points.
  if (fake_hf_status != 0) return fake_hf_status;
  *w = fake_hf_width;
  *h = fake_hf_height;
  *dx = xl / (fake_hf_width > 1 ? fake_hf_width - 1 : 1);
  *dy = yl / (fake_hf_height > 1 ? fake_hf_height - 1 : 1);
  *heights =
      static_cast<double *>(calloc(size_t(fake_hf_width) * fake_hf_height + 1, sizeof(double)));
  return 0;
}
void REnable(GLenum cap) {
  rec.push_back("Enable " + Mode(cap));
}
void RDisable(GLenum cap) {
  rec.push_back("Disable " + Mode(cap));
}

StateGLCalls saved_state_calls;

}  // namespace

// Clears the lines but not the fake heightfield, which may have been set beforehand. Starting from
// the default table keeps calls not replaced here working as usual.
GLRecorder::GLRecorder() {
  rec.clear();
  KOVCompileCalls c = KOVCompileDefaultCalls();
  c.Begin = RBegin;
  c.End = REnd;
  c.Normal3d = RNormal;
  c.TexCoord2f = RTexCoord;
  c.Vertex3d = RVertex;
  c.Color4f = RColor;
  c.BlendFunc = RBlendFunc;
  c.PushMatrix = RPush;
  c.PopMatrix = RPop;
  c.Translated = RTranslate;
  c.NewList = RNewList;
  c.EndList = REndList;
  c.TextureSelect = RTexture;
  c.HFLoadFromFile = RHF;
  kov_compile_calls = c;
  // Must precede the two assignments below, or the recorder's own functions would be saved and
  // restored.
  saved_state_calls = state_gl_calls;
  state_gl_calls.Enable = REnable;
  state_gl_calls.Disable = RDisable;
}

GLRecorder::~GLRecorder() {
  kov_compile_calls = KOVCompileDefaultCalls();
  state_gl_calls = saved_state_calls;
  // Resetting the width is enough, as RHF reads height and status only when it is not negative.
  fake_hf_width = -1;
}

const std::vector<std::string> &GLRecorder::calls() const {
  return rec;
}

// Matches plain text, not whole words: "End" also returns "EndList" lines. The result is a copy
// and survives Clear.
std::vector<std::string> GLRecorder::Only(const std::string &prefix) const {
  std::vector<std::string> out;
  for (const std::string &s : rec) {
    if (s.compare(0, prefix.size(), prefix) == 0) out.push_back(s);
  }
  return out;
}

void GLRecorder::Clear() {
  rec.clear();
}

// Applies to every load until a recorder is destroyed. A non-zero status makes those loads fail,
// but only with a width of 0 or more.
void GLRecorder::FakeHeightfield(int width, int height, int status) {
  fake_hf_width = width;
  fake_hf_height = height;
  fake_hf_status = status;
}

}  // namespace objfiles
