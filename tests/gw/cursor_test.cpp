// Pointer cursors: the cursors GWInit makes, cursors built from RGBA pixels,
// and hiding, showing and the busy cursor.
#include "gw/gw.h"
#include "gwtext_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GWCursorTest = gwtext::GWTextTest;

TEST_F(GWCursorTest, StartUpMakesEveryCursorButTheStandardOne) {
  // In Xlib a window whose cursor is None shows its parent's pointer, so None is a usable value
  // here and not a failed creation, unlike for the handles checked below.
  EXPECT_EQ(d_->standard_cursor, None);
  EXPECT_NE(d_->busy_cursor, None);
  EXPECT_NE(d_->text_cursor, None);
  EXPECT_NE(d_->translate_cursor, None);
  EXPECT_NE(d_->zoom_cursor, None);
  EXPECT_NE(d_->invisible_cursor, None);  // built from RGBA pixels
  EXPECT_EQ(GWIsCursorShown(d_), 1);
}

TEST_F(GWCursorTest, CursorFromRgbaPixels) {
  // A white arrow-ish block on black with a transparent half.
  std::vector<unsigned char> px(16 * 16 * 4, 0);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 8; x++) {
      // Each pixel is four bytes, rows packed without padding: x = 3, y = 2 starts at (2 * 16 + 3)
      // * 4 = 140. Columns 0 to 3 become white, 4 to 7 black, and 8 to 15 keep alpha 0 from the
      // vector's fill.
      unsigned char *p = &px[(y * 16 + x) * 4];
      p[0] = p[1] = p[2] = (x < 4) ? 255 : 0;
      p[3] = 255;
    }
  Cursor c = GWCursorNew(d_, 16, 16, 1, 1, 0, px.data());
  ASSERT_NE(c, None);
  GWCursorSet(d_, c);
  GWCursorSet(d_, None);
  GWCursorDelete(d_, c);
  // X requests are buffered and their errors arrive late; the sync makes the server process the
  // create, set and delete before the test goes on.
  XSync(d_->x_display, False);

  // A hot spot outside the image is kept inside it rather than refused.
  c = GWCursorNew(d_, 16, 16, 40, 40, 16 * 4, px.data());
  EXPECT_NE(c, None);
  GWCursorDelete(d_, c);
}

TEST_F(GWCursorTest, NoCursorWithoutPixelsOrSize) {
  unsigned char px[4] = {255, 255, 255, 255};
  EXPECT_EQ(GWCursorNew(d_, 1, 1, 0, 0, 0, nullptr), None);
  EXPECT_EQ(GWCursorNew(d_, 0, 1, 0, 0, 0, px), None);
  EXPECT_EQ(GWCursorNew(d_, 1, 0, 0, 0, 0, px), None);
  EXPECT_EQ(GWCursorNew(nullptr, 1, 1, 0, 0, 0, px), None);
}

TEST_F(GWCursorTest, TooBigCursorIsReducedToTheServersBestSize) {
  Window w = None;
  GWContextGet(d_, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr);
  unsigned int best_w = 0, best_h = 0;
  const int kAsk = 1024;
  XQueryBestCursor(d_->x_display, w, kAsk, kAsk, &best_w, &best_h);
  // The test is skipped only if both sides fit. If just one is too small it runs, and each message
  // below is demanded only for the side that was reduced.
  if (best_w >= static_cast<unsigned>(kAsk) && best_h >= static_cast<unsigned>(kAsk))
    GTEST_SKIP() << "this X server takes cursors of " << kAsk << " pixels";
  std::vector<unsigned char> px(static_cast<size_t>(kAsk) * kAsk * 4, 255);
  testing::internal::CaptureStderr();
  Cursor c = GWCursorNew(d_, kAsk, kAsk, 0, 0, 0, px.data());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(c, None);
  if (best_w < static_cast<unsigned>(kAsk)) {
    EXPECT_NE(err.find("GWCursorNew(): Cursor width 1024 is too big, reducing to recommend "
                       "width " +
                       std::to_string(best_w) + ".\n"),
              std::string::npos);
  }
  if (best_h < static_cast<unsigned>(kAsk)) {
    EXPECT_NE(err.find("GWCursorNew(): Cursor height 1024 is too big, reducing to recommend "
                       "height " +
                       std::to_string(best_h) + ".\n"),
              std::string::npos);
  }
  GWCursorDelete(d_, c);
}

// Two hides followed by one show must leave the pointer shown, so hiding is a state and not a
// counter. A busy request made while hidden must not bring the pointer back.
TEST_F(GWCursorTest, HidingDoesNotStackAndBusyWaitsForAShownPointer) {
  GWHideCursor(d_);
  GWHideCursor(d_);
  EXPECT_EQ(GWIsCursorShown(d_), 0);
  GWSetInputBusy(d_);  // hidden: stays hidden
  EXPECT_EQ(GWIsCursorShown(d_), 0);
  GWShowCursor(d_);
  EXPECT_EQ(GWIsCursorShown(d_), 1);
  GWSetInputBusy(d_);
  GWSetInputReady(d_);
  // No single code is checked; what counts is that the pointer is still reported as shown after
  // the whole range from -1 to 6.
  for (int code = -1; code <= 6; code++) GWSetPointerCursor(d_, code);
  XSync(d_->x_display, False);
  EXPECT_EQ(GWIsCursorShown(d_), 1);
  EXPECT_EQ(GWIsCursorShown(nullptr), 0);
}

}  // namespace
