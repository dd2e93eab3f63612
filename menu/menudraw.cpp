// Menu drawing: layout in window pixels from the top-left corner (y down), GL
// coordinates issued with y up through the 2-D projection of GWOrtho2D. Text
// of insensitive objects is dimmed; images are drawn as they are. Every GL
// call goes through the dispatch table and every state change through the
// display's state cache. Calls gw and core (images).
#include "menu/menudraw.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include "core/image.h"
#include "gw/gldispatch.h"
#include "gw/stategl.h"
#include "menu/menugeom.h"

namespace {

constexpr float kDimFactor = 0.75f;        // text of insensitive objects
constexpr float kShadowAlpha = 0.25f;      // window frame shadow
constexpr int kTextMargin = 25;            // text inset of framed boxes
constexpr int kTextTop = 20;               // first text line below a box's top
constexpr int kArrowInset = 41;            // scroll glyphs from a box's right edge
constexpr int kArrowSide = 16;             // scroll glyph size
constexpr int kMessageBoxColumnsPad = 66;  // width a message box keeps free of text
constexpr int kMessageBoxLinesPad = 40;    // height a message box keeps free of text
constexpr int kListRowPad = 91;            // width a list keeps free of row text
constexpr int kMaxTagLength = 254;         // tag characters kept
constexpr int kMaxRowLength = 255;         // list row characters drawn
constexpr int kSwitchFace = 48;            // switch face side
constexpr int kProgressDefaultHeight = 25;
// Alpha comes first in the initialiser, followed by red, green and blue, so the 0.5 is the green
// part.
constexpr KOVMenuColor kFocusColor{1.0f, 0.0f, 0.5f, 0.0f};  // dark green
constexpr KOVMenuColor kBlack{1.0f, 0.0f, 0.0f, 0.0f};

// ---- Scroll glyphs: 16 x 16, two bytes a row, bottom row first ----

struct Glyph {
  GLubyte bits[kArrowSide * 2];
};

// A one-pixel square border around a solid triangle 12 pixels wide at its
// base; the up glyph has its base at the bottom.
Glyph MakeArrow(bool up) {
  // Builds the up glyph row by row and stores it mirrored for the down glyph. Bit 0x8000 is the
  // leftmost pixel.
  Glyph g{};
  for (int row = 0; row < kArrowSide; row++) {
    unsigned bits = 0;
    if (row == 0 || row == kArrowSide - 1) {
      bits = 0xFFFF;
    } else {
      bits = 0x8001;
      // Rows 2..7 above the bottom edge hold the triangle, narrowing by one
      // pixel on each side per row.
      const int t = row - 2;
      // At t = 0 columns 2 to 13 are set, 12 pixels; at t = 5 only columns 7 and 8 remain as the
      // tip.
      if (t >= 0 && t < 6)
        for (int col = 2 + t; col <= 13 - t; col++) bits |= 0x8000u >> col;
    }
    // GL takes the bottom row first, so row 0 is the lower edge. For the down glyph row 2, the
    // base, moves to row 13 and the triangle stands on its tip.
    const int out = up ? row : kArrowSide - 1 - row;
    // The high byte goes first because GL by default reads the top bit of the first byte as the
    // leftmost pixel.
    g.bits[out * 2] = static_cast<GLubyte>(bits >> 8);
    g.bits[out * 2 + 1] = static_cast<GLubyte>(bits & 0xFF);
  }
  return g;
}

// Plain bytes worked out at program start; no GL context is needed for this.
const Glyph kUpGlyph = MakeArrow(true);
const Glyph kDownGlyph = MakeArrow(false);

// ---- Window and font ----

using Win = KOVMenuWin;
using Metrics = KOVMenuFontCell;

// ---- Primitives ----

void SetColor(const KOVMenuColor &c, int sensitive) {
  // Dimming scales red, green and blue only; alpha stays as given.
  const float k = sensitive ? 1.0f : kDimFactor;
  gl.Color4f(c.r * k, c.g * k, c.b * k, c.a);
}

// A filled rectangle between two corners given top-down.
void Quad(const Win &win, int x0, int y0, int x1, int y1) {
  // Subtracting from win.h turns top-down pixels into GL's upward y: in a window 600 high, y 100
  // becomes 500. The corners run clockwise on the screen, which GL counts as a back face by
  // default, so face culling has to be off, as KOVMenuGLStateReset leaves it.
  gl.Begin(GL_QUADS);
  gl.Vertex2i(x0, win.h - y0);
  gl.Vertex2i(x1, win.h - y0);
  gl.Vertex2i(x1, win.h - y1);
  gl.Vertex2i(x0, win.h - y1);
  gl.End();
}

// A closed outline through the four corners of the rectangle x0..x1, y0..y1.
void Outline(const Win &win, int x0, int y0, int x1, int y1) {
  // The loop closes itself after the fourth corner. The colour is the one current at the call.
  gl.Begin(GL_LINE_LOOP);
  gl.Vertex2i(x0, win.h - y0);
  gl.Vertex2i(x0, win.h - y1);
  gl.Vertex2i(x1, win.h - y1);
  gl.Vertex2i(x1, win.h - y0);
  gl.End();
}

// A null image draws nothing, so callers can pass optional images without checking.
void Image(GWDisplay *display, KOVImage *image, int x, int y, int w, int h) {
  if (image != nullptr) KOVImageDraw(display, image, x, y, w, h);
}

// A missing image counts as size 0, so layout sums made from it need no check for null.
int ImageW(const KOVImage *image) {
  return image != nullptr && image->width > 0 ? image->width : 0;
}
int ImageH(const KOVImage *image) {
  return image != nullptr && image->height > 0 ? image->height : 0;
}

// A scroll glyph whose top edge is at y (top-down).
void Arrow(const Win &win, const Glyph &glyph, int x, int y) {
  // The raster position is the glyph's lower-left corner, hence the added height: y = 20 in a
  // window 600 high gives 564. GL also takes over the current colour at this call, so SetColor
  // must come before Arrow, not between these two lines. A position outside the view makes GL skip
  // the whole glyph.
  gl.RasterPos2i(x, win.h - (y + kArrowSide));
  gl.Bitmap(kArrowSide, kArrowSide, 0.0f, 0.0f, static_cast<GLfloat>(kArrowSide), 0.0f, glyph.bits);
}

// Blending on with the alpha test off for translucent fills; restores both.
struct TranslucentScope {
  // Must stay declared before the two flags: members are initialised in the order of declaration,
  // and the flags are read through s.
  StateGLState *s;
  bool alpha_test, blend;
  explicit TranslucentScope(GWDisplay *display)
      : s(&display->state_gl), alpha_test(s->alpha_test != 0), blend(s->blend != 0) {
    StateGLDisable(s, GL_ALPHA_TEST);
    StateGLEnable(s, GL_BLEND);
    StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  ~TranslucentScope() {
    // Only what was off on entry is switched off again. The blend function keeps the value set
    // above.
    if (!blend) StateGLDisable(s, GL_BLEND);
    if (alpha_test) StateGLEnable(s, GL_ALPHA_TEST);
  }
};

// Framed boxes (message box, list, custom display) are placed by
// KOVMenuFramedBox, which the pointer handlers share.
using Box = KOVMenuBox;

// ---- Message box text ----

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsBreak(char c) {
  return c == '\n' || c == '\r';
}

// End of the tag opened at text[i] ('<'): the index of its '>' or of the
// line's end.
size_t TagEnd(const char *text, size_t i) {
  // A tag without '>' ends at the line break or the end of the text, so it cannot swallow the
  // lines that follow.
  size_t j = i + 1;
  while (text[j] != '\0' && text[j] != '>' && !IsBreak(text[j])) j++;
  return j;
}

// One wrapped line [begin, end) starting at pos; the next line's start in
// *next. False at the end of the text.
bool NextWrappedLine(const char *text, size_t pos, int columns, size_t *begin, size_t *end,
                     size_t *next) {
  if (text[pos] == '\0') return false;
  if (IsBreak(text[pos])) {
    *begin = *end = pos;
    *next = pos + 1;
    return true;
  }
  while (IsBlank(text[pos])) pos++;
  *begin = pos;
  size_t i = pos;
  long break_at = -1;
  // Counts columns as MessageLine draws them: a run of blanks takes one and a tag none. The two
  // must agree, or the drawn text would no longer fit the wrapped width.
  int col = 0;
  while (text[i] != '\0' && !IsBreak(text[i])) {
    // A tag is skipped as a whole, so wrapping never cuts through one.
    if (text[i] == '<') {
      i = TagEnd(text, i);
      if (text[i] == '>') i++;
      continue;
    }
    if (IsBlank(text[i])) {
      // Remembers the start of the latest run of blanks, the place where the line can be cut
      // between words.
      break_at = static_cast<long>(i);
      while (IsBlank(text[i])) i++;
    } else {
      i++;
    }
    if (++col >= columns) {
      // Goes back to the last blank run, or cuts inside the word if the line has none. With 5
      // columns, "ab cd ef" reaches the fifth at "d" and ends after "ab", while "abcdefg" gives
      // "abcde" and "fg". The stop lies beyond pos in both cases, so callers that loop over the
      // lines always move on.
      size_t stop = break_at > static_cast<long>(pos) ? static_cast<size_t>(break_at) : i;
      *end = stop;
      *next = stop;
      return true;
    }
  }
  *end = i;
  *next = i;
  return true;
}

// The colour a tag selects, or null for a tag that selects none.
const KOVMenuColor *TagColor(const KOVMenuMessageBox *box, const std::string &tag) {
  // The whole tag has to match, in upper or lower case: "BOLD" selects a colour and "bold text"
  // does not.
  auto is = [&tag](const char *word) { return strcasecmp(tag.c_str(), word) == 0; };
  if (is("default") || is("plain") || is("regular")) return &box->color;
  if (is("bold")) return &box->bold_color;
  if (is("underline") || is("underlined")) return &box->underline_color;
  return nullptr;
}

// Walks a line's characters: tags change the colour, and with draw set the
// text is drawn from x, one column per character or run of blanks.
void MessageLine(GWDisplay *display, const KOVMenuMessageBox *box, const char *text, size_t b,
                 size_t e, bool draw, int x, int y, int cw) {
  // The colour is not reset at the start of a line, so a tag stays in force over the following
  // lines until another one changes it.
  size_t i = b;
  while (i < e) {
    if (text[i] == '<') {
      const size_t close = TagEnd(text, i);
      // The text between the brackets, cut to kMaxTagLength characters. An unknown tag is skipped
      // without being drawn and without changing the colour.
      std::string tag(text + i + 1, std::min<size_t>(close - i - 1, kMaxTagLength));
      if (const KOVMenuColor *c = TagColor(box, tag)) SetColor(*c, box->sensitive);
      i = text[close] == '>' ? close + 1 : close;
      continue;
    }
    // Only the first character of a blank run is drawn, and x moves on by a single column for the
    // run.
    if (draw) GWDrawCharacter(display, x, y, text[i]);
    x += cw;
    if (IsBlank(text[i])) {
      while (i < e && IsBlank(text[i])) i++;
    } else {
      i++;
    }
  }
}

// ---- Per kind ----

void DrawLabel(GWDisplay *display, const Win &win, KOVMenuLabel *o) {
  // Centres the image and the text block on the same point, the object's centre plus its offset.
  // The text is drawn second and lies over the image.
  int cx = 0, cy = 0;
  KOVMenuObjectCentre(win, o, &cx, &cy);
  const int X = cx + o->offset_x, Y = cy + o->offset_y;
  Image(display, o->image, X - o->width / 2, Y - o->height / 2, o->width, o->height);
  if (o->label == nullptr) return;
  const Metrics m = KOVMenuFontMetrics(o->font);
  // Lines: every "\n" or "\r" ends one.
  std::vector<std::string> lines(1);
  for (const char *p = o->label; *p != '\0'; p++) {
    if (IsBreak(*p))
      lines.emplace_back();
    else
      lines.back() += *p;
  }
  // The longest line sets the width of the block for left and right alignment. With lines of 10
  // and 4 characters 8 pixels wide around X = 400, the short one starts at 360 on the left, at 408
  // on the right and at 384 when centred.
  int longest = 0;
  for (const std::string &l : lines) longest = std::max(longest, static_cast<int>(l.size()));
  GWSetFont(display, o->font);
  SetColor(o->color, o->sensitive);
  // Moves up by half the height of all lines: three lines of 16 pixels start 24 above Y.
  int y = Y - static_cast<int>(lines.size()) * m.lh / 2;
  for (const std::string &l : lines) {
    const int len = static_cast<int>(l.size());
    int x = X - m.cw * len / 2;
    if (o->align == KOVMenuLabelAlignLeft) x = X - m.cw * longest / 2;
    if (o->align == KOVMenuLabelAlignRight) x = X + m.cw * longest / 2 - m.cw * len;
    for (char c : l) {
      GWDrawCharacter(display, x, y, c);
      x += m.cw;
    }
    y += m.lh;
  }
}

void DrawButton(GWDisplay *display, const Win &win, KOVMenuButton *o) {
  int cx = 0, cy = 0;
  KOVMenuObjectCentre(win, o, &cx, &cy);
  const int X = cx + o->offset_x, Y = cy + o->offset_y;
  // The unarmed image also stands in when the armed or highlighted one is missing, so a button
  // needs only that image.
  KOVImage *image = o->unarmed_image;
  if (o->state == KOVMenuButtonStateArmed && o->armed_image != nullptr) image = o->armed_image;
  if (o->state == KOVMenuButtonStateHighlighted && o->highlighted_image != nullptr)
    image = o->highlighted_image;
  const Box box = KOVMenuButtonBox(win, o);
  Image(display, image, box.left, box.top, box.w, box.h);
  if (o->label == nullptr) return;
  const Metrics m = KOVMenuFontMetrics(o->font);
  GWSetFont(display, o->font);
  SetColor(o->color, o->sensitive);
  // Centred as a single line; unlike DrawLabel, no line breaks are looked for.
  GWDrawString(display, X - static_cast<int>(strlen(o->label)) * m.cw / 2, Y - m.lh / 2, o->label);
}

// A width of 0 or less means the full width of the window.
int ProgressWidth(const Win &win, const KOVMenuProgress *o) {
  return o->width > 0 ? o->width : win.w;
}

// Pixels of the bar's filled part at a value, clamped as the bar stores it.
int ProgressFilled(int W, float value) {
  // Written as a negated comparison so that a NaN also becomes 0. The result is cut to whole
  // pixels: 0.337 of 200 gives 67.
  value = !(value > 0.0f) ? 0.0f : value >= 1.0f ? 1.0f : value;
  return static_cast<int>(static_cast<float>(W) * value);
}

void DrawProgress(GWDisplay *display, const Win &win, KOVMenuProgress *o) {
  int cx = 0, cy = 0;
  KOVMenuObjectCentre(win, o, &cx, &cy);
  const int W = ProgressWidth(win, o);
  const int H = o->height >= 1 ? o->height : kProgressDefaultHeight;
  const int left = std::max(0, cx - W / 2);
  int top = std::max(0, cy - H / 2);
  // A bar that would pass the lower edge is moved up. In a window 600 high, a bar of 25 centred at
  // 595 would start at 583 and is put at 575.
  if (top + H > win.h) top = win.h - H;
  Image(display, o->bg_image, left, top, W, H);
  Image(display, o->fg_image, left, top, ProgressFilled(W, o->value), H);
}

void DrawMessageBox(GWDisplay *display, const Win &win, KOVMenuMessageBox *o, int shadow,
                    int focus) {
  // The frame is drawn first and the text over it. The columns and lines that fit follow from the
  // box size and the font, so the text is wrapped anew at each drawing.
  const Box b = KOVMenuFramedBox(win, o, o->width, o->height);
  KOVMenuDrawWindowBG(display, o->frame_images, nullptr, b.left, b.top, b.w, b.h, 1, shadow, focus);
  const Metrics m = KOVMenuFontMetrics(o->font);
  GWSetFont(display, o->font);
  SetColor(o->color, o->sensitive);
  // A box 466 wide with characters 8 wide has (466 - 66) / 8 = 50 columns. At least one is kept,
  // so that the wrapping has a width to work with.
  const int columns = m.cw > 0 ? std::max(1, (b.w - kMessageBoxColumnsPad) / m.cw) : 1;
  // A box 200 high with lines of 16 shows (200 - 40) / 16 = 10 of them.
  const int visible = m.lh > 0 ? std::max(0, (b.h - kMessageBoxLinesPad) / m.lh) : 0;
  Arrow(win, kUpGlyph, b.left + b.w - kArrowInset, b.top + kTextTop);
  // With its 16 pixels of height, the down glyph ends 20 pixels above the bottom of the box.
  Arrow(win, kDownGlyph, b.left + b.w - kArrowInset, b.cy + b.h / 2 - 36);
  if (o->message == nullptr) return;
  size_t pos = 0, lb = 0, le = 0, next = 0;
  int line = 0, drawn = 0;
  while (drawn < visible && NextWrappedLine(o->message, pos, columns, &lb, &le, &next)) {
    // Lines above the scroll position are walked without drawing, because their tags decide the
    // colour in which the visible text begins. They do not count in drawn, so the first visible
    // line lands at the top.
    const bool draw = line >= o->scrolled_line;
    MessageLine(display, o, o->message, lb, le, draw, b.left + kTextMargin,
                b.top + kTextTop + drawn * m.lh, m.cw);
    if (draw) drawn++;
    line++;
    pos = next;
  }
}

void DrawList(GWDisplay *display, const Win &win, KOVMenuList *o, int shadow, int focus) {
  const Box b = KOVMenuFramedBox(win, o, o->width, o->height);
  KOVMenuDrawWindowBG(display, o->frame_images, nullptr, b.left, b.top, b.w, b.h, 1, shadow, focus);
  const Metrics m = KOVMenuFontMetrics(o->font);
  // Stored in the list as a result of drawing. A box 200 high with lines of 16 gives 12 - 3 = 9
  // rows, and the maximum with 3 keeps a small box from going below 0.
  o->items_visible = m.lh < 1 ? 0 : std::max(b.h / m.lh, 3) - 3;
  // Pulls the scroll back so that the last rows fill the box. With 20 items, 9 visible and a
  // scroll of 15, only 5 would show, and the scroll becomes 11. A list shorter than the box goes
  // to 0.
  if (o->total_items - o->scrolled_item < o->items_visible)
    o->scrolled_item = std::max(0, o->total_items - o->items_visible);
  if (o->scrolled_item < 0) o->scrolled_item = 0;
  GWSetFont(display, o->font);
  SetColor(o->color, o->sensitive);
  if (o->label != nullptr) GWDrawString(display, b.left + kTextMargin, b.top + kTextTop, o->label);
  // One line lower than in the message box, since the first line belongs to the label.
  Arrow(win, kUpGlyph, b.left + b.w - kArrowInset, b.top + m.lh + kTextTop);
  Arrow(win, kDownGlyph, b.left + b.w - kArrowInset, b.cy + b.h / 2 - 36);
  if (m.lh < 1) return;
  // Rows are cut rather than wrapped: to the columns that fit, at least 1 and at most
  // kMaxRowLength.
  const int cut = std::min(kMaxRowLength, std::max(1, m.cw > 0 ? (b.w - kListRowPad) / m.cw : 1));
  int y = b.top + kTextTop + m.lh;
  for (int i = std::max(0, o->scrolled_item); i < o->total_items; i++) {
    // Keeps the last line height of the box free. With a top of 0, a height of 200 and lines of
    // 16, rows start at 36 and the last one at 164, which makes the 9 of items_visible.
    if (y + m.lh >= b.top + b.h - m.lh) break;
    const KOVMenuListItem *item = o->items[i];
    // Items without a name take no row, as y does not advance for them.
    if (item == nullptr || item->name == nullptr) continue;
    const std::string row(item->name, std::min<size_t>(strlen(item->name), cut));
    // Rows are indented by one character, which leaves room for the mark of the selected item in
    // front.
    GWDrawString(display, b.left + kTextMargin + m.cw, y, row.c_str());
    if (i == o->selected_item) GWDrawString(display, b.left + kTextMargin, y, ">");
    y += m.lh;
  }
}

// Draws only the frame and leaves the content to the callback, which gets the left, top, right and
// bottom of the whole box in top-down pixels, frame included.
void DrawMDisplay(GWDisplay *display, KOVMenu *menu, const Win &win, KOVMenuMDisplay *o, int shadow,
                  int focus) {
  const Box b = KOVMenuFramedBox(win, o, o->width, o->height);
  KOVMenuDrawWindowBG(display, o->frame_images, nullptr, b.left, b.top, b.w, b.h, 1, shadow, focus);
  if (o->draw_cb != nullptr)
    o->draw_cb(display, menu, o, o->id, o->client_data, b.left, b.top, b.left + b.w, b.top + b.h);
}

// Opaque black outline of a focused switch or slider.
void FocusOutline(const Win &win, int left, int top, int W, int H) {
  // Callers draw this last, as images drawn later would cover the outline.
  SetColor(kBlack, 1);
  Outline(win, left + 2, top + 2, left + W - 2, top + H - 2);
}

void DrawSwitch(GWDisplay *display, const Win &win, KOVMenuSwitch *o, int focus) {
  const Box f = KOVMenuSwitchFrame(win, o);
  const int cx = f.cx, left = f.left, top = f.top, W = f.w, H = f.h;
  Image(display, o->bg_image, left, top, W, H);
  if (o->label != nullptr) {
    GWSetFont(display, o->font);
    SetColor(o->color, o->sensitive);
    GWDrawString(display, left + 5, top + 48, o->label);
  }
  // A state other than 1 shows the off image. The face is centred on the switch across its width.
  Image(display, o->state == 1 ? o->on_image : o->off_image, cx - kSwitchFace / 2, top + 2,
        kSwitchFace, kSwitchFace);
  if (focus) FocusOutline(win, left, top, W, H);
}

void DrawSpin(GWDisplay *display, const Win &win, KOVMenuSpin *o, int focus) {
  const Metrics m = KOVMenuFontMetrics(o->label_font);
  const Box f = KOVMenuWideFrame(win, o, o->width, o->height, o->label_font);
  const int w = f.w, h = f.h, cy = f.cy;
  if (w < 1 || h < 1) return;
  const int left = f.left, top = f.top;
  const int label_len = o->label != nullptr ? static_cast<int>(strlen(o->label)) : 0;
  // Width of the label field: a label of 8 characters, each 8 wide, gives 74. The value field
  // takes the rest of w and starts one pixel earlier, so that no gap shows between the two.
  const int L = m.cw * label_len + 10;
  Image(display, o->label_image, left, top, L, h);
  if (o->label != nullptr) {
    GWSetFont(display, o->label_font);
    SetColor(o->label_color, o->sensitive);
    GWDrawString(display, left + 5, cy - m.lh / 2, o->label);
  }
  Image(display, o->value_image, left + L - 1, top, std::max(0, w - L), h);
  // An index outside the values, as in an empty spin, leaves the field without text instead of
  // reading past the array.
  const char *value =
      o->cur_value >= 0 && o->cur_value < o->total_values ? o->values[o->cur_value] : nullptr;
  if (value != nullptr) {
    const Metrics m2 = KOVMenuFontMetrics(o->value_font);
    const int len = static_cast<int>(strlen(value));
    // Centres the value in the part right of the label. With w = 400 and L = 74, the middle lies
    // 74 + 163 = 237 pixels from the left.
    const int x = left + L + (w - L) / 2 - m2.cw * len / 2;
    const int y = cy - m2.lh / 2;
    // Focus is shown by a frame around the value in its own colour at half brightness. The frame
    // is not dimmed further when the spin is insensitive.
    if (focus) {
      KOVMenuColor half = o->value_color;
      half.r *= 0.5f;
      half.g *= 0.5f;
      half.b *= 0.5f;
      SetColor(half, 1);
      Outline(win, x - 1, y - 1, x + m2.cw * len + 1, y + m2.lh + 1);
    }
    GWSetFont(display, o->value_font);
    SetColor(o->value_color, o->sensitive);
    GWDrawString(display, x, y, value);
  }
  KOVImage *dec =
      o->dec_state == KOVMenuSpinArrowStatePressed ? o->dec_armed_image : o->dec_unarmed_image;
  KOVImage *inc =
      o->inc_state == KOVMenuSpinArrowStatePressed ? o->inc_armed_image : o->inc_unarmed_image;
  // An arrow is never drawn larger than the height of the spin in either direction, and a missing
  // image comes out with size 0. The decrement arrow starts the value field; the increment arrow
  // starts h pixels before the right edge.
  const int dw = std::min(h, ImageW(dec)), dh = std::min(h, ImageH(dec));
  Image(display, dec, left + L - 1, top + h / 2 - dh / 2, dw, dh);
  const int iw = std::min(h, ImageW(inc)), ih = std::min(h, ImageH(inc));
  Image(display, inc, left + w - h, top + h / 2 - ih / 2, iw, ih);
}

void DrawSlider(GWDisplay *display, const Win &win, KOVMenuSlider *o, int focus) {
  const Metrics m = KOVMenuFontMetrics(o->font);
  const Box f = KOVMenuWideFrame(win, o, o->width, o->height, o->font);
  const int w = f.w, h = f.h, cy = f.cy;
  if (w < 1 || h < 1) return;
  const int left = f.left, top = f.top;
  // The label's width without padding. The label field is 20 wider, and the trough begins at T +
  // 19, overlapping it by one pixel.
  const int T = m.cw * (o->label != nullptr ? static_cast<int>(strlen(o->label)) : 0);
  Image(display, o->label_image, left, top, T + 20, h);
  if (o->label != nullptr) {
    GWSetFont(display, o->font);
    SetColor(o->color, o->sensitive);
    GWDrawString(display, left + 5, cy - m.lh / 2, o->label);
  }
  Image(display, o->trough_image, left + T + 19, top, std::max(0, w - T - 20), h);
  if (o->handle_image != nullptr) {
    // The travel of the handle, 10 pixels less than the trough. With w = 300 and T = 80 it is 190,
    // so a value halfway puts the handle's centre at 80 + 24 + 95 = 199 from the left, the middle
    // of the trough. A very short trough gives no travel.
    const int r = w - T - 20 > 9 ? w - T - 30 : 0;
    // An empty or reversed range puts the handle at the left end and avoids a division by zero.
    const float f = o->upper <= o->lower ? 0.0f : (o->value - o->lower) / (o->upper - o->lower);
    const int iw = ImageW(o->handle_image), ih = ImageH(o->handle_image);
    int x = left + T + 24 - iw / 2 + static_cast<int>(static_cast<float>(r) * f);
    // Holds the handle back from the right edge when its image is too wide for the end of the
    // travel.
    if (x + iw >= left + w - 1) x = left + w - 2 - iw;
    Image(display, o->handle_image, x, top + h / 2 - ih / 2, iw, ih);
  }
  if (focus) FocusOutline(win, left, top, w, h);
}

void DrawMap(GWDisplay *display, KOVMenu *menu, const Win &win, KOVMenuMap *o, int n, int shadow,
             int focus) {
  // The map goes first and its frame after it, with fill 0: a filled frame would cover the map.
  KOVMenuMapDraw(display, menu, o, n);
  int cx = 0, cy = 0;
  KOVMenuObjectCentre(win, o, &cx, &cy);
  // Width and height are shares of the window: 0.5 in a window 800 wide gives 400. The frame's box
  // is 2 pixels larger in each direction.
  const int w = static_cast<int>(static_cast<float>(win.w) * o->width);
  const int h = static_cast<int>(static_cast<float>(win.h) * o->height);
  KOVMenuDrawWindowBG(display, o->frame_images, nullptr, std::max(0, cx - (w + 2) / 2 - 1),
                      std::max(0, cy - (h + 2) / 2 - 1), w + 2, h + 2, 0, shadow, focus);
}

// The viewer's description: tags beginning with bold, underline or default
// pick undimmed colours.
void ViewerDescription(GWDisplay *display, const KOVMenuObjView *o, int left, int top, int h,
                       const Metrics &m) {
  SetColor(o->color, o->sensitive);
  int x = left + 24, y = top + 19;
  // Only "\n" starts a new line; long lines are not wrapped. Drawing ends once a line would start
  // within 39 pixels of the lower edge, which leaves room for the hint that DrawObjView writes
  // there.
  for (const char *p = o->description; *p != '\0' && y < top + h + 1 - 40; p++) {
    if (*p == '\n') {
      x = left + 24;
      y += m.lh;
      continue;
    }
    if (*p == '<') {
      const char *close = strchr(p, '>');
      // Without a closing bracket the rest of the text counts as the tag. Its beginning can still
      // set a colour, and then drawing ends.
      const size_t len = close != nullptr ? static_cast<size_t>(close - p - 1) : strlen(p + 1);
      auto starts = [p, len](const char *w) {
        // The length is checked first, so that a short tag is not compared with the text behind
        // it. Because beginnings match, "underlined" works as "underline" does.
        return len >= strlen(w) && strncasecmp(p + 1, w, strlen(w)) == 0;
      };
      if (starts("bold")) SetColor(o->bold_color, 1);
      if (starts("underline")) SetColor(o->underline_color, 1);
      if (starts("default")) SetColor(o->color, 1);
      if (close == nullptr) break;
      p = close;
      continue;
    }
    GWDrawCharacter(display, x, y, *p);
    x += m.cw;
  }
}

void DrawObjView(GWDisplay *display, const Win &win, KOVMenuObjView *o, int shadow, int focus) {
  int cx = 0, cy = 0;
  KOVMenuObjectCentre(win, o, &cx, &cy);
  const int w = static_cast<int>(static_cast<float>(win.w) * o->width);
  const int h = static_cast<int>(static_cast<float>(win.h) * o->height);
  // Kept besides the clamped top, because an image that fills the height is placed by it and so
  // stays centred on cy.
  const int top_unclamped = cy - (h + 2) / 2;
  // At least 1, since the frame starts one pixel further out and would otherwise leave the window.
  const int left = std::max(1, cx - (w + 2) / 2), top = std::max(1, top_unclamped);
  KOVMenuDrawWindowBG(display, o->frame_images, &o->bg_color, left - 1, top - 1, w + 2, h + 2, 1,
                      shadow, focus);
  const Metrics m = KOVMenuFontMetrics(o->font);
  GWSetFont(display, o->font);
  if (o->image != nullptr) {
    const int iw = o->image_width, ih = o->image_height;
    // Fits the image into the box with its proportions kept, first by width and then by height. An
    // image of 400 x 300 in a box of 600 x 300 would be 450 high, so it becomes 400 x 300. An
    // image without a usable size is taken as 4:3.
    int dw = w + 2;
    int dh = iw < 1 ? static_cast<int>(0.75f * static_cast<float>(w + 2)) : (w + 2) * ih / iw;
    if (dh > h + 2) {
      dh = h + 2;
      dw = ih < 1 ? static_cast<int>(static_cast<float>(h + 2) / 0.75f) : (h + 2) * iw / ih;
    }
    StateGLState *s = &display->state_gl;
    // Remembered so that a scissor test already on is left on. The scissor rectangle itself is not
    // put back.
    const bool scissor_was_on = s->scissor_test != 0;
    // Equals h - 38, 19 pixels less at the top and at the bottom, and never falls below 20.
    const int sh = h + 2 <= 59 ? 20 : (top + h - 19) - (top + 19);
    // GL measures the scissor box from the bottom of the window, so the top margin and the height
    // are both subtracted from win.h. The width stays at 25 or more.
    StateGLScissor(s, left + 24, win.h - (top + 19) - sh, std::max(w + 2, 75) - 50, sh);
    StateGLEnable(s, GL_SCISSOR_TEST);
    // With the description shown, the image moves to the right edge, away from the text that
    // starts at the left.
    int x = o->show_description ? cx + (w + 2) / 2 - dw : std::max(0, cx - dw / 2);
    const int y = dh >= h + 2 ? top_unclamped : std::max(0, cy - dh / 2);
    GWImageDrawFromDataNexus(display, o->image, x, y, dw, dh, iw, ih, GL_RGBA);
    if (!scissor_was_on) StateGLDisable(s, GL_SCISSOR_TEST);
  }
  if (o->show_description && o->description != nullptr)
    ViewerDescription(display, o, left, top, h, m);
  if (o->image != nullptr) {
    SetColor(o->color, o->sensitive);
    // 57 is the number of characters in the hint and has to change with the text, or the line will
    // no longer be centred.
    GWDrawString(display, cx - m.cw * 57 / 2, top + h + 1 - m.lh - 20,
                 "(Button1 + DRAG = Heading & Pitch  Button3 + DRAG = Bank)");
  }
}

}  // namespace

// Sets up the plain 2-D state that the drawing here counts on: no depth test, culling, lighting,
// texture or scissor left over from a 3-D view.
void KOVMenuGLStateReset(GWDisplay *display) {
  if (display == nullptr) return;
  GWOrtho2D(display);
  StateGLState *s = &display->state_gl;
  StateGLDisableF(s, GL_DEPTH_TEST, GL_TRUE);
  StateGLDepthMask(s, GL_TRUE);
  StateGLDepthFunc(s, GL_ALWAYS);
  StateGLDisableF(s, GL_ALPHA_TEST, GL_TRUE);
  StateGLAlphaFunc(s, GL_GREATER, 0.5f);
  StateGLDisableF(s, GL_CULL_FACE, GL_TRUE);
  // Each shape drawn here has a single colour, so nothing has to be blended between corners.
  StateGLShadeModel(s, GL_FLAT);
  const GLenum off[] = {GL_BLEND,
                        GL_FOG,
                        GL_TEXTURE_1D,
                        GL_TEXTURE_2D,
                        GL_COLOR_MATERIAL,
                        GL_LIGHTING,
                        GL_LIGHT0,
                        GL_LIGHT1,
                        GL_LIGHT2,
                        GL_LIGHT3,
                        GL_LIGHT4,
                        GL_LIGHT5,
                        GL_LIGHT6,
                        GL_LIGHT7,
                        GL_POINT_SMOOTH,
                        GL_LINE_SMOOTH,
                        GL_POLYGON_OFFSET_FILL,
                        GL_POLYGON_OFFSET_LINE,
                        GL_POLYGON_OFFSET_POINT,
                        GL_SCISSOR_TEST};
  for (GLenum cap : off) StateGLDisableF(s, cap, GL_TRUE);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  // Rows of pixels are packed without padding. The scroll glyphs need this: with GL's default of
  // 4, their rows of two bytes would be read four bytes apart.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Draws the background and then the objects by index, so later ones lie over earlier ones. The
// buffers are not swapped; that is left to the caller.
void KOVMenuDrawAll(GWDisplay *display, KOVMenu *menu) {
  if (display == nullptr || menu == nullptr) return;
  GWOrtho2D(display);
  Win win;
  if (!KOVMenuWindowSize(display, &win)) return;
  // The background image covers the whole window, so clearing is needed only without one.
  if (menu->bg_image != nullptr) {
    KOVImageDraw(display, menu->bg_image, 0, 0, win.w, win.h);
  } else {
    gl.ClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    gl.ClearDepth(1.0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (int i = 0; i < menu->total_objects; i++) KOVMenuDoDrawObject(display, menu, i, 1);
}

// Tells whether a new value would change the bar by at least one pixel. On a bar 200 wide, going
// from 0.5 to 0.504 stays at 100 pixels and gives 0, while 0.506 gives 101 and so 1. It compares
// with the stored value and must be asked before the new one is stored.
int KOVMenuProgressDrawChanges(GWDisplay *display, KOVMenu *menu, int n, float value) {
  auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
  if (obj == nullptr || obj->type != KOVMenuObjectTypeProgress) return 0;
  const auto *bar = reinterpret_cast<const KOVMenuProgress *>(obj);
  Win win;
  // When the window cannot be measured the answer is 1, so that a needed redraw is not lost.
  if (display == nullptr || !KOVMenuWindowSize(display, &win)) return 1;
  const int W = ProgressWidth(win, bar);
  return ProgressFilled(W, value) != ProgressFilled(W, bar->value) ? 1 : 0;
}

// Draws without the shadow: the shadow is translucent, and drawing it again over the one from
// KOVMenuDrawAll would make it darker each time.
void KOVMenuDrawObject(GWDisplay *display, KOVMenu *menu, int n) {
  KOVMenuDoDrawObject(display, menu, n, 0);
}

void KOVMenuDoDrawObject(GWDisplay *display, KOVMenu *menu, int n, int shadow) {
  if (display == nullptr) return;
  auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, n));
  Win win;
  if (obj == nullptr || !KOVMenuWindowSize(display, &win)) return;
  const int focus = n == menu->selected_object ? 1 : 0;
  // The type field decides which struct the pointer really refers to. The casts rely on each kind
  // beginning with the common object part.
  switch (obj->type) {
    case KOVMenuObjectTypeLabel:
      DrawLabel(display, win, reinterpret_cast<KOVMenuLabel *>(obj));
      break;
    case KOVMenuObjectTypeButton:
      DrawButton(display, win, reinterpret_cast<KOVMenuButton *>(obj));
      break;
    case KOVMenuObjectTypeProgress:
      DrawProgress(display, win, reinterpret_cast<KOVMenuProgress *>(obj));
      break;
    case KOVMenuObjectTypeMessageBox:
      DrawMessageBox(display, win, reinterpret_cast<KOVMenuMessageBox *>(obj), shadow, focus);
      break;
    case KOVMenuObjectTypeList:
      DrawList(display, win, reinterpret_cast<KOVMenuList *>(obj), shadow, focus);
      break;
    case KOVMenuObjectTypeMDisplay:
      DrawMDisplay(display, menu, win, reinterpret_cast<KOVMenuMDisplay *>(obj), shadow, focus);
      break;
    case KOVMenuObjectTypeSwitch:
      DrawSwitch(display, win, reinterpret_cast<KOVMenuSwitch *>(obj), focus);
      break;
    case KOVMenuObjectTypeSpin:
      DrawSpin(display, win, reinterpret_cast<KOVMenuSpin *>(obj), focus);
      break;
    case KOVMenuObjectTypeSlider:
      DrawSlider(display, win, reinterpret_cast<KOVMenuSlider *>(obj), focus);
      break;
    case KOVMenuObjectTypeMap:
      DrawMap(display, menu, win, reinterpret_cast<KOVMenuMap *>(obj), n, shadow, focus);
      break;
    case KOVMenuObjectTypeObjView:
      DrawObjView(display, win, reinterpret_cast<KOVMenuObjView *>(obj), shadow, focus);
      break;
    default: break;
  }
}

// Builds the window from the inside out: shadow, fill, focus outline, edges and then corners. The
// order matters, as each step covers the rims of the one before.
void KOVMenuDrawWindowBG(GWDisplay *display, KOVImage **images, const KOVMenuColor *fill_color,
                         int x, int y, int width, int height, int fill, int shadow, int focus) {
  if (display == nullptr || images == nullptr) return;
  Win win;
  if (!KOVMenuWindowSize(display, &win)) return;
  // The top left corner gives the size of all four corners, the top edge the height of the bottom
  // one, and the right edge the width of the left one. The images of a set therefore have to match
  // in size.
  KOVImage *corner = images[KOVMenuWindowFrameTopLeft];
  const int cw0 = ImageW(corner), ch0 = ImageH(corner);
  const int v = ImageH(images[KOVMenuWindowFrameTop]);
  const int u = ImageW(images[KOVMenuWindowFrameRight]);
  const int left = x + cw0, top = y + ch0;
  // The interior between the corners: a width of 200 with corners of 16 leaves 168. A window too
  // small for its corners is not drawn at all.
  const int w = width - 2 * cw0, h = height - 2 * ch0;
  const int right = left + w, bottom = top + h;
  if (w < 1 || h < 1) return;

  if (shadow) {
    TranslucentScope translucent(display);
    gl.Color4f(0.0f, 0.0f, 0.0f, kShadowAlpha);
    const auto part = [](int base, float k, int size) {
      return base + static_cast<int>(k * static_cast<float>(size));
    };
    // Right side of the shadow. With corners of 16 it runs from right + 8 to right + 24, which is
    // 8 pixels beyond the frame.
    Quad(win, part(right, 0.5f, cw0), part(top, -0.5f, ch0), part(right, 1.5f, cw0),
         part(bottom, 1.5f, ch0));
    // Bottom part, ending where the right part begins. The two must not overlap, or the shared
    // area would be blended twice and look darker.
    Quad(win, part(left, -0.5f, cw0), part(bottom, 0.5f, ch0), part(right, 0.5f, cw0),
         part(bottom, 1.5f, ch0));
  }

  if (fill) {
    if (fill_color != nullptr) {
      SetColor(*fill_color, 1);
      // The fill reaches slightly under the edges, so that no gap shows between them and the
      // interior.
      Quad(win, left - 1, top - 1, right + 2, bottom + 2);
    } else {
      Image(display, images[KOVMenuWindowFrameCenter], left - 1, top - 1, w + 2, h + 2);
    }
  }
  if (focus) {
    SetColor(kFocusColor, 1);
    Outline(win, left + 1, top + 1, right - 1, bottom - 1);
  }

  // The edges lie against the interior and are one pixel longer at each end, which closes the
  // seams to the corners.
  Image(display, images[KOVMenuWindowFrameTop], left - 1, top - v, w + 2, v);
  Image(display, images[KOVMenuWindowFrameRight], right, top - 1, u, h + 2);
  Image(display, images[KOVMenuWindowFrameBottom], left - 1, bottom, w + 2, v);
  Image(display, images[KOVMenuWindowFrameLeft], left - u, top - 1, u, h + 2);

  // Drawn last, so that the corners cover the overlapping ends of the edges.
  Image(display, images[KOVMenuWindowFrameTopLeft], x, y, cw0, ch0);
  Image(display, images[KOVMenuWindowFrameTopRight], right, y, cw0, ch0);
  Image(display, images[KOVMenuWindowFrameBottomRight], right, bottom, cw0, ch0);
  Image(display, images[KOVMenuWindowFrameBottomLeft], x, bottom, cw0, ch0);
}

// Counts with the same wrapping that DrawMessageBox uses, so the result fits what is drawn if
// columns is worked out in the same way. Null and empty texts have 0 lines, and a width below 1 is
// taken as 1.
int KOVMenuMessageBoxTotalLines(const char *text, int columns) {
  if (text == nullptr) return 0;
  if (columns < 1) columns = 1;
  size_t pos = 0, b = 0, e = 0, next = 0;
  int total = 0;
  while (NextWrappedLine(text, pos, columns, &b, &e, &next)) {
    total++;
    pos = next;
  }
  return total;
}
