// The object viewer widget.
#include "menu/objview.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "gw/gldispatch.h"
#include "gw/stategl.h"
#include "models/mox.h"
#include "models/moxgl.h"
#include "models/texture.h"
#include "util/fio.h"
#include "util/mathconst.h"

namespace {

// Renders one loaded model into an RGBA image kept in the view record, and turns pointer and key
// input into a new pose or look for it. Loading compiles the wanted parts into a GL display list
// and takes title, description and size from the model's own lines, but draws nothing, so the
// image has to be rebuffered afterwards. A drag or a handled key changes the record and goes
// through Rerender, which draws the list into the window's buffer, reads the pixels back and posts
// a redraw. The record owns its title, description, display list, resource and image. Loading,
// drawing and deleting issue GL calls and so need a current context.
constexpr float kStartDistance = 20.0f;
// A sphere 10 % larger than the contact radius fills a 40-degree view from here.
constexpr float kFillDistanceFactor = 1.1f / 0.36397022f;
constexpr double kFovDegrees = 40.0;
constexpr double kNear = 0.1, kFar = 10000.0;
constexpr float kLightDistance = 1000.0f;
constexpr int kKeywordMax = 255;
constexpr uint32_t kAllInterpriteFlags = 0x3FFF;
constexpr int kKeyEnter = 10;
constexpr int kKeySpace = ' ';
// Names are compared exactly, case included, which is why both spellings of the fuel tank are
// listed. A standard model with another name is not drawn, though its header lines are still
// applied.
const char *const kViewedParts[] = {"standard",
                                    "landing_gear",
                                    "rotor",
                                    "door",
                                    "flap",
                                    "air_brake",
                                    "aileron_left",
                                    "aileron_right",
                                    "rudder_top",
                                    "rudder_bottom",
                                    "elevator",
                                    "cannard",
                                    "aileron_elevator_left",
                                    "aileron_elevator_right",
                                    "fueltank",
                                    "fuel_tank"};

// Brings an angle into the range from 0 up to but not including a full turn by adding or
// subtracting whole turns, so -0.5 becomes about 5.78. It loops once per turn, which suits the
// small steps that the handlers add.
float WrapAngle(float a) {
  while (a < 0.0f) a += static_cast<float>(kTwoPi);
  while (a >= static_cast<float>(kTwoPi)) a -= static_cast<float>(kTwoPi);
  return a;
}

bool IsViewedPart(const char *name) {
  if (name == nullptr) return false;
  for (const char *part : kViewedParts)
    if (strcmp(name, part) == 0) return true;
  return false;
}

void WindowSize(GWDisplay *display, int *w, int *h) {
  *w = *h = 0;
  GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr, w, h);
}

// The caller owns the result, or gets null when the allocation fails. KOVMenuObjViewLoad deletes
// it only after the display list has been compiled.
MOXGLInterprite *ViewerInterpritation() {
  MOXGLInterprite *opt = MOXGLInterpriteNew();
  if (opt == nullptr) return nullptr;
  opt->flags = kAllInterpriteFlags;
  opt->coordinate_axis = 0;
  opt->translations = 1;
  opt->rotations = 1;
  opt->flip_winding = 1;
  opt->normals = 0;
  opt->unitize_normals = 0;
  opt->texcoords = 0;
  opt->texture_name_case_sensitive = 0;
  opt->material_properties = 2;
  opt->faces = 0;
  opt->blend = 1;
  opt->blend_function = 1;
  opt->heightfield_base_dir = nullptr;
  opt->texture_base_dir = nullptr;
  return opt;
}

void ReplaceString(char **dst, const char *value) {
  // Copying before freeing keeps the old string when memory runs out, and lets value point into
  // the string being replaced.
  char *copy = strdup(value);
  if (copy == nullptr) return;
  free(*dst);
  *dst = copy;
}

// Only the first number of the value counts. The camera distance follows from it: a radius of 10
// gives about 30.2, replacing the start distance set at the beginning of a load.
void SetContactRadius(KOVMenuObjView *view, const char *value) {
  float radius = 0.0f;
  if (sscanf(value, "%f", &radius) != 1) radius = 0.0f;
  view->contact_radius = radius;
  view->distance = radius * kFillDistanceFactor;
}

// Redraws the viewer (or the whole menu) right away after a change.
void Rerender(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view) {
  KOVMenuObjViewRebufferImage(display, menu, view);
  GWPostRedraw(display);
}

// The step is a share of the gap between camera and contact sphere, so zooming slows down close to
// the model. At distance 30 and radius 10, a factor of 0.1 moves by 2. The floor of 0.05 matters
// when the gap is zero: without it ZoomOut could never leave the sphere.
float ZoomStep(const KOVMenuObjView *view, float factor) {
  return std::fmax((view->distance - view->contact_radius) * factor, 0.05f);
}

void ZoomIn(KOVMenuObjView *view, float factor) {
  if (view->distance <= view->contact_radius) return;
  // A step larger than the remaining gap stops at the contact radius instead of going inside the
  // sphere.
  view->distance = std::fmax(view->distance - ZoomStep(view, factor), view->contact_radius);
}

void ZoomOut(KOVMenuObjView *view, float factor) {
  view->distance += ZoomStep(view, factor);
}

void NextBackground(KOVMenuObjView *view, bool backwards) {
  // Cycle: grey -> sky blue -> white -> black -> grey.
  static const KOVMenuColor kGrey{1.0f, 0.3f, 0.3f, 0.3f}, kSky{1.0f, 0.52f, 0.69f, 1.0f},
      kWhite{1.0f, 1.0f, 1.0f, 1.0f}, kBlack{1.0f, 0.0f, 0.0f, 0.0f};
  // The current colour is recognised by its red component alone: 1.0 is white, 0.52 sky blue, 0.3
  // grey and 0 black. A new colour in the cycle needs a red value that these thresholds can tell
  // apart.
  const float r = view->bg_color.r;
  const KOVMenuColor *next;
  if (r >= 1.0f)
    next = backwards ? &kSky : &kBlack;
  else if (r >= 0.5f)
    next = backwards ? &kGrey : &kWhite;
  else if (r >= 0.3f)
    next = backwards ? &kBlack : &kSky;
  else
    next = backwards ? &kWhite : &kGrey;
  view->bg_color = *next;
}

void SetupLightAndMaterial(StateGLState *s, const KOVMenuObjView *view) {
  const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f},
                specular[] = {0.2f, 0.2f, 0.2f, 1.0f}, emission[] = {0.0f, 0.0f, 0.0f, 1.0f};
  gl.Materialfv(GL_FRONT, GL_AMBIENT, ambient);
  gl.Materialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  gl.Materialfv(GL_FRONT, GL_SPECULAR, specular);
  gl.Materialf(GL_FRONT, GL_SHININESS, 115.2f);
  gl.Materialfv(GL_FRONT, GL_EMISSION, emission);
  const GLfloat model_ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
  gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, model_ambient);
  // The fourth component 0 makes this a directional light, so only the direction matters and
  // attenuation has no effect. With the starting angles (5/4 and 7/4 of pi) it is about (-707,
  // 707, 707), which is from the upper left on the camera's side. GL transforms the position by
  // the modelview matrix of this moment, so this must run before the model's rotations for the
  // light to stay put while the model turns.
  const GLfloat pos[] = {std::sin(view->light_heading) * kLightDistance,
                         -std::sin(view->light_pitch) * kLightDistance,
                         -std::cos(view->light_heading) * kLightDistance, 0.0f};
  const GLfloat light_ambient[] = {0.4f, 0.4f, 0.4f, 1.0f}, white[] = {1.0f, 1.0f, 1.0f, 1.0f};
  gl.Lightfv(GL_LIGHT0, GL_POSITION, pos);
  gl.Lightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
  gl.Lightfv(GL_LIGHT0, GL_DIFFUSE, white);
  gl.Lightfv(GL_LIGHT0, GL_SPECULAR, white);
  gl.Lightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
  gl.Lightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
  gl.Lightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
  if (view->lighting) {
    StateGLEnable(s, GL_LIGHTING);
    StateGLEnable(s, GL_LIGHT0);
  } else {
    StateGLDisable(s, GL_LIGHTING);
  }
}

// Stores a new image in the view without freeing an old one; KOVMenuObjViewRebufferImage has done
// that beforehand. If either buffer can't be allocated, the view is left without an image.
void ReadImage(GWDisplay *display, KOVMenuObjView *view, int w, int h) {
  const size_t row = static_cast<size_t>(w) * 4;
  auto *pixels = static_cast<unsigned char *>(malloc(row * static_cast<size_t>(h)));
  auto *image = static_cast<unsigned char *>(malloc(row * static_cast<size_t>(h)));
  if (pixels == nullptr || image == nullptr) {
    free(pixels);
    free(image);
    return;
  }
  // The frame has not been swapped yet, so with double buffering the fresh pixels are in the back
  // buffer.
  gl.ReadBuffer(display->has_double_buffer ? GL_BACK : GL_FRONT);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // GL returns the bottom row first, while the image is stored top row first. With h = 3, image
  // row 0 comes from pixel row 2.
  for (int y = 0; y < h; y++)
    memcpy(image + row * static_cast<size_t>(y), pixels + row * static_cast<size_t>(h - 1 - y),
           row);
  free(pixels);
  view->image = image;
  view->image_width = w;
  view->image_height = h;
}

// Pointer hit box of the viewer in window pixels.
bool InBox(const KOVMenuObjView *view, int W, int H, int x, int y) {
  // Width and height are fractions of the window, and x and y give the centre of the box. In an
  // 800-pixel window, width 0.5 and x 0.5 give m = 400 and a left edge of 200, so x hits from 200
  // to 599. A width that yields no pixels means the window less 10, and a height of zero or less
  // means 100 pixels.
  int m = static_cast<int>(W * view->width);
  if (m <= 0) m = W - 10;
  if (m <= 0) m = 5;
  int u = 100;
  if (view->height > 0.0f) {
    u = static_cast<int>(H * view->height);
    if (u <= 0) u = 5;
  }
  const int left = static_cast<int>(W * view->x - m / 2);
  const int top = static_cast<int>(H * view->y - u / 2);
  return x >= left && x < left + m && y >= top && y < top + u;
}

void Press(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view, int n, int x, int y, int btn) {
  // Selection moves on a press of any button, before the button is looked at. The object that lost
  // it is redrawn so that it no longer appears selected.
  const int old = menu->selected_object;
  menu->selected_object = n;
  if (old != n && old >= 0) KOVMenuRedrawObject(display, menu, old);
  if (btn == 1)
    view->drag_button1 = 1;
  else if (btn == 3)
    view->drag_button3 = 1;
  else
    return;
  // The drag origin and time must be set here, because Motion turns the model by the distance from
  // this point.
  view->drag_x = x;
  view->drag_y = y;
  view->last_motion = static_cast<long>(cur_millitime);
  GWSetPointerCursor(display, GWPointerCursorTranslate);
  KOVMenuRedrawObject(display, menu, n);
}

int Motion(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view, int W, int H, int x, int y) {
  // At most one motion event is handled per clock value, since each one can cost a full render and
  // read-back. The drag origin stays as it was for a skipped event, so its movement is included in
  // the next one.
  if (view->last_motion == static_cast<long>(cur_millitime)) return 0;
  view->last_motion = static_cast<long>(cur_millitime);
  if (!view->drag_button1 && !view->drag_button3) {
    view->drag_x = x;
    view->drag_y = y;
    return 1;
  }
  // Dragging across the whole window is one full turn: 200 pixels in a window 800 wide turn the
  // model by a quarter. Button 1 maps this to heading and pitch, button 3 maps the horizontal part
  // to bank, and both apply when both are held.
  const float turn_x = W > 0 ? static_cast<float>(x - view->drag_x) / W * kTwoPi : 0.0f;
  const float turn_y = H > 0 ? static_cast<float>(y - view->drag_y) / H * kTwoPi : 0.0f;
  if (view->drag_button1) {
    view->heading = WrapAngle(view->heading + turn_x);
    view->pitch = WrapAngle(view->pitch + turn_y);
  }
  if (view->drag_button3) view->bank = WrapAngle(view->bank + turn_x);
  Rerender(display, menu, view);
  // Moving the origin along makes the next event add only its own movement; otherwise the turns
  // would pile up.
  view->drag_x = x;
  view->drag_y = y;
  return 1;
}

}  // namespace

// Returns the object's index in the menu, or -1 on failure. The title is copied, whereas font and
// frame_images are stored as given and are not freed by KOVMenuObjViewDelete.
int KOVMenuObjViewNew(KOVMenu *menu, float x, float y, float width, float height, GWFont *font,
                      const KOVMenuColor *color, KOVImage **frame_images, const char *title) {
  if (menu == nullptr) return -1;
  // Placing the record must not move the keyboard focus.
  const int keep_selected = menu->selected_object;
  void *record = nullptr;
  const int n = KOVMenuObjectAppend(menu, sizeof(KOVMenuObjView), &record);
  menu->selected_object = keep_selected;
  if (n < 0 || record == nullptr) return -1;
  auto *view = static_cast<KOVMenuObjView *>(record);
  view->type = KOVMenuObjectTypeObjView;
  view->x = x;
  view->y = y;
  view->width = width;
  view->height = height;
  view->sensitive = 1;
  view->font = font;
  if (color != nullptr) view->color = *color;
  view->bg_color = {1.0f, 0.3f, 0.3f, 0.3f};
  view->bold_color = {1.0f, 1.0f, 1.0f, 0.0f};
  view->underline_color = {1.0f, 0.5f, 0.5f, 1.0f};
  view->frame_images = frame_images;
  view->lighting = 1;
  view->title = title != nullptr ? strdup(title) : nullptr;
  view->show_description = 1;
  view->distance = kStartDistance;
  view->heading = 4.712389f;
  view->light_heading = 3.926991f;
  view->light_pitch = 5.497787f;
  return n;
}

// Releases what the record owns but not the record itself, and clears the pointers and the list
// number so that nothing stale is left in it.
void KOVMenuObjViewDelete(KOVMenuObjView *view) {
  if (view == nullptr) return;
  free(view->title);
  free(view->description);
  if (view->gl_list != 0) gl.DeleteLists(view->gl_list, 1);
  MOXGLResourceDelete(view->gl_resource);
  free(view->image);
  view->title = view->description = nullptr;
  view->gl_list = 0;
  view->gl_resource = nullptr;
  view->image = nullptr;
}

void KOVMenuObjViewLoadLine(KOVMenuObjView *view, const char *line) {
  if (view == nullptr || line == nullptr) return;
  while (*line == ' ' || *line == '\t') line++;
  // Blank lines and lines starting with # carry no setting.
  if (*line == '#' || *line == '\0') return;
  size_t len = strcspn(line, " \t");
  // Only the keyword copy is cut at the limit; the value is still found from the full length. The
  // value runs to the end of the line, so "name  Big Jet" gives the title "Big Jet". A keyword
  // without a value yields an empty string.
  const std::string keyword(line, len < kKeywordMax ? len : kKeywordMax);
  const char *value = line + len;
  while (*value == ' ' || *value == '\t') value++;
  const char *k = keyword.c_str();
  if (strcasecmp(k, "name") == 0) {
    ReplaceString(&view->title, value);
  } else if (strcasecmp(k, "desc") == 0 || strcasecmp(k, "description") == 0) {
    ReplaceString(&view->description, value);
  } else if (strcasecmp(k, "contact_spherical") == 0 || strcasecmp(k, "contact_cylendrical") == 0) {
    SetContactRadius(view, value);
  }
}

int KOVMenuObjViewLoad(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view, int,
                       const char *path) {
  if (display == nullptr || menu == nullptr || view == nullptr || path == nullptr) return -1;
  // The old model goes first, so after a failed load the viewer holds none and the next rebuffer
  // yields no image. The distance returns to its default for models that state no contact size.
  if (view->gl_list != 0) gl.DeleteLists(view->gl_list, 1);
  view->gl_list = 0;
  MOXGLResourceDelete(view->gl_resource);
  view->gl_resource = nullptr;
  view->distance = kStartDistance;

  FILE *fp = FOpen(path, "rb");
  if (fp == nullptr) {
    fprintf(stderr, "%s: Unable to open the MOX Model file for reading.\n", path);
    return -1;
  }
  MOXMHItem **items = nullptr;
  int total_items = 0;
  MOXModel **models = nullptr;
  int total_models = 0;
  const int status =
      MOXLoadModel(nullptr, fp, &items, &total_items, &models, &total_models, nullptr, nullptr);
  FClose(fp);
  if (status != 0) {
    MOXMHListDeleteAll(&items, &total_items);
    MOXModelListDeleteAll(&models, &total_models);
    return -1;
  }
  MOXGLInterprite *opt = ViewerInterpritation();
  view->gl_resource = MOXGLResourceNewFromModelData(opt, items, total_items, models, total_models);
  view->gl_list = gl.GenLists(1);
  if (view->gl_list != 0) {
    // GL calls made until EndList are recorded and not executed. Applying the header lines in the
    // same loop is harmless to the list because KOVMenuObjViewLoadLine makes no GL calls.
    gl.NewList(view->gl_list, GL_COMPILE);
    for (int i = 0; i < total_models; i++) {
      MOXModel *model = models[i];
      if (model == nullptr) continue;
      for (int k = 0; k < model->total_other_data_lines; k++)
        KOVMenuObjViewLoadLine(view, model->other_data_line[k]);
      // Header lines are applied above for models of every type; this test limits only what gets
      // drawn.
      if (view->gl_resource != nullptr && model->type == MOXModelTypeStandard &&
          IsViewedPart(model->name))
        MOXGLProcessModel(view->gl_resource, model);
    }
    gl.EndList();
  }
  MOXMHListDeleteAll(&items, &total_items);
  MOXModelListDeleteAll(&models, &total_models);
  MOXGLInterpriteDelete(opt);
  return 0;
}

void KOVMenuObjViewRebufferImage(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view) {
  if (display == nullptr || menu == nullptr || view == nullptr) return;
  // The old image is dropped before anything can return early, so a view without a model never
  // shows a stale picture.
  free(view->image);
  view->image = nullptr;
  view->image_width = view->image_height = 0;
  if (view->gl_list == 0 || view->gl_resource == nullptr) return;

  int W = 0, H = 0;
  WindowSize(display, &W, &H);
  gl.Viewport(0, 0, W, H);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  // A window without height falls back to a 4:3 aspect, which avoids dividing by zero.
  gl.Perspective(kFovDegrees, H < 1 ? 1.3333334 : static_cast<double>(W) / H, kNear, kFar);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.LookAt(0.0, 0.0, view->distance, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

  const KOVMenuColor &bg = view->bg_color;
  gl.ClearColor(bg.r, bg.g, bg.b, bg.a);
  gl.ClearDepth(1.0);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  StateGLState *s = &display->state_gl;
  StateGLEnable(s, GL_DEPTH_TEST);
  StateGLDepthFunc(s, GL_LEQUAL);
  StateGLDepthMask(s, GL_TRUE);
  StateGLEnable(s, GL_TEXTURE_2D);
  StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  StateGLEnable(s, GL_CULL_FACE);
  StateGLFrontFace(s, GL_CCW);
  StateGLShadeModel(s, GL_SMOOTH);
  StateGLDisable(s, GL_COLOR_MATERIAL);
  SetupLightAndMaterial(s, view);
  StateGLEnable(s, GL_ALPHA_TEST);
  // Fragments with an alpha of 0.5 or less are discarded, which gives cut-out textures without
  // sorting faces by depth.
  StateGLAlphaFunc(s, GL_GREATER, 0.5f);
  gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  MOXTextureSelect(nullptr);

  gl.PushMatrix();
  // GL applies the last rotation to the vertices first, so the model is banked, then pitched, then
  // turned to its heading. Changing the order of these calls changes what each control does. The
  // minus signs turn the model opposite to the stored angles.
  gl.Rotatef(static_cast<float>(-view->heading * kRadToDeg), 0.0f, 1.0f, 0.0f);
  gl.Rotatef(static_cast<float>(-view->pitch * kRadToDeg), 1.0f, 0.0f, 0.0f);
  gl.Rotatef(static_cast<float>(-view->bank * kRadToDeg), 0.0f, 0.0f, 1.0f);
  gl.CallList(view->gl_list);
  gl.PopMatrix();

  if (W > 0 && H > 0) ReadImage(display, view, W, H);
  // The drawing above replaced the matrices and many states that the menu relies on, so they are
  // reset on leaving.
  KOVMenuGLStateReset(display);
}

int KOVMenuObjViewManagePointer(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view, int n,
                                int x, int y, GWEventType type, int btn_num) {
  if (display == nullptr || menu == nullptr || view == nullptr) return 0;
  int W = 0, H = 0;
  WindowSize(display, &W, &H);
  // A release ends the drag even when the pointer has left the box, so this has to come before the
  // hit test.
  if (type == GWEventTypeButtonRelease && (view->drag_button1 || view->drag_button3))
    view->drag_button1 = view->drag_button3 = 0;
  if (!InBox(view, W, H, x, y)) return 0;
  switch (type) {
    case GWEventTypeButtonRelease:
      GWSetPointerCursor(display, GWPointerCursorStandard);
      view->drag_x = x;
      view->drag_y = y;
      view->last_motion = static_cast<long>(cur_millitime);
      return 1;
    case GWEventTypeButtonPress: Press(display, menu, view, n, x, y, btn_num); return 1;
    case GWEventTypePointerMotion: return Motion(display, menu, view, W, H, x, y);
    default: return 0;
  }
}

int KOVMenuObjViewManageKey(GWDisplay *display, KOVMenu *menu, KOVMenuObjView *view, int,
                            GWKeyCode key, int state) {
  if (display == nullptr || menu == nullptr || view == nullptr) return 0;
  // Key releases are not consumed, nor are keys sent to an insensitive viewer.
  if (!state || !view->sensitive) return 0;
  const bool shift = display->shift_key_state != 0, ctrl = display->ctrl_key_state != 0;
  // Arrow keys turn by 22.5 degrees, or 45 with Shift. Shift also raises the plus and minus zoom
  // from a tenth of the gap to half, which Page Up and Page Down use regardless.
  const float step = static_cast<float>(shift ? kPi / 4.0 : kPi / 8.0);
  const float zoom = shift ? 0.5f : 0.1f;
  switch (key) {
    case kKeyEnter:
    case kKeySpace: view->heading -= static_cast<float>(kHalfPi); break;
    case '+':
    case '=': ZoomIn(view, zoom); break;
    case '-':
    case '_': ZoomOut(view, zoom); break;
    case GWKeyPageUp: ZoomIn(view, 0.5f); break;
    case GWKeyPageDown: ZoomOut(view, 0.5f); break;
    case GWKeyUp: view->pitch -= step; break;
    case GWKeyDown: view->pitch += step; break;
    // The conditional picks the field itself, so Ctrl makes the same arrow change bank in place of
    // heading.
    case GWKeyLeft: (ctrl ? view->bank : view->heading) -= step; break;
    case GWKeyRight: (ctrl ? view->bank : view->heading) += step; break;
    case GWKeyHome: view->heading = view->pitch = view->bank = 0.0f; break;
    case GWKeyEnd:
      view->heading = static_cast<float>(kPi);
      view->pitch = view->bank = 0.0f;
      break;
    case 'a':
    case 'A': view->show_axis = !view->show_axis; break;
    case 'l':
    case 'L': view->lighting = !view->lighting; break;
    case 'm':
    case 'M': view->show_description = !view->show_description; break;
    case 'b':
    case 'B': NextBackground(view, shift); break;
    // Returning here skips the costly redraw and tells the caller that the key was not used.
    default: return 0;
  }
  // The steps above may leave the range on either side, so all three angles are wrapped once here.
  view->heading = WrapAngle(view->heading);
  view->pitch = WrapAngle(view->pitch);
  view->bank = WrapAngle(view->bank);
  Rerender(display, menu, view);
  return 1;
}
