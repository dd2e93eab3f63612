// The text overlays and help pages, read back through the window layer's text
// watcher: help paging on tall and too-short windows and its header line,
// message rows cut at the window width, expiry of messages and camera titles,
// the time rate, the stall warning before overspeed, and the banner.
#include <gtest/gtest.h>
// after gtest: Xlib defines None
#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/message.h"
#include "draw/frame.h"
#include "draw/hud.h"
#include "draw/readout.h"
#include "draw/overlays.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "tests/draw/draw_display.h"
#include "tests/support/shared_display.h"
#include "tests/support/world_fixture.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// One piece of text as the window layer reported it. The text is copied into a std::string, so it
// stays readable after the drawer's own buffer is gone.
struct Seen {
  GWFont *font;
  int x, y;
  std::string text;
};

// The data pointer must be the vector that SetUp stored in text_seen_data, since the cast has no
// check. Entries are appended in drawing order, and tests that look at the neighbour of a found
// entry rely on that.
void Record(void *data, GWFont *font, int x, int y, const char *text) {
  static_cast<std::vector<Seen> *>(data)->push_back(Seen{font, x, y, text});
}

constexpr int kMessageLines = 3;

// Drives the drawers with a hand-filled draw context on a shared display. The clock and time rate
// are globals and the text watcher belongs to that display, so SetUp changes all three and
// TearDown must put them back for later tests.
class Overlays : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp early, yet gtest still runs TearDown. That is why TearDown
    // checks d for null, and why saved_rate and saved_clock carry defaults.
    ASSERT_NO_FATAL_FAILURE(drawtest::UseDisplay(&d));
    StateGLResetAll(&d->state_gl);
    d->text_seen = Record;
    d->text_seen_data = &seen;
    KOVCore *core = w.core;
    core->display = d;
    core->scene = w.scene;
    KOVOptions *o = &core->options;
    o->message_font = gw_font_message_7x14;
    o->banner_font = gw_font_banner_18x21;
    for (int i = 0; i < 4; i++) o->message_color[i] = i < 3 ? 0.9f : 1.0f;
    // The positions expected below are computed from the font's advance and line height rather
    // than fixed pixels. Both must be above zero, because the tests divide by a.
    GWGetFontSize(o->message_font, nullptr, nullptr, &a, &line);
    ASSERT_GT(a, 0);
    ASSERT_GT(line, 0);
    w.scene->message_lines = static_cast<char **>(calloc(kMessageLines, sizeof(char *)));
    w.scene->total_message_lines = kMessageLines;
    std::memset(&dc, 0, sizeof(dc));
    dc.core = core;
    dc.options = o;
    dc.scene = w.scene;
    dc.display = d;
    // No aircraft kind used in these tests has the value -1; the autopilot test sets its own.
    dc.flight_model_type = -1;
    dc.width = 640;
    dc.height = 480;
    saved_rate = time_compression;
    saved_clock = cur_millitime;
    // A fixed clock makes expiry repeatable: a message set now lasts until 1005000, whatever the
    // real time is.
    cur_millitime = 1000000;
  }
  void TearDown() override {
    time_compression = saved_rate;
    cur_millitime = saved_clock;
    if (d != nullptr) {
      d->text_seen = nullptr;
      d->text_seen_data = nullptr;
    }
    // The strings are cleared while the array and its count are still valid, then the array itself
    // is freed. The pointer is set to null so that the scene keeps no dangling reference when w is
    // destroyed after TearDown.
    KOVMessageClearAll(w.scene);
    free(w.scene->message_lines);
    w.scene->message_lines = nullptr;
    KOVBannerMessageAppend(w.scene, nullptr);
    KOVCameraRefTitleSet(w.scene, nullptr);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const Seen &s : seen) t.push_back(s.text);
    return t;
  }
  bool Shown(const std::string &text) const {
    const std::vector<std::string> t = Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  // The characters drawn one by one, joined into rows by their y.
  std::map<int, std::string> CharacterRows() const {
    // The map sorts by y, which grows downwards, so begin() is the top row and rbegin() the bottom
    // one. Within a row the characters keep their drawing order.
    std::map<int, std::string> rows;
    for (const Seen &s : seen) rows[s.y] += s.text;
    return rows;
  }
  // The help header as one line, each piece placed at its column.
  std::string HeaderLine() const {
    std::string out;
    for (const Seen &s : seen) {
      // The header sits at y 5, and text at other heights belongs to the help rows.
      if (s.y != 5) continue;
      // Turns a pixel position back into a column. With an advance of 7, a piece at x 45 gives (45
      // - 10) / 7 = 5. Pieces must not start left of x 10, as the result is unsigned.
      const size_t col = size_t((s.x - 10) / a);
      // Growing with blanks makes gaps between pieces show up as spaces in the compared line.
      if (out.size() < col + s.text.size()) out.resize(col + s.text.size(), ' ');
      out.replace(col, s.text.size(), s.text);
    }
    return out;
  }
  // Writes a slot directly instead of going through the message functions, so i must be from 0 to
  // 2. The slot owns its strdup copy, and the expiry time is shared by the whole set of lines.
  void SetMessage(int i, const std::string &text) {
    free(w.scene->message_lines[i]);
    w.scene->message_lines[i] = strdup(text.c_str());
    w.scene->message_until = std::uint64_t(cur_millitime + 5000);
  }

  GWDisplay *d = nullptr;
  objtest::World w;
  KOVDrawContext dc;
  std::vector<Seen> seen;
  int a = 0, line = 0;
  float saved_rate = 1.0f;
  std::int64_t saved_clock = 0;
};

// The expected rows follow from (h - 3 * line - 10) / line, rounded down, and the pages from the
// 66 table entries divided by the rows, rounded up. For 768 pixels and a line of 14, 716 / 14
// gives 51 rows, and 66 entries then need 2 pages. No room or no line height gives 0 rows but
// still 1 page.
TEST(HelpPaging, PagesRoundUpAndAWindowTooShortGetsTheHeaderAlone) {
  struct Case {
    const char *name;
    int h, line, rows, pages;
  } cases[] = {
      {"768 pixels: a second page for the last rows", 768, 14, 51, 2},
      {"rows divide the table evenly", 33 * 14 + 3 * 14 + 10, 14, 33, 2},
      {"one row short of a single page", 65 * 14 + 3 * 14 + 10, 14, 65, 2},
      {"the whole table on one page", 66 * 14 + 3 * 14 + 10, 14, 66, 1},
      {"too short for one row", 50, 14, 0, 1},
      {"no line height", 768, 0, 0, 1},
  };
  for (const Case &c : cases) {
    // Starting at -1 makes an output that was never written fail the comparison, even where 0 rows
    // is expected.
    int rows = -1, pages = -1;
    KOVDrawHelpPaging(c.h, c.line, &rows, &pages);
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(pages, c.pages) << c.name;
  }
  EXPECT_STREQ(KOVDrawHelpKey(65), "CTRL + C");
  EXPECT_STREQ(KOVDrawHelpDescription(0), "Display key functions");
  // Entry 65 is the last one, so the null at 66 marks the end of the table.
  EXPECT_EQ(KOVDrawHelpKey(66), nullptr);
}

TEST_F(Overlays, HelpOnA768PixelWindowReachesTheLastRows) {
  dc.height = 768;
  int rows = 0, pages = 0;
  KOVDrawHelpPaging(dc.height, line, &rows, &pages);
  ASSERT_GE(pages, 2);
  w.core->help_page = pages;
  KOVDrawHelp(&dc);
  for (const char *t : {"F9", "Toggle ground texture", "SHIFT + F12", "CTRL + C", "Screen shot"})
    EXPECT_TRUE(Shown(t)) << t;
  // The first table entry must not appear on the last page, which shows that the page really
  // starts further down.
  EXPECT_FALSE(Shown("Display key functions"));
  EXPECT_EQ(w.core->help_page, pages);
  // F1 past the last page closes the help without drawing.
  seen.clear();
  w.core->help_page = pages + 1;
  KOVDrawHelp(&dc);
  EXPECT_EQ(w.core->help_page, 0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(Overlays, HelpRowsPlaceTheDescriptionTwoCharactersAfterTheKey) {
  dc.height = 768;
  w.core->help_page = 1;
  KOVDrawHelp(&dc);
  const auto key = std::find_if(seen.begin(), seen.end(),
                                [](const Seen &s) { return s.text == "SHIFT + CURSORS"; });
  ASSERT_NE(key, seen.end());
  EXPECT_EQ(key->x, 10);
  // The rows begin two lines plus 5 pixels down, below the header, and this key is the seventh
  // row, index 6.
  EXPECT_EQ(key->y, 2 * line + 5 + 6 * line);
  // Relies on a description being drawn straight after its key.
  const Seen &desc = *(key + 1);
  EXPECT_EQ(desc.text, "Move/orbit view");
  // The key has 15 characters and two blank columns follow, so with an advance of 7 the
  // description starts at 10 + 7 * 17 = 129.
  EXPECT_EQ(desc.x, 10 + a * (15 + 2));
  EXPECT_EQ(desc.y, key->y);
}

TEST_F(Overlays, AWindowTooShortForOneRowShowsTheHeaderAlone) {
  // One pixel short of a single row: with a line of 14 the height is 65, which leaves 13 pixels
  // after the header space.
  dc.height = 3 * line + 10 + line - 1;
  w.core->help_page = 1;
  KOVDrawHelp(&dc);
  EXPECT_EQ(HeaderLine(), "Help Page 1/1   (F1 = Next | ESC = Exit)");
  for (const Seen &s : seen) EXPECT_EQ(s.y, 5) << s.text;
  // The header counts one page even without rows, so page 2 is already past the end and closes the
  // help.
  w.core->help_page = 2;
  KOVDrawHelp(&dc);
  EXPECT_EQ(w.core->help_page, 0);
}

TEST_F(Overlays, HelpHeaderReadsPageOfCount) {
  dc.height = 28 * line + 10;  // 25 rows a page: 3 pages
  w.core->help_page = 2;
  KOVDrawHelp(&dc);
  EXPECT_EQ(HeaderLine(), "Help Page 2/3   (F1 = Next | ESC = Exit)");
  // Page 1 holds entries 0 to 24, so entry 25 is the first row of page 2.
  EXPECT_TRUE(Shown(KOVDrawHelpKey(25)));
}

TEST_F(Overlays, MessageRowsAreCutAtTheWindowWidth) {
  // Two character widths of the window stay free. With an advance of 7, 640 / 7 - 2 gives 89
  // characters a row.
  const int n = dc.width / a - 2;
  SetMessage(1, std::string(size_t(n), 'a'));
  SetMessage(2, std::string(size_t(n) + 1, 'b'));
  KOVDrawMessages(&dc);
  const std::map<int, std::string> rows = CharacterRows();
  ASSERT_EQ(rows.size(), 3u);
  // Rows top to bottom: the earlier line, then the last line's two rows.
  auto it = rows.begin();
  EXPECT_EQ(it->second, std::string(size_t(n), 'a'));
  EXPECT_EQ((++it)->second, std::string(size_t(n), 'b'));
  EXPECT_EQ((++it)->second, "b");
  // The last row sits on the band's lower edge at a fifth of the height.
  EXPECT_EQ(rows.rbegin()->first, dc.height - (int(0.2f * dc.height) + line));
  // Centred: the single character sits at the middle.
  const auto last = std::find_if(seen.begin(), seen.end(),
                                 [&](const Seen &s) { return s.y == rows.rbegin()->first; });
  EXPECT_EQ(last->x, dc.width / 2 - a / 2);
}

TEST_F(Overlays, AWindowNarrowerThanThreeCharactersShowsNoMessages) {
  SetMessage(2, "hello");
  // One pixel less than three advances rounds down to two characters, and taking off the two kept
  // free leaves none. At exactly three advances one character fits, so the five letters of hello
  // take five rows.
  dc.width = 3 * a - 1;
  KOVDrawMessages(&dc);
  EXPECT_TRUE(seen.empty());
  // Three advances leave one character a row.
  dc.width = 3 * a;
  KOVDrawMessages(&dc);
  EXPECT_EQ(CharacterRows().size(), 5u);
}

TEST_F(Overlays, ExpiredMessagesAndTitlesAreClearedWithoutDrawing) {
  SetMessage(2, "old news");
  KOVCameraRefTitleSet(w.scene, "tower");
  // A minute later is well past the five seconds SetMessage grants. Both drawers are expected to
  // clear the expired state themselves, not just skip the drawing.
  cur_millitime += 60000;
  KOVDrawMessages(&dc);
  KOVDrawCameraRefTitle(&dc);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(w.scene->message_until, 0u);
  EXPECT_EQ(w.scene->message_lines[2], nullptr);
  EXPECT_EQ(w.scene->camera_title, nullptr);
  // A fresh title is drawn at the top left.
  KOVCameraRefTitleSet(w.scene, "spot");
  KOVDrawCameraRefTitle(&dc);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Spot");
  EXPECT_EQ(seen[0].x, 5);
  EXPECT_EQ(seen[0].y, 5);
}

// The rate is shown as a percentage at the top right, the warnings at the bottom right. With both
// warning flags set, the stall alone is shown.
TEST_F(Overlays, TimeRateAndWarningsInTheirCorners) {
  struct Case {
    const char *name;
    float rate;
    int stall, overspeed;
    std::vector<std::string> shown;
  } cases[] = {
      {"slow motion", 0.5f, 0, 0, {"SLOW MOTION: 50%"}},
      {"acceleration", 2.0f, 0, 0, {"TIME ACCELERATION: 200%"}},
      {"normal rate shows nothing", 1.0f, 0, 0, {}},
      {"stall before overspeed", 1.0f, 1, 1, {"STALL"}},
      {"overspeed alone", 1.0f, 0, 1, {"OVERSPEED"}},
  };
  for (const Case &c : cases) {
    seen.clear();
    time_compression = c.rate;
    dc.stall = c.stall;
    dc.overspeed = c.overspeed;
    KOVDrawControlMessages(&dc);
    EXPECT_EQ(Texts(), c.shown) << c.name;
    // Nothing was drawn in this case, so there is no first entry to read a position from.
    if (c.shown.empty()) continue;
    const Seen &s = seen[0];
    const int len = int(s.text.size());
    // The right edge is fixed, so the start moves left with the length: STALL with an advance of 7
    // starts at 640 - 35 - 5 = 600.
    EXPECT_EQ(s.x, dc.width - a * len - 5) << c.name;
    EXPECT_EQ(s.y, c.rate != 1.0f ? 5 : dc.height - 5 - line) << c.name;
  }
}

// Brakes replace the autopilot note although the autopilot is on in each case; a value of 2 gives
// the parking text and 1 the wheel text. Kind 2 still makes one text call, with an empty string,
// so the expected list has one element rather than none.
TEST_F(Overlays, AutopilotNoteByAircraftKindAndBrakesFirst) {
  struct Case {
    int kind, wheel_brakes;
    const char *shown;
  } cases[] = {
      {1, 0, "AUTOPILOT"},      {0, 0, "AUTOHOVER"},    {2, 0, ""},
      {1, 2, "PARKING BRAKES"}, {0, 1, "WHEEL BRAKES"},
  };
  for (const Case &c : cases) {
    seen.clear();
    dc.autopilot = 1;
    dc.flight_model_type = c.kind;
    dc.wheel_brakes = c.wheel_brakes;
    KOVDrawControlMessages(&dc);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.shown}) << c.shown;
  }
}

TEST_F(Overlays, BannerCentresItsLinesAndAMissingFirstLineDrawsNothing) {
  KOVBannerMessageAppend(w.scene, "MISSION FAILED");
  KOVBannerMessageAppend(w.scene, "Press space");
  KOVDrawBanner(&dc);
  ASSERT_EQ(seen.size(), 2u);
  int ab = 0, lb = 0;
  GWGetFontSize(gw_font_banner_18x21, nullptr, nullptr, &ab, &lb);
  // A height above the lower edge, flipped when compared. With a banner line of 21 it is 384 + 21
  // = 405, which puts the first line at y 75 and the second 26 pixels lower at 101.
  const int y = int(0.8f * dc.height) + lb;
  EXPECT_EQ(seen[0].font, gw_font_banner_18x21);
  EXPECT_EQ(seen[0].x, dc.width / 2 - ab * 14 / 2);
  EXPECT_EQ(seen[0].y, dc.height - y);
  EXPECT_EQ(seen[1].font, gw_font_message_7x14);
  EXPECT_EQ(seen[1].x, dc.width / 2 - a * 11 / 2);
  EXPECT_EQ(seen[1].y, dc.height - (y - lb - 5));
  seen.clear();
  // The slot is set to null after the free so that TearDown's clearing does not meet a dead
  // pointer. The second line is still present, and the banner must stay hidden all the same.
  free(w.scene->banner_lines[0]);
  w.scene->banner_lines[0] = nullptr;
  KOVDrawBanner(&dc);
  EXPECT_TRUE(seen.empty());
}

TEST_F(Overlays, HudAndReadoutDrawTheirLayoutsInTheirFonts) {
  const int n = w.New(KOVObjTypeAircraft);
  KOVObject *obj = w.Obj(n);
  w.scene->camera_fov = 1.0f;
  dc.aspect = float(dc.width) / float(dc.height);
  dc.options->hud_font = gw_font_hud_6x10;
  KOVDrawHUD(&dc, obj);
  const KOVDrawLayout2D l = KOVDrawHUDLayout(&dc, obj, time_compensation);
  // The layout is computed again from the same object and context, so one text call is expected
  // for each text it holds.
  ASSERT_EQ(seen.size(), l.texts.size());
  for (const Seen &s : seen) EXPECT_EQ(s.font, gw_font_hud_6x10) << s.text;
  EXPECT_TRUE(Shown("Fuel: 0 lbs"));
  // A scissor test left on would clip whatever is drawn after the HUD.
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Turned away: nothing.
  seen.clear();
  w.scene->cockpit_view_dir[0] = 3.0f;
  KOVDrawHUD(&dc, obj);
  EXPECT_TRUE(seen.empty());
  // The read-out in the message font.
  KOVDrawOutsideAttitude(&dc, obj);
  // The list was empty just before this call, so what it holds now came from the read-out alone.
  ASSERT_FALSE(seen.empty());
  for (const Seen &s : seen) EXPECT_EQ(s.font, gw_font_message_7x14) << s.text;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
