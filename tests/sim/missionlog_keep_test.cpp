// A mission log that is there but cannot be read is the player's to look at:
// the next flight neither truncates nor appends to it. A log that cannot be
// written is told once, as the other files of the user's are. The cases that
// need file permissions to hold run as "nobody" when the tests run as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/userfiles.h"
#include "sim/missionlog.h"
#include "sim/sim.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace {

using kovtest::ChildResult;
using kovtest::ChildSetup;

// A flight's log calls (a new log, a take-off, a second new log) in a child
// process, as nobody when asked: what they told on standard error, then the
// subject of the notice they left for the screen.
ChildResult LogAFlight(const std::string &path, bool as_nobody) {
  ChildSetup setup;
  setup.as_nobody = as_nobody;
  return kovtest::RunInChild(setup, [&] {
    KOVUserFilesReset();
    objtest::World w;
    KOVMission *mission = KOVMissionNew();
    mission->title = strdup("Harbour Rescue");
    testing::internal::CaptureStderr();
    KOVMissionLogReset(w.core, mission, path.c_str());
    KOVMissionLogEvent(w.core, mission, KOVMissionLogEventTypeTakeOff, 1.0f, nullptr, nullptr, 0,
                       "Ann took off", path.c_str());
    KOVMissionLogReset(w.core, mission, path.c_str());
    std::string told = testing::internal::GetCapturedStderr();
    KOVMissionDelete(mission);
    std::string subject, message;
    KOVUserFilesTakeNotices(&subject, &message);
    return told + "|" + subject;
  });
}

TEST(MissionLogKeep, ALogThatCannotBeReadIsNeitherReplacedNorAppendedTo) {
  struct Case {
    const char *name;
    bool folder;  // else a file of mode 000, read as nobody
  } cases[] = {{"a folder of that name", true}, {"a file that cannot be opened", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kovtest::TempDir dir("kov-missionlog");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string path = dir / "mission.log";
    const std::string old_log = "BeginHeader\nEndHeader\n10 1 2 3 4:Veteran took off at pad\n";
    if (c.folder) {
      dir.Write("mission.log/notes.txt", old_log);
    } else {
      dir.Write("mission.log", old_log);
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
    }
    const ChildResult r = LogAFlight(path, !c.folder);
    if (!r.cannot.empty()) GTEST_SKIP() << r.cannot;
    ASSERT_TRUE(r.ran) << r.died;
    const std::string err = r.answer.substr(0, r.answer.rfind('|'));
    EXPECT_EQ(err.find(path + ": Warning: Unable to read the file, "), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "told once: " << err;
    EXPECT_EQ(r.answer.substr(r.answer.rfind('|') + 1), "File Kept Unchanged");
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(path));
      EXPECT_EQ(kovtest::ReadFile(dir / "mission.log/notes.txt"), old_log);
    } else {
      chmod(path.c_str(), 0600);
      EXPECT_EQ(kovtest::ReadFile(path), old_log);
    }
  }
}

TEST(MissionLogKeep, ALogThatCannotBeWrittenIsToldOnce) {
  struct Case {
    const char *name;
    const char *file;  // under the test's folder
    bool as_nobody;
    int reason;
  } cases[] = {
      {"its folder is gone", "gone/mission.log", false, ENOENT},
      {"a folder nobody may write to", "locked/mission.log", true, EACCES},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kovtest::TempDir dir("kov-missionlog");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "locked").c_str(), 0555), 0);
    const std::string path = dir / c.file;
    const ChildResult r = LogAFlight(path, c.as_nobody);
    if (!r.cannot.empty()) GTEST_SKIP() << r.cannot;
    ASSERT_TRUE(r.ran) << r.died;
    std::string reason = strerror(c.reason);
    reason[0] = static_cast<char>(tolower(reason[0]));
    EXPECT_EQ(r.answer, path + ": Unable to write file, " + reason + ".\n|Save Failed");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
