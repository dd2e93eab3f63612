// Parameter records: making, appending and freeing.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "parm_fields.h"
#include "util/strings.h"
#include "world/parm.h"

namespace {

using parmtest::Field;
using parmtest::Fields;

// The 58 type numbers that count as valid, grouped in runs with gaps between them, such as 16 to
// 19 and 27 to 29. A new record type has to be added here, and the counts of 58 in both test files
// have to grow with it.
const int ALL_TYPES[] = {10,  11,  12,  13,  14,  15,  20,  21,  22,  23,  24,  25,  26,  30,  31,
                         40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  80,  81,  100, 101, 102,
                         103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
                         118, 119, 130, 131, 132, 133, 134, 135, 150, 151, 180, 181, 182};

// Tries each number from -1 to 200, so the gaps and both ends are tested as well as the valid
// types. KOVParmNew and KOVParmTypeIsValid are held to the same table and so cannot drift apart.
TEST(ParmRecords, EveryTypeMakesAZeroedRecordAndNothingElseDoes) {
  ASSERT_EQ(sizeof(ALL_TYPES) / sizeof(ALL_TYPES[0]), 58u);
  for (int type = -1; type <= 200; type++) {
    SCOPED_TRACE(type);
    const bool valid =
        std::find(std::begin(ALL_TYPES), std::end(ALL_TYPES), type) != std::end(ALL_TYPES);
    // The capture spans just the KOVParmNew call, so err holds what that call printed and nothing
    // from the checks below.
    testing::internal::CaptureStderr();
    KOVParm *p = KOVParmNew(type);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(KOVParmTypeIsValid(type), valid ? 1 : 0);
    if (!valid) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(err, "KOVParmNew(): Unsupported object type `" + std::to_string(type) + "'.\n");
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(err, "");
    EXPECT_EQ(p->type, type);
    // ParmFields lists the record's values by kind, which lets one loop check every type without
    // naming its members. A Text entry in a fresh record is a failure; numbers must be zero.
    for (const Field &f : parmtest::ParmFields(p)) {
      if (f.kind == Field::Text) ADD_FAILURE() << "text field set";
      if (f.kind == Field::Int) {
        EXPECT_EQ(f.i, 0);
      }
      if (f.kind == Field::Real) {
        EXPECT_EQ(f.d, 0.0);
      }
    }
    KOVParmDelete(p);
  }
}

TEST(ParmRecords, WelcomeMessageRecordStartsWithoutMessage) {
  KOVParm *p = KOVParmNew(KOVParmTypeSetWelcomeMessage);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->set_welcome_message.message, nullptr);
  p->set_welcome_message.message = strdup("Welcome");
  KOVParmDelete(p);  // the message goes with it (leak check under ASan)
}

// Covers types that own several strings. Nothing is checked after the deletes: a string left
// behind shows up only under a leak checker.
TEST(ParmRecords, DeletingFreesEveryTextOfTheType) {
  KOVParm *pre = KOVParmNew(KOVParmTypeCreatePremodeled);
  pre->create_premodeled.style = strdup("tower");
  // strexp splits the text at the blanks into three words and stores 3 in arg_count. The record
  // then owns the word array as well as the words.
  pre->create_premodeled.args = strexp("10 20 red", &pre->create_premodeled.arg_count);
  ASSERT_EQ(pre->create_premodeled.arg_count, 3);
  KOVParmDelete(pre);

  KOVParm *pad = KOVParmNew(KOVParmTypeCreateHelipad);
  pad->create_helipad.style = strdup("default");
  pad->create_helipad.label = strdup("H");
  pad->create_helipad.ref_object = strdup("Ship");
  KOVParmDelete(pad);

  KOVParm *hdr = KOVParmNew(KOVParmTypeMissionLogHeader);
  hdr->mission_log_header.title = strdup("t");
  hdr->mission_log_header.scene_file = strdup("s");
  hdr->mission_log_header.player_stats_file = strdup("p");
  KOVParmDelete(hdr);

  // Deleting a null record must be a harmless no-op, since lists can hold null slots.
  KOVParmDelete(nullptr);
}

TEST(ParmRecords, AppendGrowsByOneSlot) {
  struct Case {
    const char *name;
    int start_count;
    int type;
    int want_count;
    bool want_record;
  } cases[] = {
      {"a negative count restarts the list at one slot", -5, KOVParmTypeName, 1, true},
      {"an empty list gets its first slot", 0, KOVParmTypeRange, 1, true},
      {"an unknown type leaves a null slot", 0, 16, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The list is null even where the count starts at -5, so the append must treat a negative
    // count as zero before it sizes the array.
    KOVParm **list = nullptr;
    int total = c.start_count;
    // Type 16 makes KOVParmNew print its message; capturing it keeps the test output quiet, and
    // the text is not checked here.
    testing::internal::CaptureStderr();
    KOVParm *p = KOVParmNewAppend(c.type, &list, &total);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(total, c.want_count);
    // Stops the test before the next check would index a null list.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[total - 1], p);
    EXPECT_EQ(p != nullptr, c.want_record);
    KOVParmDeleteAll(&list, &total);
  }
}

TEST(ParmRecords, AppendKeepsEarlierRecordsInOrder) {
  KOVParm **list = nullptr;
  int total = 0;
  testing::internal::CaptureStderr();
  KOVParmNewAppend(KOVParmTypeName, &list, &total);
  // 183 is one past the highest valid type. The failed append still takes a slot, so the record
  // after it lands at index 2.
  KOVParmNewAppend(183, &list, &total);
  KOVParmNewAppend(KOVParmTypeRotate, &list, &total);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KOVParmNew(): Unsupported object type `183'.\n");
  ASSERT_EQ(total, 3);
  EXPECT_EQ(list[0]->type, KOVParmTypeName);
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(list[2]->type, KOVParmTypeRotate);

  // Deleting a list with a null slot frees the others and empties it.
  list[0]->name.name = strdup("x");
  KOVParmDeleteAll(&list, &total);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(total, 0);
}

TEST(ParmRecords, MissingListPointersAreRefused) {
  KOVParm **list = nullptr;
  int total = 0;
  EXPECT_EQ(KOVParmNewAppend(KOVParmTypeName, nullptr, &total), nullptr);
  EXPECT_EQ(KOVParmNewAppend(KOVParmTypeName, &list, nullptr), nullptr);
  // A refused append must leave the count alone: had it been raised first, total would be 1 here
  // with no slot behind it.
  EXPECT_EQ(total, 0);
  KOVParmDeleteAll(nullptr, &total);
  KOVParmDeleteAll(&list, nullptr);
}

// Heap bytes in use (0 where the allocator does not report them).
long HeapInUse() {
  // The cast to a signed type lets callers subtract two readings and get a negative number when
  // the heap has shrunk.
  return static_cast<long>(mallinfo2().uordblks);
}

TEST(ParmRecords, RecordsDeletedInAnyOrderGiveTheirMemoryBack) {
  constexpr int kRecords = 20000;
  // A fixed seed gives the same shuffle on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int order = 0; order < 3; order++) {  // in creation order, reversed, shuffled
    SCOPED_TRACE(order);
    std::vector<KOVParm *> live;
    // Reserving before the first reading keeps the vector's own buffer out of the measured
    // difference.
    live.reserve(kRecords);
    const long before = HeapInUse();
    for (int i = 0; i < kRecords; i++) {
      KOVParm *p = KOVParmNew(KOVParmTypeObjectName);
      ASSERT_NE(p, nullptr);
      p->object_name.name = strdup("Tower");
      live.push_back(p);
    }
    if (order == 1) std::reverse(live.begin(), live.end());
    if (order == 2) std::shuffle(live.begin(), live.end(), rng);
    for (KOVParm *p : live) KOVParmDelete(p);
    // 64 KiB over 20000 records is about 3.3 bytes each. Losing just the 6 bytes of each "Tower"
    // would come to 120000 bytes and fail.
    EXPECT_LE(HeapInUse() - before, 64 * 1024);
  }
}

TEST(ParmRecords, ShortRecordsTakeTheBytesOfTheirTypeNotOfTheLargest) {
  // A scene holds hundreds of thousands of translate, rotate and name lines;
  // each record takes the room of its own values, not of the largest type.
  constexpr int kRecords = 20000;
  for (int type : {KOVParmTypeTranslate, KOVParmTypeRange, KOVParmTypeObjectName}) {
    SCOPED_TRACE(type);
    std::vector<KOVParm *> live;
    live.reserve(kRecords);
    const long before = HeapInUse();
    for (int i = 0; i < kRecords; i++) live.push_back(KOVParmNew(type));
    // The average cost of a record may be at most half of sizeof(KOVParm). Code that copies or
    // clears one of these records as a whole KOVParm would therefore run past its memory.
    EXPECT_LE(HeapInUse() - before, long{kRecords} * long{sizeof(KOVParm)} / 2);
    for (KOVParm *p : live) KOVParmDelete(p);
  }
}

TEST(ParmRecords, MakingAndDeletingOneByOneDoesNotGrowTheHeap) {
  // A long-running program keeps a few records and replaces one at a time;
  // 200 000 records kept forever would take some 16 MB.
  constexpr int kKept = 100;
  constexpr int kRounds = 200000;
  std::mt19937 rng(11);
  std::vector<KOVParm *> kept;
  for (int i = 0; i < kKept; i++) kept.push_back(KOVParmNew(KOVParmTypeTranslate));
  // Read after the 100 kept records exist, so only growth during the rounds counts.
  const long before = HeapInUse();
  long most = 0;
  for (int i = 0; i < kRounds; i++) {
    const size_t victim = rng() % kept.size();
    KOVParmDelete(kept[victim]);
    kept[victim] = KOVParmNew(KOVParmTypeTranslate);
    ASSERT_NE(kept[victim], nullptr);
    // Tracks the peak over all rounds, so a rise that is later given back is seen too.
    most = std::max(most, HeapInUse() - before);
  }
  EXPECT_LE(most, 1024 * 1024);
  for (KOVParm *p : kept) KOVParmDelete(p);
}

TEST(ParmRecords, ARecordInTheSlotOfADeletedOneStartsZeroed) {
  KOVParm *keep = KOVParmNew(KOVParmTypeRange);  // holds memory the next ones may share
  KOVParm *a = KOVParmNew(KOVParmTypeContactRectangular);
  ASSERT_NE(a, nullptr);
  // Fills only the bytes of this type's own member, leaving the type field intact. All-ones bytes
  // make a floating-point value NaN, which never equals 0.0, so reused memory that was not cleared
  // fails below.
  memset(&a->contact_rectangular, 0xff, sizeof(a->contact_rectangular));
  KOVParmDelete(a);
  // The same type is asked for again so that the freed slot is likely to be reused; the test does
  // not insist that it is.
  KOVParm *b = KOVParmNew(KOVParmTypeContactRectangular);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->type, KOVParmTypeContactRectangular);
  for (const Field &f : parmtest::ParmFields(b)) {
    if (f.kind == Field::Real) {
      EXPECT_EQ(f.d, 0.0);
    }
  }
  KOVParmDelete(b);
  KOVParmDelete(keep);
}

}  // namespace
