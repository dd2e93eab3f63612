// The control panel record: its instrument list, values, timers, missing
// records and the full-screen drawing.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cockpit/cp.h"
#include "cockpit/cpins.h"
#include "cockpit_test_util.h"

namespace {

using cockpittest::DisplayTest;
using cockpittest::Fixture;
using cockpittest::Near;
using cockpittest::RGB;

// Calls seen by the probes' slots, in order.
struct Log {
  // An entry reads like "a reset 700": instrument, slot, time. Probes of one test share a log, so
  // it also shows the order between instruments.
  std::vector<std::string> calls;
};

// The data pointer is the log that Probe registered with the slot. Only the time of the values is
// written down, which is enough to tell one call from another.
void LogValues(CPIns *ins, const CPValues *v, void *data) {
  static_cast<Log *>(data)->calls.push_back(std::string(ins->name) + " values " +
                                            std::to_string(v->time));
}
void LogManage(CPIns *ins, uint64_t t, void *data) {
  static_cast<Log *>(data)->calls.push_back(std::string(ins->name) + " manage " +
                                            std::to_string(t));
}
void LogReset(CPIns *ins, uint64_t t, void *data) {
  static_cast<Log *>(data)->calls.push_back(std::string(ins->name) + " reset " + std::to_string(t));
}

// The casts bring three different signatures to the one type CPInsSetFunction takes; each function
// must sit in the slot that calls it with its real arguments. The tests delete only the panel
// afterwards, not the probe.
CPIns *Probe(CP *cp, const char *name, Log *log) {
  CPIns *ins = CPInsNew(int(sizeof(CPIns)), cp, CPInsTypeInstrument, name);
  CPInsSetFunction(ins, "values_changed", reinterpret_cast<CPInsFunction>(LogValues), log);
  CPInsSetFunction(ins, "manage", reinterpret_cast<CPInsFunction>(LogManage), log);
  CPInsSetFunction(ins, "reset_timmers", reinterpret_cast<CPInsFunction>(LogReset), log);
  EXPECT_GE(CPAppendIns(cp, ins), 0);
  return ins;
}

TEST(Panel, NewPanelHasTheDefaultSizeAndNothingElse) {
  CP *cp = CPNew(nullptr);
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->width, 100.0f);
  EXPECT_EQ(cp->height, 10.0f);
  EXPECT_EQ(cp->instrument_count, 0);
  EXPECT_EQ(cp->texture, nullptr);
  CPSetPosition(cp, 1, 2, 3);
  // These fractions are exact in binary, so the plain equality tests below need no tolerance.
  CPSetDirection(cp, 0.5f, 0.25f, 0.125f);
  CPSetSize(cp, 40, 20);
  EXPECT_EQ(cp->position[0], 1.0f);
  EXPECT_EQ(cp->position[2], 3.0f);
  EXPECT_EQ(cp->direction[1], 0.25f);
  EXPECT_EQ(cp->width, 40.0f);
  EXPECT_EQ(cp->height, 20.0f);
  CPDelete(cp);
}

TEST(Panel, MissingRecordsAreIgnored) {
  // The calls without a result pass simply by returning; only the getters and CPAppendIns have
  // values to check.
  const CPValues v{};
  CPDelete(nullptr);
  CPSetPosition(nullptr, 1, 2, 3);
  CPSetDirection(nullptr, 1, 2, 3);
  CPSetSize(nullptr, 1, 2);
  CPSetTexture(nullptr, "x.tga");
  CPChangeValues(nullptr, &v);
  CPResetTimmers(nullptr, 5);
  CPManage(nullptr, 5);
  CPDraw(nullptr);
  EXPECT_EQ(CPCurrentTime(nullptr), 0u);
  EXPECT_EQ(CPGetInsByNumber(nullptr, 0), nullptr);

  CP *cp = CPNew(nullptr);
  CPIns *ins = CPInsNew(int(sizeof(CPIns)), cp, CPInsTypeInstrument, "Instrument");
  EXPECT_EQ(CPAppendIns(nullptr, ins), -1);
  EXPECT_EQ(CPAppendIns(cp, nullptr), -1);
  EXPECT_EQ(cp->instrument_count, 0);
  // Both appends were refused, so no panel holds the instrument and the test deletes it itself.
  CPInsDelete(ins);
  CPDelete(cp);
}

TEST(Panel, InstrumentsAreNumberedInOrderOfAppending) {
  Log log;
  CP *cp = CPNew(nullptr);
  CPIns *a = Probe(cp, "a", &log);
  CPIns *b = Probe(cp, "b", &log);
  EXPECT_EQ(cp->instrument_count, 2);
  EXPECT_EQ(CPGetInsByNumber(cp, 0), a);
  EXPECT_EQ(CPGetInsByNumber(cp, 1), b);
  // With two instruments the valid numbers are 0 and 1; -1 and 2 are the nearest ones outside.
  EXPECT_EQ(CPGetInsByNumber(cp, -1), nullptr);
  EXPECT_EQ(CPGetInsByNumber(cp, 2), nullptr);
  CPDelete(cp);
}

TEST(Panel, TimersAndManagementReachEveryInstrument) {
  Log log;
  CP *cp = CPNew(nullptr);
  Probe(cp, "a", &log);
  Probe(cp, "b", &log);
  CPResetTimmers(cp, 700);
  EXPECT_EQ(CPCurrentTime(cp), 700u);
  // The reset also stores the time in the instrument, checked on the last one to show that the
  // whole list was reached.
  EXPECT_EQ(cp->instruments[1]->reset_time, 700u);
  // A time of 0 must leave no trace: the expected log goes straight from the resets to 900.
  CPManage(cp, 0);
  CPManage(cp, 900);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a reset 700", "b reset 700", "a manage 900",
                                                 "b manage 900"}));
  CPDelete(cp);
}

TEST(Panel, ValuesNeedADisplay) {
  Log log;
  CP *cp = CPNew(nullptr);
  Probe(cp, "a", &log);
  CPValues v{};
  v.time = 42;
  CPChangeValues(cp, &v);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(CPCurrentTime(cp), 0u) << "values are not taken without a display";
  CPDelete(cp);
}

class PanelWithDisplay : public DisplayTest {};

TEST_F(PanelWithDisplay, ValuesAreCopiedAndHandedToEveryInstrument) {
  Log log;
  CP *cp = CPNew(d_);
  Probe(cp, "a", &log);
  Probe(cp, "b", &log);
  // Null values must not reach the slots even with a display, so the log is checked before real
  // values are sent.
  CPChangeValues(cp, nullptr);
  EXPECT_TRUE(log.calls.empty());
  CPValues v{};
  v.time = 42;
  v.heading = 1.5f;
  CPChangeValues(cp, &v);
  // The log holds only the time, so the heading is what shows that the other values were copied
  // into the panel too.
  EXPECT_EQ(cp->values.heading, 1.5f);
  EXPECT_EQ(CPCurrentTime(cp), 42u);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a values 42", "b values 42"}));
  CPDelete(cp);
}

// Full-screen drawing: the panel spans the window's width along the bottom
// edge with its own aspect, its instruments inside it; a degenerate panel
// draws nothing.
struct FullScreenCase {
  const char *name;
  float width, height;  // panel size
  bool textured;
  bool drawn;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const FullScreenCase &c, std::ostream *os) {
  *os << c.name;
}

const FullScreenCase kFullScreenCases[] = {
    {"TexturedPanelAlongTheBottom", 100, 25, true, true},
    {"UntexturedPanelIsBlack", 100, 25, false, true},
    {"PanelOneUnitWideDrawsNothing", 1, 25, true, false},
    {"PanelOneUnitHighDrawsNothing", 100, 1, true, false},
};

class PanelFullScreen : public DisplayTest, public ::testing::WithParamInterface<FullScreenCase> {};

// Rows count from the bottom of the window. The caller chooses the read buffer first. One RGBA
// pixel is four bytes, so the default pack alignment adds no padding.
RGB PixelAt(int x, int y) {
  unsigned char px[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0], px[1], px[2]};
}

TEST_P(PanelFullScreen, Draws) {
  const FullScreenCase &c = GetParam();
  int w = 0, h = 0;
  GWContextGet(d_, 0, nullptr, nullptr, nullptr, nullptr, &w, &h);
  ASSERT_GT(w, 0);
  CP *cp = CPNew(d_);
  CPSetSize(cp, c.width, c.height);
  if (c.textured) CPSetTexture(cp, Fixture("empty/control_panel.tex").c_str());
  // An instrument without a face over the band's third quarter.
  CPIns *ins = CPInsNew(int(sizeof(CPIns)), cp, CPInsTypeInstrument, "Instrument");
  // The instrument covers 0.5 to 0.75 of the panel's width, so the sample at 5/8 falls in its
  // middle and the one at 1/8 on bare panel.
  CPInsSetPosition(ins, 0.5f, 0.0f);
  CPInsSetSize(ins, 0.25f, 1.0f);
  CPAppendIns(cp, ins);
  cp->values.full_screen = 1;

  glViewport(0, 0, w, h);
  // Green is neither the texture's red nor the black of a bare panel or instrument, so a pixel the
  // drawing did not touch can be told apart.
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  CPDraw(cp);
  glFinish();
  // Nothing swaps the buffers after CPDraw, so with double buffering the picture is still in the
  // back buffer.
  glReadBuffer(d_->has_double_buffer ? GL_BACK : GL_FRONT);

  // Rows of the panel band from the bottom (any rows when nothing is drawn).
  const int band = c.drawn ? int(float(w) * c.height / c.width) : h / 2;
  const RGB panel = c.textured ? RGB{255, 0, 0} : RGB{0, 0, 0};
  const RGB clear{0, 255, 0};
  EXPECT_TRUE(Near(PixelAt(w / 8, band / 2), c.drawn ? panel : clear)) << "panel";
  EXPECT_TRUE(Near(PixelAt(w * 5 / 8, band / 2), c.drawn ? RGB{0, 0, 0} : clear)) << "instrument";
  if (c.drawn) {
    // In a window 800 wide, a panel of 100 by 25 gives a band of 800 * 25 / 100 = 200 rows. The
    // panel is sampled at row 100 and the background at 204, a few rows clear of rounding at the
    // edge.
    EXPECT_TRUE(Near(PixelAt(w / 8, band + 4), clear)) << "above the panel";
  }
  CPDelete(cp);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, PanelFullScreen, ::testing::ValuesIn(kFullScreenCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
