// CP: the cockpit control panel, its instrument list, values and drawing.
#include "cockpit/cp.h"

#include <GL/gl.h>

#include <cstdlib>

#include "cockpit/cpins.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "models/texture.h"
#include "util/mathconst.h"

namespace {

// With the division by 100 when drawing, the default panel is 1 GL unit wide and 0.1 high.
constexpr float kDefaultWidth = 100.0f;
constexpr float kDefaultHeight = 10.0f;
// Panel positions and sizes are given in hundredths of a GL unit.
constexpr float kUnitsPerGL = 100.0f;
constexpr float kDegPerRad = 180.0f / static_cast<float>(kPi);
// Used with GL_GREATER, so an 8-bit alpha of 127 (0.498) is discarded and 128 (0.502) is drawn.
constexpr float kAlphaRef = 0.5f;
constexpr const char *kPanelTextureName = "control_panel_tex";

// White selects the texture; black stands for a missing one.
void SelectTextureOrBlack(const MOXTexture *t) {
  // Texturing is in modulate mode, where the current colour multiplies the texel; white therefore
  // leaves the image unchanged.
  if (t != nullptr) {
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    MOXTextureSelect(t);
  } else {
    gl.Color4f(0.0f, 0.0f, 0.0f, 1.0f);
    MOXTextureSelect(nullptr);
  }
}

// Turns by -angle degrees about the axis, skipped for an angle of exactly 0.
void RotateUnlessZero(float angle, float ax, float ay, float az) {
  if (angle != 0.0f) gl.Rotatef(-angle * kDegPerRad, ax, ay, az);
}

// Maps the cockpit frame to GL axes: x stays x, z becomes y, and y becomes -z. A position of (200,
// 50, 30) translates by (2.0, 0.3, -0.5). The rotations come after the translation, so the panel
// turns about its corner; a vertex is banked first, then pitched, then turned to the heading.
void DrawInCockpit(CP *cp) {
  const float w = cp->width / kUnitsPerGL, h = cp->height / kUnitsPerGL;
  gl.PushMatrix();
  gl.Translatef(cp->position[0] / kUnitsPerGL, cp->position[2] / kUnitsPerGL,
                -cp->position[1] / kUnitsPerGL);
  RotateUnlessZero(cp->direction[0], 0.0f, 1.0f, 0.0f);
  RotateUnlessZero(cp->direction[1], 1.0f, 0.0f, 0.0f);
  RotateUnlessZero(cp->direction[2], 0.0f, 0.0f, 1.0f);

  SelectTextureOrBlack(cp->texture);
  CPInsDrawQuad(w, h);

  // The instruments are drawn before the matrix is popped, so they inherit the panel's frame. With
  // the depth test off, drawing order decides what is visible: faces cover the panel, and later
  // instruments cover earlier ones.
  for (int i = 0; i < cp->instrument_count; i++) CPInsDraw(cp->instruments[i]);
  gl.PopMatrix();
}

void DrawFullScreen(CP *cp) {
  int w = 0, h = 0;
  GWContextGet(cp->display, GWContextCurrent(cp->display), nullptr, nullptr, nullptr, nullptr, &w,
               &h);
  // Sizes of 1 or less are refused because the projection spans w - 1 and h - 1, and the panel's
  // width is a divisor below.
  if (w <= 1 || h <= 1 || cp->width <= 1.0f || cp->height <= 1.0f) return;

  // y runs down from the top edge; the panel spans the window's width along
  // the bottom edge and keeps its aspect.
  GWOrtho2DCoord(cp->display, 0.0f, float(w - 1), 0.0f, float(h - 1));
  CPRect r;
  r.x = 0.0f;
  r.width = float(w);
  // A 100 x 10 panel in a 1024 x 768 window becomes 1024 x 102.4 with its top at y = 665.6.
  r.height = float(w) * cp->height / cp->width;
  r.y = float(h) - r.height;

  SelectTextureOrBlack(cp->texture);
  gl.Begin(GL_QUADS);
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex2f(r.x, r.y);
  gl.TexCoord2f(0.0f, 1.0f);
  // The far edges are drawn one pixel short to meet the projection's last coordinate: 665.6 +
  // 102.4 - 1 = 767, which is h - 1.
  gl.Vertex2f(r.x, r.y + r.height - 1.0f);
  gl.TexCoord2f(1.0f, 1.0f);
  gl.Vertex2f(r.x + r.width - 1.0f, r.y + r.height - 1.0f);
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex2f(r.x + r.width - 1.0f, r.y);
  gl.End();

  for (int i = 0; i < cp->instrument_count; i++) CPInsDrawFullScreen(cp->instruments[i], &r);
}

// Leaves a valid empty list, so the panel can be appended to again afterwards.
void DeleteInstruments(CP *cp) {
  for (int i = 0; i < cp->instrument_count; i++) CPInsDelete(cp->instruments[i]);
  free(cp->instruments);
  cp->instruments = nullptr;
  cp->instrument_count = 0;
}

}  // namespace

// The zeroed record means no texture, no instruments and full_screen 0, so drawing starts in
// cockpit mode. The display is borrowed: CPDelete does not release it.
CP *CPNew(GWDisplay *display) {
  CP *cp = static_cast<CP *>(calloc(1, sizeof(CP)));
  if (cp == nullptr) return nullptr;
  cp->display = display;
  cp->width = kDefaultWidth;
  cp->height = kDefaultHeight;
  return cp;
}

// Instruments go first, while the panel they point to through owner still exists for their delete
// functions.
void CPDelete(CP *cp) {
  if (cp == nullptr) return;
  DeleteInstruments(cp);
  MOXTextureDestroy(cp->texture);
  free(cp);
}

// The instrument's owner is not changed here. Drawing and redrawing read the size and display
// through owner, so it should have been created for this same panel.
int CPAppendIns(CP *cp, CPIns *ins) {
  if (cp == nullptr || ins == nullptr) return -1;
  const int i = cp->instrument_count;
  CPIns **list = static_cast<CPIns **>(realloc(cp->instruments, sizeof(CPIns *) * (size_t(i) + 1)));
  // A failed realloc leaves the old block in place, so the stored instruments can still be reached
  // and deleted. The new one was not yet in the list and is not deleted.
  if (list == nullptr) {
    // A list that cannot grow is left empty.
    DeleteInstruments(cp);
    return -1;
  }
  cp->instruments = list;
  cp->instruments[i] = ins;
  cp->instrument_count = i + 1;
  return i;
}

CPIns *CPGetInsByNumber(const CP *cp, int i) {
  if (cp == nullptr || i < 0 || i >= cp->instrument_count) return nullptr;
  return cp->instruments[i];
}

void CPSetPosition(CP *cp, float x, float y, float z) {
  if (cp == nullptr) return;
  cp->position[0] = x;
  cp->position[1] = y;
  cp->position[2] = z;
}

void CPSetDirection(CP *cp, float heading, float pitch, float bank) {
  if (cp == nullptr) return;
  cp->direction[0] = heading;
  cp->direction[1] = pitch;
  cp->direction[2] = bank;
}

// Instrument places and sizes are fractions of these values, so resizing the panel rescales its
// instruments too.
void CPSetSize(CP *cp, float width, float height) {
  if (cp == nullptr) return;
  cp->width = width;
  cp->height = height;
}

void CPSetTexture(CP *cp, const char *path) {
  if (cp == nullptr) return;
  MOXTextureDestroy(cp->texture);
  cp->texture = nullptr;
  if (path != nullptr && *path != '\0')
    cp->texture = MOXTextureLoadFromFile2DPreempt(path, kPanelTextureName, MOXTextureFormatRGBA);
}

void CPResetTimmers(CP *cp, uint64_t time) {
  if (cp == nullptr) return;
  cp->values.time = time;
  for (int i = 0; i < cp->instrument_count; i++) CPInsResetTimmers(cp->instruments[i], time);
}

// Each instrument gets a pointer to the panel's own copy, not to the caller's block. The redraw
// paints in the window and sets a face-sized viewport that is not put back here, so call this
// before setting the viewport for the frame and drawing the scene.
void CPChangeValues(CP *cp, const CPValues *values) {
  if (cp == nullptr || cp->display == nullptr || values == nullptr) return;
  cp->values = *values;
  for (int i = 0; i < cp->instrument_count; i++) CPInsChangeValues(cp->instruments[i], &cp->values);
}

uint64_t CPCurrentTime(const CP *cp) {
  return cp != nullptr ? cp->values.time : 0;
}

// The time is passed on but not stored, so CPCurrentTime still reports the time of the last values
// block or reset.
void CPManage(CP *cp, uint64_t time) {
  if (cp == nullptr || time == 0) return;
  for (int i = 0; i < cp->instrument_count; i++) CPInsManage(cp->instruments[i], time);
}

void CPGLSetUp(GWDisplay *display) {
  if (display == nullptr) return;
  // Cached states are changed through the display's record so that the cache and GL stay in step;
  // the two pixel alignments are set directly.
  StateGLState *s = &display->state_gl;
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  StateGLDisable(s, GL_LIGHTING);
  StateGLDisable(s, GL_BLEND);
  StateGLDisable(s, GL_FOG);
  StateGLDisable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_ALWAYS);
  StateGLEnable(s, GL_ALPHA_TEST);
  StateGLAlphaFunc(s, GL_GREATER, kAlphaRef);
  StateGLShadeModel(s, GL_FLAT);
  StateGLEnable(s, GL_TEXTURE_2D);
  StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  StateGLDisable(s, GL_CULL_FACE);
  StateGLDisable(s, GL_COLOR_MATERIAL);
}

void CPDraw(CP *cp) {
  if (cp == nullptr || cp->display == nullptr) return;
  CPGLSetUp(cp->display);
  // The mode comes from the last block given to CPChangeValues, not from an argument to this call.
  if (cp->values.full_screen == 0)
    DrawInCockpit(cp);
  else
    DrawFullScreen(cp);
}
