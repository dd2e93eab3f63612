// A draw context over a hand-made display cache, scene and options, with a
// GL recorder that also logs matrix moves, display lists, point sizes and
// the state setters the object drawers use, for the object pass tests.
#ifndef KOV_TESTS_DRAW_OBJECTS_FIXTURE_H
#define KOV_TESTS_DRAW_OBJECTS_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/options.h"
#include "draw/frame.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "models/texture.h"
#include "tests/support/gl_recorder.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/visual.h"

namespace kovtest {

// Replaces entries of the base recorder's GL table with lambdas that write each call as text. They
// capture nothing, so Log and the formatting helpers must be usable without an object.
class ObjectRecording : public GLRecording {
 public:
  ObjectRecording() {
    gl.Translatef = [](GLfloat x, GLfloat y, GLfloat z) {
      Log("Translatef(" + Args(x, y, z) + ")");
    };
    gl.Rotatef = [](GLfloat a, GLfloat x, GLfloat y, GLfloat z) {
      Log("Rotatef(" + Args(a, x, y, z) + ")");
    };
    gl.CallList = [](GLuint list) { Log("CallList(" + Num(list) + ")"); };
    gl.PointSize = [](GLfloat v) { Log("PointSize(" + Num(v) + ")"); };
    gl.ShadeModel = [](GLenum m) { Log("ShadeModel(" + Num(m) + ")"); };
    gl.DepthMask = [](GLboolean m) { Log("DepthMask(" + Num(m) + ")"); };
    gl.PolygonOffset = [](GLfloat f, GLfloat u) { Log("PolygonOffset(" + Args(f, u) + ")"); };
    // The empty entries from here on accept the call but leave no trace, so a test cannot check
    // them through the log.
    gl.DepthFunc = [](GLenum) {};
    gl.AlphaFunc = [](GLenum, GLclampf) {};
    gl.TexEnvi = [](GLenum, GLenum, GLint) {};
    gl.LineWidth = [](GLfloat) {};
    gl.Lightf = [](GLenum, GLenum, GLfloat) {};
    gl.Lightfv = [](GLenum, GLenum, const GLfloat *) {};
  }
};

using Calls = std::vector<std::string>;

// Matches the start of each entry, so "Begin" counts every primitive type. Close the bracket when
// a number matters: "CallList(2" would count lists 21 and 26 alike.
inline int Count(const Calls &calls, const std::string &prefix) {
  return int(std::count_if(calls.begin(), calls.end(),
                           [&](const std::string &c) { return c.rfind(prefix, 0) == 0; }));
}
// Needs the whole entry to match, arguments included, in the recorder's own number format.
inline bool Has(const Calls &calls, const std::string &call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class ObjectDraw : public ::testing::Test {
 protected:
  ObjectDraw() {
    // Zeroed C allocations, matched by free in the destructor; a field left unset below therefore
    // reads as 0 or null.
    display = static_cast<GWDisplay *>(calloc(1, sizeof(GWDisplay)));
    scene = static_cast<KOVScene *>(calloc(1, sizeof(KOVScene)));
    options.gl_polygon_offset_factor = 1.0f;
    options.gl_shade_model = GL_SMOOTH;
    options.textured_objects = 1;
    options.prop_wash = 1;
    options.rotor_wash_vis_coeff = 0.5f;
    options.smoke_trails = 1;
    options.celestial_objects = 1;
    dc = KOVDrawContext{};
    dc.display = display;
    dc.scene = scene;
    dc.options = &options;
    dc.flight_model_type = -1;
    scene->day_phase = KOVDayPhaseDay;
    // The state the frame leaves for the object pass.
    StateGLState *s = &display->state_gl;
    // Lighting and texturing start switched on, and tests compare the cache with these values
    // after a pass to see that the drawers put them back.
    s->lighting = s->light0 = s->alpha_test = s->depth_test = s->texture_2d = GL_TRUE;
    s->depth_mask = GL_TRUE;
    s->shade_model = GL_FLAT;
    s->point_size = 1.0f;
    s->line_width = 1.0f;
    s->blend_src = GL_ONE;
    s->blend_dst = GL_ZERO;
    s->depth_func = GL_LEQUAL;
  }
  // Frames go before their texture and the texture array before the scene that holds it. Without
  // added textures that array is null, which free accepts.
  ~ObjectDraw() override {
    for (MOXTexture *t : textures) {
      free(t->frames);
      free(t);
    }
    free(scene->textures);
    free(scene);
    free(display);
  }

  // A scene texture of frame_count frames named GL textures 100, 101, ...;
  // its number.
  int AddTexture(int frame_count) {
    auto *t = static_cast<MOXTexture *>(calloc(1, sizeof(MOXTexture)));
    t->frame_count = frame_count;
    t->dimensions = 2;
    t->frames = static_cast<uint64_t *>(calloc(size_t(frame_count), sizeof(uint64_t)));
    // Names start at 100 for every texture, so a recorded bind identifies the frame but not which
    // texture it belongs to.
    for (int i = 0; i < frame_count; i++) t->frames[i] = uint64_t(100 + i);
    textures.push_back(t);
    // The first call passes null, which makes realloc allocate. The block may move when it grows,
    // so a pointer to the old array must not be kept.
    scene->textures = static_cast<MOXTexture **>(
        realloc(scene->textures, textures.size() * sizeof(MOXTexture *)));
    for (size_t i = 0; i < textures.size(); i++) scene->textures[i] = textures[i];
    scene->total_textures = int(textures.size());
    return int(textures.size()) - 1;
  }

  StateGLState *Cache() { return &display->state_gl; }

  GWDisplay *display;
  KOVScene *scene;
  KOVOptions options{};
  KOVDrawContext dc{};
  // Owns the textures; the scene's array holds copies of the same pointers.
  std::vector<MOXTexture *> textures;
};

}  // namespace kovtest

#endif
