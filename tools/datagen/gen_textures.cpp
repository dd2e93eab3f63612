// Generates the program's bundled Targa textures into <data>/textures/.
//
// Every image is procedural (noise, shapes, gradients) and written with the
// project's own Targa writer, so nothing here comes from outside. Animated
// textures are square frames stacked from the top. Build and run: see README.md.
#include "util/tga.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Used by the animated ring, splash and dial shaders to turn phases and fractions of a turn into
// radians.
constexpr double kPi = 3.14159265358979;

// Channels nominally lie in 0..1. Shaders may overshoot, since Write clamps each channel when it
// converts to bytes. Colour is not multiplied by alpha.
struct Rgba {
  double r, g, b, a;
};

// Set by main before the first Write. Names are appended to it, so files outside the textures
// directory are reached with a leading "../".
std::string g_out_dir;
// Raised by Write and WriteTerrain when a file can't be written; main turns a nonzero count into
// exit status 1.
int g_failures = 0;

// Deterministic lattice hash in 0..1.
double Hash(int x, int y, int seed) {
  // Unsigned arithmetic makes the overflow well defined, and the casts let negative coordinates
  // hash as well. The same inputs give the same value on every run, so the images are
  // reproducible.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Dividing by the largest 24-bit value makes both 0 and 1 reachable.
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// Cubic ease with zero slope at 0 and 1. Noise uses it so that the lattice cells don't show as
// creases; for example 0.25 becomes 0.156.
double Smooth(double t) {
  return t * t * (3.0 - 2.0 * t);
}

// Value noise that repeats every `period` lattice cells, so textures tile.
double Noise(double x, double y, int period, int seed) {
  // floor rather than a plain cast, so that negative coordinates fall into the right cell and the
  // fraction stays in 0..1.
  const int xi = int(std::floor(x)), yi = int(std::floor(y));
  const double fx = Smooth(x - xi), fy = Smooth(y - yi);
  // The double modulo maps negatives into range as well: with period 4, cell -1 becomes 3 and cell
  // 4 becomes 0. This wrap is what makes opposite edges match.
  auto w = [period](int v) { return ((v % period) + period) % period; };
  const double a = Hash(w(xi), w(yi), seed), b = Hash(w(xi + 1), w(yi), seed);
  const double c = Hash(w(xi), w(yi + 1), seed), d = Hash(w(xi + 1), w(yi + 1), seed);
  // Bilinear blend of the four corner values, first along x on both rows and then along y.
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Fractal noise over u, v in 0..1 (tileable), result roughly 0..1.
double Fbm(double u, double v, int base, int octaves, int seed) {
  double sum = 0, amp = 0.5, norm = 0;
  int period = base;
  for (int o = 0; o < octaves; o++) {
    // Coordinates and period are scaled together, so each octave still repeats after one whole
    // texture. The seed offset keeps the octaves from being scaled copies of one pattern.
    sum += amp * Noise(u * period, v * period, period, seed + o * 31);
    norm += amp;
    amp *= 0.5;
    period *= 2;
  }
  // Divides by the sum of the weights, 0.9375 for four octaves, to bring the range back to 0..1.
  // At least one octave is needed, or this is 0 / 0.
  return sum / norm;
}

double Clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// t is not clamped here, so values outside 0..1 extrapolate. Callers clamp where that matters.
double Mix(double a, double b, double t) {
  return a + (b - a) * t;
}
Rgba MixC(const Rgba &a, const Rgba &b, double t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

using Shader = std::function<Rgba(double u, double v, int frame, int frames)>;

// Writes a texture of `frames` square frames of side `size`; u, v run 0..1
// across one frame, v downwards from the top.
void Write(const char *name, int size, int frames, int depth, const Shader &shade) {
  // Frames are stacked vertically: 8 frames of side 64 make an image 64 wide and 512 high.
  const int w = size, h = size * frames;
  std::vector<uint32_t> px(size_t(w) * h);
  for (int f = 0; f < frames; f++) {
    for (int y = 0; y < size; y++) {
      for (int x = 0; x < w; x++) {
        // Samples at pixel centres. With side 64, u runs from 0.0078 to 0.9922, so shaders never
        // see exactly 0 or 1, and the image is symmetric about 0.5.
        const Rgba c = shade((x + 0.5) / size, (y + 0.5) / size, f, frames);
        auto byte = [](double v) { return uint32_t(std::lround(Clamp01(v) * 255.0)); };
        // For 24-bit textures the shader's alpha is ignored and the pixel is opaque.
        const uint32_t a = depth == 32 ? byte(c.a) : 255u;
        // Packed with alpha in the top byte, which lies in memory as blue, green, red, alpha on a
        // little-endian machine, the byte order Targa uses.
        px[size_t(f * size + y) * w + x] =
            (a << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
      }
    }
  }
  TgaData td = {};
  td.width = w;
  td.height = h;
  td.data = reinterpret_cast<uint8_t *>(px.data());
  // Depth of the buffer in memory, which is 32 bits here even when the file is written with 24.
  td.data_depth = 32;
  const std::string path = g_out_dir + "/" + name;
  const int rc = TgaWriteToFile(path.c_str(), &td, depth);
  td.data = nullptr;  // the buffer is ours
  if (rc != TgaSuccess) {
    fprintf(stderr, "%s: write failed (%d)\n", path.c_str(), rc);
    g_failures++;
  }
}

// Distance in texture units. Round shapes mostly use it doubled, so that 1 is reached at the
// middle of each side and about 1.41 in the corners.
double Dist(double u, double v, double cu = 0.5, double cv = 0.5) {
  return std::hypot(u - cu, v - cv);
}

// --- sky objects -----------------------------------------------------------

Rgba Sun(double u, double v, int, int) {
  const double d = Dist(u, v) * 2.0;  // 0 centre, 1 edge
  // Solid disc up to 0.42, then a linear edge that reaches zero at 0.48.
  const double core = d < 0.42 ? 1.0 : Clamp01(1.0 - (d - 0.42) / 0.06);
  const double glow = Clamp01(1.0 - d) * Clamp01(1.0 - d) * 0.55;
  // Takes the larger of disc and glow instead of their sum, so the glow only shows outside the
  // disc.
  const double a = std::max(core, glow);
  return {1.0, Mix(0.85, 0.98, core), Mix(0.55, 0.9, core), a};
}

Rgba Moon(double u, double v, int, int) {
  const double d = Dist(u, v) * 2.0;
  if (d > 0.9) return {0.9, 0.9, 0.85, Clamp01((0.95 - d) / 0.05) * 0.0};
  // The rim fades over the last 0.04 before d = 0.9, which smooths the outline.
  const double edge = Clamp01((0.9 - d) / 0.04);
  double shade = 0.78 + 0.22 * Fbm(u, v, 4, 4, 7);
  // A few darker maria and craters.
  const double maria[][3] = {
      {0.38, 0.40, 0.14}, {0.60, 0.55, 0.11}, {0.47, 0.68, 0.08}, {0.66, 0.33, 0.06}};
  // Each entry is centre u, centre v and radius. The darkening is a parabola, 0.18 at the centre
  // and 0 at the rim, so the patches have no hard border.
  for (const auto &m : maria) {
    const double k = Dist(u, v, m[0], m[1]) / m[2];
    if (k < 1.0) shade -= 0.18 * (1.0 - k * k);
  }
  return {shade, shade, shade * 0.95, edge};
}

Rgba SpotlightCast(double u, double v, int, int) {
  const double d = Dist(u, v) * 2.0;
  const double a = Clamp01(1.0 - d);
  // Smoothstep of the distance, so the light has no visible ring at its centre or at its outer
  // edge.
  return {1.0, 1.0, 0.92, a * a * (3 - 2 * a)};
}

// --- ground and surfaces ------------------------------------------------------

Rgba Runway(double u, double v, int, int) {
  const double n = Fbm(u, v, 8, 5, 11);
  const double g = 0.20 + 0.12 * n;
  // Faint tyre marks along the runway.
  const double tyre =
      std::exp(-std::pow((u - 0.42) / 0.05, 2)) + std::exp(-std::pow((u - 0.58) / 0.05, 2));
  // The marks are multiplied by a second noise, so the two dark bands look worn and broken. They
  // depend on u only, so they run along v.
  const double t = g - 0.06 * tyre * Fbm(u, v, 4, 3, 12);
  return {t, t, t * 1.02, 1};
}

// Helipad: the ground colour, a border, a circle and an "H".
Rgba Helipad(double u, double v, const Rgba &ground, const Rgba &paint, const Rgba &circle,
             int seed) {
  const double n = Fbm(u, v, 8, 4, seed);
  Rgba c = {ground.r * (0.85 + 0.3 * n), ground.g * (0.85 + 0.3 * n), ground.b * (0.85 + 0.3 * n),
            1};
  // Distance to the nearest of the four sides, which gives a frame of even width.
  const double border = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  if (border < 0.035) c = paint;
  const double d = Dist(u, v);
  // Layers are painted in order, each replacing what lies below: ground, border, ring, then the
  // letter.
  if (d > 0.36 && d < 0.41) c = circle;
  const bool bar_l = u > 0.34 && u < 0.41 && v > 0.30 && v < 0.70;
  const bool bar_r = u > 0.59 && u < 0.66 && v > 0.30 && v < 0.70;
  // The inclusive bounds meet the exclusive ones of the uprights at 0.41 and 0.59, so no gap is
  // left between the strokes.
  const bool bar_m = u >= 0.41 && u <= 0.59 && v > 0.465 && v < 0.535;
  if (bar_l || bar_r || bar_m) c = paint;
  return c;
}

Rgba GroundGrass(double u, double v, int, int) {
  // The coarse noise picks the mix of two greens and the finer one varies brightness between 0.85
  // and 1.15.
  const double n = Fbm(u, v, 4, 6, 21), m = Fbm(u, v, 16, 3, 22);
  const Rgba a = {0.26, 0.42, 0.16, 1}, b = {0.42, 0.48, 0.22, 1};
  Rgba c = MixC(a, b, n);
  c.r *= 0.85 + 0.3 * m;
  c.g *= 0.85 + 0.3 * m;
  c.b *= 0.85 + 0.3 * m;
  return c;
}

Rgba GroundSand(double u, double v, int, int) {
  const double n = Fbm(u, v, 8, 5, 31);
  return {0.80 + 0.12 * n, 0.72 + 0.12 * n, 0.52 + 0.10 * n, 1};
}

Rgba GroundRock(double u, double v, int, int) {
  const double n = Fbm(u, v, 4, 6, 41), m = Fbm(u, v, 32, 2, 42);
  const double g = 0.38 + 0.3 * n + 0.08 * m;
  return {g * 1.02, g * 0.95, g * 0.86, 1};
}

Rgba GroundDry(double u, double v, int, int) {
  const double n = Fbm(u, v, 4, 6, 51), m = Fbm(u, v, 16, 3, 52);
  const Rgba a = {0.55, 0.48, 0.30, 1}, b = {0.40, 0.44, 0.24, 1};
  Rgba c = MixC(a, b, n);
  c.r *= 0.9 + 0.2 * m;
  c.g *= 0.9 + 0.2 * m;
  c.b *= 0.9 + 0.2 * m;
  return c;
}

// City blocks seen from above: streets in a grid, roofs of varied grey.
Rgba GroundUrban(double u, double v, int, int) {
  const int blocks = 4;
  const double bu = u * blocks, bv = v * blocks;
  const double fu = bu - std::floor(bu), fv = bv - std::floor(bv);
  // The street takes 12 % of each block on its low-u and low-v sides only. The next block's
  // street, or the next tile's, closes the other two sides.
  if (fu < 0.12 || fv < 0.12) {
    const double n = Fbm(u, v, 16, 2, 61);
    return {0.30 + 0.05 * n, 0.30 + 0.05 * n, 0.31 + 0.05 * n, 1};
  }
  // Three lots per block side, so 12 by 12 across one texture. The indexes are not wrapped: when
  // WriteTerrain passes coordinates beyond 1, the lots keep changing instead of repeating.
  const int lot_u = int(bu * 3), lot_v = int(bv * 3);
  const double k = Hash(lot_u, lot_v, 62);
  const double g = 0.45 + 0.35 * k;
  // A separate seed makes this choice independent of the roof's grey; roughly one lot in five
  // turns green.
  const bool green = Hash(lot_u, lot_v, 63) > 0.8;
  if (green) return {0.28, 0.42 + 0.1 * k, 0.20, 1};
  return {g, g * 0.97, g * (0.9 + 0.12 * Hash(lot_u, lot_v, 64)), 1};
}

Rgba Water(double u, double v, int, int) {
  const double n = Fbm(u, v, 4, 5, 71), m = Fbm(u * 1.0, v, 16, 3, 72);
  return {0.08 + 0.06 * n, 0.22 + 0.10 * n + 0.04 * m, 0.36 + 0.12 * n + 0.05 * m, 1};
}

Rgba Concrete(double u, double v, int, int) {
  const double n = Fbm(u, v, 8, 5, 81);
  // Joints cover the first 2 % of each quarter. This relies on coordinates not being negative,
  // since fmod keeps the sign.
  const double joint = (std::fmod(u * 4, 1.0) < 0.02 || std::fmod(v * 4, 1.0) < 0.02) ? -0.08 : 0;
  const double g = 0.58 + 0.14 * n + joint;
  return {g, g, g * 0.97, 1};
}

// --- building faces -----------------------------------------------------------

Rgba WallWindows(double u, double v, const Rgba &wall, const Rgba &glass, int cols, int rows,
                 double fill, int seed) {
  // Splits the face into cols by rows cells with one pane in each; fu and fv are the position
  // inside the cell.
  const double cu = u * cols, cv = v * rows;
  const double fu = cu - std::floor(cu), fv = cv - std::floor(cv);
  const double n = Fbm(u, v, 8, 3, seed);
  // fill is the glazed share of a cell's width: 0.6 leaves 0.2 on each side. The height is fixed
  // at 0.2..0.8 of the cell.
  const double margin = (1 - fill) * 0.5;
  if (fu > margin && fu < 1 - margin && fv > 0.2 && fv < 0.8) {
    // Hashed by cell, so brightness varies from pane to pane but is uniform within one.
    const double k = Hash(int(cu), int(cv), seed);
    return {glass.r + 0.1 * k, glass.g + 0.1 * k, glass.b + 0.1 * k, 1};
  }
  return {wall.r * (0.9 + 0.2 * n), wall.g * (0.9 + 0.2 * n), wall.b * (0.9 + 0.2 * n), 1};
}

Rgba WallOffice(double u, double v, int, int) {
  return WallWindows(u, v, {0.72, 0.70, 0.64, 1}, {0.20, 0.28, 0.36, 1}, 8, 8, 0.6, 91);
}
Rgba WallGlass(double u, double v, int, int) {
  return WallWindows(u, v, {0.30, 0.34, 0.38, 1}, {0.30, 0.46, 0.58, 1}, 8, 16, 0.9, 92);
}
Rgba WallBrick(double u, double v, int, int) {
  return WallWindows(u, v, {0.62, 0.34, 0.26, 1}, {0.16, 0.18, 0.22, 1}, 4, 4, 0.45, 93);
}
Rgba Roof(double u, double v, int, int) {
  const double n = Fbm(u, v, 8, 4, 94);
  const double g = 0.36 + 0.14 * n;
  const bool unit = Dist(u, v, 0.3, 0.35) < 0.08 || Dist(u, v, 0.7, 0.6) < 0.06;
  return unit ? Rgba{0.62, 0.62, 0.60, 1} : Rgba{g, g, g * 0.95, 1};
}
Rgba TowerCab(double u, double v, int, int) {
  const double fu = std::fmod(u * 6, 1.0);
  // Tested before the window posts, so the bands at top and bottom run unbroken across them.
  if (v < 0.15 || v > 0.85) return {0.75, 0.75, 0.72, 1};
  if (fu < 0.06) return {0.2, 0.2, 0.2, 1};
  return {0.22 + 0.1 * v, 0.36 + 0.1 * v, 0.42 + 0.1 * v, 1};
}

// --- hoist basket -------------------------------------------------------------

Rgba BasketMesh(double u, double v, int cells, bool solid_frame) {
  const double fu = std::fmod(u * cells, 1.0), fv = std::fmod(v * cells, 1.0);
  // The frame test comes before the wire test below, so the solid border covers the mesh.
  // Everything else is fully transparent.
  const bool frame = solid_frame && (u < 0.06 || u > 0.94 || v < 0.06 || v > 0.94);
  const bool wire = fu < 0.18 || fv < 0.18;
  if (frame) return {0.85, 0.30, 0.08, 1};
  if (wire) return {0.75, 0.75, 0.72, 1};
  return {0, 0, 0, 0};
}
Rgba BasketSide(double u, double v, int, int) {
  return BasketMesh(u, v, 8, true);
}
Rgba BasketEnd(double u, double v, int, int) {
  return BasketMesh(u, v, 6, true);
}
Rgba BasketBottom(double u, double v, int, int) {
  const Rgba m = BasketMesh(u, v, 6, true);
  // The mesh returns alpha of either 1 or 0, so zero marks the holes, which are then filled with
  // the translucent mat.
  if (m.a > 0) return m;
  return {0.25, 0.25, 0.25, 0.6};  // a floor mat between the wires
}

// --- rotors ---------------------------------------------------------------------

Rgba RotorBladeBlur(double u, double v, int, int) {
  const double d = Dist(u, v) * 2.0;
  if (d > 1.0) return {0, 0, 0, 0};
  const double ang = std::atan2(v - 0.5, u - 0.5);
  // Twice the angle gives two brighter lobes per turn, weighted by distance below so that they
  // fade out towards the hub.
  const double streak = 0.5 + 0.5 * std::sin(ang * 2.0);
  const double hub = d < 0.12 ? 0.25 : 0.0;
  const double tip = d > 0.9 ? 0.15 : 0.0;
  return {0.25, 0.25, 0.25, 0.18 + 0.10 * streak * d + hub + tip};
}

// Dust/spray rings thrown by the rotor downwash, animated outwards.
Rgba RotorWash(double u, double v, int f, int frames) {
  const double d = Dist(u, v) * 2.0;
  if (d > 1.0) return {0, 0, 0, 0};
  // Runs from 0 up to, but not including, 1, so the frame after the last would equal phase 0 and
  // the rings loop.
  const double phase = double(f) / frames;
  const double ang = std::atan2(v - 0.5, u - 0.5);
  // Crests sit where d * 5 - phase is constant, so a growing phase carries them outwards. One full
  // cycle moves them by one ring spacing, 0.2 in d.
  const double ring = 0.5 + 0.5 * std::sin((d * 5.0 - phase) * 2 * kPi);
  // The angle is mapped to 0..16 to match the period of 16, which hides the seam where atan2 jumps
  // from pi to -pi.
  const double n = Noise((ang / (2 * kPi) + 0.5) * 16, d * 6 - phase * 6, 16, 101);
  // Clear below d = 0.15, full strength from 0.4 to 0.6, then fading to nothing at the rim.
  const double fade = Clamp01((1.0 - d) * 2.5) * Clamp01((d - 0.15) * 4);
  return {0.85, 0.85, 0.82, fade * (0.25 + 0.45 * ring * n)};
}

Rgba WaterRipple(double u, double v, int f, int frames) {
  const double d = Dist(u, v) * 2.0;
  if (d > 1.0) return {0, 0, 0, 0};
  const double phase = double(f) / frames;
  // The sixth power squeezes the cosine into thin bright crests with wide gaps between them.
  const double ring = std::pow(0.5 + 0.5 * std::cos((d * 3.0 - phase) * 2 * kPi), 6.0);
  return {0.9, 0.95, 1.0, ring * Clamp01((1.0 - d) * 3.0) * 0.8};
}

// --- effects --------------------------------------------------------------------

// Flame: a tapered column with noise rising through it. Bottom of the frame is the base.
double FlameIntensity(double u, double v, int f, int frames, int seed) {
  const double up = 1.0 - v;  // 0 at the base, 1 at the top
  // Half width of the column: 0.42 at the base, narrowing to 0.063 at the top.
  const double width = 0.42 * (1.0 - up * 0.85);
  const double x = std::fabs(u - 0.5) / std::max(width, 0.01);
  // Shifting the sample point down by one frame's share makes the pattern move up. Since Fbm
  // repeats after 1 in v, the last frame leads back into the first.
  const double n = Fbm(u, v + double(f) / frames, 4, 4, seed);
  // The product of sideways and upward falloff. Noise shifts the upper limit, so the tip flickers
  // while the base stays full.
  const double body = Clamp01(1.0 - x) * Clamp01(1.1 - up * 1.2 + (n - 0.5) * 0.9);
  return Clamp01(body * 1.6);
}
Rgba Fire(double u, double v, int f, int frames) {
  // Green grows with the square and blue with the cube of the intensity. At 0.5 the colour is (1,
  // 0.43, 0.08), a deep orange; at 1 it is (1, 1, 0.6), a pale yellow.
  const double i = FlameIntensity(u, v, f, frames, 111);
  return {1.0, Clamp01(0.2 + 0.9 * i * i), Clamp01(0.6 * i * i * i), Clamp01(i * 1.3)};
}
Rgba FireIR(double u, double v, int f, int frames) {
  // Same seed and function as Fire, so the shape matches frame by frame; only colour and opacity
  // differ.
  const double i = FlameIntensity(u, v, f, frames, 111);
  return {1, 1, 1, Clamp01(i * 1.5)};
}

Rgba Smoke(double u, double v, double grey, int seed) {
  const double d = Dist(u, v) * 2.0;
  const double n = Fbm(u, v, 4, 4, seed);
  // Noise moves the fading edge by up to 0.3 of opacity either way, which makes the round puff
  // ragged.
  const double a = Clamp01((1.0 - d) * 1.6 + (n - 0.5) * 0.6);
  const double g = grey * (0.85 + 0.3 * n);
  return {g, g, g, a * 0.85};
}
Rgba SmokeLight(double u, double v, int, int) {
  return Smoke(u, v, 0.85, 121);
}
Rgba SmokeMedium(double u, double v, int, int) {
  return Smoke(u, v, 0.50, 122);
}
Rgba SmokeDark(double u, double v, int, int) {
  return Smoke(u, v, 0.16, 123);
}

// Explosion: a fireball that swells, then turns to smoke.
double BlastIntensity(double u, double v, int f, int frames, double *heat) {
  // Taken at mid-frame, so t never reaches 0 or 1. With 8 frames it runs from 0.0625 to 0.9375.
  const double t = (f + 0.5) / frames;
  // The square root makes growth fast at first and slow later: about 0.5 in the first of 8 frames
  // and 0.93 in the last.
  const double radius = 0.35 + 0.6 * std::sqrt(t);
  const double d = Dist(u, v) * 2.0 / radius;
  // The seed changes with the frame, so the surface boils instead of merely scaling up.
  const double n = Fbm(u, v, 4, 4, 131 + f);
  const double body = Clamp01((1.0 - d) * 2.0 + (n - 0.5) * 0.8);
  *heat = Clamp01((1.0 - t * 1.2) * (1.2 - d));
  return body;
}
Rgba Explosion(double u, double v, int f, int frames) {
  double heat;
  const double b = BlastIntensity(u, v, f, frames, &heat);
  const Rgba smoke = {0.25, 0.23, 0.22, 1};
  const Rgba fire = {1.0, 0.75, 0.3, 1};
  // Heat falls with time and away from the centre, so the colour turns from fire to smoke from the
  // outside in.
  Rgba c = MixC(smoke, fire, Clamp01(heat * 1.5));
  // Halves the last frame's opacity so that the animation does not end abruptly.
  c.a = b * (f == frames - 1 ? 0.5 : 1.0);
  return c;
}
Rgba ExplosionIR(double u, double v, int f, int frames) {
  double heat;
  // Shares the visible explosion's shape. Brightness follows heat and does not drop below 0.5, so
  // cooled smoke still shows.
  const double b = BlastIntensity(u, v, f, frames, &heat);
  const double g = 0.5 + 0.5 * heat;
  return {g, g, g, b};
}

// Splash: a crown of spray thrown up and falling back.
Rgba Splash(double u, double v, int f, int frames) {
  const double t = (f + 0.5) / frames;
  const double up = 1.0 - v;
  // Half a sine wave: over 6 frames the height is 0.25, 0.67, 0.92, 0.92, 0.67 and 0.25, rising
  // and falling back, while the spread keeps growing.
  const double height = 0.95 * std::sin(t * kPi);
  const double spread = 0.12 + 0.35 * t;
  const double x = std::fabs(u - 0.5);
  const double n = Fbm(u, v, 8, 3, 141 + f);
  const double column = Clamp01(1.0 - x / spread) * Clamp01((height - up) * 4.0);
  // Subtracting 0.15 after the noise removes the faint fringe and leaves separate clumps of spray.
  const double a = Clamp01(column * (0.6 + 0.8 * n) - 0.15);
  return {0.92, 0.96, 1.0, a};
}

// --- clouds ---------------------------------------------------------------------

// Tileable cloud layer: coverage decides how much sky shows through.
Rgba CloudLayer(double u, double v, double coverage, double grey, int seed) {
  const double n = Fbm(u, v, 4, 6, seed);
  // Noise above 1 - coverage becomes cloud, with a slope of 3 for soft edges. At 0.38 cloud starts
  // at noise 0.62. Above 1 no gap remains: at 1.1 the opacity is at least 0.3, and at 1.2 at least
  // 0.6.
  const double a = Clamp01((n - (1.0 - coverage)) * 3.0);
  const double shade = grey * (0.8 + 0.35 * Fbm(u, v, 8, 3, seed + 5));
  return {shade, shade, shade * 1.02, a};
}
Rgba CloudScattered(double u, double v, int, int) {
  return CloudLayer(u, v, 0.38, 0.98, 151);
}
Rgba CloudBroken(double u, double v, int, int) {
  return CloudLayer(u, v, 0.62, 0.92, 152);
}
Rgba CloudOvercast(double u, double v, int, int) {
  return CloudLayer(u, v, 1.1, 0.78, 153);
}
Rgba CloudStorm(double u, double v, int, int) {
  return CloudLayer(u, v, 1.2, 0.42, 154);
}
Rgba CloudHaze(double u, double v, int, int) {
  const Rgba c = CloudLayer(u, v, 0.9, 0.9, 155);
  // Scales only the opacity, to at most 0.35, so the layer stays a thin veil.
  return {c.r, c.g, c.b, c.a * 0.35};
}

// Billboard cloud: a heaped cumulus with a flat base.
Rgba CloudBB(double u, double v, double grey, int seed) {
  const double up = 1.0 - v;
  // Cuts everything below 8 % of the height, which produces the flat base.
  if (up < 0.08) return {0, 0, 0, 0};
  double dome = 0;
  // Each lobe is centre u, height above the bottom, and radius. The second value is measured
  // upwards, unlike v.
  const double lobes[][3] = {{0.5, 0.45, 0.32},
                             {0.3, 0.3, 0.22},
                             {0.7, 0.32, 0.24},
                             {0.45, 0.62, 0.2},
                             {0.62, 0.55, 0.18}};
  // Taking the maximum merges the lobes into one outline without brighter overlaps.
  for (const auto &l : lobes) dome = std::max(dome, 1.0 - Dist(u, up, l[0], l[1]) / l[2]);
  const double n = Fbm(u, v, 4, 5, seed);
  const double a = Clamp01((dome + (n - 0.5) * 0.5) * 3.0);
  // Brightens with height, so the top looks sunlit and the base shaded.
  const double shade = grey * (0.65 + 0.45 * up) * (0.85 + 0.25 * n);
  return {shade, shade, shade * 1.03, a};
}
Rgba CloudCumulus(double u, double v, int, int) {
  return CloudBB(u, v, 1.0, 161);
}
Rgba CloudCumulonimbus(double u, double v, int, int) {
  return CloudBB(u, v, 0.55, 162);
}

// --- aircraft and vessel skins ----------------------------------------------------

Rgba Panel(double u, double v, const Rgba &base, int seed) {
  const double n = Fbm(u, v, 8, 3, seed);
  // Thin seams at every quarter in both directions, darkened to 80 % below.
  const bool seam = std::fmod(u * 4, 1.0) < 0.015 || std::fmod(v * 4, 1.0) < 0.015;
  const double k = (0.92 + 0.12 * n) * (seam ? 0.8 : 1.0);
  return {base.r * k, base.g * k, base.b * k, 1};
}
Rgba HullWhite(double u, double v, int, int) {
  return Panel(u, v, {0.92, 0.92, 0.90, 1}, 171);
}
Rgba DeckGrey(double u, double v, int, int) {
  return Panel(u, v, {0.45, 0.47, 0.48, 1}, 172);
}

// --- terrain: heightfields and their land-use textures ------------------------
//
// A heightfield stores the height of each grid point in its blue channel, 0..255
// over the heightfield's z length, from its base (below sea level for coasts).
// The land-use texture is stretched once over the whole heightfield.

struct Site {
  // World coordinates, x to the east and y to the north. The flattening blends out to 1.5 times
  // the radius, and a later site in the list overrides an earlier one where they overlap.
  double x, y, radius, elevation;  // metres; flattened to this height
  int kind;                        // 0 paved (airport), 1 built-up, 2 bare
};

struct Terrain {
  const char *height_file, *texture_file;
  // Heights that can be stored run from base to base + zlen. Anything outside is clamped, so the
  // height function should stay within it to avoid flat tops.
  double cx, cy, xlen, ylen, zlen, base;  // base: height of pixel value 0
  int w, h;
  // Gives the natural ground without the sites; SiteHeight adds those.
  std::function<double(double, double)> height;  // metres above sea level
  std::vector<Site> sites;
  double snow_line;  // metres; 0 for none
};

// The edges may be given in descending order, which yields a falling ramp: SmoothStep(33500,
// 30500, y) is 0 at 33500, 0.5 at 32000 and 1 at 30500. They must not be equal, as that divides by
// zero.
double SmoothStep(double e0, double e1, double v) {
  const double t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Height with the sites flattened in: full weight inside the radius, blending
// out over half a radius beyond it.
double SiteHeight(const Terrain &t, double x, double y, int *site_kind) {
  double hgt = t.height(x, y);
  *site_kind = -1;
  for (const Site &s : t.sites) {
    const double d = std::hypot(x - s.x, y - s.y);
    // For a radius of 1000 the weight is 1 up to 1000, 0.5 at 1250 and 0 from 1500 on.
    const double k = 1.0 - SmoothStep(s.radius, s.radius * 1.5, d);
    if (k > 0) hgt = hgt * (1 - k) + s.elevation * k;
    // Only the flat core takes on the site's kind. The blending margin keeps -1 and so gets
    // natural ground cover.
    if (d < s.radius) *site_kind = s.kind;
  }
  return hgt;
}

void WriteTerrain(const Terrain &t) {
  // Heights: grid point (row i, column j), row 0 at the north edge.
  std::vector<uint32_t> px(size_t(t.w) * t.h);
  for (int i = 0; i < t.h; i++) {
    for (int j = 0; j < t.w; j++) {
      // The step is the length divided by the point count, so the last column lies one step short
      // of the east edge. For the mainland the step is 156.25 m and column 127 sits at x =
      // 10843.75, with the edge at 11000.
      const double x = t.cx - t.xlen / 2 + j * t.xlen / t.w;
      const double y = t.cy + t.ylen / 2 - i * t.ylen / t.h;
      int kind;
      const double hgt = SiteHeight(t, x, y, &kind);
      // One level is zlen / 255, about 2.35 m for a zlen of 600, which is the finest height
      // difference the file can hold.
      const long v = std::lround(Clamp01((hgt - t.base) / t.zlen) * 255.0);
      // The height is repeated in all three channels, so the image also views as plain grey.
      px[size_t(i) * t.w + j] = 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v);
    }
  }
  TgaData td = {};
  td.width = t.w;
  td.height = t.h;
  td.data = reinterpret_cast<uint8_t *>(px.data());
  td.data_depth = 32;
  // Terrain paths are relative to the data directory, one level above the textures directory.
  const std::string path = g_out_dir + "/../" + t.height_file;
  if (TgaWriteToFile(path.c_str(), &td, 24) != TgaSuccess) {
    fprintf(stderr, "%s: write failed\n", path.c_str());
    g_failures++;
  }
  td.data = nullptr;

  // Land use: water, beach, grass and scrub, town, rock, snow, paved sites.
  const std::string tex = std::string("../") + t.texture_file;
  // Capturing t by reference is fine because Write calls the shader only before it returns.
  Write(tex.c_str(), 256, 1, 24, [&t](double u, double v, int, int) {
    const double x = t.cx - t.xlen / 2 + u * t.xlen;
    const double y = t.cy + t.ylen / 2 - v * t.ylen;
    int kind;
    const double hgt = SiteHeight(t, x, y, &kind);
    const double n = Fbm(u, v, 8, 4, 301);
    // The tests run from most to least specific and the first match wins. Water and beach come
    // before the sites, so a site lower than 4 m would be drawn as sand. Multiplying u and v
    // repeats the ground pattern across the terrain.
    if (hgt < -0.5) return Water(u * 8, v * 8, 0, 0);
    if (hgt < 4.0) return GroundSand(u * 8, v * 8, 0, 0);
    if (kind == 0) return Concrete(u * 16, v * 16, 0, 0);
    if (kind == 1) return GroundUrban(u * 16, v * 16, 0, 0);
    // Noise moves the snow line by up to 150 m either way, so it does not follow one contour.
    // Paved and built-up sites have already returned and stay free of snow.
    if (t.snow_line > 0 && hgt > t.snow_line + (n - 0.5) * 300) return Rgba{0.93, 0.94, 0.97, 1};
    // Height differences across 120 m in both directions, added together. They use the natural
    // height function, so flattened sites don't affect them.
    const double slope = std::fabs(t.height(x + 60, y) - t.height(x - 60, y)) +
                         std::fabs(t.height(x, y + 60) - t.height(x, y - 60));
    if (slope > 45 + 40 * n) return GroundRock(u * 8, v * 8, 0, 0);
    // Applies only to terrains without snow, where noise scatters town over the low ground.
    if (t.snow_line == 0 && hgt < 120 && n > 0.42) return GroundUrban(u * 16, v * 16, 0, 0);
    // Kind 2 has no branch of its own, so bare sites get whichever natural cover the tests above
    // select.
    return hgt > 200 || t.snow_line > 0 ? GroundGrass(u * 8, v * 8, 0, 0)
                                        : GroundDry(u * 8, v * 8, 0, 0);
  });
}

// A scene's briefing map: size_m square metres centred on the world origin,
// north up, in plain chart colours (sea, shore, lowland to highland, paved
// and built-up sites), hill-shaded from the north-west, with a grid line
// every 5 km. The menus show it at half brightness, so it is kept light.
void WriteSceneMap(const char *file, double size_m, int pixels,
                   const std::vector<const Terrain *> &terrains) {
  auto height_at = [&terrains](double x, double y, int *kind) {
    double best = -1e9;
    *kind = -1;
    for (const Terrain *t : terrains) {
      // Points outside all terrains keep the starting height of -1e9, which the colouring below
      // treats as sea.
      if (std::fabs(x - t->cx) > t->xlen / 2 || std::fabs(y - t->cy) > t->ylen / 2) continue;
      int k;
      const double hgt = SiteHeight(*t, x, y, &k);
      // Where terrains overlap, the highest ground wins and brings its site kind along.
      if (hgt > best) {
        best = hgt;
        *kind = k;
      }
    }
    return best;
  };
  const std::string path = std::string("../") + file;
  Write(path.c_str(), pixels, 1, 24, [&](double u, double v, int, int) {
    const double x = (u - 0.5) * size_m, y = (0.5 - v) * size_m;
    // Width of one pixel in metres: 110000 / 512 is about 215, and 24000 / 256 is 93.75.
    const double cell = size_m / pixels;
    // remainder gives the signed distance to the nearest multiple of 5000. Comparing it with half
    // a pixel draws lines about one pixel wide at any map size.
    const bool grid = std::fabs(std::remainder(x, 5000.0)) < cell * 0.5 ||
                      std::fabs(std::remainder(y, 5000.0)) < cell * 0.5;
    int kind;
    const double hgt = height_at(x, y, &kind);
    Rgba c;
    if (hgt < -0.5) {
      c = {0.45, 0.62, 0.86, 1};
    } else if (hgt < 4.0) {
      c = {0.93, 0.87, 0.66, 1};
    } else if (kind == 0) {
      c = {0.78, 0.78, 0.76, 1};
    } else if (kind == 1) {
      c = {0.88, 0.72, 0.62, 1};
    } else {
      // Colours change over 0..2500 m, with the break at 0.3, which is 750 m. Both ramps share the
      // middle colour there, so no step is visible.
      const double t = Clamp01(hgt / 2500.0);
      c = t < 0.3 ? MixC({0.62, 0.82, 0.52, 1}, {0.86, 0.84, 0.56, 1}, t / 0.3)
                  : MixC({0.86, 0.84, 0.56, 1}, {0.80, 0.66, 0.50, 1}, (t - 0.3) / 0.7);
      if (hgt > 1950) c = MixC(c, {0.97, 0.97, 0.99, 1}, 0.7);
      int k2;
      const double slope =
          (height_at(x - cell, y + cell, &k2) - height_at(x + cell, y - cell, &k2)) / (2 * cell);
      // The clamp also tames terrain edges, where a neighbour outside returns -1e9 and the slope
      // becomes enormous.
      const double shade = std::clamp(1.0 + 1.5 * slope, 0.6, 1.25);
      c = {Clamp01(c.r * shade), Clamp01(c.g * shade), Clamp01(c.b * shade), 1};
    }
    // Blended last and at 35 %, so the grid shows over sea and land without hiding them.
    if (grid) c = MixC(c, {0.2, 0.3, 0.45, 1}, 0.35);
    return c;
  });
}

// Mainland coast of the Los Angeles scene: sea to the west of a wavy coast,
// Palos Verdes hills in the south-west, the Santa Monica mountains in the north.
double MainlandHeight(double x, double y) {
  // x position of the shoreline at this y. It weaves by 500 m and moves 2600 m further west south
  // of y = 30500, making room for the hills there.
  const double coast = -8400 + 500 * std::sin(y / 3000.0) - 2600 * SmoothStep(33500, 30500, y);
  const double inland = x - coast;
  // The sea bed rises from -15 m to -3 m over the last 600 m. It stays below the -0.5 m limit that
  // the texture and map use for water.
  if (inland < 0) return -15.0 + 12.0 * SmoothStep(-600, 0, inland);
  const double beach = 4.0 * SmoothStep(0, 150, inland);
  // Maps this terrain's own rectangle to 0..1 for the noise, so these numbers must follow its
  // centre and size in main.
  const double u = (x + 9000) / 20000.0, v = (y - 28000) / 24000.0;
  double hgt = beach + 25.0 * SmoothStep(150, 3000, inland) + 25.0 * Fbm(u, v, 4, 4, 401);
  // Mountains fade in between y = 46000 and 50500; noise scales them between 0.6 and 1.4 of 520 m.
  hgt += 520.0 * SmoothStep(46000, 50500, y) * (0.6 + 0.8 * Fbm(u, v, 6, 4, 402));
  // Three ramps bound the hills: they fade out to the north, rise from x = -9500 to -6000 and fall
  // again by -3500, which puts the crest at x = -6000.
  hgt += 330.0 * SmoothStep(33500, 30000, y) * SmoothStep(-9500, -6000, x) *
         (1 - SmoothStep(-6000, -3500, x)) * (0.7 + 0.6 * Fbm(u, v, 6, 3, 403));
  return hgt;
}

// An island of mountains, long from west to east, with the airport on a plateau.
double CatalinaHeight(double x, double y) {
  // Distance from the centre in units of the ellipse's half axes, 12500 m by 3800 m, so r = 1 is
  // the unperturbed coastline.
  const double ex = (x + 3000) / 12500.0, ey = (y + 25500) / 3800.0;
  const double r = std::sqrt(ex * ex + ey * ey);
  const double u = (x + 16000) / 26000.0, v = (y + 30000) / 9000.0;
  // Positive on land and growing inland. The noise moves the coast by up to 0.125 of the radius,
  // which forms bays and headlands.
  const double shore = 1.0 - r + (Fbm(u, v, 8, 3, 501) - 0.5) * 0.25;
  if (shore < 0) return -15.0 + 12.0 * SmoothStep(-0.08, 0, shore);
  // A short 4 m rise at the shore, then a long climb that reaches full height at 0.45. Noise
  // varies the peaks between 330 and 750 m.
  return 4.0 * SmoothStep(0, 0.02, shore) +
         600.0 * SmoothStep(0.0, 0.45, shore) * (0.55 + 0.7 * Fbm(u, v, 6, 4, 502));
}

// Height of the valley's bottom inside the ridges, metres: low enough that
// the town, the hospital and the air above them lie under the lowest cloud
// decks of the weather presets (cloud altitudes are above sea level).
constexpr double kValleyFloor = 340.0;
// Height of the plain outside the ridges, metres.
constexpr double kValleyPlain = 80.0;

// A mountain valley running north-south, falling to a plain at the edges.
double ValleyHeight(double x, double y) {
  const double u = (x + 12000) / 24000.0, v = (y + 12000) / 24000.0;
  // Distance from a winding centre line: 0 within 700 m, which is the flat floor, rising to 1 at
  // 4200 m, where the walls reach full height.
  const double valley = SmoothStep(700, 4200, std::fabs(x - 600 * std::sin(y / 2500.0)));
  // Uses the larger of |x| and |y|, so the fade follows the square border: 1 up to 8500 m from the
  // centre and 0 at 12000.
  const double edge = SmoothStep(12000, 8500, std::max(std::fabs(x), std::fabs(y)));
  const double ridges = 0.55 + 0.9 * Fbm(u, v, 4, 5, 601);
  // Brings the whole ground down to 0 at the border, so the terrain has no cliff around it.
  const double rim = SmoothStep(12000, 10800, std::max(std::fabs(x), std::fabs(y)));
  // On the floor well inside, valley is 0 while edge and rim are 1, leaving 80 + 260 = 340 m,
  // exactly kValleyFloor. The last factor lowers the ridges towards the south, opening the valley
  // onto the plain.
  return rim *
         (kValleyPlain + (kValleyFloor - kValleyPlain) * edge +
          edge * valley * 1500.0 * ridges * SmoothStep(-11000, -4000, y));
}

// --- cockpit panel images ---------------------------------------------------------

// Panel face: dark grey metal with screws and the round instrument cut-outs.
Rgba PanelFace(double u, double v, int, int) {
  const double n = Fbm(u, v, 8, 3, 701);
  Rgba c = {0.16 + 0.04 * n, 0.17 + 0.04 * n, 0.18 + 0.04 * n, 1};
  const double holes[][2] = {{0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}};
  for (const auto &h : holes) {
    const double d = Dist(u, v, h[0], h[1]);
    // Early returns set the priority: cut-outs first, then their bright rims, then the screws,
    // then the dark edge strips.
    if (d < 0.13) return {0.04, 0.04, 0.04, 1};
    if (d < 0.145) return {0.45, 0.45, 0.47, 1};
  }
  const double screws[][2] = {{0.04, 0.08}, {0.96, 0.08}, {0.04, 0.92}, {0.96, 0.92}};
  for (const auto &sc : screws)
    if (Dist(u, v, sc[0], sc[1]) < 0.015) return {0.6, 0.6, 0.62, 1};
  if (v < 0.03 || v > 0.97) c = {0.08, 0.08, 0.09, 1};
  return c;
}

// A round dial with tick marks every 1/ticks of a turn and longer ones every 5.
Rgba Dial(double u, double v, int ticks) {
  const double d = Dist(u, v) * 2.0;
  if (d > 1.0) return {0, 0, 0, 0};
  if (d > 0.94) return {0.35, 0.35, 0.37, 1};
  // With the arguments in this order the angle is 0 at the top and grows clockwise, as a fraction
  // of a turn: the right side gives 0.25. The left half comes out negative and is shifted by one
  // turn below.
  double ang = std::atan2(u - 0.5, 0.5 - v) / (2 * kPi);
  if (ang < 0) ang += 1;
  const double k = ang * ticks;
  // Distance to the nearest tick, in tick spacings. With 50 ticks, k = 10.1 lies within the 0.12
  // of a long tick, while k = 7.1 misses the 0.06 of a short one.
  const double frac = std::fabs(k - std::round(k));
  const bool major = int(std::lround(k)) % 5 == 0;
  if (d > (major ? 0.72 : 0.8) && d < 0.92 && frac < (major ? 0.12 : 0.06))
    return {0.95, 0.95, 0.92, 1};
  return {0.05, 0.05, 0.06, 1};
}
Rgba AltimeterBG(double u, double v, int, int) {
  return Dial(u, v, 50);
}
Rgba BearingBG(double u, double v, int, int) {
  Rgba c = Dial(u, v, 36);
  // North mark.
  if (c.a > 0 && Dist(u, v, 0.5, 0.12) < 0.04) c = {0.95, 0.3, 0.1, 1};
  return c;
}
// Horizon: sky above ground, a fixed aircraft symbol drawn as the foreground.
Rgba HorizonBG(double u, double v, int, int) {
  const double d = Dist(u, v) * 2.0;
  if (d > 1.0) return {0, 0, 0, 0};
  return v < 0.5 ? Rgba{0.25, 0.5, 0.85, 1} : Rgba{0.45, 0.3, 0.15, 1};
}
Rgba HorizonFG(double u, double v, int, int) {
  const bool wings =
      std::fabs(v - 0.5) < 0.015 && (std::fabs(u - 0.5) > 0.08 && std::fabs(u - 0.5) < 0.3);
  const bool dot = Dist(u, v) < 0.02;
  const double d = Dist(u, v) * 2.0;
  // The rim is tested first; everything except rim, wings and dot is transparent, so the
  // background shows through.
  if (d > 0.94 && d <= 1.0) return {0.35, 0.35, 0.37, 1};
  return wings || dot ? Rgba{1.0, 0.85, 0.1, 1} : Rgba{0, 0, 0, 0};
}
}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "Usage: %s <data directory>\n", argv[0]);
    return 2;
  }
  // Must come before the first Write, which reads this global.
  g_out_dir = std::string(argv[1]) + "/textures";

  // The numbers are side, frame count and bit depth. Shaders that rely on transparency need 32,
  // because 24 discards alpha.
  Write("sun.tga", 64, 1, 32, Sun);
  Write("moon.tga", 64, 1, 32, Moon);
  Write("spotlightcast.tga", 64, 1, 32, SpotlightCast);
  Write("runway.tga", 128, 1, 24, Runway);
  Write("helipad_paved.tga", 128, 1, 24, [](double u, double v, int, int) {
    return Helipad(u, v, {0.55, 0.55, 0.53, 1}, {0.95, 0.95, 0.92, 1}, {0.95, 0.80, 0.10, 1}, 201);
  });
  Write("helipad_bare.tga", 128, 1, 24, [](double u, double v, int, int) {
    // The circle is the ground colour at 80 %, so on bare earth it appears as a darker ring and
    // not as paint.
    return Helipad(u, v, {0.52, 0.42, 0.28, 1}, {0.92, 0.92, 0.88, 1},
                   {0.52 * 0.8, 0.42 * 0.8, 0.28 * 0.8, 1}, 202);
  });
  Write("helipad_building.tga", 128, 1, 24, [](double u, double v, int, int) {
    return Helipad(u, v, {0.32, 0.33, 0.34, 1}, {0.95, 0.95, 0.95, 1}, {0.85, 0.12, 0.10, 1}, 203);
  });
  Write("helipad_vehicle.tga", 128, 1, 24, [](double u, double v, int, int) {
    return Helipad(u, v, {0.30, 0.36, 0.34, 1}, {0.96, 0.96, 0.94, 1}, {0.95, 0.78, 0.10, 1}, 204);
  });
  Write("rotor_wash.tga", 64, 4, 32, RotorWash);
  Write("rotor_blade_blur.tga", 64, 1, 32, RotorBladeBlur);
  Write("basket_side.tga", 64, 1, 32, BasketSide);
  Write("basket_end.tga", 64, 1, 32, BasketEnd);
  Write("basket_bottom.tga", 64, 1, 32, BasketBottom);
  Write("water_ripple.tga", 64, 4, 32, WaterRipple);
  Write("fire.tga", 64, 8, 32, Fire);
  // Frame count and size match fire.tga, which keeps the two animations in step.
  Write("fire_ir.tga", 64, 8, 32, FireIR);
  Write("smoke_light.tga", 64, 1, 32, SmokeLight);
  Write("smoke_medium.tga", 64, 1, 32, SmokeMedium);
  Write("smoke_dark.tga", 64, 1, 32, SmokeDark);
  Write("explosion.tga", 64, 8, 32, Explosion);
  Write("explosion_ir.tga", 64, 8, 32, ExplosionIR);
  Write("splash.tga", 64, 6, 32, Splash);

  Write("ground_grass.tga", 128, 1, 24, GroundGrass);
  Write("ground_sand.tga", 128, 1, 24, GroundSand);
  Write("ground_rock.tga", 128, 1, 24, GroundRock);
  Write("ground_dry.tga", 128, 1, 24, GroundDry);
  Write("ground_urban.tga", 128, 1, 24, GroundUrban);
  Write("water.tga", 128, 1, 24, Water);
  Write("concrete.tga", 128, 1, 24, Concrete);

  Write("building_office.tga", 128, 1, 24, WallOffice);
  Write("building_glass.tga", 128, 1, 24, WallGlass);
  Write("building_brick.tga", 64, 1, 24, WallBrick);
  Write("building_roof.tga", 64, 1, 24, Roof);
  Write("tower_cab.tga", 64, 1, 24, TowerCab);

  Write("cloud_scattered.tga", 128, 1, 32, CloudScattered);
  Write("cloud_broken.tga", 128, 1, 32, CloudBroken);
  Write("cloud_overcast.tga", 128, 1, 32, CloudOvercast);
  Write("cloud_storm.tga", 128, 1, 32, CloudStorm);
  Write("cloud_haze.tga", 128, 1, 32, CloudHaze);
  Write("cloud_cumulus.tga", 128, 1, 32, CloudCumulus);
  Write("cloud_cumulonimbus.tga", 128, 1, 32, CloudCumulonimbus);

  Write("hull_white.tga", 64, 1, 24, HullWhite);
  Write("deck_grey.tga", 64, 1, 24, DeckGrey);

  // Terrain of the two scenes, and their briefing maps.
  const Terrain mainland{"scenery/los_angeles/mainland_hf.tga",
                         "scenery/los_angeles/mainland.tga",
                         1000,
                         40000,
                         20000,
                         24000,
                         600,
                         -20,
                         128,
                         128,
                         MainlandHeight,
                         {{-4100, 35750, 3000, 30, 0},
                          {-7300, 42580, 1300, 52, 0},
                          {-4920, 44800, 700, 120, 1},
                          {-2500, 40000, 1500, 40, 1},
                          {2500, 38500, 1800, 35, 1}},
                         0};
  WriteTerrain(mainland);
  // Uses 48 rows for the shorter side, which keeps the grid nearly square: about 203 m by 187.5 m.
  const Terrain catalina{"scenery/los_angeles/catalina_hf.tga",
                         "scenery/los_angeles/catalina.tga",
                         -3000,
                         -25500,
                         26000,
                         9000,
                         700,
                         -20,
                         128,
                         48,
                         CatalinaHeight,
                         {{-4800, -25100, 1000, 488, 0}, {6500, -26300, 500, 20, 1}},
                         0};
  WriteTerrain(catalina);
  const Terrain valley{
      "scenery/mountain_valley/valley_hf.tga",
      "scenery/mountain_valley/valley.tga",
      0,
      0,
      24000,
      24000,
      3000,
      0,
      128,
      128,
      ValleyHeight,
      {{0, -6000, 900, kValleyFloor, 1},
       {300, -7800, 450, kValleyFloor, 0},
       {4300, 4800, 220, 1850, 2}},
      1950};
  // The valley's sites use kValleyFloor as their elevation, so changing that constant moves the
  // town and the paved site together with the ground.
  WriteTerrain(valley);
  // 110 km around the origin takes in both terrains, from y = -30000 to 52000; the area between
  // them is drawn as sea.
  WriteSceneMap("scenery/los_angeles/map.tga", 110000, 512, {&mainland, &catalina});
  WriteSceneMap("scenery/mountain_valley/map.tga", 24000, 256, {&valley});

  // The cockpit panel of the HH-60.
  Write("../aircrafts/hh60_panel/control_panel.tex", 256, 1, 24, PanelFace);
  Write("../aircrafts/hh60_panel/altimeter_bg.tga", 64, 1, 32, AltimeterBG);
  Write("../aircrafts/hh60_panel/bearing_bg.tga", 64, 1, 32, BearingBG);
  Write("../aircrafts/hh60_panel/horizon_bg.tga", 64, 1, 32, HorizonBG);
  Write("../aircrafts/hh60_panel/horizon_fg.tga", 64, 1, 32, HorizonFG);

  return g_failures ? 1 : 0;
}
