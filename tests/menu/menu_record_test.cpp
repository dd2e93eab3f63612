// Menu records and objects: stable slots, the first focus, lookups by ID and
// kind, constructor defaults.
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "menu_test_util.h"

namespace {

// Each test fills a fresh menu through the constructors, which return the new object's slot index,
// and then reads the record behind that index by casting what KOVMenuGetObject returns to the
// struct of its kind. No display is opened and nothing is drawn, so the checks are on stored
// fields alone. Some tests also write fields directly, to reach states the constructors do not
// give.
const KOVMenuColor kGrey{1.0f, 0.9f, 0.9f, 0.9f};

int AddLabel(KOVMenu *menu) {
  return KOVMenuLabelNew(menu, 0.5f, 0.5f, 10, 10, "label", &kGrey, nullptr, nullptr);
}

// Owns one menu for the length of a test. The destructor also runs when an ASSERT macro returns
// from the test early.
struct MenuPtr {
  KOVMenu *menu = KOVMenuNew(0, "Test", nullptr);
  ~MenuPtr() { KOVMenuDelete(menu); }
};

TEST(MenuSlots, ADeletedSlotIsReusedAndTheCountStays) {
  MenuPtr m;
  for (int i = 0; i < 5; i++) ASSERT_EQ(AddLabel(m.menu), i);
  // The delete leaves a hole at 2 and does not move slots 3 and 4 down. The next label fills the
  // hole, so the total is still 5, and only the label after that gets index 5.
  KOVMenuObjectDelete(m.menu, 2);
  EXPECT_EQ(KOVMenuGetObject(m.menu, 2), nullptr);
  EXPECT_EQ(AddLabel(m.menu), 2);
  EXPECT_EQ(m.menu->total_objects, 5);
  EXPECT_EQ(AddLabel(m.menu), 5) << "no empty slot left: the array grows";
}

TEST(MenuSlots, TheFirstObjectTakesTheFocusAndLaterOnesLeaveIt) {
  MenuPtr m;
  EXPECT_EQ(m.menu->selected_object, -1);
  AddLabel(m.menu);
  EXPECT_EQ(m.menu->selected_object, 0);
  // No object stands at 3. The value only has to differ from -1 and from the new label's index 1,
  // so that any write to the focus would show.
  m.menu->selected_object = 3;
  AddLabel(m.menu);
  EXPECT_EQ(m.menu->selected_object, 3);
}

TEST(MenuSlots, BadIndicesAndMissingMenusFindNothing) {
  MenuPtr m;
  AddLabel(m.menu);
  KOVMenuObjectDelete(m.menu, 0);
  // With one slot in the array, -1 lies below it, 0 is the emptied slot and 1 is just past the
  // end.
  for (int n : {-1, 0, 1}) {
    EXPECT_EQ(KOVMenuGetObject(m.menu, n), nullptr) << n;
    EXPECT_EQ(KOVMenuObjectIsSensitive(m.menu, n), 0) << n;
    KOVMenuObjectDelete(m.menu, n);  // ignored
  }
  EXPECT_EQ(AddLabel(nullptr), -1);
}

TEST(MenuLookup, ByIDSkipsLabelsAndProgressBars) {
  MenuPtr m;
  const int label = AddLabel(m.menu);
  // The label and progress constructors take no ID, so it is written into the record. Both then
  // share ID 7 with the button added later, in lower slots than the button's.
  static_cast<KOVMenuObject *>(KOVMenuGetObject(m.menu, label))->id = 7;
  const int bar = KOVMenuProgressNew(m.menu, 0.5f, 0.5f, 0, 0, nullptr, &kGrey, nullptr, nullptr,
                                     nullptr, 0.0f);
  static_cast<KOVMenuObject *>(KOVMenuGetObject(m.menu, bar))->id = 7;
  // Starting from 99 proves that a failed lookup writes -1 to the index itself.
  int n = 99;
  EXPECT_EQ(KOVMenuGetObjectByID(m.menu, 7, &n), nullptr);
  EXPECT_EQ(n, -1);
  const int button = KOVMenuButtonNew(m.menu, 0.5f, 0.5f, 33, 40, nullptr, &kGrey, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, 7, nullptr);
  EXPECT_EQ(KOVMenuGetObjectByID(m.menu, 7, &n), KOVMenuGetObject(m.menu, button));
  EXPECT_EQ(n, button);
}

TEST(MenuLookup, TheNthListAndSpinInSlotOrder) {
  MenuPtr m;
  AddLabel(m.menu);
  KOVMenuListNew(m.menu, 0.5f, 0.5f, 0.5f, 0.5f, &kGrey, nullptr, "A", nullptr, nullptr, 1, nullptr,
                 nullptr);
  const int second = KOVMenuListNew(m.menu, 0.5f, 0.5f, 0.5f, 0.5f, &kGrey, nullptr, "B", nullptr,
                                    nullptr, 2, nullptr, nullptr);
  int n = 0;
  // The position counts lists only: the label holds slot 0 and the lists slots 1 and 2, so
  // position 1 gives slot 2.
  KOVMenuList *list = KOVMenuGetList(m.menu, 1, &n);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->label, "B");
  EXPECT_EQ(n, second);
  EXPECT_EQ(KOVMenuGetList(m.menu, 2, &n), nullptr);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(KOVMenuGetSpin(m.menu, 0, &n), nullptr);
}

TEST(MenuConstructors, DefaultsOfEachKind) {
  MenuPtr m;
  const int box = KOVMenuMessageBoxNew(m.menu, 0.5f, 0.5f, 0.5f, 0.5f, &kGrey, nullptr, nullptr,
                                       nullptr, 3, "text");
  auto *b = static_cast<KOVMenuMessageBox *>(KOVMenuGetObject(m.menu, box));
  EXPECT_EQ(b->sensitive, 1);
  EXPECT_EQ(b->scrolled_line, 0);
  // Bold is opaque yellow and underline light blue, whatever the text colour.
  EXPECT_EQ(b->bold_color.r, 1.0f);
  EXPECT_EQ(b->bold_color.g, 1.0f);
  EXPECT_EQ(b->bold_color.b, 0.0f);
  EXPECT_EQ(b->underline_color.r, 0.5f);
  EXPECT_EQ(b->underline_color.b, 1.0f);

  const int spin =
      KOVMenuSpinNew(m.menu, 0.5f, 0.5f, 0.5f, 0.0f, &kGrey, &kGrey, nullptr, nullptr, "Spin",
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 4, nullptr);
  auto *s = static_cast<KOVMenuSpin *>(KOVMenuGetObject(m.menu, spin));
  // A spin without values has no current one, which is stored as -1.
  EXPECT_EQ(s->cur_value, -1);
  EXPECT_EQ(s->allow_wrap, 1);
  EXPECT_EQ(s->value_type, KOVMenuSpinTypeList);
  ASSERT_EQ(KOVMenuSpinAddValue(m.menu, spin, "first"), 0);
  EXPECT_EQ(s->cur_value, 0) << "the first value becomes current";

  const int slider = KOVMenuSliderNew(m.menu, 0.5f, 0.5f, 0.4f, 0.0f, &kGrey, nullptr, "S", nullptr,
                                      nullptr, nullptr, nullptr, 5, nullptr);
  auto *sl = static_cast<KOVMenuSlider *>(KOVMenuGetObject(m.menu, slider));
  EXPECT_EQ(sl->lower, 0.0f);
  EXPECT_EQ(sl->upper, 1.0f);
  EXPECT_EQ(sl->value, 0.0f);

  const int list = KOVMenuListNew(m.menu, 0.5f, 0.5f, 0.5f, 0.5f, &kGrey, nullptr, "L", nullptr,
                                  nullptr, 6, nullptr, nullptr);
  EXPECT_EQ(static_cast<KOVMenuList *>(KOVMenuGetObject(m.menu, list))->selected_item, -1);
}

TEST(MenuDelete, AnUnknownKindIsReportedAndStillFreed) {
  MenuPtr m;
  const int n = AddLabel(m.menu);
  auto *label = static_cast<KOVMenuLabel *>(KOVMenuGetObject(m.menu, n));
  // The text is freed while the record still counts as a label. Once the type is 11, the delete
  // cannot tell that the record holds a string to free.
  free(label->label);
  label->label = nullptr;
  label->type = 11;
  testing::internal::CaptureStderr();
  KOVMenuObjectDelete(m.menu, n);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KOVMenuObjectDelete(): Destroying unknown type `11'\n");
  EXPECT_EQ(KOVMenuGetObject(m.menu, n), nullptr);
}

}  // namespace
