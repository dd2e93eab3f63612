// The navigation callbacks on the built menu tree: menu switches, the pilot
// flows with the confirmation answered by the test, the mission map steps,
// briefing (an unreadable description empties the box; a campaign that could
// not be written is reported) and the remembered selections.
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pass.h"
#include "core/userfiles.h"
#include "menu/menucb.h"
#include "menu/menuswitch.h"
#include "sim/flight.h"
#include "tests/menu/menutree_fixture.h"
#include "tests/support/kov_process.h"

namespace menutest {
namespace {

// Calls the menu callbacks directly with button, list and prompt input, then compares the menu
// shown, the pilots and choices held in core, and the files written. Two replacement dialogs write
// into one shared record, through which a test gives its answer and reads back what was said. The
// fixture clears that record, installs the dialogs and points HOME at a temporary directory before
// each test, then puts dialogs and HOME back afterwards. Tests that need missions, aircraft,
// scenery or pilots supply them before Build(), so that the built lists already hold them.
struct Dialogs {
  int confirm_answer = 0;
  int confirms = 0, messages = 0;
  std::string subject, message;
};
// At file scope because the dialog hooks are plain functions that get no pointer to the fixture.
// It outlives a single test, hence the reset in SetUp.
Dialogs dialogs;

// Keeps copies of the texts, so a test can compare them after the caller's buffers are gone. Both
// must be non-null, as std::string cannot be assigned from a null pointer.
int AnswerConfirm(GWDisplay *, int, const char *subject, const char *message, const char *, int) {
  dialogs.confirms++;
  dialogs.subject = subject;
  dialogs.message = message;
  return dialogs.confirm_answer;
}

// Writes to the same subject and message as AnswerConfirm, so those hold the latest dialog of
// either kind; the two counters tell which kind was raised.
int SeeMessage(GWDisplay *, int, const char *subject, const char *message, const char *) {
  dialogs.messages++;
  dialogs.subject = subject;
  dialogs.message = message;
  return 0;
}

class MenuCallbacks : public MenuTree {
 protected:
  void SetUp() override {
    MenuTree::SetUp();
    dialogs = Dialogs();
    KOVMenuCBSetDialogs(AnswerConfirm, SeeMessage);
    const char *home = getenv("HOME");
    saved_home_ = home != nullptr ? home : "";
    // Has to come before any campaign press: the generated mission goes to .Kovrane under HOME,
    // and the tests look for it in home_.
    setenv("HOME", home_.path().c_str(), 1);
  }
  void TearDown() override {
    KOVMenuCBSetDialogs(nullptr, nullptr);
    setenv("HOME", saved_home_.c_str(), 1);
    // Campaign mode is not kept in core, as KOVMenuCBCampaignMode() takes no argument, so a fresh
    // core would not reset it.
    KOVMenuButtonCB(&core, 10, &core);  // leave campaign mode for the next test
    MenuTree::TearDown();
  }
  // Passes the fixture where a widget pointer would go, so a press depends on the ID and core
  // alone and needs no matching button on the menu shown.
  void Press(int id) { KOVMenuButtonCB(this, id, &core); }
  void Show(const char *name) { KOVMenuSwitchToMenu(&core, name); }
  // Reads core rather than the list widget; comparing the result with Items("Player", 60)
  // therefore proves that the two agree. With no pilots the array, which may then be null, is not
  // touched.
  std::vector<std::string> PilotNames() {
    std::vector<std::string> names;
    for (int i = 0; i < core.total_player_stats; i++) names.push_back(core.player_stats[i]->name);
    return names;
  }
  KOVMenuList *Pilots() { return ByID<KOVMenuList>("Player", 60); }

  kovtest::TempDir home_{"kov-menucb-home"};
  std::string saved_home_;
};

TEST_F(MenuCallbacks, ButtonsSwitchMenus) {
  Build();
  struct Case {
    int id;
    const char *menu;
  } const kCases[] = {
      {12, "Free Flight"},
      {73, "Free Flight Aircraft"},
      {75, "Free Flight Weather"},
      {76, "Free Flight Aircraft Info"},
      {0, "Main"},
      {10, "Mission"},
      {22, "Player"},
      {23, "Mission Brief"},
      {25, "Mission Map"},
      {26, "Mission Log Map"},
      {13, "Options"},
      {100, "Options Simulation"},
      {110, "Options Controler"},
      {111, "Options Controler JS Buttons"},
      {112, "Options Controler Test"},
      {120, "Options Graphics"},
      {121, "Options Graphics Info"},
      {130, "Options Sound"},
      {131, "Options Sound Info"},
  };
  Show("Main");
  // The rows form one chain: each press starts on the menu the previous row led to, so 110 is
  // pressed while "Options Simulation" is showing.
  for (const Case &c : kCases) {
    Press(c.id);
    EXPECT_STREQ(CurrentMenu(), c.menu) << "after ID " << c.id;
  }
}

TEST_F(MenuCallbacks, UnsupportedIdsReportAnInternalErrorAndStay) {
  Build();
  Show("Main");
  // 5 and 41 fall in gaps between the IDs used here, 131 + 1 is one past the highest, and -3
  // covers negative values.
  for (int id : {5, 41, 131 + 1, -3}) {
    testing::internal::CaptureStderr();
    Press(id);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KOVMenuButtonCB(): Internal error: Unsupported menu operation code `" +
                  std::to_string(id) + "'.\n");
    EXPECT_STREQ(CurrentMenu(), "Main");
  }
}

TEST_F(MenuCallbacks, ExitEndsTheMainLoop) {
  Build();
  const auto saved = runlevel;
  // Starts from a value other than 1, so that the press has to change it.
  runlevel = 2;
  Press(1);
  EXPECT_EQ(runlevel, 1);
  runlevel = saved;
}

TEST_F(MenuCallbacks, MapButtonsPanAndZoomWithinBounds) {
  Build();
  Show("Mission Map");
  KOVMenuMap *map = ByID<KOVMenuMap>("Mission Map", 0);
  ASSERT_NE(map, nullptr);
  map->zoom = 0.002f;
  for (int i = 0; i < 5; i++) Press(31);
  // Each press multiplies the zoom by 1.2, and 0.002 * 1.2^5 = 0.004977. The checks below hit both
  // ends of the range: zooming out from 0.002 stays there, and 0.045 * 1.2 = 0.054 is held at
  // 0.05.
  EXPECT_NEAR(map->zoom, 0.004977f, 1e-6);
  map->zoom = 0.002f;
  Press(32);
  EXPECT_FLOAT_EQ(map->zoom, 0.002f);
  map->zoom = 0.045f;
  Press(31);
  EXPECT_FLOAT_EQ(map->zoom, 0.05f);

  // The scroll follows the zoom so the same point stays at the centre.
  map->zoom = 0.01f;
  map->bg_width = map->bg_height = 1000.0f;
  map->scroll_x = 100;
  map->scroll_y = -50;
  Press(31);
  // The scroll grows by the same factor as the zoom: 100 * 1.2 = 120 and -50 * 1.2 = -60. The
  // tolerance of 1 leaves room for rounding to whole pixels.
  EXPECT_NEAR(map->scroll_x, 120, 1);
  EXPECT_NEAR(map->scroll_y, -60, 1);
  // A map without a width has no point to keep centred, so the horizontal scroll becomes 0.
  map->bg_width = 0.0f;
  Press(32);
  EXPECT_EQ(map->scroll_x, 0);

  struct Pan {
    int id, dx, dy;
  } const kPans[] = {{27, 20, 0}, {28, -20, 0}, {29, 0, -20}, {30, 0, 20}};
  for (const Pan &p : kPans) {
    // Measured afresh for each press, because the scroll carries over from the zooming above and
    // from the previous pan.
    const int x = map->scroll_x, y = map->scroll_y;
    Press(p.id);
    EXPECT_EQ(map->scroll_x - x, p.dx) << p.id;
    EXPECT_EQ(map->scroll_y - y, p.dy) << p.id;
  }
}

TEST_F(MenuCallbacks, AddingAPilotNamesItThroughThePrompt) {
  core.text_input = KOVTextInputNew(core.display, nullptr);
  Build();
  Show("Player");
  Press(65);
  // The pilot exists under a placeholder name as soon as the button is pressed; the prompt only
  // renames it.
  EXPECT_EQ(PilotNames(), (std::vector<std::string>{"New Pilot"}));
  EXPECT_EQ(Pilots()->selected_item, 0);
  EXPECT_EQ(core.options.last_selected_player, 0);
  EXPECT_EQ(KOVTextInputIsMapped(core.text_input), 1);
  KOVTextInputUnmap(core.text_input);

  // Stands in for the answer to the prompt, which was closed without one.
  KOVMenuCBPlayerEditCB("Zed", &core);
  EXPECT_EQ(PilotNames(), (std::vector<std::string>{"Zed"}));
  EXPECT_EQ(Items("Player", 60), (std::vector<std::string>{"Zed"}));
  EXPECT_NE(kovtest::ReadFile(pilots_file).find("Zed"), std::string::npos);
}

TEST_F(MenuCallbacks, RenamingSortsAndRefusesAnotherPilotsName) {
  AddPilot("Ann");
  AddPilot("Bob");
  AddPilot("Cid");
  // Selects Bob before the list is built. The edit callback takes no index and renames whichever
  // pilot is selected.
  core.options.last_selected_player = 1;
  Build();
  Show("Player");

  KOVMenuCBPlayerEditCB("Ann", &core);  // Bob may not become Ann
  EXPECT_EQ(dialogs.messages, 1);
  EXPECT_EQ(dialogs.subject, "Name Exists");
  EXPECT_EQ(dialogs.message, "A pilot by that name already exists");
  EXPECT_EQ(PilotNames(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
  EXPECT_FALSE(kovtest::PathExists(pilots_file));

  KOVMenuCBPlayerEditCB("Bob", &core);  // its own name is fine and saves
  EXPECT_EQ(dialogs.messages, 1);
  EXPECT_TRUE(kovtest::PathExists(pilots_file));

  KOVMenuCBPlayerEditCB("Dee", &core);
  EXPECT_EQ(PilotNames(), (std::vector<std::string>{"Ann", "Cid", "Dee"}));
  EXPECT_EQ(Items("Player", 60), PilotNames());
  // Bob's row was 1; as Dee the pilot sorts behind Cid, and the selection follows it to row 2.
  EXPECT_EQ(Pilots()->selected_item, 2);

  KOVMenuCBPlayerEditCB(nullptr, &core);  // Escape changes nothing
  EXPECT_EQ(PilotNames(), (std::vector<std::string>{"Ann", "Cid", "Dee"}));
}

// A pilot added or renamed in the menus that cannot be saved is said on
// screen, once per session, with the file and the reason.
TEST_F(MenuCallbacks, AFailedPilotsSaveIsShownOnceWithTheFileAndReason) {
  const std::string saved_path = pilots_file;
  // The directory "gone" is not created, so opening the file fails with the reason expected below.
  const std::string path = home_ / "gone/pilots.ini";
  snprintf(pilots_file, sizeof(pilots_file), "%s", path.c_str());
  KOVUserFilesReset();
  AddPilot("Ann");
  Build();
  Show("Player");
  testing::internal::CaptureStderr();
  // Two saves fail before the first notice and one more before the second, yet only one message
  // may appear.
  KOVMenuCBPlayerEditCB("Bob", &core);
  KOVMenuCBPlayerEditCB("Cid", &core);
  KOVShowUserFileNotices(&core);
  KOVMenuCBPlayerEditCB("Dee", &core);
  KOVShowUserFileNotices(&core);
  testing::internal::GetCapturedStderr();
  snprintf(pilots_file, sizeof(pilots_file), "%s", saved_path.c_str());
  EXPECT_EQ(dialogs.messages, 1);
  EXPECT_EQ(dialogs.subject, "Save Failed");
  EXPECT_EQ(dialogs.message,
            "Unable to save the file:\n\n    " + path + "\n\nNo such file or directory");
  // The renames stay in memory although none of them reached the file.
  EXPECT_EQ(PilotNames(), (std::vector<std::string>{"Dee"}));
}

// An empty name would be a blank row that the pilots file cannot hold.
TEST_F(MenuCallbacks, AnEmptyNameKeepsThePilotsName) {
  AddPilot("Ann");
  Build();
  Show("Player");
  KOVMenuCBPlayerEditCB("", &core);
  EXPECT_EQ(PilotNames(), (std::vector<std::string>{"Ann"}));
  EXPECT_FALSE(kovtest::PathExists(pilots_file));
}

TEST_F(MenuCallbacks, RemovingAPilotAsksFirst) {
  AddPilot("Ann");
  AddPilot("Bob");
  AddPilot("Cid");
  core.options.last_selected_player = 2;
  Build();
  Show("Player");

  dialogs.confirm_answer = GWConfirmationNo;
  Press(67);
  EXPECT_EQ(dialogs.confirms, 1);
  EXPECT_EQ(dialogs.subject, "Confirm Remove Pilot");
  EXPECT_EQ(dialogs.message, "Remove pilot \"Cid\"?");
  EXPECT_EQ(PilotNames().size(), 3u);

  dialogs.confirm_answer = GWConfirmationYes;
  Press(67);  // the last of three: the new last item is selected
  EXPECT_EQ(PilotNames(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(Items("Player", 60), PilotNames());
  EXPECT_EQ(Pilots()->selected_item, 1);
  EXPECT_EQ(core.options.last_selected_player, 1);

  // Moves to the first row, so the two presses remove Ann and then Bob, and the second one empties
  // the list.
  KOVMenuListSelect(core.display, Menu("Player"), 0, 0, 1, 0);
  Press(67);
  Press(67);
  EXPECT_EQ(core.total_player_stats, 0);
  EXPECT_EQ(core.player_stats, nullptr);
  EXPECT_TRUE(Items("Player", 60).empty());
  EXPECT_EQ(ByID<KOVMenuMessageBox>("Player", 61)->message, nullptr);
  EXPECT_EQ(core.options.last_selected_player, -1);
}

// A description that cannot be read empties the briefing box rather than
// leaving the previous mission's text.
TEST_F(MenuCallbacks, BriefingWithoutDescriptionEmptiesTheBox) {
  global_.Write("missions/a.mis", "name A\ndescription Fly to the beach.\n");
  global_.Write("missions/b.mis", "name B\n");
  core.options.last_selected_mission = 0;
  Build();
  auto *box = ByID<KOVMenuMessageBox>("Mission Brief", 21);
  Show("Mission");
  Press(23);
  EXPECT_STREQ(CurrentMenu(), "Mission Brief");
  EXPECT_STREQ(box->message, "Fly to the beach.");

  Press(10);
  // Row 1 is b.mis, the mission without a description.
  KOVMenuListSelect(core.display, Menu("Mission"), 0, 1, 1, 0);
  Press(23);
  EXPECT_STREQ(CurrentMenu(), "Mission Brief");
  EXPECT_EQ(box->message, nullptr);
}

TEST_F(MenuCallbacks, UnwrittenCampaignIsReportedWithItsDirectory) {
  kovtest::WriteFile(home_ / ".Kovrane", "a file where the directory should be\n");
  Build();
  int n = -1;
  auto *box = ByID<KOVMenuMessageBox>("Mission Brief", 21, &n);
  // Puts text in the box first, so that finding it null later proves it was cleared.
  KOVMenuMessageBoxSet(core.display, Menu("Mission Brief"), n, "Another mission's text", 0);
  Show("Main");
  Press(11);
  EXPECT_EQ(KOVMenuCBCampaignMode(), 1);
  EXPECT_EQ(dialogs.messages, 1);
  EXPECT_NE(dialogs.message.find(home_ / ".Kovrane"), std::string::npos) << dialogs.message;
  EXPECT_STREQ(CurrentMenu(), "Mission Brief");
  EXPECT_EQ(box->message, nullptr);
}

// On a fresh install (no campaign directory yet) too.
TEST_F(MenuCallbacks, CampaignModeBriefsAndBeginsTheGeneratedMission) {
  Build();
  Show("Main");
  Press(11);
  EXPECT_EQ(dialogs.messages, 0);
  EXPECT_TRUE(kovtest::PathExists(home_ / ".Kovrane/campaign.mis"));
  EXPECT_NE(ByID<KOVMenuMessageBox>("Mission Brief", 21)->message, nullptr);  // its description

  testing::internal::CaptureStdout();
  Press(25);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mission map is disabled for campaign mode.\n");
  EXPECT_STREQ(CurrentMenu(), "Mission Brief");

  Press(24);
  ASSERT_NE(core.mission_file, nullptr);
  EXPECT_EQ(std::string(core.mission_file), home_ / ".Kovrane/campaign.mis");

  Press(10);
  EXPECT_EQ(KOVMenuCBCampaignMode(), 0);
  // core.mission_file still names the campaign mission here, so the press has to clear it.
  Press(24);  // no mission selected
  EXPECT_EQ(core.mission_file, nullptr);
}

TEST_F(MenuCallbacks, SelectionsAndFreeFlightChoicesAreRemembered) {
  global_.Write("aircrafts/a.3d", "name A\n");
  global_.Write("aircrafts/b.3d", "name B\n");
  global_.Write("scenery/s.scn", "name S\n");
  core.options.last_selected_ffaircraft = -1;
  Build();
  KOVMenuListSelect(core.display, Menu("Free Flight Aircraft"), 0, 1, 1, 0);
  EXPECT_EQ(core.options.last_selected_ffaircraft, 1);
  KOVMenuListSelect(core.display, Menu("Free Flight"), 0, 0, 1, 0);
  EXPECT_EQ(core.options.last_selected_ffscene, 0);

  int n = -1;
  auto *sw = ByID<KOVMenuSwitch>("Free Flight Weather", 81, &n);
  sw->state = 1;
  KOVMenuSwitchCB(sw, 81, &core, 1);
  EXPECT_EQ(core.options.system_time_free_flight, 1);
  auto *spin = ByID<KOVMenuSpin>("Free Flight Weather", 80);
  spin->cur_value = 2;
  // The value text is null, so the remembered 2 can only come from the spin's cur_value.
  KOVMenuSpinCB(spin, 80, &core, nullptr);
  EXPECT_EQ(core.options.last_selected_ffweather, 2);

  KOVMenuCBBeginFreeFlight(&core);
  ASSERT_NE(core.ff_scene_file, nullptr);
  ASSERT_NE(core.aircraft_file, nullptr);
  EXPECT_EQ(std::string(core.ff_scene_file), global_ / "scenery/s.scn");
  EXPECT_EQ(std::string(core.aircraft_file), global_ / "aircrafts/b.3d");
  // The choices began a free flight: end it, back on "Free Flight".
  EXPECT_NE(core.scene, nullptr);
  KOVSimEnd(&core);
  EXPECT_EQ(core.scene, nullptr);
}

TEST_F(MenuCallbacks, ChoosingASceneryFillsItsStartingLocations) {
  // Six numbers come before the location's name, which runs to the end of the line and may contain
  // blanks.
  global_.Write("scenery/s.scn",
                "name S\nregister_location 100 200 1000 90 0 0 Main Pad\n"
                "register_location 0 0 0 0 0 0 Other\n");
  global_.Write("scenery/t.scn", "name T\n");
  core.options.last_selected_ffscene = 0;
  Build();
  EXPECT_EQ(Items("Free Flight", 71), (std::vector<std::string>{"Main Pad", "Other"}));
  EXPECT_EQ(ByID<KOVMenuList>("Free Flight", 71)->selected_item, 0);

  KOVMenuListSelect(core.display, Menu("Free Flight"), 0, 1, 1, 0);
  EXPECT_EQ(core.options.last_selected_ffscene, 1);
  // t.scn registers no locations, so those of s.scn must not linger in the list.
  EXPECT_TRUE(Items("Free Flight", 71).empty());
}

TEST_F(MenuCallbacks, DoublePressesBriefChooseAndBegin) {
  global_.Write("aircrafts/a.3d", "name A\n");
  core.options.last_selected_ffaircraft = 0;
  Build();
  struct Case {
    int id;
    const char *menu;
  } const kCases[] = {
      {20, "Mission Brief"}, {71, "Free Flight Aircraft"}, {60, "Free Flight Aircraft"}};
  Show("Main");
  for (const Case &c : kCases) {
    KOVMenuListActivateCB(this, c.id, &core, 0, nullptr, nullptr);
    EXPECT_STREQ(CurrentMenu(), c.menu) << c.id;
  }
  // This list begins the flight instead of opening a page, so the chosen aircraft file is checked
  // rather than a menu.
  KOVMenuListActivateCB(this, 72, &core, 0, nullptr, nullptr);
  ASSERT_NE(core.aircraft_file, nullptr);
  EXPECT_EQ(std::string(core.aircraft_file), global_ / "aircrafts/a.3d");
}

}  // namespace
}  // namespace menutest
