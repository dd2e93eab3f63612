// Screenshots: the free-name search, the written Targa files read back with
// the project's reader, the refusal to overwrite when every name is taken.
#include <GL/gl.h>

#include <algorithm>

#include "core/image.h"
#include "periphery_fixture.h"
#include "util/tga.h"

namespace periphery {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Checks screenshots in two halves: first the search for a free kovN.tga name in directories
// prepared with files, links and subdirectories, then whole shots of a painted window. FoundName
// turns the search's malloc'd answer into a string and frees it, so those tests can compare paths
// directly. The writing tests share a fixture that paints a pattern of known colours before each
// test; Shot then loads the written file and gives back single pixels to compare with that
// pattern.
std::string FoundName(const char *dir) {
  char *name = KOVScreenShotFindName(dir);
  std::string s = name != nullptr ? name : "(null)";
  free(name);
  return s;
}

enum class Taken { File, Directory, DanglingLink, LinkToFile };

struct NameCase {
  const char *name;
  // The numbers N whose kovN.tga exists before the search, with what stands there; want is the N
  // the search must answer.
  std::vector<std::pair<int, Taken>> taken;
  int want;
};

const NameCase kNameCases[] = {
    {"EmptyDirectoryGivesOne", {}, 1},
    {"AfterOneAndTwoComesThree", {{1, Taken::File}, {2, Taken::File}}, 3},
    {"AGapIsFilledFirst", {{2, Taken::File}, {3, Taken::File}}, 1},
    {"DanglingLinkCountsAsTaken", {{1, Taken::DanglingLink}}, 2},
    {"LinkToAFileCountsAsTaken", {{1, Taken::LinkToFile}}, 2},
    {"DirectoryCountsAsTaken", {{1, Taken::Directory}, {2, Taken::File}}, 3},
};

TEST(ScreenShotName, FirstNumberWhoseNameNothingCarries) {
  for (const NameCase &c : kNameCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto &[n, kind] : c.taken) {
      const std::string path = dir / ("kov" + std::to_string(n) + ".tga");
      switch (kind) {
        case Taken::File: WriteFile(path, "x"); break;
        case Taken::Directory: mkdir(path.c_str(), 0755); break;
        // The link's target is never created. A test for existence that follows links would call
        // this name free, though the link itself occupies it.
        case Taken::DanglingLink:
          ASSERT_EQ(symlink((dir / "gone").c_str(), path.c_str()), 0);
          break;
        case Taken::LinkToFile:
          WriteFile(dir / "real", "x");
          ASSERT_EQ(symlink((dir / "real").c_str(), path.c_str()), 0);
          break;
      }
    }
    EXPECT_EQ(FoundName(dir.path().c_str()), dir / ("kov" + std::to_string(c.want) + ".tga"));
  }
}

TEST(ScreenShotName, DeletedNameIsTakenAgain) {
  TempDir dir;
  WriteFile(dir / "kov1.tga", "x");
  WriteFile(dir / "kov2.tga", "x");
  // With 1 and 2 taken the answer is 3; once kov1.tga is gone the next search must start from 1
  // again and not carry on from the last number.
  EXPECT_EQ(FoundName(dir.path().c_str()), dir / "kov3.tga");
  unlink((dir / "kov1.tga").c_str());
  EXPECT_EQ(FoundName(dir.path().c_str()), dir / "kov1.tga");
}

TEST(ScreenShotName, NoDirectoryMeansTheWorkingDirectory) {
  TempDir dir;
  WriteFile(dir / "kov1.tga", "x");
  ChangeDir cd(dir.path());
  char buf[4096];
  // The expected path comes from getcwd, as the directory's real path can differ from the one it
  // was made with when a link leads to it.
  ASSERT_NE(getcwd(buf, sizeof(buf)), nullptr);
  EXPECT_EQ(FoundName(nullptr), std::string(buf) + "/kov2.tga");
}

// The limit is exclusive: with 1 to 3 taken, limit 4 leaves no number to try, while limit 5 still
// allows kov4.tga.
TEST(ScreenShotName, EveryNameBelowTheLimitTakenGivesNone) {
  TempDir dir;
  for (int n = 1; n <= 3; n++) WriteFile(dir / ("kov" + std::to_string(n) + ".tga"), "x");
  char *name = KOVScreenShotFindNameBelow(dir.path().c_str(), 4);
  EXPECT_EQ(name, nullptr) << name;
  free(name);
  name = KOVScreenShotFindNameBelow(dir.path().c_str(), 5);
  EXPECT_EQ(std::string(name != nullptr ? name : ""), dir / "kov4.tga");
  free(name);
}

// ---- Writing -------------------------------------------------------------------

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kGrey = {64, 64, 64, 255};

// The window: grey, with a red top row, a blue bottom row, a green 10 x 10
// square at (20, 30) and a white left column.
void DrawPattern() {
  // Later fills paint over earlier ones, so the grey ground comes first.
  glDrawBuffer(GL_BACK);
  FillRect(0, 0, kWinW, kWinH, kGrey);
  FillRect(0, 0, kWinW, 1, kRed);
  FillRect(0, kWinH - 1, kWinW, 1, kBlue);
  FillRect(20, 30, 10, 10, kGreen);
  // Starts at row 1 and is two rows short of the window's height, so the left corners stay red and
  // blue.
  FillRect(0, 1, 1, kWinH - 2, kWhite);
  glFinish();
}

// A Targa file read back with the project's reader: 0xAARRGGBB pixels, top
// row first.
struct Shot {
  TgaData td{};
  // The reader's result; 0 is success, and a test must check it before it calls At.
  int status = -1;
  explicit Shot(const std::string &path) { status = TgaReadFromFile(path.c_str(), &td, 32); }
  ~Shot() { TgaDestroyData(&td); }
  // Takes the pixel apart from the top byte down: 0xFF00FF00 gives red 0, green 255, blue 0, alpha
  // 255. There is no range check, so x and y must lie inside td.width and td.height.
  Rgba At(int x, int y) const {
    const std::uint32_t v = reinterpret_cast<const std::uint32_t *>(td.data)[y * td.width + x];
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), std::uint8_t(v >> 24)};
  }
};

class ScreenShotWrite : public ::testing::Test {
 protected:
  // Runs before each test's body, so the pattern is in the back buffer when the shot is taken. A
  // failed ASSERT here keeps the body from running.
  void SetUp() override {
    core_.display = Display();
    ASSERT_NE(core_.display, nullptr);
    KOVOptionsSetDefaults(&core_.options);
    DrawPattern();
  }
  KOVCore core_{};
  TempDir dir_;
};

TEST_F(ScreenShotWrite, WholeWindowIs32BitTopRowFirst) {
  KOVScreenShot(&core_, dir_.path().c_str(), nullptr);

  const std::string raw = ReadFile(dir_ / "kov1.tga");
  // A Targa header is 18 bytes long; the assertion stops the test before bytes 2, 16 and 17 are
  // read from a shorter file.
  ASSERT_GE(raw.size(), 18u);
  EXPECT_EQ(raw[2], 2) << "uncompressed true colour";
  EXPECT_EQ(raw[16], 32) << "bits per pixel";
  EXPECT_EQ(raw[17] & 0x20, 0x20) << "top row stored first";

  Shot shot(dir_ / "kov1.tga");
  ASSERT_EQ(shot.status, 0);
  ASSERT_EQ(shot.td.width, kWinW);
  ASSERT_EQ(shot.td.height, kWinH);
  EXPECT_EQ(shot.At(5, 0), kRed);
  EXPECT_EQ(shot.At(kWinW - 1, 0), kRed);
  EXPECT_EQ(shot.At(5, kWinH - 1), kBlue);
  EXPECT_EQ(shot.At(0, 100), kWhite);
  EXPECT_EQ(shot.At(20, 30), kGreen);
  // The square covers x 20 to 29 and y 30 to 39, so this is its last pixel. The three grey checks
  // after it lie one step beyond its right, bottom and left sides and catch a picture shifted by
  // one.
  EXPECT_EQ(shot.At(29, 39), kGreen);
  EXPECT_EQ(shot.At(30, 30), kGrey);
  EXPECT_EQ(shot.At(20, 40), kGrey);
  EXPECT_EQ(shot.At(19, 30), kGrey);

  // The next one takes the next number and leaves the first alone.
  KOVScreenShot(&core_, dir_.path().c_str(), nullptr);
  EXPECT_TRUE(PathExists(dir_ / "kov2.tga"));
  EXPECT_EQ(ReadFile(dir_ / "kov1.tga"), raw);
}

TEST_F(ScreenShotWrite, RectangleByItsTopLeftCorner) {
  KOVScreenShotRect(&core_, dir_.path().c_str(), nullptr, 15, 25, 20, 30);
  Shot shot(dir_ / "kov1.tga");
  ASSERT_EQ(shot.status, 0);
  ASSERT_EQ(shot.td.width, 20);
  ASSERT_EQ(shot.td.height, 30);
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 20; x++) {
      // Moves the shot pixel back to window coordinates. The corner at 15, 25 puts the green
      // square at 5 to 14 both ways in the shot.
      const bool green = x + 15 >= 20 && x + 15 < 30 && y + 25 >= 30 && y + 25 < 40;
      ASSERT_EQ(shot.At(x, y), green ? kGreen : kGrey) << x << ", " << y;
    }
}

// Four refused calls share one check at the end: had any of them written a shot, kov1.tga would be
// there.
TEST_F(ScreenShotWrite, NothingWithoutASizeOrADisplay) {
  KOVScreenShotRect(&core_, dir_.path().c_str(), nullptr, 0, 0, 0, 10);
  KOVScreenShotRect(&core_, dir_.path().c_str(), nullptr, 0, 0, 10, -1);
  KOVScreenShotRect(nullptr, dir_.path().c_str(), nullptr, 0, 0, 10, 10);
  KOVCore no_display{};
  KOVScreenShot(&no_display, dir_.path().c_str(), nullptr);
  EXPECT_FALSE(PathExists(dir_ / "kov1.tga"));
}

TEST_F(ScreenShotWrite, EveryNameTakenWritesNothingAndSaysSo) {
  for (int n = 1; n <= 3; n++) WriteFile(dir_ / ("kov" + std::to_string(n) + ".tga"), "mine");
  CaptureStderr();
  EXPECT_EQ(KOVScreenShotRectBelow(&core_, dir_.path().c_str(), 4, 0, 0, 8, 8), -1);
  EXPECT_EQ(GetCapturedStderr(), dir_.path() +
                                     ": No free screenshot file name (kov1.tga to kov3.tga "
                                     "are taken).\n");
  // The old contents must survive, which shows that no taken file was opened for writing and cut
  // short.
  for (int n = 1; n <= 3; n++)
    EXPECT_EQ(ReadFile(dir_ / ("kov" + std::to_string(n) + ".tga")), "mine") << n;
  EXPECT_FALSE(PathExists(dir_ / "kov4.tga"));

  // One more number allowed is enough for the same call to succeed, so the refusal came from the
  // limit alone.
  EXPECT_EQ(KOVScreenShotRectBelow(&core_, dir_.path().c_str(), 5, 0, 0, 8, 8), 0);
  EXPECT_TRUE(PathExists(dir_ / "kov4.tga"));
}

TEST_F(ScreenShotWrite, UnwritableDirectoryIsReported) {
  // Nothing exists under this path, so the name search finds kov1.tga free and the failure comes
  // only when the file is to be written.
  const std::string missing = dir_ / "no/such/dir";
  CaptureStderr();
  EXPECT_EQ(KOVScreenShotRectBelow(&core_, missing.c_str(), 10, 0, 0, 8, 8), -1);
  EXPECT_EQ(GetCapturedStderr(), missing + "/kov1.tga: Unable to write the screenshot.\n");
}

}  // namespace
}  // namespace periphery
