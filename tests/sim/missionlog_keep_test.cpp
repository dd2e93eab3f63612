// A mission log that is there but cannot be read is the player's to look at:
// the next flight neither truncates nor appends to it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "sim/missionlog.h"
#include "sim/sim.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace {

TEST(MissionLogKeep, ALogThatCannotBeReadIsNeitherReplacedNorAppendedTo) {
  struct Case {
    const char *name;
    bool folder;  // else a file of mode 000
  } cases[] = {{"a folder of that name", true}, {"a file that cannot be opened", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.folder && geteuid() == 0) continue;  // root reads a file of mode 000
    objtest::World w;
    kovtest::TempDir dir("kov-missionlog");
    const std::string path = dir / "mission.log";
    const std::string old_log = "BeginHeader\nEndHeader\n10 1 2 3 4:Veteran took off at pad\n";
    if (c.folder) {
      dir.Write("mission.log/notes.txt", old_log);
    } else {
      dir.Write("mission.log", old_log);
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
    }
    KOVMission *mission = KOVMissionNew();
    mission->title = strdup("Harbour Rescue");
    testing::internal::CaptureStderr();
    KOVMissionLogReset(w.core, mission, path.c_str());
    KOVMissionLogEvent(w.core, mission, KOVMissionLogEventTypeTakeOff, 1.0f, nullptr, nullptr, 0,
                       "Ann took off", path.c_str());
    KOVMissionLogReset(w.core, mission, path.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    KOVMissionDelete(mission);
    EXPECT_EQ(err.find(path + ": Warning: Unable to read the file, "), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "told once: " << err;
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(path));
      EXPECT_EQ(kovtest::ReadFile(dir / "mission.log/notes.txt"), old_log);
    } else {
      chmod(path.c_str(), 0600);
      EXPECT_EQ(kovtest::ReadFile(path), old_log);
    }
  }
}

}  // namespace
