// Bitmap fonts and text: the six font blobs (format and metrics), and text
// drawn into the back buffer and read back pixel by pixel: bit order, rows
// bottom first, and the clipping at the left and bottom edges.
#include "gw/gw.h"
#include "gwtext_fixture.h"
#include "tests/support/back_buffer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gwtext::kWinH;
using gwtext::kWinW;

struct FontCase {
  const char *name;
  GWFont *font;
  size_t size;
  int width, height, advance, line, bpr;
};

const FontCase kFonts[] = {
    {"layer 8x16", gw_font_8x16, sizeof(gw_font_8x16), 8, 16, 10, 18, 1},
    {"HUD 6x10", gw_font_hud_6x10, sizeof(gw_font_hud_6x10), 6, 10, 8, 12, 1},
    {"message 7x14", gw_font_message_7x14, sizeof(gw_font_message_7x14), 7, 14, 9, 16, 1},
    {"menu 8x16", gw_font_menu_8x16, sizeof(gw_font_menu_8x16), 8, 16, 10, 18, 1},
    {"banner 18x21", gw_font_banner_18x21, sizeof(gw_font_banner_18x21), 18, 21, 20, 23, 3},
    {"splash 8x16", gw_font_splash_8x16, sizeof(gw_font_splash_8x16), 8, 16, 10, 18, 1},
};

const int kHeader = 32;

const unsigned char *Glyph(GWFont *font, int code) {
  return font + kHeader + static_cast<size_t>(code) * font[1] * font[4];
}

// Bit (column c, row r counted from the bottom) of a glyph.
bool GlyphBit(GWFont *font, int code, int c, int r) {
  const unsigned char *g = Glyph(font, code);
  return (g[r * font[4] + c / 8] & (0x80 >> (c % 8))) != 0;
}

bool GlyphBlank(GWFont *font, int code) {
  const unsigned char *g = Glyph(font, code);
  for (int i = 0; i < font[1] * font[4]; i++)
    if (g[i] != 0) return false;
  return true;
}

// ---- Font blobs ----------------------------------------------------------

TEST(GWFontBlob, HeaderSizeAndReservedBytes) {
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.size, static_cast<size_t>(kHeader + 256 * f.height * f.bpr));
    int w = 0, h = 0, adv = 0, line = 0;
    ASSERT_EQ(GWGetFontSize(f.font, &w, &h, &adv, &line), 0);
    EXPECT_EQ(w, f.width);
    EXPECT_EQ(h, f.height);
    EXPECT_EQ(adv, f.advance);
    EXPECT_EQ(line, f.line);
    EXPECT_EQ(f.font[4], f.bpr);
    for (int i = 5; i < kHeader; i++) EXPECT_EQ(f.font[i], 0) << "reserved byte " << i;
  }
}

TEST(GWFontBlob, Latin1CoverageAndBlankCodes) {
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    for (int code = 0; code < 256; code++) {
      const bool blank = code == 0 || code == 32 || (code >= 127 && code <= 160);
      const bool printable = (code >= 33 && code <= 126) || code >= 161;
      if (blank) {
        EXPECT_TRUE(GlyphBlank(f.font, code)) << "code " << code;
      } else if (printable) {
        EXPECT_FALSE(GlyphBlank(f.font, code)) << "code " << code;
      }
    }
  }
}

TEST(GWFontBlob, BitsBeyondTheGlyphWidthAreZero) {
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    for (int code = 0; code < 256; code++)
      for (int r = 0; r < f.height; r++)
        for (int c = f.width; c < f.bpr * 8; c++)
          ASSERT_FALSE(GlyphBit(f.font, code, c, r)) << "code " << code << " row " << r;
  }
}

// "F" has its long bar at the top and its stem on the left: a glyph stored
// upside down or mirrored shows at once.
TEST(GWFontBlob, GlyphsAreUprightWithTheLeftmostPixelInTheHighBit) {
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    int top = -1, bottom = -1;
    for (int r = 0; r < f.height; r++)
      for (int c = 0; c < f.width; c++)
        if (GlyphBit(f.font, 'F', c, r)) {
          if (bottom < 0) bottom = r;
          top = r;
        }
    ASSERT_GE(bottom, 0);
    auto row_width = [&](int r) {
      int n = 0;
      for (int c = 0; c < f.width; c++) n += GlyphBit(f.font, 'F', c, r);
      return n;
    };
    EXPECT_GT(row_width(top), row_width(bottom));
    int leftmost_bottom = f.width;
    for (int c = f.width - 1; c >= 0; c--)
      if (GlyphBit(f.font, 'F', c, bottom)) leftmost_bottom = c;
    EXPECT_LT(leftmost_bottom, f.width / 2);
  }
}

TEST(GWFontBlob, SplashFontHasTheMenuGlyphs) {
  EXPECT_EQ(memcmp(gw_font_splash_8x16, gw_font_menu_8x16, sizeof(gw_font_menu_8x16)), 0);
}

TEST(GWFontBlob, FontSizeOfNoFontIsMinusOneWithZeros) {
  int w = 7, h = 7, adv = 7, line = 7;
  EXPECT_EQ(GWGetFontSize(nullptr, &w, &h, &adv, &line), -1);
  EXPECT_EQ(w + h + adv + line, 0);
  EXPECT_EQ(GWGetFontSize(gw_font_banner_18x21, nullptr, nullptr, nullptr, nullptr), 0);
}

// ---- Drawing -------------------------------------------------------------

// Lit pixels of a frame in GL rows (row 0 at the bottom).
using Mask = std::vector<bool>;

class GWTextDrawTest : public gwtext::GWTextTest {
 protected:
  void Begin() {
    ClearOrtho(0.0f, 0.0f, 0.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
  }

  Mask Read() {
    const std::vector<unsigned char> rgb = kovtest::ReadBackBuffer(kWinW, kWinH, GL_RGB);
    Mask m(static_cast<size_t>(kWinW) * kWinH);
    for (size_t i = 0; i < m.size(); i++) m[i] = rgb[i * 3] > 127;
    return m;
  }

  // The glyphs of s placed with nothing dropped or shifted: character k's
  // cell at window x + k * advance, its bottom row at GL row bottom_row;
  // whatever falls outside the window is cut off.
  static Mask Place(GWFont *font, int x, int bottom_row, const std::string &s) {
    Mask m(static_cast<size_t>(kWinW) * kWinH);
    for (size_t k = 0; k < s.size(); k++) {
      const int code = static_cast<unsigned char>(s[k]);
      for (int r = 0; r < font[1]; r++)
        for (int c = 0; c < font[0]; c++) {
          const int px = x + static_cast<int>(k) * font[2] + c, py = bottom_row + r;
          if (px < 0 || px >= kWinW || py < 0 || py >= kWinH) continue;
          if (GlyphBit(font, code, c, r)) m[static_cast<size_t>(py) * kWinW + px] = true;
        }
    }
    return m;
  }

  // GL row of the bottom of a line of text drawn at window y.
  static int StringBottom(GWFont *font, int y) { return kWinH - font[3] - y + 1; }

  static void ExpectSame(const Mask &got, const Mask &want) {
    int wrong = 0, first_x = -1, first_y = -1;
    for (size_t i = 0; i < got.size(); i++)
      if (got[i] != want[i]) {
        if (wrong++ == 0) {
          first_x = static_cast<int>(i % kWinW);
          first_y = static_cast<int>(i / kWinW);
        }
      }
    EXPECT_EQ(wrong, 0) << "first differing pixel at x " << first_x << ", GL row " << first_y;
  }

  static int Count(const Mask &m) {
    int n = 0;
    for (bool b : m) n += b;
    return n;
  }

  // Topmost window row (y down) holding a lit pixel, or -1.
  static int TopRow(const Mask &m) {
    for (int row = kWinH - 1; row >= 0; row--)
      for (int x = 0; x < kWinW; x++)
        if (m[static_cast<size_t>(row) * kWinW + x]) return kWinH - 1 - row;
    return -1;
  }
};

TEST_F(GWTextDrawTest, EveryFontDrawsItsGlyphsBitForBit) {
  // Letters, a descender, Latin-1 codes above 127 and a control symbol.
  const std::string text = "AgW@~\xe9\xc5\xff\x01";
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    Begin();
    GWSetFont(d_, f.font);
    GWDrawString(d_, 12, 30, text.c_str());
    const Mask got = Read();
    ExpectSame(got, Place(f.font, 12, StringBottom(f.font, 30), text));
    EXPECT_GT(Count(got), 0);
  }
}

struct ClipCase {
  const char *name;
  int font_index;
  int x, y;
  const char *text;
  bool draws;
};

// y values measured from the window's bottom: y = H - line + 1 - row puts the
// line's bottom at GL row `row`.
const ClipCase kClipCases[] = {
    {"at the origin", 0, 0, 0, "Hello", true},
    {"x -25 drops two characters and shifts the third 5 columns out", 0, -25, 40, "ABCDE", true},
    {"x -1 shifts the first character one column out", 0, -1, 40, "MW", true},
    {"x -50 drops every character of five", 0, -50, 40, "ABCDE", false},
    {"x -45 keeps the last columns of the fifth character", 0, -45, 40, "ABCDE", true},
    {"bottom 10 rows below the window", 0, 5, kWinH - 18 + 1 + 10, "Agj", true},
    {"bottom exactly one line below draws nothing", 0, 5, kWinH - 18 + 1 + 18, "Agj", false},
    {"bottom more than one line below draws nothing", 0, 5, kWinH - 18 + 1 + 19, "Agj", false},
    {"banner font cut at the left and the bottom", 4, -27, kWinH - 23 + 1 + 7, "WAVE", true},
    {"HUD font cut at the left and the bottom", 1, -3, kWinH - 12 + 1 + 4, "gyp", true},
    {"empty string", 0, 10, 10, "", false},
};

TEST_F(GWTextDrawTest, LinesCutAtTheLeftAndBottomEdgesLookAsIfDrawnWhole) {
  for (const ClipCase &c : kClipCases) {
    SCOPED_TRACE(c.name);
    GWFont *font = kFonts[c.font_index].font;
    Begin();
    GWSetFont(d_, font);
    GWDrawString(d_, c.x, c.y, c.text);
    const Mask got = Read();
    ExpectSame(got, Place(font, c.x, StringBottom(font, c.y), c.text));
    EXPECT_EQ(Count(got) > 0, c.draws);
  }
}

TEST_F(GWTextDrawTest, CharacterSitsOnePixelAboveAStringAtTheSamePlace) {
  for (const FontCase &f : kFonts) {
    SCOPED_TRACE(f.name);
    GWSetFont(d_, f.font);
    Begin();
    GWDrawCharacter(d_, 40, 50, 'E');
    const Mask ch = Read();
    ExpectSame(ch, Place(f.font, 40, kWinH - 50 - f.height, "E"));
    Begin();
    GWDrawString(d_, 40, 50, "E");
    const Mask str = Read();
    EXPECT_EQ(TopRow(str) - TopRow(ch), f.line - f.height - 1);
  }
}

TEST_F(GWTextDrawTest, CharacterCodesAbove127DrawTheirGlyphs) {
  GWSetFont(d_, gw_font_8x16);
  Begin();
  GWDrawCharacter(d_, 60, 60, static_cast<char>(0xe9));
  ExpectSame(Read(), Place(gw_font_8x16, 60, kWinH - 60 - 16, "\xe9"));
}

TEST_F(GWTextDrawTest, NothingIsDrawnForCodeZeroOrWithoutAFont) {
  GWSetFont(d_, gw_font_8x16);
  Begin();
  GWDrawCharacter(d_, 60, 60, '\0');
  GWSetFont(d_, nullptr);
  GWDrawString(d_, 10, 10, "text");
  GWDrawCharacter(d_, 30, 30, 'x');
  GWDrawString(nullptr, 10, 10, "text");
  EXPECT_EQ(Count(Read()), 0);
}

// With no valid current context the layer has no window to place text in:
// nothing is drawn even though a GL context is still current.
TEST_F(GWTextDrawTest, NothingIsDrawnWithoutAValidContext) {
  GWSetFont(d_, gw_font_8x16);
  Begin();
  const int current = d_->current_context;
  d_->current_context = -1;
  // Taken against a window height of 0 these would land inside the frame.
  GWDrawString(d_, 10, -40, "text");
  GWDrawCharacter(d_, 30, -50, 'x');
  d_->current_context = current;
  EXPECT_EQ(Count(Read()), 0);
}

TEST_F(GWTextDrawTest, TheLayerStartsWithItsOwnFont) {
  EXPECT_EQ(d_->current_font, gw_font_8x16);
  EXPECT_EQ(GWSetFont(d_, gw_font_hud_6x10), d_);
  EXPECT_EQ(d_->current_font, gw_font_hud_6x10);
  EXPECT_EQ(GWSetFont(nullptr, gw_font_hud_6x10), nullptr);
}

// ---- Projections ---------------------------------------------------------

std::vector<double> Projection() {
  std::vector<double> m(16);
  glGetDoublev(GL_PROJECTION_MATRIX, m.data());
  return m;
}

TEST_F(GWTextDrawTest, Ortho2DMapsOneUnitToAPixelWithYUp) {
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(5.0f, 5.0f, 0.0f);
  GWOrtho2D(d_);
  const std::vector<double> m = Projection();
  EXPECT_FLOAT_EQ(m[0], 2.0f / kWinW);  // 0 .. W: one unit per pixel
  EXPECT_FLOAT_EQ(m[5], 2.0f / kWinH);
  EXPECT_DOUBLE_EQ(m[12], -1.0);
  EXPECT_DOUBLE_EQ(m[13], -1.0);
  std::vector<double> mv(16);
  glGetDoublev(GL_MODELVIEW_MATRIX, mv.data());
  EXPECT_EQ(mv[12], 0.0);
  EXPECT_EQ(mv[13], 0.0);
}

TEST_F(GWTextDrawTest, Ortho2DCoordWithTopDownYAndDegenerateExtents) {
  GWOrtho2DCoord(d_, 0.0f, kWinW - 1.0f, 0.0f, kWinH - 1.0f);
  const std::vector<double> down = Projection();
  EXPECT_FLOAT_EQ(down[5], -2.0f / (kWinH - 1));  // y grows downwards
  EXPECT_DOUBLE_EQ(down[13], 1.0);

  GWOrtho2DCoord(d_, 0.0f, 100.0f, 50.0f, 50.0f);  // top equals bottom
  EXPECT_EQ(Projection(), down);
  GWOrtho2DCoord(d_, 7.0f, 7.0f, 0.0f, 100.0f);  // left equals right
  EXPECT_EQ(Projection(), down);
}

}  // namespace
