// The map widget: records, drawing, markings, selection and pointer handling.
#include "menu/menumap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/image.h"
#include "gw/gldispatch.h"
#include "gw/stategl.h"
#include "menu/menugeom.h"
#include "models/texture.h"
#include "util/numconv.h"

namespace {

constexpr int kTitleGap = 16;          // title top below the map's top edge
constexpr int kDescriptionGap = 21;    // description line above the bottom edge
constexpr int kMinTexturePixels = 10;  // smallest drawn background size
constexpr int kBareMarkingBox = 10;    // hit box of a marking without an icon
constexpr float kBackgroundShade = 0.5f;

// Drag state shared by every map: one pointer drags one map at a time.
struct DragState {
  bool dragging = false;
  bool zooming = false;
  // The time of the last motion handled; Motion drops further events that carry the same time.
  std::int64_t last_time = 0;
  int last_x = 0, last_y = 0;
};
DragState drag;

using Win = KOVMenuWin;

// The marking owns this copy and KOVMenuMapDeleteAllMarkings frees it. A null text stays null,
// which is what makes a marking unselectable.
char *CopyText(const char *s) {
  return s != nullptr ? strdup(s) : nullptr;
}

// Left or top edge of the map rectangle of the given size around a centre
// coordinate, kept inside the window's top-left corner as it is drawn.
int DrawnEdge(int centre, int size) {
  return std::max(centre - size / 2, 0);
}

// Only markings with a description can be hovered or stepped to, since the description is what a
// selection shows. An empty text still counts as one.
bool Selectable(const KOVMenuMapMarking *m) {
  return m != nullptr && m->description != nullptr;
}

// The scroll cancels the marking's scaled position in KOVMenuMapWorldToScreen, so the marking
// lands on the map's centre. At x 50 and zoom 2 the scroll is -100, and 100 + cx - 100 gives cx.
void CentreOn(KOVMenuMap *map, const KOVMenuMapMarking *m) {
  map->scroll_x = WholeDrawn(-m->x * map->zoom);
  map->scroll_y = WholeDrawn(-m->y * map->zoom);
}

void SetTextColor(const KOVMenuColor &c) {
  gl.Color4f(c.r, c.g, c.b, c.a);
}

// A text line centred on cx with its top at y (pixels down from the window top).
void CentredText(GWDisplay *display, const KOVMenuMap *map, int cx, int y, const char *text) {
  int advance = 0;
  GWGetFontSize(map->font, nullptr, nullptr, &advance, nullptr);
  GWSetFont(display, map->font);
  SetTextColor(map->color);
  // The width is the character count times one advance, so centring is exact only for a font of
  // fixed advance.
  const int width = advance * static_cast<int>(std::strlen(text));
  GWDrawString(display, cx - width / 2, y, text);
}

void DrawBackground(GWDisplay *display, const KOVMenuMap *map, const KOVMenuMapGeometry &g) {
  StateGLState *s = &display->state_gl;
  // Without a texture the area is filled with black, so that markings drawn earlier do not show
  // through after a scroll.
  if (map->bg_tex == nullptr) {
    gl.Color4f(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Begin(GL_QUADS);
    gl.Vertex2i(g.x0, g.yb);
    gl.Vertex2i(g.x1, g.yb);
    gl.Vertex2i(g.x1, g.yt);
    gl.Vertex2i(g.x0, g.yt);
    gl.End();
    return;
  }
  // The texture switch is noted here and put back at the end, because objects drawn later may rely
  // on it being off.
  const GLboolean texture_was_on = s->texture_2d;
  // Modulating multiplies the texture by the current colour, so the half shade set below dims the
  // background behind the markings.
  StateGLTexEnvI(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  StateGLEnable(s, GL_TEXTURE_2D);
  // The texture must be selected before the wrap settings, since those apply to whichever texture
  // is bound.
  MOXTextureSelect(map->bg_tex);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  gl.Color4f(kBackgroundShade, kBackgroundShade, kBackgroundShade, 1.0f);
  int tw = WholeDrawn(map->zoom * map->bg_width);
  int th = WholeDrawn(map->zoom * map->bg_height);
  // The lower bound also keeps the divisions in coord away from zero when a map has a texture but
  // no background size.
  if (tw <= kMinTexturePixels) tw = kMinTexturePixels;
  if (th <= kMinTexturePixels) th = kMinTexturePixels;
  const auto coord = [](int num, int size) {
    return static_cast<float>(num) / static_cast<float>(size);
  };
  // The coordinates pick the part of the texture under the map. With tw 400, mw 200 and no scroll,
  // s runs from 0.25 to 0.75; a scroll of 100 makes it 0 to 0.5, so the picture moves right with
  // the pointer.
  const float s_left = coord(tw / 2 - map->scroll_x - g.mw / 2, tw);
  const float s_right = coord(tw / 2 - map->scroll_x + g.mw / 2, tw);
  // The scroll has the opposite sign from s because scroll_y counts upwards, while t grows towards
  // the bottom edge.
  const float t_top = coord(th / 2 + map->scroll_y - g.mh / 2, th);
  const float t_bottom = coord(th / 2 + map->scroll_y + g.mh / 2, th);
  gl.Begin(GL_QUADS);
  gl.TexCoord2f(s_left, t_bottom);
  gl.Vertex2i(g.x0, g.yb);
  gl.TexCoord2f(s_right, t_bottom);
  gl.Vertex2i(g.x1, g.yb);
  gl.TexCoord2f(s_right, t_top);
  gl.Vertex2i(g.x1, g.yt);
  gl.TexCoord2f(s_left, t_top);
  gl.Vertex2i(g.x0, g.yt);
  gl.End();
  if (!texture_was_on) StateGLDisable(s, GL_TEXTURE_2D);
}

// An icon is drawn only when all of it lies inside the map.
void DrawIcon(GWDisplay *display, const KOVMenuMapMarking *m, const KOVMenuMapGeometry &g, int sx,
              int sy) {
  const KOVImage *icon = m->icon;
  if (icon == nullptr || icon->data == nullptr || icon->width <= 0 || icon->height <= 0) return;
  const int iw = icon->width, ih = icon->height;
  // The bounds are drawn in by half the icon on each side. With x0 100, x1 300 and an icon 20
  // wide, sx may be 111 to 289.
  const bool inside =
      g.x0 + iw / 2 < sx && sx < g.x1 - iw / 2 && g.yb + ih / 2 < sy && sy < g.yt - ih / 2;
  if (!inside) return;
  StateGLState *s = &display->state_gl;
  // The alpha test settings are kept so that they can be put back as they were after the icon.
  const GLboolean alpha_was_on = s->alpha_test;
  const GLenum alpha_func = s->alpha_func;
  const GLfloat alpha_ref = s->alpha_ref;
  // Pixels with an alpha of a half or less are dropped, so the icon's transparent parts leave the
  // map visible without blending.
  StateGLAlphaFunc(s, GL_GREATER, 0.5f);
  StateGLEnable(s, GL_ALPHA_TEST);
  // The negative vertical zoom makes GL draw rows downwards, so the raster position below is the
  // icon's top left and the first row of data comes out on top.
  gl.PixelZoom(1.0f, -1.0f);
  gl.RasterPos2i(sx - iw / 2, sy + ih / 2);
  gl.DrawPixels(iw, ih, GL_RGBA, GL_UNSIGNED_BYTE, icon->data);
  gl.PixelZoom(1.0f, 1.0f);
  StateGLAlphaFunc(s, alpha_func, alpha_ref);
  if (!alpha_was_on) StateGLDisable(s, GL_ALPHA_TEST);
}

// Pulls a coordinate inside the open interval (lo, hi).
int PullInside(int v, int lo, int hi) {
  // A coordinate on the edge counts as outside: with bounds 100 and 300, 100 becomes 101 and 350
  // becomes 299.
  if (v <= lo) v = lo + 1;
  if (v >= hi) v = hi - 1;
  return v;
}

void DrawLine(const KOVMenuMap *map, const KOVMenuMapMarking *m, const KOVMenuMapGeometry &g) {
  int ax = 0, ay = 0, bx = 0, by = 0;
  KOVMenuMapWorldToScreen(map, g, m->x, m->y, &ax, &ay);
  KOVMenuMapWorldToScreen(map, g, m->x2, m->y2, &bx, &by);
  gl.Color4f(m->color.r, m->color.g, m->color.b, m->color.a);
  gl.Begin(GL_LINES);
  // Each coordinate is pulled in on its own, so a line that leaves the map ends just inside the
  // border, though not always where it would have crossed it.
  gl.Vertex2i(PullInside(ax, g.x0, g.x1), PullInside(ay, g.yb, g.yt));
  gl.Vertex2i(PullInside(bx, g.x0, g.x1), PullInside(by, g.yb, g.yt));
  gl.End();
}

void Redraw(GWDisplay *display, KOVMenu *menu, int n) {
  // A menu that asks for full redraws gets all its objects drawn; otherwise object n alone is
  // enough. Either way there is one swap, after the drawing is complete.
  if (menu->always_full_redraw)
    KOVMenuDrawAll(display, menu);
  else
    KOVMenuDrawObject(display, menu, n);
  GWSwapBuffer(display);
}

// The first selectable marking whose box holds the GL point (px, py), or -1.
int MarkingAt(const KOVMenuMap *map, const KOVMenuMapGeometry &g, int px, int py) {
  // Where boxes overlap, the marking appended first is chosen.
  for (int i = 0; i < map->total_markings; i++) {
    const KOVMenuMapMarking *m = map->marking[i];
    if (!Selectable(m)) continue;
    int sx = 0, sy = 0;
    KOVMenuMapWorldToScreen(map, g, m->x, m->y, &sx, &sy);
    const bool has_icon = m->icon != nullptr;
    const int iw = has_icon ? m->icon->width : kBareMarkingBox;
    const int ih = has_icon ? m->icon->height : kBareMarkingBox;
    const int left = sx - iw / 2, bottom = sy - ih / 2;
    // The box includes its left and bottom edges but not the opposite ones. A bare marking at sx
    // 50 covers 45 to 54, which is exactly 10 pixels.
    if (left <= px && px < left + iw && bottom <= py && py < bottom + ih) return i;
  }
  return -1;
}

// Hit area of the pointer handler, pixels from the window's top-left corner.
bool InHitArea(const KOVMenuMap *map, const Win &win, int x, int y) {
  const float W = static_cast<float>(win.w), H = static_cast<float>(win.h);
  int mw = WholeDrawn(W * map->width);
  // Sizes below one pixel get a substitute here, whereas KOVMenuMapDraw draws nothing for them.
  if (mw < 1) mw = win.w - 10;
  if (mw < 1) mw = 5;
  // A map without a positive height gets a hit area 100 pixels high.
  int mh = 100;
  if (map->height > 0.0f) {
    mh = WholeDrawn(H * map->height);
    if (mh < 1) mh = 5;
  }
  // Placed where the map is drawn.
  const int left = DrawnEdge(WholeDrawn(W * map->x), mw);
  const int top = DrawnEdge(WholeDrawn(H * map->y), mh);
  return left <= x && x < left + mw && top <= y && y < top + mh;
}

int Motion(GWDisplay *display, KOVMenu *menu, KOVMenuMap *map, int n, const Win &win, int x,
           int y) {
  // At most one motion is handled for each millisecond value, which limits the redraws. A dropped
  // event leaves last_x and last_y alone, so its movement is included in the next one handled.
  if (drag.last_time == cur_millitime) return 0;
  drag.last_time = cur_millitime;
  if (drag.dragging) {
    map->scroll_x += x - drag.last_x;
    // Subtracted because scroll_y counts upwards: moving the pointer from y 100 to 110 lowers
    // scroll_y by 10, and the map follows the pointer down.
    map->scroll_y -= y - drag.last_y;
    Redraw(display, menu, n);
  } else if (drag.zooming) {
    KOVMenuMapApplyZoomDrag(map, y - drag.last_y);
    Redraw(display, menu, n);
  } else if (map->marking_sel_mode == 0) {
    // Only mode 0 selects by hovering; mode 1 is stepped with KOVMenuMapMarkingSelectNext and
    // Prev. The pointer's y is turned into GL's upward y before the test.
    const KOVMenuMapGeometry g = KOVMenuMapGetGeometry(map, win.w, win.h);
    const int found = MarkingAt(map, g, x, win.h - y);
    // Redrawing only on a change keeps plain pointer motion cheap. A found value of -1 clears the
    // selection.
    if (found != map->selected_marking) {
      map->selected_marking = found;
      KOVMenuDrawAll(display, menu);
      GWSwapBuffer(display);
    }
  }
  drag.last_x = x;
  drag.last_y = y;
  return 1;
}

int Press(GWDisplay *display, KOVMenu *menu, int n, int x, int y, int btn) {
  if (menu->selected_object != n) {
    // The previously selected object is drawn again after the selection has moved, so that it no
    // longer appears selected.
    const int old = menu->selected_object;
    menu->selected_object = n;
    if (menu->always_full_redraw)
      KOVMenuDrawAll(display, menu);
    else
      KOVMenuDrawObject(display, menu, old);
  }
  // Other buttons only select the map. Button 1 starts a pan and button 3 a zoom.
  if (btn != 1 && btn != 3) return 1;
  // The press position is the start of the drag, so the first motion counts from here and not from
  // an earlier pointer position.
  drag.last_x = x;
  drag.last_y = y;
  if (btn == 1)
    drag.dragging = true;
  else
    drag.zooming = true;
  drag.last_time = cur_millitime;
  GWSetPointerCursor(display, btn == 1 ? GWPointerCursorTranslate : GWPointerCursorZoom);
  Redraw(display, menu, n);
  return 1;
}

}  // namespace

KOVMenuMapGeometry KOVMenuMapGetGeometry(const KOVMenuMap *map, int win_w, int win_h) {
  // Position and size are fractions of the window, with x and y at the map's centre. In an 800 by
  // 600 window, a map with all four at 0.5 gets mw 400, mh 300, x0 200, x1 600 and t 150; counted
  // from the bottom, yt is 450, yb 150 and gc 300.
  const float W = static_cast<float>(win_w), H = static_cast<float>(win_h);
  KOVMenuMapGeometry g{};
  g.mw = WholeDrawn(W * map->width);
  g.mh = WholeDrawn(H * map->height);
  g.cx = WholeDrawn(W * map->x);
  g.cy = WholeDrawn(H * map->y);
  // DrawnEdge may push the rectangle right or down to keep it in the window, while cx stays as
  // computed, so cx is then no longer its middle.
  g.x0 = DrawnEdge(g.cx, g.mw);
  g.x1 = g.x0 + g.mw;
  g.t = DrawnEdge(g.cy, g.mh);
  g.yt = std::max(win_h - g.t, 0);
  g.yb = std::max(win_h - (g.t + g.mh), 0);
  g.gc = std::max(win_h - g.cy, 0);
  return g;
}

// The result is in GL pixels, with y upwards. With no scroll the map's own origin lies at (cx,
// gc). At mx 20, zoom 2, cx 400 and scroll_x 10, sx is 40 + 400 + 10 = 450.
void KOVMenuMapWorldToScreen(const KOVMenuMap *map, const KOVMenuMapGeometry &g, float mx, float my,
                             int *sx, int *sy) {
  *sx = WholeDrawn(mx * map->zoom + static_cast<float>(g.cx + map->scroll_x));
  *sy = WholeDrawn(my * map->zoom + static_cast<float>(g.gc + map->scroll_y));
}

float KOVMenuMapZoomDrag(float zoom, int dy) {
  // Each pixel changes the zoom by one percent of its present value, so dragging feels alike at
  // any scale: 10 pixels at zoom 2 give 2.2 before the limits apply.
  float z = zoom + static_cast<float>(dy) * zoom / 100.0f;
  if (z <= kMenuMapZoomMin) z = kMenuMapZoomMin;
  if (z >= kMenuMapZoomMax) z = kMenuMapZoomMax;
  return z;
}

void KOVMenuMapApplyZoomDrag(KOVMenuMap *map, int dy) {
  const float old_zoom = map->zoom;
  const float zoom = KOVMenuMapZoomDrag(old_zoom, dy);
  // Scaling the scroll by the same ratio keeps the place at the map's centre fixed: zoom 1 to 1.5
  // turns a scroll of -100 into -150. The ratio uses the limited zoom, so at a limit the scroll
  // stays too. The test avoids dividing by zero.
  const float k = old_zoom > 0.0f ? zoom / old_zoom : 1.0f;
  // An axis on which the background has no size is centred again instead of scaled.
  map->scroll_x =
      map->bg_width > 0.0f ? WholeDrawn(static_cast<float>(map->scroll_x) * k) : 0;
  map->scroll_y =
      map->bg_height > 0.0f ? WholeDrawn(static_cast<float>(map->scroll_y) * k) : 0;
  map->zoom = zoom;
}

int KOVMenuMapNew(KOVMenu *menu, float x, float y, float w, float h, GWFont *font,
                  const KOVMenuColor *color, KOVImage **frame_images, float centre_x,
                  float centre_y, float zoom, int marking_sel_mode) {
  void *record = nullptr;
  const int n = KOVMenuObjectAppend(menu, sizeof(KOVMenuMap), &record);
  if (n < 0 || record == nullptr) return -1;
  auto *map = static_cast<KOVMenuMap *>(record);
  map->type = KOVMenuObjectTypeMap;
  map->x = x;
  map->y = y;
  map->width = w;
  map->height = h;
  map->sensitive = 1;
  map->font = font;
  if (color != nullptr) map->color = *color;
  // Only the pointer is kept, and KOVMenuMapDelete does not free it, so the images must outlive
  // the map.
  map->frame_images = frame_images;
  map->zoom = zoom;
  // The starting centre uses the same formula as CentreOn, so the given point appears in the
  // middle of the map.
  map->scroll_x = WholeDrawn(-centre_x * zoom);
  map->scroll_y = WholeDrawn(-centre_y * zoom);
  map->marking_sel_mode = marking_sel_mode;
  // -1 stands for no selection; 0 would be the first marking.
  map->selected_marking = -1;
  return n;
}

namespace {

// The most markings a map holds: the count is an int.
constexpr int64_t kMaxMarkings = INT32_MAX;
constexpr int64_t kFirstMarkingSlots = 16;

// Makes room for one more marking, doubling the slots when they are full so
// that a long log is appended in time proportional to its length. False when
// the map is at its bound or memory runs out; the markings held stay.
bool RoomForMarking(KOVMenuMap *map, int n) {
  if (n < map->marking_capacity && map->marking != nullptr) return true;
  if (int64_t(n) + 1 > kMaxMarkings) return false;
  // The slots go 16, 32, 64 and so on. The doubling is done in 64 bits, so it cannot overflow
  // before the upper bound is applied.
  const int64_t slots =
      std::min(std::max(int64_t(map->marking_capacity) * 2, kFirstMarkingSlots), kMaxMarkings);
  // The result goes into its own variable because a failed realloc returns null while the old
  // array remains valid.
  auto **grown = static_cast<KOVMenuMapMarking **>(
      realloc(map->marking, static_cast<size_t>(slots) * sizeof(KOVMenuMapMarking *)));
  if (grown == nullptr) return false;
  map->marking = grown;
  map->marking_capacity = static_cast<int>(slots);
  return true;
}

}  // namespace

int KOVMenuMapAppendMarking(KOVMenuMap *map, int type, const KOVMenuColor *color, float x, float y,
                            float x2, float y2, KOVImage *icon, const char *description) {
  if (map == nullptr) return -1;
  const int n = std::max(map->total_markings, 0);
  // On a failed growth the markings already held stay as they are.
  if (!RoomForMarking(map, n)) return -1;
  KOVMenuMapMarking **slots = map->marking;
  // The slot is counted before the record exists. If calloc fails it holds null, which is why the
  // loops over markings test every entry.
  map->total_markings = n + 1;
  auto *m = static_cast<KOVMenuMapMarking *>(calloc(1, sizeof(KOVMenuMapMarking)));
  slots[n] = m;
  if (m == nullptr) return -1;
  m->type = type;
  if (color != nullptr) m->color = *color;
  m->x = x;
  m->y = y;
  m->x2 = x2;
  m->y2 = y2;
  // The icon is borrowed: deleting the markings does not free it, so it must live as long as they
  // do.
  m->icon = icon;
  m->description = CopyText(description);
  return n;
}

// Accepts any index, so the drawing code can pass a selection of -1 and get null back. A slot
// whose record could not be made gives null as well.
KOVMenuMapMarking *KOVMenuMapGetMarkingPtr(KOVMenuMap *map, int n) {
  if (map == nullptr || map->marking == nullptr || n < 0 || n >= map->total_markings)
    return nullptr;
  return map->marking[n];
}

void KOVMenuMapDeleteAllMarkings(KOVMenuMap *map) {
  if (map == nullptr) return;
  for (int i = 0; i < map->total_markings; i++) {
    if (map->marking[i] == nullptr) continue;
    free(map->marking[i]->description);
    free(map->marking[i]);
  }
  free(map->marking);
  // Pointer, count and capacity are cleared together, so the map can take new markings at once and
  // starts again with 16 slots.
  map->marking = nullptr;
  map->total_markings = 0;
  map->marking_capacity = 0;
}

// Frees what the map owns: its markings, texture and title. The record itself, the font and the
// frame images are left alone. The pointers are cleared so that a second call finds nothing to
// free twice.
void KOVMenuMapDelete(KOVMenuMap *map) {
  if (map == nullptr) return;
  KOVMenuMapDeleteAllMarkings(map);
  MOXTextureDestroy(map->bg_tex);
  map->bg_tex = nullptr;
  free(map->title);
  map->title = nullptr;
}

void KOVMenuMapMarkingSelectNext(KOVMenuMap *map, int wrap) {
  if (map == nullptr || map->marking_sel_mode != 1 || map->total_markings < 1) return;
  int found = -1;
  // The search starts after the present selection, or at 0 when there is none, and goes to the
  // end. If wrap is set and nothing was found, the second loop starts over from 0 and may come
  // back to the same marking. With nothing found, the selection and scroll stay.
  for (int i = std::max(map->selected_marking + 1, 0); i < map->total_markings && found < 0; i++)
    if (Selectable(map->marking[i])) found = i;
  for (int i = 0; wrap && found < 0 && i < map->total_markings; i++)
    if (Selectable(map->marking[i])) found = i;
  if (found < 0) return;
  map->selected_marking = found;
  CentreOn(map, map->marking[found]);
}

void KOVMenuMapMarkingSelectPrev(KOVMenuMap *map, int wrap) {
  if (map == nullptr || map->marking_sel_mode != 1 || map->total_markings < 1) return;
  int found = -1;
  // The upper limit keeps the start inside the array if the selection lies beyond the last
  // marking. With no selection the start is -2, so the first loop is skipped and only wrap can
  // find one, beginning from the last marking.
  const int start = std::min(map->selected_marking - 1, map->total_markings - 1);
  for (int i = start; i >= 0 && found < 0; i--)
    if (Selectable(map->marking[i])) found = i;
  for (int i = map->total_markings - 1; wrap && found < 0 && i >= 0; i--)
    if (Selectable(map->marking[i])) found = i;
  if (found < 0) return;
  map->selected_marking = found;
  CentreOn(map, map->marking[found]);
}

void KOVMenuMapDraw(GWDisplay *display, KOVMenu *menu, KOVMenuMap *map, int) {
  if (display == nullptr || menu == nullptr || map == nullptr) return;
  Win win;
  if (!KOVMenuWindowSize(display, &win)) return;
  const KOVMenuMapGeometry g = KOVMenuMapGetGeometry(map, win.w, win.h);
  // An area of less than one pixel is skipped before any drawing.
  if (g.mw < 1 || g.mh < 1) return;
  DrawBackground(display, map, g);
  if (map->title != nullptr && map->font != nullptr)
    CentredText(display, map, g.cx, g.t + kTitleGap, map->title);
  // Markings are drawn in the order they were appended, so later ones cover earlier ones, and the
  // selected description comes last, on top of them all.
  for (int i = 0; i < map->total_markings; i++) {
    const KOVMenuMapMarking *m = map->marking[i];
    if (m == nullptr) continue;
    if (m->type == KOVMenuMapMarkingTypeIcon) {
      int sx = 0, sy = 0;
      KOVMenuMapWorldToScreen(map, g, m->x, m->y, &sx, &sy);
      DrawIcon(display, m, g, sx, sy);
    } else if (m->type == KOVMenuMapMarkingTypeLine) {
      DrawLine(map, m, g);
    }
  }
  const KOVMenuMapMarking *sel = KOVMenuMapGetMarkingPtr(map, map->selected_marking);
  if (Selectable(sel) && map->font != nullptr) {
    int lh = 0;
    GWGetFontSize(map->font, nullptr, nullptr, nullptr, &lh);
    CentredText(display, map, g.cx, g.t + g.mh - lh - kDescriptionGap, sel->description);
  }
}

int KOVMenuMapManagePointer(GWDisplay *display, KOVMenu *menu, KOVMenuMap *map, int n, int x, int y,
                            GWEventType type, int btn_num) {
  if (display == nullptr || menu == nullptr || map == nullptr) return 0;
  // The drag ends before the hit test, because the flags are shared by every map: a release
  // outside would otherwise leave the next motion still dragging.
  if (type == GWEventTypeButtonRelease && (drag.dragging || drag.zooming)) {
    drag.dragging = drag.zooming = false;
    // The drag cursor goes even when the button comes up outside the map.
    GWSetPointerCursor(display, GWPointerCursorStandard);
  }
  Win win;
  // Events outside the map are not taken, even motion during a drag. The map then holds still
  // until the pointer returns.
  if (!KOVMenuWindowSize(display, &win) || !InHitArea(map, win, x, y)) return 0;
  switch (type) {
    case GWEventTypeButtonPress: return Press(display, menu, n, x, y, btn_num);
    case GWEventTypeButtonRelease:
      GWSetPointerCursor(display, GWPointerCursorStandard);
      // Setting the time back by one keeps Motion from dropping the release as a repeat. If a drag
      // was on, its flags are already cleared, so Motion only updates the hover selection and the
      // last position.
      drag.last_time = cur_millitime - 1;
      return Motion(display, menu, map, n, win, x, y);
    case GWEventTypePointerMotion: return Motion(display, menu, map, n, win, x, y);
    default: return 0;
  }
}
