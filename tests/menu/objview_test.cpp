// The object viewer: header lines of a model file, loading and rendering the
// bundled aircraft (background at the corners, the model at the centre), and
// the turns, zoom and toggles of keys and pointer drags.
#include <cmath>
#include <string>

#include "core/core.h"
#include "menu/objview.h"
#include "tests/menu/menutree_fixture.h"
#include "tests/support/temp_dir.h"
#include "util/mathconst.h"

namespace menutest {
namespace {

// Both models are read from the source tree, whose path the build supplies as KOV_SOURCE_DIR, so
// the tests do not depend on the working directory.
const std::string kAircraft = std::string(KOV_SOURCE_DIR) + "/data/aircrafts/as350.3d";
const std::string kOtherAircraft = std::string(KOV_SOURCE_DIR) + "/data/aircrafts/b47.3d";

// Works on a bare menu without a core. The viewer fills the window, which is why the rendered
// image is expected to have exactly the window's size.
class ObjView : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = Display();
    menu_ = KOVMenuNew(0, "Viewer", nullptr);
    n_ = KOVMenuObjViewNew(menu_, 0.5f, 0.5f, 1.0f, 1.0f, nullptr, nullptr, nullptr, "Untitled");
    view_ = static_cast<KOVMenuObjView *>(KOVMenuGetObject(menu_, n_));
    // The modifier keys are state of the display, which this fixture does not delete. They are
    // cleared before and after a test so that a held shift or control cannot leak into the next
    // one.
    display_->shift_key_state = display_->ctrl_key_state = 0;
  }
  void TearDown() override {
    display_->shift_key_state = display_->ctrl_key_state = 0;
    KOVMenuDelete(menu_);
  }
  int Key(int key) { return KOVMenuObjViewManageKey(display_, menu_, view_, n_, key, 1); }
  int Pointer(int x, int y, GWEventType type, int btn = 1) {
    return KOVMenuObjViewManagePointer(display_, menu_, view_, n_, x, y, type, btn);
  }
  // RGB of the rendered image, x right and y down.
  std::array<int, 3> ImagePixel(int x, int y) {
    // Rows follow one another with four bytes a pixel. In an image 640 wide, pixel (2, 1) starts
    // at byte (640 + 2) * 4 = 2568. The fourth byte is ignored.
    const unsigned char *p = view_->image + (static_cast<size_t>(y) * view_->image_width + x) * 4;
    return {p[0], p[1], p[2]};
  }

  GWDisplay *display_ = nullptr;
  KOVMenu *menu_ = nullptr;
  int n_ = -1;
  KOVMenuObjView *view_ = nullptr;
};

TEST_F(ObjView, HeaderLines) {
  // The keyword is accepted in either case and with blanks around it, while the blank inside the
  // title stays.
  KOVMenuObjViewLoadLine(view_, "  NAME   Test Craft");
  KOVMenuObjViewLoadLine(view_, "\tdesc A small one.");
  KOVMenuObjViewLoadLine(view_, "# name Comment");
  KOVMenuObjViewLoadLine(view_, "version 2 3 3");
  EXPECT_STREQ(view_->title, "Test Craft");
  EXPECT_STREQ(view_->description, "A small one.");
  KOVMenuObjViewLoadLine(view_, "contact_cylendrical 3");
  EXPECT_FLOAT_EQ(view_->contact_radius, 3.0f);
  // A missing number counts as 0 and replaces the earlier radius of 3.
  KOVMenuObjViewLoadLine(view_, "contact_spherical");
  EXPECT_FLOAT_EQ(view_->contact_radius, 0.0f);
  EXPECT_FLOAT_EQ(view_->distance, 0.0f);
}

TEST_F(ObjView, ZoomFromTheFillDistanceStopsAtTheRadius) {
  // The expected distance is radius * 1.1 / 0.36397, here 5.5 / 0.36397 = 15.11.
  KOVMenuObjViewLoadLine(view_, "contact_spherical 5");
  EXPECT_NEAR(view_->distance, 15.11f, 0.01f);
  ASSERT_EQ(Key('+'), 1);
  // One step covers a tenth of the way left to the radius: (15.11 - 5) / 10 = 1.011.
  EXPECT_NEAR(view_->distance, 15.11f - 1.011f, 0.01f);
  for (int i = 0; i < 500; i++) Key('+');
  EXPECT_FLOAT_EQ(view_->distance, 5.0f);
  // At the radius a tenth of the gap would be 0, yet the view must still be able to leave it, here
  // by 0.05.
  Key('-');
  EXPECT_FLOAT_EQ(view_->distance, 5.05f);
}

TEST_F(ObjView, KeyTurnsWrapIntoOneTurn) {
  // Home sets the heading to 0, which gives the turns below a known start. A plain turn is an
  // eighth of pi and shift doubles it.
  Key(GWKeyHome);
  display_->shift_key_state = 1;
  Key(GWKeyRight);
  EXPECT_NEAR(view_->heading, kPi / 4, 1e-5);
  display_->shift_key_state = 0;
  Key(GWKeyHome);
  Key(GWKeyLeft);
  // Turning left from 0 wraps round to just under a full turn instead of going negative.
  EXPECT_NEAR(view_->heading, kTwoPi - kPi / 8, 1e-5);
  // With control held the same key changes the bank and leaves the heading to the other keys.
  display_->ctrl_key_state = 1;
  Key(GWKeyRight);
  EXPECT_NEAR(view_->bank, kPi / 8, 1e-5);
  display_->ctrl_key_state = 0;
  Key(GWKeyEnd);
  EXPECT_NEAR(view_->heading, kPi, 1e-5);
  EXPECT_EQ(Key('q'), 0);
  EXPECT_EQ(KOVMenuObjViewManageKey(display_, menu_, view_, n_, 'a', 0), 0) << "releases";
}

TEST_F(ObjView, BackgroundCyclesAndTogglesFlip) {
  const KOVMenuColor start = view_->bg_color;
  // The red parts in cycle order. The viewer starts at the last one, 0.3, so four presses lead
  // back to the start.
  const float reds[] = {0.52f, 1.0f, 0.0f, 0.3f};
  for (float r : reds) {
    Key('b');
    EXPECT_FLOAT_EQ(view_->bg_color.r, r);
  }
  EXPECT_EQ(memcmp(&start, &view_->bg_color, sizeof(start)), 0);
  display_->shift_key_state = 1;
  Key('B');
  EXPECT_FLOAT_EQ(view_->bg_color.r, 0.0f) << "backwards from grey is black";
  Key('l');
  Key('m');
  Key('A');
  EXPECT_EQ(view_->lighting, 0);
  EXPECT_EQ(view_->show_description, 0);
  EXPECT_EQ(view_->show_axis, 1);
}

TEST_F(ObjView, DragAcrossTheWindowTurnsOnceAndOneMotionPerPass) {
  // The clock is set by hand, because motion events are told apart by its value.
  cur_millitime = 1000;
  const float start = view_->heading;
  ASSERT_EQ(Pointer(0, 120, GWEventTypeButtonPress), 1);
  EXPECT_EQ(view_->drag_button1, 1);
  cur_millitime = 1010;
  EXPECT_EQ(Pointer(kWinW / 4, 120, GWEventTypePointerMotion), 1);
  // The clock still reads 1010, so this event is refused and the heading stays at a quarter turn.
  EXPECT_EQ(Pointer(kWinW / 2, 120, GWEventTypePointerMotion), 0) << "same pass";
  EXPECT_NEAR(view_->heading, std::fmod(start + kHalfPi, kTwoPi), 1e-4);
  cur_millitime = 1020;
  // From the left edge to the last column: the whole width but one pixel.
  ASSERT_EQ(Pointer(kWinW - 1, 120, GWEventTypePointerMotion), 1);
  EXPECT_NEAR(view_->heading, std::fmod(start + kTwoPi * (kWinW - 1) / kWinW, kTwoPi), 1e-4)
      << "a whole window width is a full turn";
  Pointer(300, 120, GWEventTypeButtonRelease);
  EXPECT_EQ(view_->drag_button1, 0);
  EXPECT_EQ(menu_->selected_object, n_);
}

TEST_F(ObjView, UnreadableFileLeavesNoModel) {
  EXPECT_EQ(KOVMenuObjViewLoad(display_, menu_, view_, n_, "/nonexistent/craft.3d"), -1);
  EXPECT_EQ(view_->gl_list, 0u);
  // Without a model there is nothing to draw, so no image is made.
  KOVMenuObjViewRebufferImage(display_, menu_, view_);
  EXPECT_EQ(view_->image, nullptr);
}

TEST_F(ObjView, RendersTheBundledAircraft) {
  view_->heading = 1.0f;
  // Lighting is off so that the pixels carry the model's plain colours and can be compared with a
  // fixed list.
  view_->lighting = 0;
  ASSERT_EQ(KOVMenuObjViewLoad(display_, menu_, view_, n_, kAircraft.c_str()), 0);
  EXPECT_STREQ(view_->title, "AS350 utility helicopter");
  ASSERT_NE(view_->description, nullptr);
  // The same formula as in the zoom test with a radius of 8: 8.8 / 0.36397 is about 24.18.
  EXPECT_NEAR(view_->distance, 8.0f * 1.1f / 0.36397022f, 1e-3);
  EXPECT_FLOAT_EQ(view_->heading, 1.0f) << "the orientation is kept";
  view_->heading = 4.712389f;
  // A changed angle reaches the image only when it is drawn again.
  KOVMenuObjViewRebufferImage(display_, menu_, view_);
  ASSERT_NE(view_->image, nullptr);
  ASSERT_EQ(view_->image_width, kWinW);
  ASSERT_EQ(view_->image_height, kWinH);
  // The starting grey of 0.3 is 76.5 out of 255, hence 77 with a tolerance of 1.
  const std::array<int, 3> bg = {77, 77, 77};
  for (auto [x, y] : {std::pair{0, 0}, {kWinW - 1, 0}, {0, kWinH - 1}, {kWinW - 1, kWinH - 1}}) {
    const auto p = ImagePixel(x, y);
    for (int c = 0; c < 3; c++) EXPECT_NEAR(p[c], bg[c], 1) << x << "," << y;
  }
  // The centre shows one of the model's own (unlit) colours.
  const auto centre = ImagePixel(kWinW / 2, kWinH / 2);
  const float colours[][3] = {{0.62f, 0.62f, 0.64f}, {0.95f, 0.78f, 0.12f}, {0.18f, 0.18f, 0.19f},
                              {0.85f, 0.85f, 0.80f}, {0.25f, 0.22f, 0.20f}, {0.20f, 0.30f, 0.38f},
                              {0.15f, 0.15f, 0.16f}, {0.12f, 0.12f, 0.13f}, {0.10f, 0.35f, 0.25f},
                              {0.05f, 0.05f, 0.05f}};
  bool model_colour = false;
  for (const auto &c : colours) {
    bool same = true;
    // The table holds fractions and the image bytes, so 0.62 is compared as 158.1, and all three
    // channels must lie within 2 of it.
    for (int k = 0; k < 3; k++) same = same && std::abs(centre[k] - c[k] * 255.0f) <= 2.0f;
    model_colour = model_colour || same;
  }
  EXPECT_TRUE(model_colour) << centre[0] << " " << centre[1] << " " << centre[2];

  // Lit, the centre still differs from the background.
  view_->lighting = 1;
  KOVMenuObjViewRebufferImage(display_, menu_, view_);
  const auto lit = ImagePixel(kWinW / 2, kWinH / 2);
  // Lighting alters the colours, so the list no longer applies and the check is just that the
  // model still covers the centre.
  EXPECT_FALSE(lit[0] == 77 && lit[1] == 77 && lit[2] == 77);

  // A second aircraft keeps the view angles.
  view_->pitch = 0.5f;
  ASSERT_EQ(KOVMenuObjViewLoad(display_, menu_, view_, n_, kOtherAircraft.c_str()), 0);
  EXPECT_FLOAT_EQ(view_->pitch, 0.5f);
  EXPECT_FLOAT_EQ(view_->heading, 4.712389f);
}

}  // namespace
}  // namespace menutest
