// Menu geometry shared by drawing and pointer handling.
#include "menu/menugeom.h"

#include <algorithm>
#include <cstring>

#include "menu/menu.h"

namespace {

constexpr int kSwitchMinLabelW = 48;  // narrowest label area of a switch
constexpr int kSwitchLabelPad = 10;   // frame width beyond the label
constexpr int kSwitchPlainW = 58;     // frame width without a label
constexpr int kSwitchPlainH = 53;     // frame height without the label line

}  // namespace

bool KOVMenuWindowSize(GWDisplay *display, KOVMenuWin *win) {
  return GWContextGet(display, GWContextCurrent(display), nullptr, nullptr, nullptr, nullptr,
                      &win->w, &win->h) == 0;
}

KOVMenuFontCell KOVMenuFontMetrics(GWFont *font) {
  KOVMenuFontCell m;
  GWGetFontSize(font, nullptr, nullptr, &m.cw, &m.lh);
  return m;
}

void KOVMenuObjectCentre(const KOVMenuWin &win, const void *obj, int *cx, int *cy) {
  // Works only for records that begin with the KOVMenuObject head, since obj arrives untyped. The
  // products are cut to whole pixels: 0.333 of 640 gives 213.
  auto *o = static_cast<const KOVMenuObject *>(obj);
  *cx = static_cast<int>(static_cast<float>(win.w) * o->x);
  *cy = static_cast<int>(static_cast<float>(win.h) * o->y);
}

KOVMenuBox KOVMenuButtonBox(const KOVMenuWin &win, const KOVMenuButton *button) {
  KOVMenuBox b;
  KOVMenuObjectCentre(win, button, &b.cx, &b.cy);
  b.w = button->width;
  b.h = button->height;
  // Only the corner is clamped; cx and cy keep the unmoved centre. With cx 10, no offset and width
  // 48 the left edge would be -14 and becomes 0, while cx stays 10.
  b.left = std::max(0, b.cx + button->offset_x - b.w / 2);
  b.top = std::max(0, b.cy + button->offset_y - b.h / 2);
  return b;
}

KOVMenuBox KOVMenuFramedBox(const KOVMenuWin &win, const void *obj, float wf, float hf) {
  KOVMenuBox b;
  KOVMenuObjectCentre(win, obj, &b.cx, &b.cy);
  b.w = static_cast<int>(static_cast<float>(win.w) * wf);
  if (b.w < 1) b.w = win.w - 50;
  // Reached only by windows of at most 50 pixels: a width of 50 leaves 0 and so 25, while 60
  // leaves 10, which stands.
  if (b.w < 1) b.w = 25;
  if (hf > 0.0f) {
    b.h = static_cast<int>(static_cast<float>(win.h) * hf);
    if (b.h < 1) b.h = 20;
  } else {
    b.h = 100;
  }
  b.left = b.cx - b.w / 2;
  b.top = b.cy - b.h / 2;
  // Kept inside the window's top-left corner; the centre moves by as much.
  const int dx = std::max(0, -b.left), dy = std::max(0, -b.top);
  // A box 200 wide centred at 50 starts at -50, so dx is 50: left becomes 0 and cx 100.
  b.left += dx;
  b.cx += dx;
  b.top += dy;
  b.cy += dy;
  return b;
}

KOVMenuBox KOVMenuSwitchFrame(const KOVMenuWin &win, const KOVMenuSwitch *sw) {
  KOVMenuBox b;
  KOVMenuObjectCentre(win, sw, &b.cx, &b.cy);
  const KOVMenuFontCell m = KOVMenuFontMetrics(sw->font);
  const bool labelled = sw->label != nullptr;
  const int label_w = labelled ? m.cw * static_cast<int>(std::strlen(sw->label)) : 0;
  // A set width wins over the label. Otherwise 6 characters of 10 pixels give 60 + 10 = 70, and 3
  // characters give 30, raised to 48, so 58.
  b.w = sw->width > 0 ? sw->width
        : labelled    ? std::max(kSwitchMinLabelW, label_w) + kSwitchLabelPad
                      : kSwitchPlainW;
  b.h = sw->height > 0 ? sw->height : (labelled ? m.lh : 0) + kSwitchPlainH;
  b.left = b.cx - b.w / 2;
  b.top = b.cy - b.h / 2;
  return b;
}

KOVMenuBox KOVMenuWideFrame(const KOVMenuWin &win, const void *obj, float wf, float hf,
                            GWFont *font) {
  KOVMenuBox b;
  KOVMenuObjectCentre(win, obj, &b.cx, &b.cy);
  b.w = static_cast<int>(static_cast<float>(win.w) * wf);
  // In a window 480 high a fraction of 0.05 asks for 24 pixels, but a font line of 16 raises the
  // frame to 36.
  b.h =
      std::max(static_cast<int>(static_cast<float>(win.h) * hf), KOVMenuFontMetrics(font).lh + 20);
  b.left = b.cx - b.w / 2;
  b.top = b.cy - b.h / 2;
  return b;
}
