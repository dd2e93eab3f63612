// The information pages: the graphics report under the test X server names
// the GL renderer, the reports save as plain text without tags, overwriting
// asks first, and a file that cannot be written is reported.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "menu/infopages.h"
#include "menu/menucb.h"
#include "menu/menuswitch.h"
#include "tests/menu/menutree_fixture.h"

namespace menutest {
namespace {

// Runs the save functions of the information pages with the two dialogs replaced by functions that
// count their calls, keep the last subject and return a scripted answer, so no test waits for a
// user. The record is a global because the replacements are plain functions with no data pointer.
// Each test builds the menus, calls a refresh or save function, then compares the file on disk and
// the dialog counts.
struct Dialogs {
  int confirm_answer = 0;
  int confirms = 0, messages = 0;
  std::string subject;
};
Dialogs dialogs;

int AnswerConfirm(GWDisplay *, int, const char *subject, const char *, const char *, int) {
  dialogs.confirms++;
  dialogs.subject = subject;
  return dialogs.confirm_answer;
}
int SeeMessage(GWDisplay *, int, const char *subject, const char *, const char *) {
  dialogs.messages++;
  dialogs.subject = subject;
  return 0;
}

// A file that cannot be opened reads as an empty string, so comparing with expected text fails
// instead of crashing.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class InfoPages : public MenuTree {
 protected:
  void SetUp() override {
    MenuTree::SetUp();
    // The record outlives a test, so counts and the scripted answer are reset before the
    // replacements can be called.
    dialogs = Dialogs();
    KOVMenuCBSetDialogs(AnswerConfirm, SeeMessage);
    Build();
  }
  void TearDown() override {
    KOVMenuCBSetDialogs(nullptr, nullptr);
    MenuTree::TearDown();
  }
  // A missing box and a box with no message both give an empty string, which makes the searches in
  // the report fail cleanly.
  std::string Box(const char *menu, int id) {
    auto *box = ByID<KOVMenuMessageBox>(menu, id);
    return box != nullptr && box->message != nullptr ? box->message : "";
  }
  std::string Path(const char *name) { return local_ / name; }
};

TEST_F(InfoPages, GraphicsReportNamesTheRendererAndSavesWithoutTags) {
  const char *renderer = reinterpret_cast<const char *>(gl.GetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  KOVMenuOptionsGraphicsInfoRefresh(&core);
  const std::string report = Box("Options Graphics Info", kKOVGraphicsInfoBoxID);
  EXPECT_NE(report.find(std::string("Renderer: <bold>") + renderer + "<default>\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Graphics Output: <bold>OpenGL Version "), std::string::npos);
  EXPECT_NE(report.find("Frame Buffer: <bold>320x240 RGB"), std::string::npos) << report;

  // The save callback writes only while its own page is the current menu, so the switch has to
  // come first.
  KOVMenuSwitchToMenu(&core, "Options Graphics Info");
  const std::string path = Path("gfxinfo.txt");
  KOVMenuOptionsSaveGraphicsInfoCB(path.c_str(), &core);
  const std::string saved = ReadFile(path);
  EXPECT_NE(saved.find(std::string("Renderer: ") + renderer + "\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find('<'), std::string::npos);
  EXPECT_EQ(saved.find('>'), std::string::npos);
}

TEST_F(InfoPages, SoundPageWithoutSoundSavesTwoLines) {
  KOVMenuOptionsSoundInfoRefresh(&core);
  KOVMenuSwitchToMenu(&core, "Options Sound Info");
  const std::string path = Path("sndinfo.txt");
  KOVMenuOptionsSaveSoundInfoCB(path.c_str(), &core);
  EXPECT_EQ(ReadFile(path), "Sound Output: *Off*\n\n");
}

// Text from '<' up to the matching '>' is dropped. An unclosed tag swallows the rest, so "ab<def"
// saves as "ab". Each case writes to its own file name, which keeps the overwrite question out of
// the way.
TEST_F(InfoPages, TagsAreLeftOut) {
  const struct {
    const char *name, *text, *saved;
  } cases[] = {
      {"TwoTagsBetweenLetters", "a<bold><default>b", "ab"},
      {"EndingInATag", "ab<default>", "ab"},
      {"EndingInsideATag", "ab<def", "ab"},
      {"NoTags", "plain\ntext\n", "plain\ntext\n"},
  };
  for (const auto &c : cases) {
    const std::string path = Path(c.name);
    EXPECT_EQ(KOVMenuOptionsSaveMessageBox(&core, c.text, path.c_str()), 0) << c.name;
    EXPECT_EQ(ReadFile(path), c.saved) << c.name;
  }
  EXPECT_EQ(dialogs.confirms, 0);
}

TEST_F(InfoPages, OverwriteAskedAndNoKeepsTheFile) {
  const std::string path = Path("kept.txt");
  // The temporary stream closes at the end of the statement, so "old" is on disk before the save
  // looks for the file.
  std::ofstream(path) << "old";
  dialogs.confirm_answer = GWConfirmationNo;
  EXPECT_EQ(KOVMenuOptionsSaveMessageBox(&core, "new", path.c_str()), -1);
  EXPECT_EQ(dialogs.subject, "Confirm Overwrite");
  EXPECT_EQ(ReadFile(path), "old");
  dialogs.confirm_answer = GWConfirmationYes;
  EXPECT_EQ(KOVMenuOptionsSaveMessageBox(&core, "new", path.c_str()), 0);
  // The new text replaces the old contents; appending would give "oldnew".
  EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(InfoPages, FileThatCannotBeOpenedIsReported) {
  // The parent directory does not exist, so opening the file for writing fails.
  const std::string path = Path("no-such-dir/gfxinfo.txt");
  EXPECT_EQ(KOVMenuOptionsSaveMessageBox(&core, "text", path.c_str()), -1);
  EXPECT_EQ(dialogs.messages, 1);
  EXPECT_EQ(dialogs.subject, "Save Failed");
}

TEST_F(InfoPages, EscapeOrAnotherPageSavesNothing) {
  KOVMenuOptionsSoundInfoRefresh(&core);
  KOVMenuSwitchToMenu(&core, "Options Sound Info");
  // A null path stands for a cancelled prompt.
  KOVMenuOptionsSaveSoundInfoCB(nullptr, &core);  // Escape
  // With another page current, even a usable path must leave no file behind.
  KOVMenuSwitchToMenu(&core, "Options");
  const std::string path = Path("elsewhere.txt");
  KOVMenuOptionsSaveSoundInfoCB(path.c_str(), &core);
  EXPECT_EQ(access(path.c_str(), F_OK), -1);
  EXPECT_EQ(dialogs.messages + dialogs.confirms, 0);
}

}  // namespace
}  // namespace menutest
