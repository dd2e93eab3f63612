// MOX model records and lists: create, duplicate, destroy, list slots,
// vertex access, normal unitising, winding flips, base directories.
#include "mox_dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Names of the models of a list, "-" for none slots.
std::string Names(MOXModel **list, int n) {
  // The separator goes in front of every slot but the first, so slots a, none, b give "a - b" with
  // no trailing blank. Each slot must be tested first because a none slot is a null pointer.
  std::string s;
  for (int i = 0; i < n; i++) s += std::string(i ? " " : "") + (list[i] ? list[i]->name : "-");
  return s;
}

// One row of the insertion table: the index is passed to the insert call on a list holding a, b,
// c, and expect is what Names() must then return. The name becomes part of the test name, so it
// must be unique and hold no blanks.
struct InsertCase {
  const char *name;
  int index;
  const char *expect;
};

class MoxListInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(MoxListInsert, PlacesTheNewRecord) {
  MOXModel **list = nullptr;
  int n = 0;
  // Starting from a null list and a count of 0 is enough: the insert call gets the address of
  // both, so it can allocate the array and update the count itself.
  for (const char *name : {"a", "b", "c"})
    MOXModelListInsert(&list, &n, -1, MOXModelTypeStandard, name);
  MOXModel *m = MOXModelListInsert(&list, &n, GetParam().index, MOXModelTypeOtherData, "new");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(Names(list, n), GetParam().expect);
  // Deleting everything also resets the caller's pointer and count, so the same two variables can
  // start a new list.
  MOXModelListDeleteAll(&list, &n);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(n, 0);
}

// An index names the slot the new record takes, so 1 puts it before b. Index 3 equals the old
// count and appends. Index 9 is not padded with none slots: the count becomes 4, not 10.
const InsertCase insert_cases[] = {
    {"MinusOneAppends", -1, "a b c new"},     {"ZeroMovesEveryRecordUp", 0, "new a b c"},
    {"MiddleMovesTheRestUp", 1, "a new b c"}, {"OldCountAppends", 3, "a b c new"},
    {"PastTheEndAppends", 9, "a b c new"},
};

// The lambda labels each case with its row name in place of the default running number.
INSTANTIATE_TEST_SUITE_P(Cases, MoxListInsert, testing::ValuesIn(insert_cases),
                         [](const testing::TestParamInfo<InsertCase> &i) { return i.param.name; });

TEST(MoxRecords, InsertTreatsANegativeCountAsEmpty) {
  MOXMHItem **list = nullptr;
  int n = -5;
  // With the count of -5 taken as 0, index 3 lies past the end, so the item is appended as the
  // first one and the count becomes 1, not -4.
  ASSERT_NE(MOXMHListInsert(&list, &n, 3, MOXMHTypeVersion), nullptr);
  EXPECT_EQ(n, 1);
  MOXMHListDeleteAll(&list, &n);
  // Without a place to store the list or its count the call gives null.
  EXPECT_EQ(MOXMHListInsert(nullptr, &n, 0, MOXMHTypeVersion), nullptr);
  EXPECT_EQ(MOXMHListInsert(&list, nullptr, 0, MOXMHTypeVersion), nullptr);
}

TEST(MoxRecords, DeleteLeavesANoneSlotAndKeepsIndices) {
  MOXMPItem **list = nullptr;
  int n = 0;
  for (int i = 0; i < 3; i++) MOXMPListInsert(&list, &n, -1, MOXMPTypeTranslate);
  MOXMPItem *third = list[2];
  // Deleting by index empties the slot without closing the gap. The count stays 3 and the third
  // item keeps index 2, so code that walks a list must expect null slots.
  MOXMPListDelete(&list, &n, 1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(list[2], third);
  // Valid indices run from 0 to n - 1; both n itself and -1 give null.
  EXPECT_EQ(MOXMPListGetPtr(list, n, 2), third);
  EXPECT_EQ(MOXMPListGetPtr(list, n, 3), nullptr);
  EXPECT_EQ(MOXMPListGetPtr(list, n, -1), nullptr);
  MOXMPListDelete(&list, &n, 1);  // already none
  MOXMPListDelete(&list, &n, 7);  // out of range
  MOXMPListDeleteAll(&list, &n);  // must not touch the none slot
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(n, 0);
}

TEST(MoxRecords, UnsupportedTypesAreReportedAndGiveNone) {
  // Each check needs its own capture, because reading the captured text also ends the capture. The
  // comparison is exact, including the newline.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MOXMPCreate(5), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MOXMPCreate(): Unsupported primitive type 5\n");

  testing::internal::CaptureStderr();
  EXPECT_EQ(MOXMHCreate(5), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MOXMHCreate(): Unsupported primitive type 5\n");

  MOXMPItem *p = MOXMPCreate(MOXMPTypeTranslate);
  // MOXMPCreate() refuses unknown types, so a valid record gets its type overwritten to bring one
  // before MOXMPDup(). MOXMPDestroy() then receives the record with that unknown type still set.
  p->type = 57;
  testing::internal::CaptureStderr();
  EXPECT_EQ(MOXMPDup(p), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "MOXMPDup(): Unsupported primitive type 57\n");
  MOXMPDestroy(p);

  // The list still gains a (none) slot.
  MOXMPItem **list = nullptr;
  int n = 0;
  testing::internal::CaptureStderr();
  // A null result therefore does not mean that the list is unchanged: the count went from 0 to 1.
  EXPECT_EQ(MOXMPListInsert(&list, &n, -1, 5), nullptr);
  // The text is dropped here, but the call is still needed to give stderr back.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(n, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], nullptr);
  MOXMPListDeleteAll(&list, &n);
}

TEST(MoxRecords, EveryTypeInTheTablesCanBeCreatedDuplicatedAndDestroyed) {
  for (int t :
       {1, 10, 11, 12, 13, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 50, 51, 52, 53, 54, 55, 56}) {
    MOXMPItem *p = MOXMPCreate(t);
    ASSERT_NE(p, nullptr) << t;
    EXPECT_EQ(p->type, t);
    MOXMPItem *d = MOXMPDup(p);
    ASSERT_NE(d, nullptr) << t;
    EXPECT_EQ(d->type, t);
    // The original goes first, so a duplicate that still shared memory with it would be freed
    // twice or read after being freed.
    MOXMPDestroy(p);
    MOXMPDestroy(d);
  }
  for (int t : {1, 10, 11, 12, 20, 21, 22, 30}) {
    MOXMHItem *h = MOXMHCreate(t);
    ASSERT_NE(h, nullptr) << t;
    EXPECT_EQ(h->type, t);
    MOXMHDestroy(h);
  }
  // Null is accepted throughout: destroying it does nothing, its model type is -1, and its
  // duplicate is null.
  MOXMPDestroy(nullptr);
  MOXMHDestroy(nullptr);
  MOXModelDestroy(nullptr);
  EXPECT_EQ(MOXModelGetType(nullptr), -1);
  EXPECT_EQ(MOXMPDup(nullptr), nullptr);
  EXPECT_EQ(MOXModelDup(nullptr), nullptr);
}

// Builds a polygon whose entry i holds i in a different field of each array: x of the vertex, y of
// the normal, z of the texture coordinate. A mix-up of arrays or order thus shows in the values.
// Normal 0 stays all zero. The caller destroys the result.
MOXMPItem *Polygon(int n) {
  MOXMPItem *p = MOXMPCreate(MOXMPTypePolygon);
  for (int i = 0; i < n; i++) {
    MOXMPVertex *v, *nn, *tc;
    MOXMPInsertVertex(p, -1, &v, &nn, &tc);
    v->x = i;
    nn->y = i;
    tc->z = i;
  }
  return p;
}

TEST(MoxRecords, InsertVertexGrowsOnlyVariablePrimitives) {
  MOXMPItem *tri = MOXMPCreate(MOXMPTypeTriangle);
  MOXMPVertex junk{};
  // The outputs start non-null so that the nulls checked below must have been written by the
  // failing call. A fixed-size primitive gives -2, a null one -1.
  MOXMPVertex *v = &junk, *n = &junk, *tc = &junk;
  EXPECT_EQ(MOXMPInsertVertex(tri, 0, &v, &n, &tc), -2);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(tc, nullptr);
  EXPECT_EQ(MOXMPInsertVertex(nullptr, 0, nullptr, nullptr, nullptr), -1);
  MOXMPDestroy(tri);

  MOXMPItem *poly = MOXMPCreate(MOXMPTypePolygon);
  // The result is the index the vertex really got, so asking for 7 in an empty polygon gives 0.
  // The outputs are the very pointers the polygon stores, so writing through them edits the
  // polygon.
  EXPECT_EQ(MOXMPInsertVertex(poly, 7, &v, &n, &tc), 0);  // past the end appends
  EXPECT_EQ(poly->polygon.total, 1);
  EXPECT_EQ(poly->polygon.v[0], v);
  EXPECT_EQ(poly->polygon.n[0], n);
  EXPECT_EQ(poly->polygon.tc[0], tc);
  v->x = 1;
  EXPECT_EQ(MOXMPInsertVertex(poly, 0, &v, nullptr, nullptr), 0);  // in front
  v->x = 2;
  // The vertex with x = 1 was moved to index 1 by the one put in front, so this one lands at index
  // 2 and the x values read 2, 1, 3.
  EXPECT_EQ(MOXMPInsertVertex(poly, -1, &v, nullptr, nullptr), 2);
  v->x = 3;
  EXPECT_EQ(poly->polygon.total, 3);
  EXPECT_EQ(poly->polygon.v[0]->x, 2);
  EXPECT_EQ(poly->polygon.v[1]->x, 1);
  EXPECT_EQ(poly->polygon.v[2]->x, 3);
  MOXMPDestroy(poly);
}

TEST(MoxRecords, GetAttributesGivesPointersOnlyBelowTheCount) {
  MOXMPItem *quad = MOXMPCreate(MOXMPTypeQuad);
  MOXMPVertex *n, *tc, *v;
  int count = -1;
  // An index equal to the count is no error: the call succeeds, reports 4 and sets the pointers to
  // null. A caller can thus learn the count this way, but must test the pointers.
  EXPECT_EQ(MOXMPGetAttributes(quad, 4, &n, &tc, &v, &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(tc, nullptr);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(MOXMPGetAttributes(quad, 3, &n, &tc, &v, &count), 0);
  // For a fixed-size primitive the results point into the record itself, so they die with it.
  EXPECT_EQ(v, &quad->quad.v[3]);
  EXPECT_EQ(n, &quad->quad.n[3]);
  EXPECT_EQ(tc, &quad->quad.tc[3]);
  EXPECT_EQ(MOXMPGetVertex(quad, 2), &quad->quad.v[2]);
  EXPECT_EQ(MOXMPGetNormal(quad, 2), &quad->quad.n[2]);
  EXPECT_EQ(MOXMPGetTexCoord(quad, 2), &quad->quad.tc[2]);
  EXPECT_EQ(MOXMPGetTotal(quad), 4);

  MOXMPVertex sentinel{};
  v = &sentinel;
  count = 9;
  // A negative index does fail, and then no output is written, unlike the index past the end
  // above.
  EXPECT_EQ(MOXMPGetAttributes(quad, -1, nullptr, nullptr, &v, &count), -1);
  EXPECT_EQ(v, &sentinel);  // untouched
  EXPECT_EQ(count, 9);
  EXPECT_EQ(MOXMPGetAttributes(nullptr, 0, nullptr, nullptr, &v, &count), -1);
  MOXMPDestroy(quad);

  MOXMPItem *tr = MOXMPCreate(MOXMPTypeTranslate);
  // A type without vertices still succeeds, with a count of 0 and null pointers.
  EXPECT_EQ(MOXMPGetAttributes(tr, 0, &n, &tc, &v, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(MOXMPGetTotal(tr), 0);
  MOXMPDestroy(tr);

  MOXMPItem *poly = Polygon(2);
  EXPECT_EQ(MOXMPGetVertex(poly, 1), poly->polygon.v[1]);
  EXPECT_EQ(MOXMPGetVertex(poly, 2), nullptr);
  EXPECT_EQ(MOXMPGetTotal(poly), 2);
  MOXMPDestroy(poly);
}

TEST(MoxRecords, FlipWindingExchangesValues) {
  MOXMPItem *tri = MOXMPCreate(MOXMPTypeTriangle);
  for (int i = 0; i < 3; i++) {
    tri->triangle.v[i].x = i;
    tri->triangle.n[i].x = i;
    tri->triangle.tc[i].x = i;
  }
  // The first flag covers normals and the second texture coordinates; vertices are always
  // reversed. Values 0, 1, 2 become 2, 1, 0, with the middle one staying put.
  EXPECT_EQ(MOXMPFlipWinding(tri, 0, 1), 0);
  EXPECT_EQ(tri->triangle.v[0].x, 2);
  EXPECT_EQ(tri->triangle.v[1].x, 1);
  EXPECT_EQ(tri->triangle.v[2].x, 0);
  EXPECT_EQ(tri->triangle.n[0].x, 0);  // normals kept in order
  EXPECT_EQ(tri->triangle.tc[0].x, 2);
  MOXMPDestroy(tri);

  MOXMPItem *poly = Polygon(5);
  // The pointers are saved to show that a flip swaps the contents of the vertices. A pointer held
  // from before still belongs to the same index but sees the value from index 4 - i.
  MOXMPVertex *before[5];
  for (int i = 0; i < 5; i++) before[i] = poly->polygon.v[i];
  EXPECT_EQ(MOXMPFlipWinding(poly, 1, 0), 0);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(poly->polygon.v[i], before[i]);  // pointers stay, values move
    EXPECT_EQ(poly->polygon.v[i]->x, 4 - i);
    EXPECT_EQ(poly->polygon.n[i]->y, 4 - i);
    EXPECT_EQ(poly->polygon.tc[i]->z, i);
  }
  MOXMPDestroy(poly);

  MOXMPItem *pt = MOXMPCreate(MOXMPTypePoint);
  // A point has no winding to reverse, yet this counts as success; only the null primitive gives
  // -1.
  EXPECT_EQ(MOXMPFlipWinding(pt, 1, 1), 0);
  EXPECT_EQ(MOXMPFlipWinding(nullptr, 1, 1), -1);
  MOXMPDestroy(pt);
}

TEST(MoxRecords, UnitlizeNormalScalesToUnitLength) {
  MOXMPItem *line = MOXMPCreate(MOXMPTypeLine);
  // The length is sqrt(0 + 9 + 16) = 5, so 3 and 4 become 0.6 and 0.8. The second normal is left
  // as created, to cover zero length, where a division would give NaN.
  line->line.n[0] = {0, 3, 4, 0};
  EXPECT_EQ(MOXMPUnitlizeNormal(line), 0);
  EXPECT_DOUBLE_EQ(line->line.n[0].x, 0);
  EXPECT_DOUBLE_EQ(line->line.n[0].y, 0.6);
  EXPECT_DOUBLE_EQ(line->line.n[0].z, 0.8);
  EXPECT_EQ(line->line.n[1].x, 0);  // zero stays zero
  EXPECT_EQ(line->line.n[1].z, 0);
  MOXMPDestroy(line);

  MOXMPItem *pt = MOXMPCreate(MOXMPTypePoint);
  pt->point.n[0] = {0, 3, 4, 0};
  EXPECT_EQ(MOXMPUnitlizeNormal(pt), 0);
  EXPECT_EQ(pt->point.n[0].y, 3);  // points are left alone
  MOXMPDestroy(pt);

  MOXMPItem *poly = Polygon(2);
  // Polygon() already set y of this normal to 1, so its length is sqrt(4 + 1).
  poly->polygon.n[1]->x = 2;
  EXPECT_EQ(MOXMPUnitlizeNormal(poly), 0);
  EXPECT_DOUBLE_EQ(poly->polygon.n[1]->x, 2 / std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(poly->polygon.n[1]->y, 1 / std::sqrt(5.0));
  MOXMPDestroy(poly);
  EXPECT_EQ(MOXMPUnitlizeNormal(nullptr), -1);
}

TEST(MoxRecords, DuplicatesAreDeepAndNeverShareADisplayList) {
  MOXMPItem *hf = MOXMPCreate(MOXMPTypeHeightfieldLoad);
  hf->heightfield_load.path = strdup("hf.tga");
  // This and the next field are nonzero so that the zeros in the copy prove a reset. Were list 5
  // shared, destroying one record would take away the list the other still draws with.
  hf->heightfield_load.gl_list = 5;
  hf->heightfield_load.reserved1 = 3;
  hf->heightfield_load.total_data = 2;
  hf->heightfield_load.data = static_cast<double *>(malloc(2 * sizeof(double)));
  hf->heightfield_load.data[0] = 1.5;
  hf->heightfield_load.data[1] = 2.5;
  hf->heightfield_load.x_length = 100;
  MOXMPItem *copy = MOXMPDup(hf);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->heightfield_load.gl_list, 0u);
  EXPECT_EQ(copy->heightfield_load.reserved1, 0);
  EXPECT_NE(copy->heightfield_load.path, hf->heightfield_load.path);
  EXPECT_STREQ(copy->heightfield_load.path, "hf.tga");
  // Different addresses with equal contents show a deep copy; total_data tells how many doubles
  // the block holds.
  ASSERT_NE(copy->heightfield_load.data, hf->heightfield_load.data);
  EXPECT_EQ(copy->heightfield_load.data[1], 2.5);
  EXPECT_EQ(copy->heightfield_load.x_length, 100);
  MOXMPDestroy(copy);                // deletes no list
  hf->heightfield_load.gl_list = 0;  // no GL context here to delete list 5 in
  MOXMPDestroy(hf);

  MOXMPItem *sel = MOXMPCreate(MOXMPTypeTextureSelect);
  sel->texture_select.name = strdup("brick");
  int dummy;
  // The address only needs to be non-null, to show that the duplicate drops it.
  sel->texture_select.reserved = &dummy;
  MOXMPItem *sel2 = MOXMPDup(sel);
  EXPECT_STREQ(sel2->texture_select.name, "brick");
  EXPECT_NE(sel2->texture_select.name, sel->texture_select.name);
  EXPECT_EQ(sel2->texture_select.reserved, nullptr);
  MOXMPDestroy(sel);
  MOXMPDestroy(sel2);

  MoxRead r;
  MoxReadText(MoxReadFile(KOV_TEST_DIR "/fixtures/mox/full.mox"), MoxMode::Stream, &r);
  ASSERT_GE(r.total_models, 2);
  MOXModel *orig = r.models[1];
  MOXMPListDelete(&orig->primitive, &orig->total_primitives, 1);  // a none slot is copied as none
  MOXModel *dup = MOXModelDup(orig);
  ASSERT_NE(dup, nullptr);
  // Equal dumps show equal contents, and the loop below then shows that the primitives are
  // separate records. It skips none slots, where both pointers are null and the inequality would
  // fail.
  EXPECT_EQ(MoxDump(nullptr, 0, &dup, 1, 17), MoxDump(nullptr, 0, &orig, 1, 17));
  for (int i = 0; i < orig->total_primitives; i++) {
    if (orig->primitive[i]) {
      EXPECT_NE(dup->primitive[i], orig->primitive[i]);
    }
  }
  MOXModelDestroy(dup);
  MOXModel *other = MOXModelDup(r.models[0]);
  EXPECT_EQ(MoxDump(nullptr, 0, &other, 1), MoxDump(nullptr, 0, &r.models[0], 1));
  EXPECT_NE(other->other_data_line[0], r.models[0]->other_data_line[0]);
  MOXModelDestroy(other);
}

TEST(MoxRecords, BaseDirectorySetReplacesEveryItemOrAddsOneInFront) {
  MOXMHItem **list = nullptr;
  int n = 0;
  MOXMHListInsert(&list, &n, -1, MOXMHTypeVersion);
  MOXMHListInsert(&list, &n, -1, MOXMHTypeTextureBaseDir)->texture_base_dir.path = strdup("a");
  MOXMHListInsert(&list, &n, -1, MOXMHTypeAuthor);
  MOXMHListInsert(&list, &n, -1, MOXMHTypeTextureBaseDir)->texture_base_dir.path = strdup("b");

  EXPECT_STREQ(MOXMHTextureBaseDirectoryGet(list, n), "a");
  // Both texture items are replaced, not just the first that the getter reads. The result 3 is the
  // index of the last one, and the count stays 4.
  EXPECT_EQ(MOXMHTextureBaseDirectorySet(&list, &n, "new"), 3);
  EXPECT_EQ(n, 4);
  EXPECT_STREQ(list[1]->texture_base_dir.path, "new");
  EXPECT_STREQ(list[3]->texture_base_dir.path, "new");

  EXPECT_EQ(MOXMHHeightfieldBaseDirectoryGet(list, n), nullptr);
  // No such item exists yet, so one is inserted at index 0. Everything else moves up by one, which
  // makes indices taken earlier stale.
  EXPECT_EQ(MOXMHHeightfieldBaseDirectorySet(&list, &n, "hf"), 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(list[0]->type, MOXMHTypeHeightfieldBaseDir);
  EXPECT_EQ(list[1]->type, MOXMHTypeVersion);
  EXPECT_STREQ(MOXMHHeightfieldBaseDirectoryGet(list, n), "hf");
  // A null path is accepted, after which the getter answers as if no directory were set.
  EXPECT_EQ(MOXMHHeightfieldBaseDirectorySet(&list, &n, nullptr), 0);
  EXPECT_EQ(MOXMHHeightfieldBaseDirectoryGet(list, n), nullptr);

  EXPECT_EQ(MOXMHTextureBaseDirectorySet(nullptr, &n, "x"), -1);
  EXPECT_EQ(MOXMHTextureBaseDirectorySet(&list, nullptr, "x"), -1);
  EXPECT_EQ(MOXMHTextureBaseDirectoryGet(list, 0), nullptr);
  EXPECT_EQ(MOXMHTextureBaseDirectoryGet(nullptr, 3), nullptr);
  MOXMHListDeleteAll(&list, &n);

  // The list is null and empty after the deletion, so the setter has to create it.
  EXPECT_EQ(MOXMHTextureBaseDirectorySet(&list, &n, "only"), 0);
  EXPECT_EQ(n, 1);
  EXPECT_STREQ(MOXMHTextureBaseDirectoryGet(list, n), "only");
  MOXMHListDeleteAll(&list, &n);
}

TEST(MoxRecords, MemDupCopiesOnlyRealBlocks) {
  const char src[] = "abc";
  // The size of 4 includes the terminating zero, without which the string comparison would read
  // past the block. The caller frees the copy with free().
  char *d = static_cast<char *>(MOXMPMemDup(src, 4));
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d, "abc");
  free(d);
  EXPECT_EQ(MOXMPMemDup(nullptr, 4), nullptr);
  // Sizes of zero and below give null; passed on as an unsigned size, -1 would ask for a huge
  // block.
  EXPECT_EQ(MOXMPMemDup(src, 0), nullptr);
  EXPECT_EQ(MOXMPMemDup(src, -1), nullptr);
}

}  // namespace
