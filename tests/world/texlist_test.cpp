// The global texture list file and the horizon gradient textures.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "models/texture.h"
#include "world/texlist.h"
#include "tests/support/scene_test_util.h"

namespace scenetest {
namespace {

// A copy of a list entry in plain values, which stays usable after the list is deleted. Priorities
// are compared exactly; that works because the expected values 0, 0.5 and 1 have exact binary
// forms.
struct ListEntry {
  std::string name, file;
  double priority;
  bool operator==(const ListEntry &o) const {
    return name == o.name && file == o.file && priority == o.priority;
  }
};

// A null name or file becomes a visible marker, since a std::string must not be built from null. A
// missing field thus shows up as a mismatch instead of a crash.
std::vector<ListEntry> Entries(KOVTextureListEntry **list, int total) {
  std::vector<ListEntry> out;
  for (int i = 0; i < total; i++) {
    const KOVTextureListEntry *e = list[i];
    out.push_back({e->name != nullptr ? e->name : "<none>",
                   e->file_name != nullptr ? e->file_name : "<none>", e->priority});
  }
  return out;
}

TEST(TextureList, FileGivesEntriesInOrder) {
  const struct {
    const char *what;
    const char *text;
    std::vector<ListEntry> want;
    // Null requires that nothing is printed. Otherwise the output must be exactly this one line,
    // so a second message fails the case.
    const char *stderr_line;  // after the path and ": "
  } cases[] = {
      {"priorities are clamped to 0..1; without one an entry has 0",
       "Version = 2 3\n"
       "TextureAdd = high\nTextureFileName = a.tga\nTexturePriority = 1.5\n"
       "TextureAdd = low\nTextureFileName = b.tga\nTexturePriority = -0.2\n"
       "TextureAdd = none\nTextureFileName = c.tga\n"
       "TextureAdd = half\nTextureFileName = d.tga\nTexturePriority = 0.5\nTextureFlags = 3\n",
       {{"high", "a.tga", 1.0},
        {"low", "b.tga", 0.0},
        {"none", "c.tga", 0.0},
        {"half", "d.tga", 0.5}},
       nullptr},
      {"two entries of one name are both kept",
       "TextureAdd = dup\nTextureFileName = one.tga\nTextureAdd = dup\nTextureFileName = two.tga\n",
       {{"dup", "one.tga", 0.0}, {"dup", "two.tga", 0.0}},
       nullptr},
      {"file and priority before the first entry are dropped; a later file replaces",
       "TextureFileName = early.tga\nTexturePriority = 0.7\n"
       "textureadd = only\ntexturefilename = first.tga\nTEXTUREFILENAME = second.tga\n",
       {{"only", "second.tga", 0.0}},
       nullptr},
      {"an unknown key is reported and its line skipped",
       "TextureAdd = t\nTextureSize = 64\nTextureFileName = t.tga\n",
       {{"t", "t.tga", 0.0}},
       "Unsupported parameter `TextureSize'."},
      {"escaped names keep their characters",
       "TextureAdd = with\\ blank\nTextureFileName = dir/with\\ blank.tga\n",
       {{"with blank", "dir/with blank.tga", 0.0}},
       nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteTemp("textures.ini", c.text);
    // The loader empties the list it is given before filling it, so both variables must start as a
    // valid empty list.
    KOVTextureListEntry **list = nullptr;
    int total = 0;
    testing::internal::CaptureStderr();
    ASSERT_EQ(KOVTextureListLoadFromFile(path.c_str(), &list, &total), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Entries(list, total), c.want);
    EXPECT_EQ(err, c.stderr_line != nullptr ? path + ": " + c.stderr_line + "\n" : "");
    // Deleting works through the two addresses and resets both, so the same variables can be used
    // for another load.
    KOVTextureListDeleteAll(&list, &total);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(total, 0);
  }
}

TEST(TextureList, FilesThatCannotBeReadFailAndLeaveTheListEmpty) {
  const std::string missing = TempDir() + "/none.ini";
  const std::string dir = TempDir();
  const struct {
    const std::string path;
    const std::string message;
  } cases[] = {
      {missing, missing + ": No such file or directory.\n"},
      {dir, dir + ": Is a directory.\n"},
  };
  for (const auto &c : cases) {
    // A list read earlier is emptied first.
    KOVTextureListEntry **list = nullptr;
    int total = 0;
    // The list is filled anew for each path, otherwise the second failure would find nothing to
    // empty. A failed load does not bring the old entries back, unlike a failed scene load, which
    // leaves the previous scene in place.
    ASSERT_EQ(KOVTextureListLoadFromFile(Fixture("textures.ini").c_str(), &list, &total), 0);
    ASSERT_EQ(total, 10);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KOVTextureListLoadFromFile(c.path.c_str(), &list, &total), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(total, 0);
  }
  KOVTextureListEntry **list = nullptr;
  int total = 0;
  EXPECT_EQ(KOVTextureListLoadFromFile(nullptr, &list, &total), -1);
  EXPECT_EQ(KOVTextureListLoadFromFile(missing.c_str(), nullptr, &total), -1);
  EXPECT_EQ(KOVTextureListLoadFromFile(missing.c_str(), &list, nullptr), -1);
  // With either address missing the delete has nothing to report and must simply return.
  KOVTextureListDeleteAll(nullptr, &total);
  KOVTextureListDeleteAll(&list, nullptr);
}

TEST(TextureList, LoadingTwiceKeepsOnlyTheSecondFile) {
  KOVTextureListEntry **list = nullptr;
  int total = 0;
  ASSERT_EQ(KOVTextureListLoadFromFile(Fixture("textures.ini").c_str(), &list, &total), 0);
  const std::string path = WriteTemp("t.ini", "TextureAdd = x\nTextureFileName = x.tga\n");
  ASSERT_EQ(KOVTextureListLoadFromFile(path.c_str(), &list, &total), 0);
  // One entry is left, not eleven: the ten fixture entries were removed and the new file was not
  // appended to them.
  EXPECT_EQ(Entries(list, total), (std::vector<ListEntry>{{"x", "x.tga", 0.0}}));
  KOVTextureListDeleteAll(&list, &total);
}

// The texels of a one-dimensional texture, read back from GL.
std::vector<std::array<int, 3>> Texels(const MOXTexture *t) {
  std::vector<unsigned char> buf(static_cast<size_t>(t->width) * 3);
  glBindTexture(GL_TEXTURE_1D, static_cast<GLuint>(t->frames[0]));
  // By default GL aligns rows to 4 bytes, while the buffer is sized for exactly 3 bytes per texel.
  // A texture of width 2 has a row of 6 bytes, which is not a multiple of 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
  glBindTexture(GL_TEXTURE_1D, 0);
  std::vector<std::array<int, 3>> out;
  for (int i = 0; i < t->width; i++) out.push_back({buf[i * 3], buf[i * 3 + 1], buf[i * 3 + 2]});
  return out;
}

TEST(HorizonTexture, TexelsRunFromTheFirstColourThroughTheMidColour) {
  ASSERT_NE(Display(), nullptr) << "no X display";
  // Components chosen so that every step is a whole number of bytes:
  // a = 0, b = 1 gives h = 0.5 (127.5 in bytes).
  const float a[3] = {0.0f, 1.0f, 0.2f};
  const float b[3] = {1.0f, 0.0f, 0.2f};
  // The texel at m has the mid colour; before it the steps are h/m, from it on h/(n - m). For n 4
  // and k 0.5 red rises by 63.75 a texel: 0, 63.75, 127.5, 191.25, cut to 0, 63, 127, 191. The
  // second colour itself is never reached, because the last texel lies one step before it. Blue is
  // equal in both colours and stays at 0.2 * 255 = 51.
  const struct {
    const char *what;
    int n;
    float k;
    std::vector<std::array<int, 3>> want;
  } cases[] = {
      // m = 2: A, A + h/2, mid, A + 1.5h.
      {"n 4, k 0.5", 4, 0.5f, {{0, 255, 51}, {63, 191, 51}, {127, 127, 51}, {191, 63, 51}}},
      // m = 0: every texel on the second half, texel 0 the mid colour.
      {"n 4, k 0", 4, 0.0f, {{127, 127, 51}, {159, 95, 51}, {191, 63, 51}, {223, 31, 51}}},
      // m is at most n - 1; bytes are truncated (2/3 of 255 in floats is
      // just below 170).
      {"n 4, k 2", 4, 2.0f, {{0, 255, 51}, {42, 212, 51}, {85, 169, 51}, {127, 127, 51}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    MOXTexture *t = KOVCreateHorizonTexture(nullptr, a, b, c.n, c.k);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->dimensions, 1);
    EXPECT_EQ(t->width, c.n);
    EXPECT_FLOAT_EQ(t->priority, 0.98f);
    EXPECT_EQ(Texels(t), c.want);
    // The texture belongs to the caller, so each case destroys its own.
    MOXTextureDestroy(t);
  }
}

TEST(HorizonTexture, ComponentsOutsideTheRangeAreClampedToBytes) {
  ASSERT_NE(Display(), nullptr) << "no X display";
  // Scaled to bytes, 1.2 gives 306 and -0.1 gives -25.5, neither of which fits a byte, so they
  // must be held to 255 and 0 before the conversion. 0.5 gives 127.5 and is cut to 127. Using the
  // same colour for both ends makes the two texels equal.
  const float a[3] = {1.2f, -0.1f, 0.5f};
  MOXTexture *t = KOVCreateHorizonTexture("band", a, a, 2, 0.0f);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->name, "band");
  EXPECT_EQ(Texels(t), (std::vector<std::array<int, 3>>{{255, 0, 127}, {255, 0, 127}}));
  MOXTextureDestroy(t);

  // A missing colour or a width below 1 gives no texture. The glGetError check afterwards shows
  // that neither these calls nor the work before them left an error in GL.
  EXPECT_EQ(KOVCreateHorizonTexture(nullptr, nullptr, a, 4, 0.5f), nullptr);
  EXPECT_EQ(KOVCreateHorizonTexture(nullptr, a, nullptr, 4, 0.5f), nullptr);
  EXPECT_EQ(KOVCreateHorizonTexture(nullptr, a, a, 0, 0.5f), nullptr);
  EXPECT_EQ(KOVCreateHorizonTexture(nullptr, a, a, -3, 0.5f), nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace scenetest
