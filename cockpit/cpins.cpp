// CPIns: the base instrument record, its function slots, face texture and
// drawing inside the panel.
#include "cockpit/cpins.h"

#include <GL/gl.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "models/texture.h"

namespace {

// Mipmapped RGBA textures are made from 4-byte texels.
constexpr size_t kFaceTexelBytes = 4;
// Passed where the texture loaders take a value they do not read.
constexpr int kTextureUnusedArg = 32;
constexpr float kFacePriority = 1.0f;
// Instrument positions are laid out in hundredths of a GL unit of the panel.
constexpr float kUnitsPerGL = 100.0f;
constexpr const char *kBgTextureName = "instrument_bg_tex";
constexpr const char *kFgTextureName = "instrument_fg_tex";

// Default colour sets, in lighting slot order normal, dim, dark, lighted.
constexpr CPColor DEFAULT_BG[CPLightingSlots] = {
    {0.3f, 0.3f, 0.3f}, {0.15f, 0.15f, 0.15f}, {0.0f, 0.0f, 0.0f}, {0.3f, 0.05f, 0.0f}};
// Indexed by the result of CPInsLightingSlot, so the order must follow CPLighting.
constexpr CPColor DEFAULT_FG[CPLightingSlots] = {
    {0.8f, 0.8f, 0.8f}, {0.4f, 0.4f, 0.4f}, {0.1f, 0.1f, 0.1f}, {0.8f, 0.3f, 0.0f}};
constexpr CPColor DEFAULT_TEXT[CPLightingSlots] = {
    {0.8f, 0.8f, 0.8f}, {0.4f, 0.4f, 0.4f}, {0.1f, 0.1f, 0.1f}, {0.8f, 0.3f, 0.0f}};

// Gives the messages a printable string, since passing null for %s is undefined.
const char *NameOf(const CPIns *ins) {
  return ins->name != nullptr ? ins->name : "(null)";
}

// An instrument has no display of its own. A null result covers both a missing owner and an owner
// without a display, so callers that test it may then use owner freely.
GWDisplay *OwnerDisplay(const CPIns *ins) {
  return ins->owner != nullptr ? ins->owner->display : nullptr;
}

// Replaces *slot with the RGBA Targa image at path (none for a null or empty path).
void ReplaceImage(MOXTexture **slot, const char *path, const char *name) {
  // The old image is released and the slot cleared before loading, so an empty path cannot leave a
  // dangling pointer.
  MOXTextureDestroy(*slot);
  *slot = nullptr;
  if (path != nullptr && *path != '\0')
    *slot = MOXTextureLoadFromFile2DPreempt(path, name, MOXTextureFormatRGBA);
}

// White selects the face; black stands for a missing one.
void SelectFaceOrBlack(const CPIns *ins) {
  if (ins->face_texture != nullptr) {
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    MOXTextureSelect(ins->face_texture);
  } else {
    gl.Color4f(0.0f, 0.0f, 0.0f, 1.0f);
    MOXTextureSelect(nullptr);
  }
}

}  // namespace

// A kind passes the size of its larger record, whose first member is a CPIns; calloc zeroes the
// kind's own fields too. The owner is only stored, and the instrument joins the panel's list
// through CPAppendIns. Place and size stay 0, so nothing visible is drawn until CPInsSetSize is
// called.
CPIns *CPInsNew(int size, CP *cp, int type, const char *name) {
  const int base = int(sizeof(CPIns));
  if (size < base) {
    fprintf(stderr, "CPInsNew(): Error: Instrument \"%s\" size %i is less than required size %i.\n",
            name != nullptr ? name : "(null)", size, base);
    return nullptr;
  }
  CPIns *ins = static_cast<CPIns *>(calloc(1, size_t(size)));
  if (ins == nullptr) return nullptr;
  ins->type = type;
  ins->owner = cp;
  if (name != nullptr) {
    ins->name = strdup(name);
    if (ins->name == nullptr) {
      free(ins);
      return nullptr;
    }
  }
  ins->texture_width = CPInsDefaultResolution;
  ins->texture_height = CPInsDefaultResolution;
  std::copy(std::begin(DEFAULT_BG), std::end(DEFAULT_BG), ins->color_bg);
  std::copy(std::begin(DEFAULT_FG), std::end(DEFAULT_FG), ins->color_fg);
  std::copy(std::begin(DEFAULT_TEXT), std::end(DEFAULT_TEXT), ins->color_text);
  return ins;
}

// The delete function runs first, while the name and textures are still valid. It must release
// only what the kind added, because the base record is freed here. The owner's list is not
// updated, so an instrument that was appended has to be deleted through its panel.
void CPInsDelete(CPIns *ins) {
  if (ins == nullptr) return;
  if (ins->delete_.func != nullptr)
    ins->delete_.func(ins, ins->delete_.data);
  else if (ins->type != CPInsTypeInstrument)
    fprintf(stderr, "CPInsDelete(): Warning: Instrument \"%s\": \"delete\" function not set.\n",
            NameOf(ins));
  MOXTextureDestroy(ins->bg_texture);
  MOXTextureDestroy(ins->fg_texture);
  MOXTextureDestroy(ins->face_texture);
  free(ins->name);
  free(ins);
}

// The old name is freed before the new one is copied, so name must not point into the instrument's
// current name. If the copy fails, the instrument is left without a name.
void CPInsSetName(CPIns *ins, const char *name) {
  if (ins == nullptr) return;
  free(ins->name);
  ins->name = name != nullptr ? strdup(name) : nullptr;
}

void CPInsSetPosition(CPIns *ins, float x, float y) {
  if (ins == nullptr) return;
  ins->x = x;
  ins->y = y;
}

void CPInsSetSize(CPIns *ins, float width, float height) {
  if (ins == nullptr) return;
  ins->width = width;
  ins->height = height;
}

void CPInsSetTextureBG(CPIns *ins, const char *path) {
  if (ins != nullptr) ReplaceImage(&ins->bg_texture, path, kBgTextureName);
}

void CPInsSetTextureFG(CPIns *ins, const char *path) {
  if (ins != nullptr) ReplaceImage(&ins->fg_texture, path, kFgTextureName);
}

// The new size is stored before the texture is made, so it stays even if that fails. Because an
// unchanged size returns early, asking a new instrument for 64 x 64 makes no face;
// CPInsRealizeTexture makes it on first use. A real change discards the drawn face, which stays
// blank until the next redraw.
void CPInsSetResolution(CPIns *ins, int width, int height) {
  if (ins == nullptr) return;
  if (width == ins->texture_width && height == ins->texture_height) return;
  ins->texture_width = width;
  ins->texture_height = height;
  MOXTextureDestroy(ins->face_texture);
  ins->face_texture = nullptr;
  if (width <= 0 || height <= 0) return;

  // A blank face; calloc checks the size product itself.
  void *pixels = calloc(size_t(width) * size_t(height), kFaceTexelBytes);
  // The face stays null here, and CPInsRealizeTexture tries again at the next redraw.
  if (pixels == nullptr) return;
  ins->face_texture = MOXTextureLoadFromData2D(pixels, nullptr, width, height, kTextureUnusedArg,
                                               MOXTextureFormatRGBA, nullptr, nullptr);
  free(pixels);
  MOXTexturePriority(ins->face_texture, kFacePriority);
}

void CPInsSetUpdateInt(CPIns *ins, uint64_t interval) {
  if (ins != nullptr) ins->update_interval = interval;
}

// Function pointers may be cast to another function type and back, but must be called with their
// real type. The slot name selects the type to cast back to, so the compiler cannot catch a
// function given to the wrong slot. A null func clears the slot, and the callers test for that.
void CPInsSetFunction(CPIns *ins, const char *slot, CPInsFunction func, void *data) {
  if (ins == nullptr || slot == nullptr) return;
  if (strcasecmp(slot, "values_changed") == 0) {
    ins->values_changed.func = reinterpret_cast<CPInsValuesChangedFunc>(func);
    ins->values_changed.data = data;
  } else if (strcasecmp(slot, "manage") == 0) {
    ins->manage.func = reinterpret_cast<CPInsManageFunc>(func);
    ins->manage.data = data;
  } else if (strcasecmp(slot, "reset_timmers") == 0) {
    ins->reset_timmers.func = reinterpret_cast<CPInsResetTimmersFunc>(func);
    ins->reset_timmers.data = data;
  } else if (strcasecmp(slot, "delete") == 0) {
    ins->delete_.func = reinterpret_cast<CPInsDeleteFunc>(func);
    ins->delete_.data = data;
  } else {
    fprintf(stderr, "CPInsSetFunction(): Warning: Instrument \"%s\": Unsupported function \"%s\".",
            NameOf(ins), slot);
  }
}

void CPInsResetTimmers(CPIns *ins, uint64_t time) {
  if (ins == nullptr) return;
  // Recorded even when the kind has no reset function.
  ins->reset_time = time;
  if (ins->reset_timmers.func != nullptr)
    ins->reset_timmers.func(ins, time, ins->reset_timmers.data);
}

// A time of 0 counts as no time. The update interval is not consulted, so a kind's function runs
// on each call and has to do its own pacing.
void CPInsManage(CPIns *ins, uint64_t time) {
  if (ins == nullptr || time == 0 || ins->manage.func == nullptr) return;
  ins->manage.func(ins, time, ins->manage.data);
}

void CPInsChangeValues(CPIns *ins, const CPValues *values) {
  if (ins == nullptr || values == nullptr || ins->values_changed.func == nullptr) return;
  GWDisplay *display = OwnerDisplay(ins);
  const int w = ins->texture_width, h = ins->texture_height;
  // A width of 1 would make the horizontal range 0 to 0, which cannot be projected. A height of 1
  // is accepted because top is kept at 1 or more below.
  if (display == nullptr || w <= 1 || h <= 0) return;

  // The face is drawn in the window's lower left corner, y upward, and
  // copied into the face texture by the slot's realize step.
  gl.Viewport(0, 0, w, h);
  // Puts GL in a known state before each face, so a kind's drawing does not depend on what the
  // previous instrument left behind.
  CPGLSetUp(display);
  // A height of 64 gives 63, the last pixel row; heights 1 and 2 both give 1.0, so the range never
  // collapses.
  const float top = h > 2 ? float(h - 1) : 1.0f;
  GWOrtho2DCoord(display, 0.0f, float(w - 1), top, 0.0f);
  ins->values_changed.func(ins, values, ins->values_changed.data);
}

// Meant to be called at the end of a values_changed function, while the face drawn under the
// viewport of CPInsChangeValues is still in the window's corner.
void CPInsRealizeTexture(CPIns *ins) {
  if (ins == nullptr) return;
  GWDisplay *display = OwnerDisplay(ins);
  if (display == nullptr) return;
  const int w = ins->texture_width, h = ins->texture_height;
  if (ins->face_texture == nullptr) {
    // CPInsSetResolution ignores an unchanged size, so the size is first set to 0 x 0. For a 64 x
    // 64 face, the second call then sees a change and makes the texture.
    CPInsSetResolution(ins, 0, 0);
    CPInsSetResolution(ins, w, h);
    if (ins->face_texture == nullptr) return;
  }
  // The copy below covers w x h texels, and GL rejects a region that reaches outside the texture.
  if (ins->face_texture->width != w || ins->face_texture->height != h) return;

  StateGLEnable(&display->state_gl, GL_TEXTURE_2D);
  MOXTextureSelect(ins->face_texture);
  // A double-buffered window is drawn in the back buffer, so the face must be copied before the
  // buffers are swapped.
  gl.ReadBuffer(display->has_double_buffer ? GL_BACK : GL_FRONT);
  // Copies from window corner (0, 0), where the face viewport begins, into texture level 0 at
  // offset (0, 0).
  gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
}

// Serves both the panel and the instrument faces, so their images are laid out alike. The caller
// selects colour and texture first.
void CPInsDrawQuad(float w, float h) {
  gl.Begin(GL_QUADS);
  gl.Normal3f(0.0f, 1.0f, 0.0f);
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex3f(0.0f, 0.0f, 0.0f);
  gl.TexCoord2f(0.0f, 1.0f);
  gl.Vertex3f(0.0f, 0.0f, h);
  gl.TexCoord2f(1.0f, 1.0f);
  gl.Vertex3f(w, 0.0f, h);
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex3f(w, 0.0f, 0.0f);
  gl.End();
}

void CPInsDraw(CPIns *ins) {
  if (ins == nullptr || OwnerDisplay(ins) == nullptr) return;
  // Fractions are scaled by the panel size and then by 1/100: on a panel 200 wide, x = 0.25 and
  // width = 0.1 give an offset of 0.5 and a width of 0.2 GL units.
  const float pw = ins->owner->width, ph = ins->owner->height;
  const float w = pw * ins->width / kUnitsPerGL, h = ph * ins->height / kUnitsPerGL;
  gl.PushMatrix();
  gl.Translatef(pw * ins->x / kUnitsPerGL, 0.0f, ph * ins->y / kUnitsPerGL);
  SelectFaceOrBlack(ins);
  // The face lies in the same plane as the panel and is visible over it because CPGLSetUp has
  // turned the depth test off.
  CPInsDrawQuad(w, h);
  gl.PopMatrix();
}

void CPInsDrawFullScreen(CPIns *ins, const CPRect *r) {
  if (ins == nullptr || r == nullptr || OwnerDisplay(ins) == nullptr) return;
  // With a panel rectangle at y = 665.6 of 1024 x 102.4, an instrument at (0.5, 0.25) sized 0.1 x
  // 0.5 starts at (512, 691.2) and measures 102.4 x 51.2.
  const float fx = r->x + ins->x * r->width, fy = r->y + ins->y * r->height;
  const float fw = r->width * ins->width, fh = r->height * ins->height;
  SelectFaceOrBlack(ins);
  gl.Begin(GL_QUADS);
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex2f(fx, fy);
  gl.TexCoord2f(0.0f, 1.0f);
  gl.Vertex2f(fx, fy + fh);
  gl.TexCoord2f(1.0f, 1.0f);
  gl.Vertex2f(fx + fw, fy + fh);
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex2f(fx + fw, fy);
  gl.End();
}

int CPInsLightingSlot(const CPValues *values) {
  if (values == nullptr) return CPLightingNormal;
  // Clamping keeps the result a valid index into the four-entry colour arrays: -1 gives 0 and 7
  // gives 3.
  return std::clamp(values->lighting, int32_t(CPLightingNormal), int32_t(CPLightingLighted));
}

// Uses face pixel coordinates, so it belongs inside a values_changed function, where
// CPInsChangeValues has set the projection. The alpha test drops texels with alpha of 0.5 or less,
// so an image with clear areas can be laid over a face already drawn.
void CPInsDrawImageOverFace(CPIns *ins, const MOXTexture *image) {
  if (ins == nullptr || image == nullptr) return;
  GWDisplay *display = OwnerDisplay(ins);
  if (display == nullptr) return;
  const float w = float(ins->texture_width), h = float(ins->texture_height);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  // Enabled again here because a kind may have switched texturing off to draw plain shapes.
  StateGLEnable(&display->state_gl, GL_TEXTURE_2D);
  MOXTextureSelect(image);
  gl.Begin(GL_QUADS);
  gl.TexCoord2f(0.0f, 0.0f);
  gl.Vertex2f(0.0f, 0.0f);
  gl.TexCoord2f(0.0f, 1.0f);
  // The quad reaches w and h while the projection ends at w - 1 and h - 1, so it fills the
  // viewport and the excess is clipped.
  gl.Vertex2f(0.0f, h);
  gl.TexCoord2f(1.0f, 1.0f);
  gl.Vertex2f(w, h);
  gl.TexCoord2f(1.0f, 0.0f);
  gl.Vertex2f(w, 0.0f);
  gl.End();
}
