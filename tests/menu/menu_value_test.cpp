// Values of menu objects: clamping, selection and the callbacks that follow,
// as tables of cases. Nothing here is redrawn (redraw flag 0).
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "menu/menu.h"
#include "menu/menugeom.h"
#include "menu_test_util.h"

namespace {

using menutest::seen;

// The tests put an object into a starting state, often by writing its record directly, call a
// setter, and compare the stored value with what the callbacks left in the shared record seen. The
// fixture builds a new menu for each test and clears seen before the body runs, so call counts
// start at zero. Most setters take the display even though they draw nothing here, and the
// progress bar test also needs it for the window's size.
const KOVMenuColor kGrey{1.0f, 0.9f, 0.9f, 0.9f};

// The menu belongs to the fixture and is deleted after each test. The display is shared by the
// whole test program, so it is only borrowed and must not be closed here.
struct Fixture : ::testing::Test {
  KOVMenu *menu = KOVMenuNew(0, "Values", nullptr);
  GWDisplay *display = menutest::Display();
  // A failed assertion here skips the test body, but TearDown still runs and deletes the menu.
  // Clearing seen matters because it is one global object that outlives each test.
  void SetUp() override {
    ASSERT_NE(display, nullptr);
    seen = {};
  }
  void TearDown() override { KOVMenuDelete(menu); }

  // Makes a spin that reports to OnSpin and returns its slot. With values given, the first one
  // becomes current, so tests start at index 0; with none, the index stays -1. The wrap flag is
  // written afterwards because the constructor turns it on.
  int Spin(const std::vector<const char *> &values, int allow_wrap) {
    const int n = KOVMenuSpinNew(menu, 0.5f, 0.5f, 0.5f, 0.0f, &kGrey, &kGrey, nullptr, nullptr,
                                 "Spin", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, 1, menutest::OnSpin);
    for (const char *v : values) KOVMenuSpinAddValue(menu, n, v);
    SpinAt(n)->allow_wrap = allow_wrap;
    return n;
  }
  KOVMenuSpin *SpinAt(int n) { return static_cast<KOVMenuSpin *>(KOVMenuGetObject(menu, n)); }
  // The new slider has the default range 0 to 1 and value 0, and reports to OnSlider.
  int Slider() {
    return KOVMenuSliderNew(menu, 0.5f, 0.5f, 0.4f, 0.0f, &kGrey, nullptr, "S", nullptr, nullptr,
                            nullptr, nullptr, 2, menutest::OnSlider);
  }
  KOVMenuSlider *SliderAt(int n) { return static_cast<KOVMenuSlider *>(KOVMenuGetObject(menu, n)); }
};

// ---- Spins ----

struct StepCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char *name;
  int start;  // cur_value before the step
  int allow_wrap;
  bool inc;
  int want;           // cur_value after
  const char *shown;  // callback text, null for no callback
};

class SpinStep : public Fixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SpinStep, MovesAndCalls) {
  const StepCase &c = GetParam();
  const int n = Spin({"a", "b", "c"}, c.allow_wrap);
  SpinAt(n)->cur_value = c.start;  // as an outside caller writes it
  if (c.inc)
    KOVMenuSpinDoInc(display, menu, n, 0);
  else
    KOVMenuSpinDoDec(display, menu, n, 0);
  EXPECT_EQ(SpinAt(n)->cur_value, c.want);
  // The expected text also gives the expected count: null means that the step must not call back
  // at all.
  EXPECT_EQ(seen.calls, c.shown != nullptr ? 1 : 0);
  if (c.shown != nullptr) {
    EXPECT_EQ(seen.text, c.shown);
  }
}

// With three values, going up from 2 with wrap gives 0, and without wrap it stays at 2 and is
// silent. Going up from 9 gives 0 even without wrap, since 9 is not a value to stay on. INT_MIN is
// here because subtracting one from it would overflow, so a negative index has to be caught before
// the step is computed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinStep,
    ::testing::Values(StepCase{"UpStepsOne", 0, 1, true, 1, "b"},
                      StepCase{"UpWrapsFromTheLast", 2, 1, true, 0, "a"},
                      StepCase{"UpStopsAtTheLastWithoutWrap", 2, 0, true, 2, nullptr},
                      StepCase{"DownWrapsFromTheFirst", 0, 1, false, 2, "c"},
                      StepCase{"DownStopsAtTheFirstWithoutWrap", 0, 0, false, 0, nullptr},
                      // A negative index is none: up goes to the first value; down
                      // wraps to the last, and without wrap does nothing.
                      StepCase{"UpFromNoneGoesToTheFirst", -1, 1, true, 0, "a"},
                      StepCase{"UpFromNoneWithoutWrapGoesToTheFirst", -1, 0, true, 0, "a"},
                      StepCase{"UpFromFarBelowGoesToTheFirst", -7, 1, true, 0, "a"},
                      StepCase{"DownFromNoneGoesToTheLast", -1, 1, false, 2, "c"},
                      StepCase{"DownFromNoneWithoutWrapDoesNothing", -1, 0, false, -1, nullptr},
                      StepCase{"DownFromFarBelowGoesToTheLast", -7, 1, false, 2, "c"},
                      StepCase{"DownFromFarBelowWithoutWrapDoesNothing", -7, 0, false, -7, nullptr},
                      StepCase{"DownFromMinimumIntGoesToTheLast", INT_MIN, 1, false, 2, "c"},
                      // An index past the end steps back into the values either way.
                      StepCase{"UpFromPastTheEndGoesToTheFirst", 9, 0, true, 0, "a"},
                      StepCase{"DownFromPastTheEndGoesToTheLast", 9, 1, false, 2, "c"},
                      StepCase{"DownFromPastTheEndWithoutWrapGoesToTheLast", 9, 0, false, 2, "c"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Fixture, AnEditableSpinKeepsOneTextAndIgnoresSteps) {
  const int n = Spin({}, 1);
  // The type is set before any text is added, because it decides what adding does: an editable
  // spin replaces its one text where a list spin would append a second.
  KOVMenuSpinSetValueType(menu, n, KOVMenuSpinTypeEditable);
  KOVMenuSpinAddValue(menu, n, "one");
  KOVMenuSpinAddValue(menu, n, "two");
  EXPECT_EQ(SpinAt(n)->total_values, 1);
  EXPECT_STREQ(SpinAt(n)->values[0], "two");
  KOVMenuSpinDoInc(display, menu, n, 0);
  EXPECT_EQ(SpinAt(n)->cur_value, 0);
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(Fixture, SettingAValueTextRunsTheCallbackOnlyOnAChange) {
  // The first value is empty so that the null text set below counts as equal to it.
  const int n = Spin({"", "x"}, 1);
  KOVMenuSpinSetValueIndex(display, menu, n, 0, nullptr, 0);
  EXPECT_EQ(seen.calls, 0) << "none is taken as \"\", which is unchanged";
  KOVMenuSpinSetValueIndex(display, menu, n, 1, "y", 0);
  EXPECT_EQ(seen.calls, 1) << "a value that is not current still calls back";
  EXPECT_EQ(seen.text, "y");
}

TEST_F(Fixture, SettingTheCurrentIndexFromOutsideIsRangeChecked) {
  const int n = Spin({"clear", "rain"}, 1);
  // With two values, 2 is the first index past the end. A bad index clears the selection to -1 and
  // does not keep the old one: the first pass starts with 0 current.
  for (int bad : {-5, 2, INT_MAX}) {
    KOVMenuSpinSetCurrentIndex(menu, n, bad);
    EXPECT_EQ(SpinAt(n)->cur_value, -1) << bad;
    EXPECT_EQ(KOVMenuSpinGetCurrentValue(menu, n, nullptr), nullptr);
  }
  KOVMenuSpinSetCurrentIndex(menu, n, 1);
  int i = -1;
  EXPECT_STREQ(KOVMenuSpinGetCurrentValue(menu, n, &i), "rain");
  EXPECT_EQ(i, 1);
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(Fixture, SelectingAValueIndexIgnoresTheCurrentOneAndBadOnes) {
  const int n = Spin({"a", "b"}, 1);
  // Index 0 is already current, and -1 and 2 lie just outside the two values, so none of the three
  // may call back.
  for (int i : {0, -1, 2}) KOVMenuSpinSelectValueIndex(display, menu, n, i, 0);
  EXPECT_EQ(seen.calls, 0);
  KOVMenuSpinSelectValueIndex(display, menu, n, 1, 0);
  EXPECT_EQ(seen.text, "b");
}

// ---- Sliders ----

struct SliderCase {
  const char *name;
  float lower, upper, start;
  bool bounds;  // set bounds (lower, upper) rather than the value
  float set;
  float want;
  int calls;
};

class SliderValue : public Fixture, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValue, ClampsAndCalls) {
  const SliderCase &c = GetParam();
  const int n = Slider();
  // A bounds case starts from the range 0 to 1, so that the call under test is what brings in the
  // new bounds. Writing the fields directly runs no callback.
  SliderAt(n)->lower = c.bounds ? 0.0f : c.lower;
  SliderAt(n)->upper = c.bounds ? 1.0f : c.upper;
  SliderAt(n)->value = c.start;
  if (c.bounds)
    KOVMenuSliderSetValueBounds(display, menu, n, c.lower, c.upper, 0);
  else
    KOVMenuSliderSetValue(display, menu, n, c.set, 0);
  // Exact comparison of floats works here because the result is either the number passed in or one
  // of the bounds, never a computed one.
  EXPECT_EQ(KOVMenuSliderGetValue(menu, n), c.want);
  EXPECT_EQ(seen.calls, c.calls);
  if (c.calls > 0) {
    EXPECT_EQ(seen.value, c.want);
  }
}

// Setting 2 on a slider at 1 stores 1 again yet calls back, so the request is compared with the
// old value before it is clamped. With bounds 0.8 and 0.2, a request of 0.1 is raised to 0.8 by
// the lower bound and then cut to 0.2 by the upper, which therefore has the last word.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderValue,
    ::testing::Values(
        SliderCase{"InsideIsStored", 0, 1, 0.2f, false, 0.5f, 0.5f, 1},
        SliderCase{"AboveClampsAndStillCalls", 0, 1, 1.0f, false, 2.0f, 1.0f, 1},
        SliderCase{"BelowClamps", 0, 1, 0.5f, false, -3.0f, 0.0f, 1},
        SliderCase{"TheSameValueDoesNothing", 0, 1, 0.5f, false, 0.5f, 0.5f, 0},
        SliderCase{"CrossedBoundsGiveTheUpper", 0.8f, 0.2f, 0.5f, false, 0.1f, 0.2f, 1},
        SliderCase{"CrossedNewBoundsGiveTheUpper", 0.5f, 0.2f, 0.7f, true, 0, 0.2f, 1},
        SliderCase{"NewBoundsBelowTheValue", 0.0f, 0.5f, 0.7f, true, 0, 0.5f, 1},
        SliderCase{"UnchangedBoundsDoNothing", 0.0f, 1.0f, 0.7f, true, 0, 0.7f, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Progress bars, switches, lists ----

TEST_F(Fixture, ProgressValuesAreClampedAndComparedBeforeClamping) {
  const int n =
      KOVMenuProgressNew(menu, 0.5f, 0.5f, 0, 0, nullptr, &kGrey, nullptr, nullptr, nullptr, 0.3f);
  auto *bar = static_cast<KOVMenuProgress *>(KOVMenuGetObject(menu, n));
  // The second 1.5 meets a bar already holding 1.0. The two differ, so the set is carried out
  // again and must still end at 1.0.
  const struct {
    float set, want;
  } steps[] = {{1.5f, 1.0f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}};
  for (const auto &s : steps) {
    KOVMenuProgressSet(display, menu, n, s.set, 0);
    EXPECT_EQ(bar->value, s.want) << s.set;
  }
}

// A load redraws its bar only when the player could see it move: when the
// filled part, clamped as the bar stores it, changes its width in pixels.
TEST_F(Fixture, AProgressBarLooksDifferentOnlyWhenItsFilledWidthChanges) {
  KOVMenuWin win;
  ASSERT_TRUE(KOVMenuWindowSize(display, &win));
  // One pixel as a share of a bar as wide as the window: 0.003125 when that is 320 pixels.
  const float pixel = 1.0f / static_cast<float>(win.w);
  // Filled widths are cut to whole pixels. On a 200-pixel bar 0.3 fills 60, 0.304 gives 60.8 and
  // stays at 60, 0.305 gives 61, and 0.2951 gives 59.02 and so 59. Likewise 0.999 gives 199, one
  // less than full. The last case uses 1.01 pixels to stay clear of float rounding just below one.
  const struct {
    const char *name;
    int width;  // 0: the window's width
    float now, set;
    int changes;
  } cases[] = {
      {"WithinTheSamePixel", 200, 0.3f, 0.304f, 0},
      {"OnePixelMore", 200, 0.3f, 0.305f, 1},
      {"OnePixelLess", 200, 0.3f, 0.2951f, 1},
      {"PastFullStaysFull", 200, 1.0f, 1.5f, 0},
      {"BelowEmptyStaysEmpty", 200, 0.0f, -2.0f, 0},
      {"FromPastFullToJustBelowFull", 200, 1.0f, 0.999f, 1},
      {"WindowWideBarWithinAPixel", 0, 0.0f, 0.5f * pixel, 0},
      {"WindowWideBarByAPixel", 0, 0.0f, 1.01f * pixel, 1},
  };
  for (const auto &c : cases) {
    const int n = KOVMenuProgressNew(menu, 0.5f, 0.5f, c.width, 0, nullptr, &kGrey, nullptr,
                                     nullptr, nullptr, c.now);
    EXPECT_EQ(KOVMenuProgressDrawChanges(display, menu, n, c.set), c.changes) << c.name;
  }
  const int label = KOVMenuLabelNew(menu, 0.5f, 0.5f, 0, 0, "L", &kGrey, nullptr, nullptr);
  EXPECT_EQ(KOVMenuProgressDrawChanges(display, menu, label, 0.5f), 0) << "not a bar";
  EXPECT_EQ(KOVMenuProgressDrawChanges(display, menu, 99, 0.5f), 0) << "no object";
  EXPECT_EQ(KOVMenuProgressDrawChanges(nullptr, menu, 0, 0.5f), 1) << "window size unknown";
}

TEST_F(Fixture, ASwitchSetToItsStateRunsNoCallback) {
  // The switch is created on, so setting 1 changes nothing and setting 0 is the first real change.
  const int n = KOVMenuSwitchNew(menu, 0.5f, 0.5f, 0, 0, &kGrey, nullptr, "On", nullptr, nullptr,
                                 nullptr, 1, nullptr, 3, menutest::OnSwitch);
  KOVMenuSwitchSetValue(display, menu, n, 1, 0);
  EXPECT_EQ(seen.calls, 0);
  KOVMenuSwitchSetValue(display, menu, n, 0, 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(KOVMenuSwitchGetValue(menu, n), 0);
}

struct ListFixture : Fixture {
  int list = -1;
  KOVMenuList *List() { return static_cast<KOVMenuList *>(KOVMenuGetObject(menu, list)); }
  void SetUp() override {
    // This override replaces the base version, so it has to be called for the display check and
    // the reset of seen.
    Fixture::SetUp();
    list = KOVMenuListNew(menu, 0.5f, 0.5f, 0.5f, 0.5f, &kGrey, nullptr, "L", nullptr, nullptr, 9,
                          menutest::OnList, nullptr);
    for (int i = 0; i < 10; i++)
      ASSERT_EQ(KOVMenuListAppendItem(menu, list, "row", nullptr, nullptr), i);
    // Nothing is drawn, so the visible row count is written by hand. Five of ten rows makes 5 the
    // furthest useful scroll position.
    List()->items_visible = 5;
  }
};

TEST_F(ListFixture, SelectingWithScrollKeepsTheLastPageFull) {
  // Scrolling row 8 to the top would leave only rows 8 and 9 in view, so the scroll is held at 10
  // - 5 = 5, showing rows 5 to 9. Row 2 has enough rows below it and does become the top one.
  KOVMenuListSelect(display, menu, list, 8, 1, 0);
  EXPECT_EQ(List()->selected_item, 8);
  EXPECT_EQ(List()->scrolled_item, 5);
  EXPECT_EQ(seen.item, 8);
  KOVMenuListSelect(display, menu, list, 2, 1, 0);
  EXPECT_EQ(List()->scrolled_item, 2);
}

TEST_F(ListFixture, ReselectingCallsBackOnlyWithTheScrollFlag) {
  KOVMenuListSelect(display, menu, list, 3, 0, 0);
  ASSERT_EQ(seen.calls, 1);
  KOVMenuListSelect(display, menu, list, 3, 0, 0);
  EXPECT_EQ(seen.calls, 1);
  KOVMenuListSelect(display, menu, list, 3, 1, 0);
  EXPECT_EQ(seen.calls, 2);
  // Indices just outside the ten rows are ignored even with the scroll flag, and the selection
  // stays at 3.
  for (int bad : {-1, 10}) KOVMenuListSelect(display, menu, list, bad, 1, 0);
  EXPECT_EQ(List()->selected_item, 3);
  // The 9 is the list's ID, not its slot, which is 0.
  EXPECT_EQ(KOVMenuListGetSelectedItem(menu, 9), List()->items[3]);
}

TEST_F(ListFixture, ClearingReportsItemsThatStillCarryData) {
  // Only the address matters: it makes the item's client data non-null.
  int data = 0;
  const int n = KOVMenuListAppendItem(menu, list, "kept", &data, nullptr);
  testing::internal::CaptureStderr();
  // The report does not stop the clearing: the list ends empty, with its selection back at -1.
  KOVMenuListDeleteAllItems(menu, list);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KOVMenuListDeleteAllItems(): Client data on item " + std::to_string(n) +
                " on list object 0 of menu \"Values\" is not NULL.\n");
  EXPECT_EQ(List()->total_items, 0);
  EXPECT_EQ(List()->selected_item, -1);
  // No object stands in the slot after the list. Appending there gives -2, which cannot be
  // mistaken for an item index.
  EXPECT_EQ(KOVMenuListAppendItem(menu, list + 1, "x", nullptr, nullptr), -2);
}

TEST_F(Fixture, SensitivityChangesOnlyWhenDifferent) {
  const int n = KOVMenuLabelNew(menu, 0.5f, 0.5f, 0, 0, "L", &kGrey, nullptr, nullptr);
  // Both states are set in turn, so the two checks cannot both pass on a flag that never changes.
  KOVMenuObjectSetSensitive(display, menu, n, 0, 0);
  EXPECT_EQ(KOVMenuObjectIsSensitive(menu, n), 0);
  KOVMenuObjectSetSensitive(display, menu, n, 1, 0);
  EXPECT_EQ(KOVMenuObjectIsSensitive(menu, n), 1);
}

}  // namespace
