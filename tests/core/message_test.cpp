// Message lines, banner lines and the camera title of the scene, the text
// colours, and the GL diagnostics read from the test window's context.
#include <GL/gl.h>

#include <sstream>

#include "core/message.h"
#include "periphery_fixture.h"

namespace periphery {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// ---- Message lines -----------------------------------------------------------

TEST(MessageLines, ScrollUpWithTheNewestLastAndTheOldestPushedOut) {
  SceneText s;
  cur_millitime = 1000;
  for (int i = 1; i <= 7; i++) {
    const std::string text = "line " + std::to_string(i);
    char *copy = KOVMessageAdd(s.scene, text.c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, text.c_str());
    EXPECT_NE(copy, text.c_str()) << "the scene keeps its own copy";
  }
  EXPECT_EQ(s.Lines(),
            (std::vector<std::string>{"line 2", "line 3", "line 4", "line 5", "line 6", "line 7"}));
  // The clock stands at 1000 ms and a line stays for 8000 ms, which gives 9000. The test sets the
  // clock itself, so no real time passes.
  EXPECT_EQ(s.scene->message_until, 9000u);
}

// A null text still scrolls: "first" moves from the last slot to the one before it. The time-out
// is counted from the later clock, 5000 + 8000 = 13000, although there is nothing new to read.
TEST(MessageLines, NullTextLeavesAnEmptyNewestSlotAndRestartsTheTimeOut) {
  SceneText s;
  cur_millitime = 1000;
  KOVMessageAdd(s.scene, "first");
  cur_millitime = 5000;
  EXPECT_EQ(KOVMessageAdd(s.scene, nullptr), nullptr);
  EXPECT_EQ(s.Lines(),
            (std::vector<std::string>{"(null)", "(null)", "(null)", "(null)", "first", "(null)"}));
  EXPECT_EQ(s.scene->message_until, 13000u);
}

// Clearing drops the texts but not the six slots, so later messages still have room. The time-out
// goes back to 0 from the 8000 that the two adds had set.
TEST(MessageLines, ClearAllEmptiesEverySlotAndKeepsTheCount) {
  SceneText s;
  cur_millitime = 0;
  KOVMessageAdd(s.scene, "a");
  KOVMessageAdd(s.scene, "b");
  KOVMessageClearAll(s.scene);
  EXPECT_EQ(s.scene->total_message_lines, 6);
  EXPECT_EQ(s.Lines(), std::vector<std::string>(6, "(null)"));
  EXPECT_EQ(s.scene->message_until, 0u);
}

TEST(MessageLines, NoSceneOrNoSlotsDoesNothing) {
  EXPECT_EQ(KOVMessageAdd(nullptr, "x"), nullptr);
  KOVMessageClearAll(nullptr);
  // A scene without slots cannot take a line, and its time-out has to stay at 0 as well, as if
  // nothing had been added.
  SceneText none(0);
  EXPECT_EQ(KOVMessageAdd(none.scene, "x"), nullptr);
  EXPECT_EQ(none.scene->message_until, 0u);
}

// ---- Banner and camera title -----------------------------------------------

TEST(Banner, AppendsCopiesAndNullClearsEveryLine) {
  SceneText s;
  KOVBannerMessageAppend(s.scene, "MISSION FAILED");
  KOVBannerMessageAppend(s.scene, "Press space");
  ASSERT_EQ(s.scene->total_banner_lines, 2);
  EXPECT_STREQ(s.scene->banner_lines[0], "MISSION FAILED");
  EXPECT_STREQ(s.scene->banner_lines[1], "Press space");

  KOVBannerMessageAppend(s.scene, nullptr);
  EXPECT_EQ(s.scene->total_banner_lines, 0);
  EXPECT_EQ(s.scene->banner_lines, nullptr);

  // A negative count counts as an empty banner.
  s.scene->total_banner_lines = -3;
  // The earlier clear left the line array null and the count is now negative, so the append has to
  // start afresh at index 0 rather than use the count as an index.
  KOVBannerMessageAppend(s.scene, "again");
  ASSERT_EQ(s.scene->total_banner_lines, 1);
  EXPECT_STREQ(s.scene->banner_lines[0], "again");
  KOVBannerMessageAppend(nullptr, "ignored");
}

// The title is shown until 2500 + 8000 = 10500. An empty title is kept as an empty string, whereas
// null removes the title and resets its time-out to 0.
TEST(CameraTitle, StoredWithACapitalAndShownForEightSeconds) {
  SceneText s;
  cur_millitime = 2500;
  KOVCameraRefTitleSet(s.scene, "spot");
  EXPECT_STREQ(s.scene->camera_title, "Spot");
  EXPECT_EQ(s.scene->camera_title_until, 10500u);

  KOVCameraRefTitleSet(s.scene, "");
  EXPECT_STREQ(s.scene->camera_title, "");

  KOVCameraRefTitleSet(s.scene, nullptr);
  EXPECT_EQ(s.scene->camera_title, nullptr);
  EXPECT_EQ(s.scene->camera_title_until, 0u);
  KOVCameraRefTitleSet(nullptr, "tower");
}

// ---- Text colours -------------------------------------------------------------

struct BrightnessCase {
  const char *name;
  float b;
  float hud[4];
};

// Green follows twice the brightness up to 1, and red and blue follow twice the brightness less 1,
// but not below 0. At 0.75 that gives 1.0 green with 0.5 red and blue; at 0.25 it gives 0.5 green
// alone.
const BrightnessCase kBrightness[] = {
    {"DarkIsDimGreen", 0.25f, {0.0f, 0.5f, 0.0f, 1.0f}},
    {"HalfIsFullGreen", 0.5f, {0.0f, 1.0f, 0.0f, 1.0f}},
    {"BrightWhitens", 0.75f, {0.5f, 1.0f, 0.5f, 1.0f}},
    {"FullIsWhite", 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
    {"ZeroIsBlack", 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
};

TEST(TextColors, HudIsGreenUpToHalfBrightnessAndWhitensAboveIt) {
  // One core serves all the cases, so each call has to write every channel: black comes right
  // after full white and would show any channel left over.
  KOVCore core{};
  for (const BrightnessCase &c : kBrightness) {
    SCOPED_TRACE(c.name);
    KOVSetGlobalTextColorBrightness(&core, c.b);
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(core.options.hud_color[i], c.hud[i]) << i;
    // Message text gets no green tint: the brightness goes unchanged into red, green and blue, and
    // alpha stays 1.
    const float msg[4] = {c.b, c.b, c.b, 1.0f};
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(core.options.message_color[i], msg[i]) << i;
  }
  KOVSetGlobalTextColorBrightness(nullptr, 0.5f);
}

// ---- GL diagnostics -------------------------------------------------------------

struct GLErrorCase {
  int code;
  const char *line;
};

// The code is printed in decimal, so 0x506 appears as 1286. Codes the report has no name for,
// negative ones included, share the unknown text but still show their number.
const GLErrorCase kGLErrors[] = {
    {GL_INVALID_ENUM,
     "GL Error code 1280: GL_INVALID_ENUM: Invalid GLenum argument (possibly out "
     "of range)\n"},
    {GL_INVALID_VALUE, "GL Error code 1281: GL_INVALID_VALUE: Numeric argument out of range\n"},
    {GL_INVALID_OPERATION,
     "GL Error code 1282: GL_INVALID_OPERATION: Operation illegal in current state\n"},
    {GL_STACK_OVERFLOW,
     "GL Error code 1283: GL_STACK_OVERFLOW: Command would cause stack overflow\n"},
    {GL_STACK_UNDERFLOW,
     "GL Error code 1284: GL_STACK_UNDERFLOW: Command would cause a stack underflow\n"},
    {GL_OUT_OF_MEMORY,
     "GL Error code 1285: GL_OUT_OF_MEMORY: Not enough memory left to execute command\n"},
    {0x506, "GL Error code 1286: *UNKNOWN*: Undefined GL error\n"},
    {-7, "GL Error code -7: *UNKNOWN*: Undefined GL error\n"},
};

TEST(GLErrors, ReportedByNameAndMeaning) {
  for (const GLErrorCase &c : kGLErrors) {
    CaptureStderr();
    KOVReportGLError(nullptr, c.code);
    EXPECT_EQ(GetCapturedStderr(), c.line);
  }
}

struct VersionCase {
  const char *name;
  const char *text;
  int result, major, minor, release;
};

// A blank or a tab ends the word that is read, so "1.3\tVendor 9.8.7" has release 0 and takes
// nothing from the vendor's numbers. Missing parts count as 0, and only a null string gives result
// 0.
const VersionCase kVersions[] = {
    {"ReleaseBeforeTheVendorWord", "1.4.1 Vendor", 1, 1, 4, 1},
    {"MajorAndMinorOnly", "2.1", 1, 2, 1, 0},
    {"MesaCompatibilityProfile", "4.5 (Compatibility Profile) Mesa 22.3.6", 1, 4, 5, 0},
    {"MesaWithRelease", "3.1.2 Mesa 22.3.6", 1, 3, 1, 2},
    {"VendorAfterATab", "1.3\tVendor 9.8.7", 1, 1, 3, 0},
    {"MajorOnly", "3", 1, 3, 0, 0},
    {"Empty", "", 1, 0, 0, 0},
    {"NoString", nullptr, 0, 0, 0, 0},
};

TEST(GLVersion, NumbersComeFromTheFirstWordOnly) {
  for (const VersionCase &c : kVersions) {
    SCOPED_TRACE(c.name);
    // Starting from -1 shows that all three outputs are written in every case, even for a null
    // string, which sets them to 0.
    int major = -1, minor = -1, release = -1;
    EXPECT_EQ(KOVParseGLVersionString(c.text, &major, &minor, &release), c.result);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(release, c.release);
  }
  EXPECT_EQ(KOVParseGLVersionString("1.2.3", nullptr, nullptr, nullptr), 1);
}

// The strings of the test window's context, as the information page reads them.
class GLStrings : public ::testing::Test {
 protected:
  // glGetString needs a current context. A fatal failure here keeps the test body from running
  // without a display.
  void SetUp() override { ASSERT_NE(Display(), nullptr); }
  // glGetString may return null, and building a std::string from null is undefined, so null
  // becomes an empty string.
  static std::string Get(GLenum what) {
    const GLubyte *s = glGetString(what);
    return s != nullptr ? reinterpret_cast<const char *>(s) : "";
  }
};

TEST_F(GLStrings, VersionOfTheCurrentContext) {
  const std::string text = Get(GL_VERSION);
  int major = -1, minor = -1, release = -1;
  ASSERT_EQ(KOVGetGLVersion(&major, &minor, &release), 1) << text;
  int want_major = 0, want_minor = 0;
  ASSERT_EQ(sscanf(text.c_str(), "%d.%d", &want_major, &want_minor), 2) << text;
  EXPECT_EQ(major, want_major) << text;
  EXPECT_EQ(minor, want_minor) << text;
  // The release is the third number of the first word only.
  const std::string first = text.substr(0, text.find_first_of(" \t"));
  // Stays 0 when the first word has only two numbers. For "4.5 (Compatibility Profile) Mesa
  // 22.3.6" the word is "4.5", the scan finds no third number and the 22.3.6 is never looked at.
  int want_release = 0;
  sscanf(first.c_str(), "%*d.%*d.%d", &want_release);
  EXPECT_EQ(release, want_release) << text;
}

TEST_F(GLStrings, VendorAndRendererAreHeapCopies) {
  char *vendor = KOVGetGLVendorName();
  char *renderer = KOVGetGLRendererName();
  ASSERT_NE(vendor, nullptr);
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(vendor, Get(GL_VENDOR));
  EXPECT_EQ(renderer, Get(GL_RENDERER));
  // The texts are equal but the addresses must differ: the caller frees these names, which must
  // not be done to the string that GL owns.
  EXPECT_NE(static_cast<const void *>(vendor), static_cast<const void *>(glGetString(GL_VENDOR)));
  free(vendor);
  free(renderer);
}

TEST_F(GLStrings, ExtensionNamesAreTheWordsOfTheString) {
  // Stream extraction skips runs of blanks, including one at the end, so the expected list holds
  // no empty words. The count check below then catches a splitter that makes one.
  std::istringstream in(Get(GL_EXTENSIONS));
  std::vector<std::string> want;
  for (std::string w; in >> w;) want.push_back(w);
  ASSERT_FALSE(want.empty());

  int total = -1;
  char **names = KOVGelGLExtensionNames(&total);
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(total, static_cast<int>(want.size())) << "no empty name for a trailing blank";
  for (int i = 0; i < total; i++) EXPECT_EQ(names[i], want[i]) << i;
  strlistfree(names, total);
}

}  // namespace
}  // namespace periphery
