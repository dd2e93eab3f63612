// The built-in command lists as data: every list parses, its groups
// balance, its shapes are flat, face up and wind counter-clockwise, glyphs
// stay in the unit square and differ from each other, and the runway
// markings have the dimensions of the runway marking table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "models/x3d.h"
#include "tests/support/gl_recorder.h"

namespace {

// The z coordinate is not kept, since Parse reports any vertex where it is not 0.
struct Pt {
  double x, y;
};
using Shape = std::vector<Pt>;  // one quad or triangle

// A list read strictly: its shapes by kind, or the first problem found.
struct Parsed {
  // The vertex count is of vertex lines, not of shape corners. A fan of 5 vertices counts 5 here
  // but yields three triangles with 9 corners, so this is the number to compare with the recorded
  // Vertex3f calls.
  std::vector<Shape> quads, triangles;
  int vertices = 0;
  std::string error;
};

// Succeeds only for exactly n numbers. The output is cleared first and may hold fewer or more than
// n values after a failure, so callers must test the result before indexing.
bool ParseNumbers(const std::string &args, size_t n, std::vector<double> *out) {
  std::istringstream in(args);
  std::string tok;
  out->clear();
  while (in >> tok) {
    char *end = nullptr;
    const double v = strtod(tok.c_str(), &end);
    // strtod stops at the first character it cannot use, so a token such as 0.5x leaves end on the
    // x and is refused.
    if (*end != '\0') return false;
    out->push_back(v);
  }
  return out->size() == n;
}

// Expects an array that ends with a null pointer: four header lines, then one command per line.
// Reading goes on after most errors, but the result means something only if the error is empty.
Parsed Parse(const char *const *lines) {
  Parsed p;
  // Later failures are often consequences of the first, so the first message is kept and the rest
  // are dropped.
  const auto fail = [&p](int i, const std::string &why) {
    if (p.error.empty()) p.error = "line " + std::to_string(i) + ": " + why;
  };
  for (int i = 0; i < 4; i++)
    if (!lines[i]) fail(i, "header cut short");
  // The header lines become std::string objects next, which must not be built from a null pointer.
  if (!p.error.empty()) return p;
  if (std::string(lines[0]) != "X3D Model File") fail(0, "title");
  if (std::string(lines[1]) != "" || std::string(lines[3]) != "") fail(1, "empty header lines");
  const std::string camera = lines[2];
  std::vector<double> nums;
  // The order of the tests matters: the last three numbers are looked at only once nine are known
  // to be there. The first six may differ from list to list.
  if (camera.rfind("camera ", 0) != 0 || !ParseNumbers(camera.substr(7), 9, &nums))
    fail(2, "camera line");
  else if (nums[6] != 0.698132 || nums[7] != 0.01 || nums[8] != 1000000)
    fail(2, "camera view");

  std::string open;  // open group kind: "quads", "triangles", "triangle_fan"
  // Quads and triangles gather in cur and are emptied out whenever a shape is complete. Fan
  // vertices gather in fan until the group ends, as a fan has no fixed length.
  Shape fan, cur;
  bool normal_seen = false;
  for (int i = 4; lines[i]; i++) {
    const std::string line = lines[i];
    const size_t sp = line.find(' ');
    const std::string word = line.substr(0, sp);
    const std::string args = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (word == "normal3f") {
      if (i != 4 || normal_seen) fail(i, "normal not once at the start");
      if (!ParseNumbers(args, 3, &nums) || nums != std::vector<double>{0, 0, 1})
        fail(i, "normal is not (0, 0, 1)");
      normal_seen = true;
    } else if (word.rfind("begin_", 0) == 0) {
      const std::string kind = word.substr(6);
      if (kind != "quads" && kind != "triangles" && kind != "triangle_fan")
        fail(i, "command " + word);
      if (!open.empty()) fail(i, "nested begin");
      if (!args.empty()) fail(i, "arguments after " + word);
      open = kind;
      fan.clear();
      cur.clear();
    } else if (word.rfind("end_", 0) == 0) {
      // An end without a begin is caught here too, because the open kind is then empty and matches
      // no name.
      if (word.substr(4) != open) fail(i, word + " does not close begin_" + open);
      if (!cur.empty()) fail(i, "group ends inside a shape");
      if (open == "triangle_fan") {
        if (fan.size() < 3) fail(i, "short fan");
        // Each triangle joins the first vertex to two neighbours, so vertices 0 to 4 give 0-1-2,
        // 0-2-3 and 0-3-4. Writing the bound as k + 1 < size avoids the unsigned wrap that size -
        // 1 would have on an empty fan.
        for (size_t k = 1; k + 1 < fan.size(); k++)
          p.triangles.push_back({fan[0], fan[k], fan[k + 1]});
      }
      open.clear();
    } else if (word == "vertex3f") {
      if (open.empty()) fail(i, "vertex outside a group");
      if (!ParseNumbers(args, 3, &nums)) {
        fail(i, "vertex needs three numbers");
        // The vector may hold fewer than three numbers at this point, so the coordinates below
        // must not be read.
        continue;
      }
      if (nums[2] != 0) fail(i, "vertex off the plane z 0");
      p.vertices++;
      const Pt pt{nums[0], nums[1]};
      if (open == "triangle_fan") {
        fan.push_back(pt);
        // Skipping the rest keeps cur empty during a fan; otherwise the check for a group ending
        // inside a shape could fire.
        continue;
      }
      cur.push_back(pt);
      const size_t n = open == "quads" ? 4 : 3;
      if (cur.size() == n) {
        (n == 4 ? p.quads : p.triangles).push_back(cur);
        cur.clear();
      }
    } else {
      fail(i, "command " + word);
    }
  }
  if (!open.empty()) fail(-1, "begin_" + open + " never ended");
  if (!normal_seen) fail(4, "no normal");
  return p;
}

// Shoelace formula: positive for counter-clockwise corners, negative for clockwise. The unit
// square from (0, 0) by way of (1, 0) sums to 2 and gives 1. The modulo closes the outline from
// the last corner to the first.
double SignedArea(const Shape &s) {
  double a = 0;
  for (size_t i = 0; i < s.size(); i++) {
    const Pt &p = s[i], &q = s[(i + 1) % s.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// Quads come before triangles whatever their order in the list, so positions here do not follow
// the source lines in a mixed list.
std::vector<Shape> AllShapes(const Parsed &p) {
  std::vector<Shape> all = p.quads;
  all.insert(all.end(), p.triangles.begin(), p.triangles.end());
  return all;
}

// In ASCII order, which the table of lists must follow: 5 signs, 10 digits, 2 more signs and 26
// letters make 43. A new glyph has to be added at the matching place in both, and the total of 47
// raised.
const std::string kGlyphChars = "!+,-.0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(X3DBuiltinLists, FourRunwayMarkingsAnd43GlyphsInCharacterOrder) {
  ASSERT_EQ(x3d_builtin_list_count, 47);
  const char *const *runway[] = {x3d_runway_thresholds, x3d_runway_touchdown_markers,
                                 x3d_runway_midway_markers, x3d_runway_displaced_threshold};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(x3d_builtin_lists[i].glyph, 0);
    EXPECT_EQ(x3d_builtin_lists[i].lines, runway[i]);
  }
  for (size_t i = 0; i < kGlyphChars.size(); i++) {
    const X3DBuiltinList &l = x3d_builtin_lists[4 + i];
    EXPECT_EQ(l.glyph, kGlyphChars[i]);
    EXPECT_EQ(X3DGlyph(kGlyphChars[i]), l.lines) << l.name;
  }
  // Code 0 must find nothing even though the four runway entries carry glyph 0. Lower case is not
  // folded to upper case, and values outside ASCII, negative ones included, must be handled.
  for (int c : std::vector<int>{0, ' ', 'a', 'z', '#', '/', '?', 200, -1})
    EXPECT_EQ(X3DGlyph(c), nullptr) << c;
}

TEST(X3DBuiltinLists, EveryListParsesBalancesAndFacesUp) {
  for (int i = 0; i < x3d_builtin_list_count; i++) {
    const X3DBuiltinList &l = x3d_builtin_lists[i];
    SCOPED_TRACE(l.name);
    const Parsed p = Parse(l.lines);
    EXPECT_EQ(p.error, "");
    EXPECT_FALSE(AllShapes(p).empty());
    for (const Shape &s : AllShapes(p))
      EXPECT_GT(SignedArea(s), 1e-4) << "shape starting at (" << s[0].x << ", " << s[0].y
                                     << ") is degenerate or wound clockwise";
    // The interpreter takes every line: one normal and every vertex, with
    // begins and ends in pairs.
    kovtest::GLRecording rec;
    X3DOpenDataGLOutput(l.lines, nullptr, nullptr, 0);
    std::map<std::string, int> kinds;
    for (const std::string &call : rec.Calls()) kinds[call.substr(0, call.find('('))]++;
    EXPECT_EQ(kinds["Normal3f"], 1);
    EXPECT_EQ(kinds["Vertex3f"], p.vertices);
    EXPECT_EQ(kinds["Begin"], kinds["End"]);
    // The list's normal (0, 0, 1) reaches GL with its z as the second component, so shapes drawn
    // in the list's xy plane face up along GL's y axis. The last component is a negated zero,
    // hence the -0.
    EXPECT_EQ(rec.Calls().front(), "Normal3f(0, 1, -0)");
  }
}

TEST(X3DBuiltinLists, GlyphsLieInTheUnitSquare) {
  for (char c : kGlyphChars) {
    const Parsed p = Parse(X3DGlyph(c));
    for (const Shape &s : AllShapes(p))
      for (const Pt &pt : s) {
        EXPECT_GE(pt.x, 0) << c;
        EXPECT_LE(pt.x, 1) << c;
        EXPECT_GE(pt.y, 0) << c;
        EXPECT_LE(pt.y, 1) << c;
      }
  }
}

// Which cells of a grid over the unit square a glyph covers (cell centres).
std::vector<bool> Coverage(const Parsed &p, int n) {
  std::vector<bool> cov(size_t(n) * n, false);
  // A point is inside if it lies to the right of no edge; points on an edge count as inside. This
  // holds only for convex, counter-clockwise shapes, which other checks in these tests establish.
  const auto inside = [](const Shape &s, double x, double y) {
    for (size_t i = 0; i < s.size(); i++) {
      const Pt &a = s[i], &b = s[(i + 1) % s.size()];
      if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0) return false;
    }
    return true;
  };
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++)
      for (const Shape &s : AllShapes(p))
        if (inside(s, (c + 0.5) / n, (r + 0.5) / n)) cov[size_t(r) * n + c] = true;
  return cov;
}

TEST(X3DBuiltinLists, GlyphsAreConvexPiecesAndAllDiffer) {
  // Cells are 0.0625 wide, so a stroke 0.15 wide, as in the full stop, covers two cell centres
  // across. A much coarser grid could miss strokes and make different glyphs look equal.
  constexpr int GRID = 16;
  std::map<std::vector<bool>, char> seen;
  for (char c : kGlyphChars) {
    const Parsed p = Parse(X3DGlyph(c));
    // Each piece is convex, so that GL fills quads as written.
    for (const Shape &s : p.quads)
      for (size_t i = 0; i < 4; i++) {
        const Pt &a = s[i], &b = s[(i + 1) % 4], &d = s[(i + 2) % 4];
        // The cross product of two successive edges must be positive at each corner. Three corners
        // in a line give 0 and fail as well.
        EXPECT_GT((b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x), 0)
            << c << ": concave or clockwise quad";
      }
    const std::vector<bool> cov = Coverage(p, GRID);
    // When the coverage is already present, emplace inserts nothing and returns the earlier entry,
    // which lets the message name the other glyph.
    const auto [it, fresh] = seen.emplace(cov, c);
    EXPECT_TRUE(fresh) << c << " looks the same as " << it->second;
  }
}

std::vector<std::vector<double>> Vertices(const Parsed &p) {
  std::vector<std::vector<double>> v;
  for (const Shape &s : AllShapes(p))
    for (const Pt &pt : s) v.push_back({pt.x, pt.y});
  return v;
}

TEST(X3DBuiltinLists, TheGivenGlyphsKeepTheirVertices) {
  struct Case {
    char c;
    std::vector<std::vector<double>> quads;
  };
  const Case cases[] = {
      {'.', {{0.15, 0.15}, {0, 0.15}, {0, 0}, {0.15, 0}}},
      {'-', {{1, 0.57}, {0, 0.57}, {0, 0.42}, {1, 0.42}}},
      {'1', {{0.42, 1}, {0.42, 0}, {0.57, 0}, {0.57, 1}}},
      {'L', {{0, 1}, {0, 0}, {0.15, 0}, {0.15, 1}, {1, 0}, {1, 0.15}, {0.15, 0.15}, {0.15, 0}}},
      {'0',
       {{0.15, 0},
        {0.15, 1},
        {0, 1},
        {0, 0},
        {0.85, 0.15},
        {0.15, 0.15},
        {0.15, 0},
        {0.85, 0},
        {0.85, 1},
        {0.85, 0},
        {1, 0},
        {1, 1},
        {0.15, 0.85},
        {0.85, 0.85},
        {0.85, 1},
        {0.15, 1}}},
  };
  // The comparison is exact and in order, so moving a glyph's first corner or swapping two of its
  // quads fails even if it would look the same.
  for (const Case &c : cases) EXPECT_EQ(Vertices(Parse(X3DGlyph(c.c))), c.quads) << c.c;
}

// ---------------------------------------------------------------- runway markings

using Box = std::tuple<double, double, double, double>;  // x0, x1, y0, y1

// The axis-aligned rectangles of a list's quads, rounded to 1e-6, sorted.
std::vector<Box> Rectangles(const Parsed &p) {
  // Rounding brings parsed values to the same double as a six-decimal literal, so the boxes can be
  // compared with plain equality.
  const auto r6 = [](double v) { return std::round(v * 1e6) / 1e6; };
  std::vector<Box> boxes;
  for (const Shape &s : p.quads) {
    // The start values lie beyond any marking coordinate, so the first corner replaces all four.
    // Coordinates of 9 or more in size would break this.
    double x0 = 9, x1 = -9, y0 = 9, y1 = -9;
    for (const Pt &pt : s) {
      x0 = std::min(x0, pt.x);
      x1 = std::max(x1, pt.x);
      y0 = std::min(y0, pt.y);
      y1 = std::max(y1, pt.y);
    }
    for (const Pt &pt : s) {
      EXPECT_TRUE((pt.x == x0 || pt.x == x1) && (pt.y == y0 || pt.y == y1))
          << "quad is not an axis-aligned rectangle";
    }
    boxes.emplace_back(r6(x0), r6(x1), r6(y0), r6(y1));
  }
  std::sort(boxes.begin(), boxes.end());
  return boxes;
}

// Stripes from x a to b on each side of the centre line.
std::vector<Box> Mirrored(const std::vector<std::pair<double, double>> &xs, double y0, double y1) {
  std::vector<Box> boxes;
  for (auto [a, b] : xs) {
    // The mirrored stripe swaps its ends to keep the lower x first: 0.05 to 0.10 becomes -0.10 to
    // -0.05.
    boxes.emplace_back(-b, -a, y0, y1);
    boxes.emplace_back(a, b, y0, y1);
  }
  std::sort(boxes.begin(), boxes.end());
  return boxes;
}

TEST(X3DRunwayMarkings, StripesMatchTheMarkingTable) {
  EXPECT_EQ(Rectangles(Parse(x3d_runway_thresholds)),
            Mirrored({{0.05, 0.10}, {0.15, 0.20}, {0.25, 0.30}, {0.35, 0.40}}, 0, 1));
  EXPECT_EQ(
      Rectangles(Parse(x3d_runway_touchdown_markers)),
      Mirrored({{0.145351, 0.195351}, {0.245541, 0.295541}, {0.339943, 0.389943}}, -0.5, 0.5));
  EXPECT_EQ(Rectangles(Parse(x3d_runway_midway_markers)), Mirrored({{0.20, 0.35}}, -0.5, 0.5));
  for (const char *const *l :
       {x3d_runway_thresholds, x3d_runway_touchdown_markers, x3d_runway_midway_markers})
    EXPECT_TRUE(Parse(l).triangles.empty());
}

TEST(X3DRunwayMarkings, DisplacedThresholdBarAndArrowHeads) {
  const Parsed p = Parse(x3d_runway_displaced_threshold);
  EXPECT_EQ(Rectangles(p), (std::vector<Box>{{-0.5, 0.5, 0.985, 1.0}}));
  // Each arrow head as (centre x, base y, tip y, width), tip pointing to +y.
  using Head = std::tuple<double, double, double, double>;
  std::vector<Head> heads;
  for (const Shape &t : p.triangles) {
    ASSERT_EQ(t.size(), 3u);
    std::vector<Pt> v = t;
    // Sorting by y puts the two base corners first and the tip last. The order of the base corners
    // is not fixed, which is why the width is taken as an absolute value.
    std::sort(v.begin(), v.end(), [](const Pt &a, const Pt &b) { return a.y < b.y; });
    EXPECT_DOUBLE_EQ(v[0].y, v[1].y) << "base not level";
    const auto r6 = [](double x) { return std::round(x * 1e6) / 1e6; };
    const double cx = (v[0].x + v[1].x) / 2;
    EXPECT_NEAR(v[2].x, cx, 1e-9) << "tip not centred";
    heads.emplace_back(r6(cx), r6(v[0].y), r6(v[2].y), r6(std::fabs(v[1].x - v[0].x)));
  }
  std::vector<Head> want;
  // Five heads 0.2 wide at a spacing of 0.2 fill the width from -0.5 to 0.5, with their tips
  // touching the lower edge of the bar at 0.985.
  for (double cx : {-0.4, -0.2, 0.0, 0.2, 0.4}) want.emplace_back(cx, 0.94, 0.985, 0.2);
  // These heads are 0.045 long, so the one based at 0.100933 has its tip at 0.145933. The head at
  // 0.697703 sits slightly off centre in the list, and the expected value keeps that offset.
  for (double base : {0.100933, 0.233081, 0.400247, 0.534375, 0.697703, 0.819940})
    want.emplace_back(base == 0.697703 ? -0.003828 : 0.0, base,
                      std::round((base + 0.045) * 1e6) / 1e6, 0.2);
  std::sort(heads.begin(), heads.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(heads, want);
}

TEST(X3DRunwayMarkings, MarkingsStayWithinTheRunwayWidth) {
  // The first four entries are the runway markings, an order the first test of the lists checks.
  // Only x is limited here.
  for (int i = 0; i < 4; i++) {
    const Parsed p = Parse(x3d_builtin_lists[i].lines);
    for (const Shape &s : AllShapes(p))
      for (const Pt &pt : s) {
        EXPECT_GE(pt.x, -0.5) << x3d_builtin_lists[i].name;
        EXPECT_LE(pt.x, 0.5) << x3d_builtin_lists[i].name;
      }
  }
}

}  // namespace
