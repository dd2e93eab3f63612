// Generates the menu images into <data>/images/: the nine list frame pieces,
// the button, switch, spin, slider, progress bar and map pan/zoom images, the
// six map marking icons and the three menu backgrounds.
//
// One visual style throughout: dark navy panels with a steel rim, rescue
// orange for anything that can be pressed, green read-outs. Every image is
// drawn here by code (shapes sampled 4 x 4 per pixel) and written with the
// project's own Targa writer as 32-bit images. Pieces that are drawn as
// rectangles behind text or stretched over an area are opaque everywhere
// (alpha 255); shaped pieces (frame corners, image buttons, switch faces, the
// slider handle, map icons) have alpha 255 inside their shape and 0 outside,
// since the menus leave out pixels of alpha 0.5 or less.
//
// Build and run from the repository root:
//   g++ -O2 -std=c++17 -I. tools/imagegen/gen_menu_images.cpp util/tga.cpp -o /tmp/gen_menu_images
//   /tmp/gen_menu_images data
#include "util/tga.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kSamples = 4;  // samples per pixel along each axis

struct Rgb {
  double r, g, b;  // 0..255
};

// A shader gives the colour at a point of the image (pixel units, y down), or
// nothing where the point lies outside the image's shape.
using Shader = std::function<std::optional<Rgb>(double x, double y)>;

std::string g_out_dir;
int g_failures = 0;
int g_written = 0;

// --- colours of the style ---------------------------------------------------

constexpr Rgb kOutline{8, 12, 20};
constexpr Rgb kSteel{168, 186, 206};
constexpr Rgb kSteelLight{222, 232, 242};
constexpr Rgb kPanelTop{34, 50, 74};
constexpr Rgb kPanelBottom{18, 28, 44};
constexpr Rgb kStripTop{62, 82, 110};
constexpr Rgb kStripBottom{32, 46, 68};
constexpr Rgb kDeep{10, 18, 30};
constexpr Rgb kOrange{232, 112, 32};
constexpr Rgb kOrangeDim{150, 72, 26};
constexpr Rgb kOrangeBright{255, 170, 70};
constexpr Rgb kReadout{6, 24, 14};
constexpr Rgb kWhite{245, 245, 240};
constexpr Rgb kRed{206, 34, 30};
constexpr Rgb kYellow{250, 210, 40};
constexpr Rgb kGreenLamp{60, 230, 90};

Rgb Mix(const Rgb &a, const Rgb &b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(const Rgb &a, double k) {
  return {a.r * k, a.g * k, a.b * k};
}

// --- shapes -------------------------------------------------------------------

// Signed distance to a rectangle with rounded corners (negative inside).
double RoundRectDist(double x, double y, double x0, double y0, double x1, double y1, double r) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - r;
}

bool InPolygon(double x, double y, const std::vector<std::pair<double, double>> &p) {
  bool c = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i].second > y) != (p[j].second > y) &&
        x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) +
                p[i].first)
      c = !c;
  }
  return c;
}

double SegmentDist(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  const double t = len2 == 0 ? 0 : std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0);
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// Triangle pointing in direction (dx, dy) with its centre at (cx, cy).
bool InArrow(double x, double y, double cx, double cy, double dx, double dy, double size) {
  const double px = -dy, py = dx;
  return InPolygon(x, y,
                   {{cx + dx * size, cy + dy * size},
                    {cx - dx * size * 0.6 + px * size, cy - dy * size * 0.6 + py * size},
                    {cx - dx * size * 0.6 - px * size, cy - dy * size * 0.6 - py * size}});
}

// --- writing ------------------------------------------------------------------

// Samples the shader and writes a 32-bit Targa. Opaque images must cover every
// sample; shaped ones get alpha 255 where at least half the pixel is covered.
void Write(const char *name, int w, int h, bool opaque, const Shader &shade) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      double r = 0, g = 0, b = 0;
      int hits = 0;
      for (int sy = 0; sy < kSamples; sy++) {
        for (int sx = 0; sx < kSamples; sx++) {
          const auto c = shade(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
          if (!c) continue;
          r += c->r;
          g += c->g;
          b += c->b;
          hits++;
        }
      }
      const bool solid = opaque || hits * 2 >= kSamples * kSamples;
      if (opaque && hits < kSamples * kSamples) {
        fprintf(stderr, "%s: opaque image not covered at %d, %d\n", name, x, y);
        g_failures++;
      }
      auto byte = [hits](double v) {
        return hits ? uint32_t(std::lround(std::clamp(v / hits, 0.0, 255.0))) : 0u;
      };
      const uint32_t a = solid ? 255u : 0u;
      px[size_t(y) * w + x] = (a << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
  }
  TgaData td = {};
  td.width = w;
  td.height = h;
  td.data = reinterpret_cast<uint8_t *>(px.data());
  td.data_depth = 32;
  const std::string path = g_out_dir + "/" + name + ".tga";
  const int rc = TgaWriteToFile(path.c_str(), &td, 32);
  td.data = nullptr;  // the buffer is ours
  if (rc != TgaSuccess) {
    fprintf(stderr, "%s: write failed (%d)\n", path.c_str(), rc);
    g_failures++;
  } else {
    g_written++;
  }
}

// --- list frame -----------------------------------------------------------------

constexpr int kFrame = 12;  // frame thickness and corner size
constexpr int kFrameSpan = 32;

// Colour of the frame at depth d pixels in from its outer edge.
Rgb FrameAt(double d) {
  if (d < 1.5) return kOutline;
  if (d < 3.5) return Mix(kSteelLight, kSteel, (d - 1.5) / 2.0);
  if (d < kFrame - 1.0) return Mix(kStripTop, kStripBottom, (d - 3.5) / (kFrame - 4.5));
  return kOutline;
}

// Frame pieces: 0 centre, then clockwise from the top-left corner.
void WriteFrame() {
  Write("list0", kFrameSpan, kFrameSpan, true, [](double, double y) -> std::optional<Rgb> {
    return Mix(kPanelTop, kPanelBottom, y / kFrameSpan);
  });
  // Corners: the outer corner is rounded with the frame's thickness as radius.
  struct Corner {
    const char *name;
    int sx, sy;  // which side of the piece is outside: -1 left/top, 1 right/bottom
  };
  const Corner corners[] = {{"list1", -1, -1}, {"list3", 1, -1}, {"list5", 1, 1}, {"list7", -1, 1}};
  for (const Corner &c : corners) {
    Write(c.name, kFrame, kFrame, false, [c](double x, double y) -> std::optional<Rgb> {
      const double cx = c.sx < 0 ? kFrame : 0, cy = c.sy < 0 ? kFrame : 0;
      const double d = kFrame - std::hypot(x - cx, y - cy);
      if (d < 0) return std::nullopt;
      return FrameAt(d);
    });
  }
  Write("list2", kFrameSpan, kFrame, true,
        [](double, double y) -> std::optional<Rgb> { return FrameAt(y); });
  Write("list4", kFrame, kFrameSpan, true,
        [](double x, double) -> std::optional<Rgb> { return FrameAt(kFrame - x); });
  Write("list6", kFrameSpan, kFrame, true,
        [](double, double y) -> std::optional<Rgb> { return FrameAt(kFrame - y); });
  Write("list8", kFrame, kFrameSpan, true,
        [](double x, double) -> std::optional<Rgb> { return FrameAt(x); });
}

// --- strips behind text -----------------------------------------------------------

// A raised strip: light top edge, dark bottom edge, dark ends where asked.
Rgb Strip(double x, double y, int w, int h, bool left_end, bool right_end) {
  if (y < 1 || y >= h - 1) return kOutline;
  if ((left_end && x < 1) || (right_end && x >= w - 1)) return kOutline;
  if (y < 2) return Mix(kStripTop, kSteelLight, 0.45);
  return Mix(kStripTop, kStripBottom, (y - 2) / (h - 3));
}

void WriteStrip(const char *name, int w, int h, bool left_end, bool right_end) {
  Write(name, w, h, true, [=](double x, double y) -> std::optional<Rgb> {
    return Strip(x, y, w, h, left_end, right_end);
  });
}

// A sunken read-out panel for values.
void WriteReadout(const char *name, int w, int h) {
  Write(name, w, h, true, [=](double x, double y) -> std::optional<Rgb> {
    if (y < 1 || y >= h - 1 || x < 1 || x >= w - 1) return kOutline;
    if (y < 3 || x < 3) return Mix(kReadout, kOutline, 0.7);  // shadow of the recess
    if (y >= h - 3 || x >= w - 3) return Mix(kReadout, kSteel, 0.35);
    return Mix(kReadout, Scale(kReadout, 1.6), (y - 3) / (h - 6));
  });
}

// --- buttons ---------------------------------------------------------------------

enum class Press { kUnarmed, kArmed, kHighlighted };

// The 33 x 40 push button at the left end of a button strip: a round orange
// lamp in a steel bezel on the strip.
void WriteButton(const char *name, Press press) {
  constexpr int kW = 33, kH = 40;
  Write(name, kW, kH, true, [press](double x, double y) -> std::optional<Rgb> {
    const double shift = press == Press::kArmed ? 1.0 : 0.0;
    const double d = std::hypot(x - 16.5 - shift, y - 20.0 - shift);
    if (d > 12.5) return Strip(x, y, kW, kH, true, false);
    if (d > 10.0) return press == Press::kArmed ? Scale(kSteel, 0.7) : kSteel;
    Rgb face = press == Press::kHighlighted ? kOrangeBright
               : press == Press::kArmed     ? Scale(kOrange, 0.8)
                                            : kOrangeDim;
    // Light from the top left; the pressed lamp is lit from below.
    const double t = ((x - 16.5) + (y - 20.0)) / 20.0 * (press == Press::kArmed ? -1 : 1);
    face = Mix(face, Scale(face, 0.6), 0.5 + t);
    if (press != Press::kArmed && std::hypot(x - 13.0, y - 16.0) < 3.0)
      face = Mix(face, kWhite, press == Press::kHighlighted ? 0.85 : 0.45);
    return face;
  });
}

// 32 x 32 image buttons: a rounded steel-rimmed plate with a symbol; the
// armed one is lit orange.
void WriteImageButton(const char *name, bool armed,
                      const std::function<bool(double, double)> &symbol) {
  constexpr int kS = 32;
  Write(name, kS, kS, false, [=](double x, double y) -> std::optional<Rgb> {
    const double d = RoundRectDist(x, y, 1, 1, kS - 1, kS - 1, 7);
    if (d > 0) return std::nullopt;
    if (d > -1.2) return kOutline;
    if (d > -3.0) return armed ? kOrangeBright : kSteel;
    const double o = armed ? 1.0 : 0.0;
    if (symbol(x - o, y - o)) return armed ? kDeep : kOrange;
    Rgb face = armed ? kOrange : Mix(kStripTop, kStripBottom, y / kS);
    return face;
  });
}

void WriteImageButtonPair(const std::string &base, const std::function<bool(double, double)> &s) {
  WriteImageButton((base + "_armed").c_str(), true, s);
  WriteImageButton((base + "_unarmed").c_str(), false, s);
}

void WriteButtons() {
  WriteButton("button_armed", Press::kArmed);
  WriteButton("button_unarmed", Press::kUnarmed);
  WriteButton("button_highlighted", Press::kHighlighted);
  WriteStrip("button_label", 160, 40, false, true);

  const double c = 16.0;
  auto arrow = [c](double dx, double dy) {
    return [=](double x, double y) { return InArrow(x, y, c, c, dx, dy, 8.0); };
  };
  WriteImageButtonPair("button_pan_up", arrow(0, -1));
  WriteImageButtonPair("button_pan_down", arrow(0, 1));
  WriteImageButtonPair("button_pan_left", arrow(-1, 0));
  WriteImageButtonPair("button_pan_right", arrow(1, 0));
  auto bar = [c](double x, double y) { return std::fabs(x - c) <= 8 && std::fabs(y - c) <= 2.2; };
  WriteImageButtonPair("button_zoom_in", [=](double x, double y) {
    return bar(x, y) || (std::fabs(y - c) <= 8 && std::fabs(x - c) <= 2.2);
  });
  WriteImageButtonPair("button_zoom_out", bar);
}

// --- switches, spins, sliders, progress bar ------------------------------------------------

// The 48 x 48 switch face: a round lamp in a bezel, dark when off, green
// when on.
void WriteSwitch(const char *name, bool on) {
  constexpr int kS = 48;
  Write(name, kS, kS, false, [on](double x, double y) -> std::optional<Rgb> {
    const double d = std::hypot(x - 24, y - 24);
    if (d > 22) return std::nullopt;
    if (d > 20.5) return kOutline;
    if (d > 17) return Mix(kSteelLight, kSteel, (y - 4) / 40);
    if (d > 15.5) return kOutline;
    const Rgb lamp = on ? kGreenLamp : Rgb{40, 52, 46};
    Rgb face = Mix(lamp, Scale(lamp, 0.55), (d / 15.5) * 0.8);
    if (std::hypot(x - 19, y - 18) < 4.0) face = Mix(face, kWhite, on ? 0.8 : 0.25);
    return face;
  });
}

void WriteSpinArrow(const char *name, double dir, bool armed) {
  constexpr int kS = 32;
  Write(name, kS, kS, false, [=](double x, double y) -> std::optional<Rgb> {
    const double d = std::hypot(x - 16, y - 16);
    if (d > 14) return std::nullopt;
    if (d > 12.8) return kOutline;
    if (d > 11) return armed ? kOrangeBright : kSteel;
    const double o = armed ? 1.0 : 0.0;
    if (InArrow(x - o, y - o, 16 + dir, 16, dir, 0, 7.0)) return armed ? kDeep : kOrange;
    return armed ? kOrange : Mix(kStripTop, kStripBottom, y / kS);
  });
}

void WriteControls() {
  WriteStrip("label_bg", 128, 64, true, true);
  WriteSwitch("switch_off", false);
  WriteSwitch("switch_on", true);

  constexpr int kBarW = 256, kBarH = 20;
  Write("progress_bar_bg", kBarW, kBarH, true, [](double x, double y) -> std::optional<Rgb> {
    if (y < 1 || y >= kBarH - 1 || x < 1 || x >= kBarW - 1) return kOutline;
    if (y < 3) return Mix(kDeep, kOutline, 0.6);
    return Mix(kDeep, kPanelBottom, (y - 3) / (kBarH - 4));
  });
  Write("progress_bar_fg", kBarW, kBarH, true, [](double x, double y) -> std::optional<Rgb> {
    if (y < 1 || y >= kBarH - 1) return kOutline;
    Rgb c = Mix(kOrangeBright, Scale(kOrange, 0.75), (y - 1) / (kBarH - 2));
    // Diagonal hazard stripes, as on a rescue hoist.
    if (std::fmod(x + y + 1000.0, 16.0) < 8.0) c = Scale(c, 0.82);
    return c;
  });

  WriteStrip("spin_label", 128, 40, true, false);
  WriteReadout("spin_value", 128, 40);
  WriteSpinArrow("spin_dec_btn_armed", -1, true);
  WriteSpinArrow("spin_dec_btn_unarmed", -1, false);
  WriteSpinArrow("spin_inc_btn_armed", 1, true);
  WriteSpinArrow("spin_inc_btn_unarmed", 1, false);

  WriteStrip("slider_label", 128, 40, true, false);
  constexpr int kTroughW = 256, kTroughH = 40;
  Write("slider_trough", kTroughW, kTroughH, true, [](double x, double y) -> std::optional<Rgb> {
    const Rgb strip = Strip(x, y, kTroughW, kTroughH, false, true);
    const double g = std::fabs(y - kTroughH / 2.0);
    if (x > 5 && x < kTroughW - 6 && g < 3.5) return g > 2.5 ? kOutline : kDeep;
    // Ticks every tenth of the groove.
    const double pos = (x - 5) / (kTroughW - 11) * 10.0;
    if (x > 4 && x < kTroughW - 5 &&
        std::fabs(pos - std::round(pos)) * (kTroughW - 11) / 10 < 0.6 && g > 6 && g < 11)
      return kSteel;
    return strip;
  });
  Write("slider_handle", 16, 32, false, [](double x, double y) -> std::optional<Rgb> {
    const double d = RoundRectDist(x, y, 1, 1, 15, 31, 4);
    if (d > 0) return std::nullopt;
    if (d > -1.2) return kOutline;
    if (std::fabs(x - 8) < 4.5 &&
        (std::fabs(y - 12) < 0.7 || std::fabs(y - 16) < 0.7 || std::fabs(y - 20) < 0.7))
      return Scale(kOrange, 0.55);
    return Mix(kOrangeBright, kOrange, (x - 1) / 14);
  });
}

// --- map icons (24 x 24, drawn at their own size on the map) --------------------------------

constexpr int kIcon = 24;

void WriteMapIcons() {
  Write("mi_helipad", kIcon, kIcon, false, [](double x, double y) -> std::optional<Rgb> {
    const double d = std::hypot(x - 12, y - 12);
    if (d > 11.5) return std::nullopt;
    if (d > 10.3) return kOutline;
    if (d > 8.6) return kWhite;
    const bool h = (std::fabs(x - 8.5) < 1.3 || std::fabs(x - 15.5) < 1.3 ||
                    (std::fabs(y - 12) < 1.1 && std::fabs(x - 12) < 4)) &&
                   std::fabs(y - 12) < 5.5;
    return h ? kWhite : Rgb{52, 68, 60};
  });
  Write("mi_intercept", kIcon, kIcon, false, [](double x, double y) -> std::optional<Rgb> {
    const double d = std::hypot(x - 12, y - 12);
    const bool ring = d > 6.5 && d < 10.5;
    const bool dot = d < 3.2;
    if (!ring && !dot) return std::nullopt;
    if ((ring && (d < 7.4 || d > 9.6)) || (dot && d > 2.2)) return kOutline;
    return kYellow;
  });
  Write("mi_helicopter", kIcon, kIcon, false, [](double x, double y) -> std::optional<Rgb> {
    // Seen from above, nose up: rotor blades, cabin, tail boom.
    const double blade = std::min(SegmentDist(x, y, 3, 3, 21, 21), SegmentDist(x, y, 21, 3, 3, 21));
    const double cabin = std::hypot((x - 12) / 4.2, (y - 9.5) / 6.0);
    const double boom = SegmentDist(x, y, 12, 12, 12, 21.5);
    const double tail = SegmentDist(x, y, 8.5, 21, 15.5, 21);
    if (cabin <= 1.0) return cabin > 0.75 ? kOutline : kOrange;
    if (blade < 1.0) return kDeep;
    if (boom < 1.6 || tail < 1.2) return kOrange;
    if (blade < 1.8 || boom < 2.5 || tail < 2.1 || cabin <= 1.25) return kOutline;
    return std::nullopt;
  });
  Write("mi_victim", kIcon, kIcon, false, [](double x, double y) -> std::optional<Rgb> {
    const double d = std::hypot(x - 12, y - 12);
    if (d > 11.5) return std::nullopt;
    if (d > 10.3) return kWhite;
    const bool head = std::hypot(x - 12, y - 6.8) < 2.4;
    const bool body = SegmentDist(x, y, 12, 10, 12, 14.5) < 1.7;
    const bool arms = SegmentDist(x, y, 7.5, 8.5, 16.5, 8.5) < 1.1 ||
                      SegmentDist(x, y, 7.5, 8.5, 6.5, 5.5) < 1.0 ||
                      SegmentDist(x, y, 16.5, 8.5, 17.5, 5.5) < 1.0;
    const bool legs =
        SegmentDist(x, y, 12, 14.5, 9, 19) < 1.2 || SegmentDist(x, y, 12, 14.5, 15, 19) < 1.2;
    return head || body || arms || legs ? kWhite : kRed;
  });
  Write("mi_vessel", kIcon, kIcon, false, [](double x, double y) -> std::optional<Rgb> {
    // A hull seen from above, bow up, with its superstructure.
    const std::vector<std::pair<double, double>> hull = {
        {12, 1.5}, {17, 8}, {17, 20}, {15.5, 22.5}, {8.5, 22.5}, {7, 20}, {7, 8}};
    const std::vector<std::pair<double, double>> inner = {
        {12, 3.7}, {15.6, 8.5}, {15.6, 19.6}, {14.7, 21.2}, {9.3, 21.2}, {8.4, 19.6}, {8.4, 8.5}};
    if (!InPolygon(x, y, hull)) return std::nullopt;
    if (!InPolygon(x, y, inner)) return kOutline;
    if (RoundRectDist(x, y, 9.5, 11, 14.5, 17, 1) < 0) return kRed;
    return kWhite;
  });
  Write("mi_crash", kIcon, kIcon, false, [](double x, double y) -> std::optional<Rgb> {
    // An eight-pointed burst.
    const double a = std::atan2(y - 12, x - 12), d = std::hypot(x - 12, y - 12);
    const double spike = 0.5 + 0.5 * std::cos(8 * a);
    const double outer = 6.0 + 5.5 * spike * spike;
    if (d > outer) return std::nullopt;
    if (d > outer - 1.4) return kOutline;
    return d < outer * 0.45 ? kYellow : kRed;
  });
}

// --- backgrounds (640 x 480, stretched over the window) -------------------------------------

constexpr int kBgW = 640, kBgH = 480;

double Hash(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double Noise(double x, double y, int seed) {
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  auto s = [](double t) { return t * t * (3 - 2 * t); };
  const double fx = s(x - xi), fy = s(y - yi);
  const double a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
  const double c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

double Fbm(double x, double y, int seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < 4; o++) {
    sum += amp * Noise(x, y, seed + o * 17);
    norm += amp;
    amp *= 0.5;
    x *= 2;
    y *= 2;
  }
  return sum / norm;
}

// Ridge line height (fraction of the image height from the top) at column x.
double Ridge(double x, double base, double amp, int seed) {
  return base - amp * Fbm(x / 90.0, 0.5, seed);
}

// A helicopter seen from the side, facing right, as a dark silhouette; u, v
// are in its own 100 x 50 design frame.
bool HelicopterSilhouette(double u, double v) {
  const bool cabin = std::hypot((u - 62) / 24.0, (v - 28) / 11.0) <= 1.0;
  const bool boom = SegmentDist(u, v, 40, 27, 6, 22) < 3.2;
  const bool fin = InPolygon(u, v, {{2, 10}, {9, 10}, {12, 24}, {4, 24}});
  const bool mast = SegmentDist(u, v, 60, 17, 60, 12) < 2.0;
  const bool blade = SegmentDist(u, v, 14, 11, 106, 11) < 1.2;
  const bool skid =
      SegmentDist(u, v, 46, 45, 82, 45) < 1.5 || SegmentDist(u, v, 52, 38, 50, 45) < 1.2 ||
      SegmentDist(u, v, 72, 38, 74, 45) < 1.2 || SegmentDist(u, v, 82, 45, 86, 42) < 1.2;
  return cabin || boom || fin || mast || blade || skid;
}

// Block letters of the title, 5 x 7 cells each, rows top first.
const char *Glyph(char c) {
  switch (c) {
    case 'K': return "X...XX..X.X.X..XX...X.X..X..X.X...X";
    case 'O': return ".XXX.X...XX...XX...XX...XX...X.XXX.";
    case 'V': return "X...XX...XX...XX...X.X.X..X.X...X..";
    case 'R': return "XXXX.X...XX...XXXXX.X.X..X..X.X...X";
    case 'A': return ".XXX.X...XX...XXXXXXX...XX...XX...X";
    case 'N': return "X...XXX..XX.X.XX..XXX...XX...XX...X";
    case 'E': return "XXXXXX....X....XXXX.X....X....XXXXX";
    case 'I': return "XXXXX..X....X....X....X....X..XXXXX";
    default: return nullptr;
  }
}

// Whether (x, y) falls on a letter of text drawn from (x0, y0) with cells of
// `cell` pixels.
bool InTitle(double x, double y, const char *text, double x0, double y0, double cell) {
  double gx = x0;
  for (const char *p = text; *p != '\0'; p++, gx += 6 * cell) {
    const char *g = Glyph(*p);
    if (g == nullptr) continue;
    const int col = int(std::floor((x - gx) / cell)), row = int(std::floor((y - y0) / cell));
    if (col >= 0 && col < 5 && row >= 0 && row < 7 && g[row * 5 + col] == 'X') return true;
  }
  return false;
}

// Dusk sky over sea and hills, shared by the main and loading screens.
Rgb DuskScene(double x, double y, double horizon) {
  const double v = y / kBgH;
  Rgb c;
  if (v < horizon) {
    const double t = v / horizon;
    c = t < 0.6 ? Mix(Rgb{14, 26, 58}, Rgb{60, 70, 120}, t / 0.6)
                : Mix(Rgb{60, 70, 120}, Rgb{236, 136, 74}, (t - 0.6) / 0.4);
  } else {
    // Sea: darker away from the horizon, with a glitter of the low sun.
    const double t = (v - horizon) / (1 - horizon);
    c = Mix(Rgb{70, 66, 96}, Rgb{10, 18, 36}, std::sqrt(t));
    const double glitter = Noise(x / 6.0, y / 1.5, 7);
    if (std::fabs(x - kBgW * 0.72) < 60 * (1 - t) + 8 && glitter > 0.72)
      c = Mix(c, kOrangeBright, 0.5);
  }
  const double far = Ridge(x, horizon, 0.10, 3) * kBgH;
  const double near = Ridge(x * 0.7 + 400, horizon + 0.02, 0.18, 11) * kBgH;
  // The near headland falls away to the water on its right.
  const double fall = std::max(0.0, x - kBgW * 0.38) * 0.45;
  if (y > near + fall && y < horizon * kBgH + (kBgW * 0.55 - x) * 0.25) return Rgb{14, 18, 30};
  if (y > far && y < horizon * kBgH + 1)
    return Mix(Rgb{58, 52, 84}, Rgb{40, 38, 66}, (y - far) / 40);
  return c;
}

void WriteBackgrounds() {
  Write("menu_main", kBgW, kBgH, true, [](double x, double y) -> std::optional<Rgb> {
    // Title top right, a helicopter with its searchlight over the sea.
    if (InTitle(x, y, "KOVRANE II", 318, 40, 5.0)) return kWhite;
    if (InTitle(x - 3, y - 3, "KOVRANE II", 318, 40, 5.0)) return kOutline;
    if (y > 108 && y < 112 && x > 318 && x < 318 + 59 * 5) return kOrange;
    const double u = (x - 390) / 2.2, v = (y - 150) / 2.2;
    if (HelicopterSilhouette(u, v)) return Rgb{12, 14, 24};
    Rgb c = DuskScene(x, y, 0.64);
    // The searchlight beam down to the water.
    const double bx = 390 + 62 * 2.2, by = 150 + 38 * 2.2;
    if (y > by) {
      const double half = (y - by) * 0.22 + 3;
      const double dx = x - (bx + (y - by) * 0.25);
      if (std::fabs(dx) < half) c = Mix(c, Rgb{255, 244, 200}, 0.22 * (1 - std::fabs(dx) / half));
    }
    // Darken the left third so the buttons stand out.
    if (x < kBgW * 0.36) c = Scale(c, 0.55 + 0.45 * (x / (kBgW * 0.36)));
    return c;
  });
  Write("menu_progress", kBgW, kBgH, true, [](double x, double y) -> std::optional<Rgb> {
    const double u = (x - 210) / 2.2, v = (y - 130) / 2.2;
    if (HelicopterSilhouette(u, v)) return Rgb{12, 14, 24};
    return DuskScene(x, y, 0.58);
  });
  Write("menu_std_bg", kBgW, kBgH, true, [](double x, double y) -> std::optional<Rgb> {
    // Night navy with the contour lines of a chart and a faint grid.
    Rgb c = Mix(Rgb{16, 30, 52}, Rgb{4, 10, 20}, y / kBgH);
    const double h = Fbm(x / 160.0, y / 160.0, 21) * 14.0;
    if (std::fabs(h - std::round(h)) < 0.06) c = Mix(c, Rgb{40, 70, 100}, 0.35);
    if (std::fmod(x, 80.0) < 1.0 || std::fmod(y, 80.0) < 1.0) c = Mix(c, Rgb{40, 60, 90}, 0.35);
    if (y > kBgH - 6 && y < kBgH - 3) c = kOrange;
    return c;
  });
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "Usage: %s <data directory>\n", argv[0]);
    return 2;
  }
  g_out_dir = std::string(argv[1]) + "/images";
  WriteFrame();
  WriteButtons();
  WriteControls();
  WriteMapIcons();
  WriteBackgrounds();
  printf("%d images written to %s\n", g_written, g_out_dir.c_str());
  return g_failures == 0 ? 0 : 1;
}
