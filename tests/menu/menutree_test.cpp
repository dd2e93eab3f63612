// The built menu tree: every menu with its objects, IDs, kinds and texts in
// creation order, the standard button geometry, the directory lists and the
// remembered selections made during the build.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "menu/menucb.h"
#include "menu/menuoptions.h"
#include "tests/menu/menutree_fixture.h"

namespace menutest {
namespace {

// A null text becomes an empty string, and a line break becomes a bar, so a two-line label fits
// into one expected string: "Press joystick button|to set button number".
std::string Text(const char *s) {
  std::string t = s != nullptr ? s : "";
  for (char &c : t)
    if (c == '\n') c = '|';
  return t;
}

// One word per object: kind letter(s), ID and text.
std::string Describe(void *record) {
  // The kind is read through the head shared by the menu objects. Only after that is the record
  // cast to its own type, so a wrong type value would lead to reading the wrong fields.
  auto *head = static_cast<KOVMenuObject *>(record);
  const std::string id = std::to_string(head->id);
  switch (head->type) {
    // Labels are written without their ID, and the progress bar below is a bare "P", so a changed
    // ID on either goes unnoticed by the tree test.
    case KOVMenuObjectTypeLabel: return "L:" + Text(static_cast<KOVMenuLabel *>(record)->label);
    case KOVMenuObjectTypeButton: return "B" + id;
    case KOVMenuObjectTypeProgress: return "P";
    case KOVMenuObjectTypeMessageBox: return "M" + id;
    case KOVMenuObjectTypeList:
      return "List" + id + ":" + Text(static_cast<KOVMenuList *>(record)->label);
    case KOVMenuObjectTypeMDisplay: return "D" + id;
    case KOVMenuObjectTypeSwitch:
      return "S" + id + ":" + Text(static_cast<KOVMenuSwitch *>(record)->label);
    case KOVMenuObjectTypeSpin: {
      auto *spin = static_cast<KOVMenuSpin *>(record);
      // The number after the slash is the count of values, so "N510:Units/3" is spin 510, labelled
      // Units, with three choices.
      return "N" + id + ":" + Text(spin->label) + "/" + std::to_string(spin->total_values);
    }
    case KOVMenuObjectTypeSlider:
      return "R" + id + ":" + Text(static_cast<KOVMenuSlider *>(record)->label);
    case KOVMenuObjectTypeMap: return "Map" + id;
    case KOVMenuObjectTypeObjView: return "V:" + Text(static_cast<KOVMenuObjView *>(record)->title);
  }
  // A kind without a case above gives "?", which occurs nowhere in the expected table, so an
  // unhandled kind fails the comparison.
  return "?";
}

// Joins the words from Describe() in slot order. The order of creation is therefore part of what
// the tree test checks, not just the set of objects.
std::string DescribeMenu(KOVMenu *menu) {
  std::string s;
  for (int i = 0; i < menu->total_objects; i++) {
    void *obj = KOVMenuGetObject(menu, i);
    if (obj == nullptr) continue;
    // Testing the text rather than the index keeps the separators right when leading slots are
    // empty and skipped.
    if (!s.empty()) s += ", ";
    s += Describe(obj);
  }
  return s;
}

// One expected menu: its name and the exact string that DescribeMenu() must return for it.
struct MenuCase {
  const char *name;
  const char *objects;
};

// Standard buttons show as their label strip followed by the button.
const MenuCase kTree[] = {
    {"Main", "L:Mission, B10, L:Campaign, B11, L:Free Flight, B12, L:Options, B13, L:Exit, B1"},
    {"Mission",
     "List20:Select Mission:, L:Pilots..., B22, L:Last Log..., B26, L:Back, B0, L:Briefing, B23"},
    {"Mission Brief", "M21, L:Back, B10, L:Map..., B25, L:Begin, B24"},
    {"Mission Map", "Map0, B29, B30, B27, B28, B32, B31, L:Back, B23"},
    {"Mission Log Map",
     "Map0, B35, B36, B33, B34, B38, B37, L:Next, B39, L:Prev, B40, L:Continue, B10"},
    {"Player", "List60:Pilots:, M61, L:Add, B65, L:Edit, B66, L:Remove, B67, L:Back, B10"},
    {"Free Flight", "List70:Select Theater:, List71:Select Location:, L:Back, B0, L:Aircraft, B73"},
    {"Free Flight Aircraft",
     "List72:Select Aircraft:, L:Details..., B76, L:Weather..., B75, L:Back, B12, L:Begin, B74"},
    {"Free Flight Weather", "N80:Condition/0, S81:System Time, L:Back, B73, L:Begin, B74"},
    {"Free Flight Aircraft Info", "V:Untitled, L:Back, B73, L:Begin, B74"},
    {"Options",
     "L:Simulation..., B100, L:Controller..., B110, L:Graphics..., B120, L:Sound..., B130, "
     "L:Back, B0"},
    {"Options Simulation",
     "N510:Units/3, N511:Hoist Contact/3, N512:Damage Resistance/3, N513:Flight Physics/3, "
     "S-1:Reserved 1, S-1:Reserved 2, S-1:Reserved 3, L:Back, B13"},
    {"Options Controler",
     "N520:Joystick #1/2, N522:Axises/10, N521:Joystick #2/2, N523:Axises/10, N524:Priority/3, "
     "L:Test..., B112, L:Back, B13, L:Buttons, B111"},
    {"Options Controler JS Buttons",
     "N530:Joystick #1 Action/7, N531:Button Number/17, N532:Joystick #2 Action/7, "
     "N533:Button Number/17, L:Press joystick button|to set button number, L:Test..., B112, "
     "L:Back, B110"},
    {"Options Controler Test", "D535, L:Refresh, B534, L:Back, B110"},
    {"Options Graphics",
     "S550:Ground Texture, S551:Object Texture, S552:Clouds, S553:Atmosphere, "
     "S554:Dual Pass Depth, S555:Prop Wash, S556:Smoke Trails, S557:Celestial, "
     "N558:Visibility/0, R559:Graphics Accel, N560:Resolution/7, S561:Fullscreen, L:Info..., "
     "B121, L:Back, B13"},
    {"Options Graphics Info", "M122, L:Save, B570, L:Back, B120"},
    {"Options Sound",
     "N580:Sound Level/4, N581:Priority/3, S582:Music, R585:Master Volume, R586:Sound Volume , "
     "R587:Music Volume , L:Test, B590, L:Info..., B131, L:Back, B13"},
    {"Options Sound Info", "M132, L:Save, B591, L:Back, B130"},
    {"Loading Simulation", "P"},
};

TEST_F(MenuTree, BuildsTheTwentyMenusInOrderWithTheirObjects) {
  Build();
  // Fatal, because the loop below indexes the core's list up to 19 and must not run past a shorter
  // one.
  ASSERT_EQ(core.total_menus, 20);
  for (int i = 0; i < 20; i++) {
    // Adds the menu name to failure messages from this pass, since the loop index alone would say
    // little.
    SCOPED_TRACE(kTree[i].name);
    ASSERT_NE(core.menus[i], nullptr);
    EXPECT_STREQ(core.menus[i]->name, kTree[i].name);
    // The data directories are empty here, so the weather spin is expected as "N80:Condition/0".
    // Adding files or pilots to this test could change such counts.
    EXPECT_EQ(DescribeMenu(core.menus[i]), kTree[i].objects);
  }
}

// One expected position, found by menu name and object ID. The kind is checked too, which also
// confirms that the size fields are read from the right record type.
struct PlaceCase {
  const char *menu;
  int id;
  int kind;
  float x, y, w, h;  // w, h: window fractions of lists, boxes, maps and viewers, else 0
};

// Where the objects with IDs stand (the label strip of a standard button
// shares its button's position).
const PlaceCase kPlaces[] = {
    {"Main", 10, KOVMenuObjectTypeButton, 0.18f, 0.23f, 0, 0},
    {"Main", 11, KOVMenuObjectTypeButton, 0.18f, 0.37f, 0, 0},
    {"Main", 12, KOVMenuObjectTypeButton, 0.18f, 0.51f, 0, 0},
    {"Main", 13, KOVMenuObjectTypeButton, 0.18f, 0.65f, 0, 0},
    {"Main", 1, KOVMenuObjectTypeButton, 0.18f, 0.79f, 0, 0},
    {"Mission", 20, KOVMenuObjectTypeList, 0.5f, 0.36f, 0.95f, 0.6f},
    {"Mission", 22, KOVMenuObjectTypeButton, 0.25f, 0.74f, 0, 0},
    {"Mission", 26, KOVMenuObjectTypeButton, 0.75f, 0.74f, 0, 0},
    {"Mission", 0, KOVMenuObjectTypeButton, 0.25f, 0.92f, 0, 0},
    {"Mission", 23, KOVMenuObjectTypeButton, 0.75f, 0.92f, 0, 0},
    {"Mission Brief", 21, KOVMenuObjectTypeMessageBox, 0.5f, 0.36f, 0.95f, 0.6f},
    {"Mission Brief", 10, KOVMenuObjectTypeButton, 0.25f, 0.92f, 0, 0},
    {"Mission Brief", 25, KOVMenuObjectTypeButton, 0.25f, 0.74f, 0, 0},
    {"Mission Brief", 24, KOVMenuObjectTypeButton, 0.75f, 0.92f, 0, 0},
    {"Mission Map", 29, KOVMenuObjectTypeButton, 0.12f, 0.34f, 0, 0},
    {"Mission Map", 30, KOVMenuObjectTypeButton, 0.12f, 0.46f, 0, 0},
    {"Mission Map", 27, KOVMenuObjectTypeButton, 0.06f, 0.40f, 0, 0},
    {"Mission Map", 28, KOVMenuObjectTypeButton, 0.18f, 0.40f, 0, 0},
    {"Mission Map", 32, KOVMenuObjectTypeButton, 0.07f, 0.18f, 0, 0},
    {"Mission Map", 31, KOVMenuObjectTypeButton, 0.17f, 0.18f, 0, 0},
    {"Mission Map", 23, KOVMenuObjectTypeButton, 0.25f, 0.92f, 0, 0},
    {"Mission Log Map", 35, KOVMenuObjectTypeButton, 0.12f, 0.34f, 0, 0},
    {"Mission Log Map", 38, KOVMenuObjectTypeButton, 0.07f, 0.18f, 0, 0},
    {"Mission Log Map", 39, KOVMenuObjectTypeButton, 0.12f, 0.57f, 0, 0},
    {"Mission Log Map", 40, KOVMenuObjectTypeButton, 0.12f, 0.67f, 0, 0},
    {"Mission Log Map", 10, KOVMenuObjectTypeButton, 0.25f, 0.92f, 0, 0},
    {"Player", 60, KOVMenuObjectTypeList, 0.34f, 0.23f, 0.6f, 0.35f},
    {"Player", 61, KOVMenuObjectTypeMessageBox, 0.34f, 0.6f, 0.6f, 0.3f},
    {"Player", 65, KOVMenuObjectTypeButton, 0.82f, 0.2f, 0, 0},
    {"Player", 66, KOVMenuObjectTypeButton, 0.82f, 0.42f, 0, 0},
    {"Player", 67, KOVMenuObjectTypeButton, 0.82f, 0.64f, 0, 0},
    {"Free Flight", 70, KOVMenuObjectTypeList, 0.5f, 0.23f, 0.95f, 0.35f},
    {"Free Flight", 71, KOVMenuObjectTypeList, 0.5f, 0.6f, 0.95f, 0.3f},
    {"Free Flight", 73, KOVMenuObjectTypeButton, 0.75f, 0.92f, 0, 0},
    {"Free Flight Aircraft", 72, KOVMenuObjectTypeList, 0.5f, 0.36f, 0.95f, 0.6f},
    {"Free Flight Aircraft", 76, KOVMenuObjectTypeButton, 0.25f, 0.74f, 0, 0},
    {"Free Flight Aircraft", 75, KOVMenuObjectTypeButton, 0.75f, 0.74f, 0, 0},
    {"Free Flight Aircraft", 12, KOVMenuObjectTypeButton, 0.25f, 0.92f, 0, 0},
    {"Free Flight Weather", 80, KOVMenuObjectTypeSpin, 0.5f, 0.18f, 0.9f, 0},
    {"Free Flight Weather", 81, KOVMenuObjectTypeSwitch, 0.125f, 0.4f, 0, 0},
    {"Free Flight Aircraft Info", 73, KOVMenuObjectTypeButton, 0.25f, 0.92f, 0, 0},
    {"Free Flight Aircraft Info", 74, KOVMenuObjectTypeButton, 0.75f, 0.92f, 0, 0},
    {"Options", 100, KOVMenuObjectTypeButton, 0.28f, 0.13f, 0, 0},
    {"Options", 130, KOVMenuObjectTypeButton, 0.28f, 0.70f, 0, 0},
    {"Options Simulation", 513, KOVMenuObjectTypeSpin, 0.5f, 0.5f, 0.9f, 0},
    {"Options Controler", 521, KOVMenuObjectTypeSpin, 0.5f, 0.43f, 0.9f, 0},
    {"Options Controler", 524, KOVMenuObjectTypeSpin, 0.27f, 0.69f, 0.45f, 0},
    {"Options Controler JS Buttons", 533, KOVMenuObjectTypeSpin, 0.5f, 0.55f, 0.9f, 0},
    {"Options Controler Test", 535, KOVMenuObjectTypeMDisplay, 0.5f, 0.36f, 0.95f, 0.6f},
    {"Options Controler Test", 534, KOVMenuObjectTypeButton, 0.25f, 0.74f, 0, 0},
    {"Options Graphics", 553, KOVMenuObjectTypeSwitch, 0.875f, 0.13f, 0, 0},
    {"Options Graphics", 554, KOVMenuObjectTypeSwitch, 0.125f, 0.35f, 0, 0},
    {"Options Graphics", 558, KOVMenuObjectTypeSpin, 0.27f, 0.5f, 0.44f, 0},
    {"Options Graphics", 559, KOVMenuObjectTypeSlider, 0.27f, 0.6f, 0.44f, 0},
    {"Options Graphics", 560, KOVMenuObjectTypeSpin, 0.73f, 0.5f, 0.44f, 0},
    {"Options Graphics", 561, KOVMenuObjectTypeSwitch, 0.73f, 0.62f, 0, 0},
    {"Options Graphics Info", 122, KOVMenuObjectTypeMessageBox, 0.5f, 0.36f, 0.95f, 0.6f},
    {"Options Sound", 581, KOVMenuObjectTypeSpin, 0.27f, 0.33f, 0.44f, 0},
    {"Options Sound", 587, KOVMenuObjectTypeSlider, 0.73f, 0.58f, 0.44f, 0},
    {"Options Sound", 590, KOVMenuObjectTypeButton, 0.25f, 0.74f, 0, 0},
};

// Gives the width to compare with the table's w. Kinds without a case return 0, which is why
// buttons and switches carry 0 there, while spin 513 is listed with 0.9.
float WidthOf(void *obj) {
  switch (static_cast<KOVMenuObject *>(obj)->type) {
    case KOVMenuObjectTypeList: return static_cast<KOVMenuList *>(obj)->width;
    case KOVMenuObjectTypeMessageBox: return static_cast<KOVMenuMessageBox *>(obj)->width;
    case KOVMenuObjectTypeMDisplay: return static_cast<KOVMenuMDisplay *>(obj)->width;
    case KOVMenuObjectTypeSpin: return static_cast<KOVMenuSpin *>(obj)->width;
    case KOVMenuObjectTypeSlider: return static_cast<KOVMenuSlider *>(obj)->width;
    default: return 0.0f;
  }
}

// Spins and sliders have a width but no case here, so their rows need h = 0. Spin 513, for
// example, is listed as 0.9 and 0. A new kind with a height needs a case here and non-zero rows in
// the table.
float HeightOf(void *obj) {
  switch (static_cast<KOVMenuObject *>(obj)->type) {
    case KOVMenuObjectTypeList: return static_cast<KOVMenuList *>(obj)->height;
    case KOVMenuObjectTypeMessageBox: return static_cast<KOVMenuMessageBox *>(obj)->height;
    case KOVMenuObjectTypeMDisplay: return static_cast<KOVMenuMDisplay *>(obj)->height;
    default: return 0.0f;
  }
}

TEST_F(MenuTree, ObjectsStandWhereTheLayoutPutsThem) {
  Build();
  for (const PlaceCase &c : kPlaces) {
    SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.id));
    // Receives the object's slot, which is needed below to find the label created just before a
    // button.
    int n = -1;
    auto *obj = static_cast<KOVMenuObject *>(KOVMenuGetObjectByID(Menu(c.menu), c.id, &n));
    // Fatal, since the checks that follow read through the pointer.
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->type, c.kind);
    EXPECT_FLOAT_EQ(obj->x, c.x);
    EXPECT_FLOAT_EQ(obj->y, c.y);
    EXPECT_FLOAT_EQ(WidthOf(obj), c.w);
    EXPECT_FLOAT_EQ(HeightOf(obj), c.h);
    // Slot 0 has nothing before it, so the look back is limited to later slots. In Main, button 10
    // is in slot 1 and its label in slot 0.
    if (c.kind == KOVMenuObjectTypeButton && n > 0) {
      // A standard button's label strip is created right before it, at the same place.
      auto *label = static_cast<KOVMenuObject *>(KOVMenuGetObject(Menu(c.menu), n - 1));
      // Buttons without a strip are let through here. On the Mission Map, button 30 follows button
      // 29 and so has no label to compare, while button 23 follows its "Back" label.
      if (label->type == KOVMenuObjectTypeLabel) {
        EXPECT_FLOAT_EQ(label->x, c.x);
        EXPECT_FLOAT_EQ(label->y, c.y);
      }
    }
  }
  // The maps and the viewer.
  struct Whole {
    const char *menu;
    float x, y, w, h;
  } const kWhole[] = {{"Mission Map", 0.6f, 0.41f, 0.74f, 0.7f},
                      {"Mission Log Map", 0.6f, 0.41f, 0.74f, 0.7f}};
  // The maps are fetched by slot, as they are the first object of their menus. They are checked
  // apart from the table because WidthOf() and HeightOf() have no case for them.
  for (const Whole &c : kWhole) {
    auto *map = static_cast<KOVMenuMap *>(KOVMenuGetObject(Menu(c.menu), 0));
    ASSERT_EQ(map->type, KOVMenuObjectTypeMap);
    EXPECT_FLOAT_EQ(map->x, c.x);
    EXPECT_FLOAT_EQ(map->y, c.y);
    EXPECT_FLOAT_EQ(map->width, c.w);
    EXPECT_FLOAT_EQ(map->height, c.h);
    EXPECT_FLOAT_EQ(map->zoom, 0.002f);
  }
  // The two map menus share their geometry but differ in this mode: 0 for the mission map, 1 for
  // the log map.
  EXPECT_EQ(static_cast<KOVMenuMap *>(KOVMenuGetObject(Menu("Mission Map"), 0))->marking_sel_mode,
            0);
  EXPECT_EQ(
      static_cast<KOVMenuMap *>(KOVMenuGetObject(Menu("Mission Log Map"), 0))->marking_sel_mode, 1);
  auto *view =
      static_cast<KOVMenuObjView *>(KOVMenuGetObject(Menu("Free Flight Aircraft Info"), 0));
  EXPECT_FLOAT_EQ(view->x, 0.5f);
  EXPECT_FLOAT_EQ(view->y, 0.41f);
  EXPECT_FLOAT_EQ(view->width, 0.95f);
  EXPECT_FLOAT_EQ(view->height, 0.7f);
  // The bar is the sole object of its menu, hence slot 0.
  auto *bar = static_cast<KOVMenuProgress *>(KOVMenuGetObject(Menu("Loading Simulation"), 0));
  EXPECT_FLOAT_EQ(bar->x, 0.5f);
  EXPECT_FLOAT_EQ(bar->y, 1.0f);
  EXPECT_EQ(bar->width, 0);
  EXPECT_EQ(bar->height, 0);
  // Four spins take slots 0 to 3, so the two-line hint is in slot 4. Adding an object ahead of it
  // would move it.
  auto *hint =
      static_cast<KOVMenuLabel *>(KOVMenuGetObject(Menu("Options Controler JS Buttons"), 4));
  EXPECT_EQ(hint->align, KOVMenuLabelAlignLeft);
  EXPECT_FLOAT_EQ(hint->x, 0.25f);
  EXPECT_FLOAT_EQ(hint->y, 0.74f);
}

TEST_F(MenuTree, EveryObjectCarriesTheCoreAndButtonsTheirCallbacks) {
  // Must be set before Build(), because the menus are expected to take the setting over as they
  // are created.
  core.options.full_menu_redraw = 1;
  Build();
  for (int i = 0; i < core.total_menus; i++) {
    KOVMenu *menu = core.menus[i];
    EXPECT_EQ(menu->always_full_redraw, 1);
    for (int k = 0; k < menu->total_objects; k++) {
      auto *head = static_cast<KOVMenuObject *>(KOVMenuGetObject(menu, k));
      if (head->type == KOVMenuObjectTypeButton) {
        auto *b = reinterpret_cast<KOVMenuButton *>(head);
        // These are the Refresh button of the controller test, the two Save buttons of the info
        // pages and the sound Test button. They go to the options callback and the remaining
        // buttons to the general one.
        const bool options = b->id == 534 || b->id == 570 || b->id == 590 || b->id == 591;
        EXPECT_EQ(b->func, options ? KOVMenuOptionsButtonCB : KOVMenuButtonCB) << b->id;
        // The pointer must be this very core and not a copy, as it is what the button carries as
        // its client data.
        EXPECT_EQ(b->client_data, &core);
      } else if (head->type == KOVMenuObjectTypeSpin) {
        // Spins get their own branch because they are also expected to stop at their ends instead
        // of wrapping round.
        EXPECT_EQ(reinterpret_cast<KOVMenuSpin *>(head)->allow_wrap, 0) << head->id;
        EXPECT_EQ(head->client_data, &core);
      } else if (head->type != KOVMenuObjectTypeLabel && head->type != KOVMenuObjectTypeProgress &&
                 head->type != KOVMenuObjectTypeMap && head->type != KOVMenuObjectTypeObjView) {
        // Labels, progress bars, maps and viewers are left out by the condition above, so nothing
        // is claimed about their client data.
        EXPECT_EQ(head->client_data, &core) << menu->name << " " << head->id;
      }
    }
  }
}

TEST_F(MenuTree, BackgroundsAreFullPathsOfTheirImages) {
  // One image is placed in the per-user directory and none in the global one. The content is no
  // real image, which does not matter because paths are compared and nothing is shown.
  local_.Write("images/menu_main.tga", "x");
  Build();
  EXPECT_EQ(std::string(Menu("Main")->bg_image_file), local_ / "images/menu_main.tga");
  // This file exists in neither directory, and the global path is still the expected result.
  EXPECT_EQ(std::string(Menu("Loading Simulation")->bg_image_file),
            global_ / "images/menu_progress.tga");
  EXPECT_EQ(std::string(Menu("Player")->bg_image_file), global_ / "images/menu_std_bg.tga");
}

// A standard button covers its width centred on its position: the 33-pixel
// button at the left end, the label strip with the centred text beside it.
TEST_F(MenuTree, StandardButtonGeometry) {
  // The menu is made by hand and entered in the core's list, the list TearDown() passes on for
  // deletion. It therefore must not be deleted here as well.
  KOVMenu *menu = KOVMenuNew(0, "Geometry", nullptr);
  core.menus = static_cast<KOVMenu **>(malloc(sizeof(KOVMenu *)));
  core.menus[0] = menu;
  core.total_menus = 1;
  // The label gets the width less the 33 pixels of the button: 180 - 33 = 147. The button moves
  // left by half the label width, rounded towards zero: 147 / 2 = 73, so -73. Likewise 250 gives
  // 217 and -108, and 100 gives 67 and -33.
  struct Case {
    int width, label_width, button_offset;
  } const kCases[] = {{180, 147, -73}, {250, 217, -108}, {100, 67, -33}};
  for (const Case &c : kCases) {
    // The count before the call is the slot the label will take, and the button takes the next.
    // The three passes start at 0, 2 and 4.
    const int first = menu->total_objects;
    // All passes reuse ID 7, so the objects are told apart by slot and not by ID.
    KOVMenuBuildStandardButton(&core, menu, 0.5f, 0.5f, c.width, "Text", 7);
    auto *label = static_cast<KOVMenuLabel *>(KOVMenuGetObject(menu, first));
    auto *button = static_cast<KOVMenuButton *>(KOVMenuGetObject(menu, first + 1));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(label->width, c.label_width);
    EXPECT_EQ(label->height, 40);
    // Half the button's 33 pixels, rounded down: the label strip shifts right by 16 to make room
    // for the button on its left. The shift does not depend on the width.
    EXPECT_EQ(label->offset_x, 16);
    EXPECT_EQ(label->align, KOVMenuLabelAlignCenter);
    EXPECT_EQ(button->width, 33);
    EXPECT_EQ(button->height, 40);
    EXPECT_EQ(button->offset_x, c.button_offset);
    // In a 640-pixel window at x = 0.5: label centre 336, button centre 320 + offset.
    EXPECT_EQ(static_cast<int>(640 * 0.5f) + label->offset_x, 336);
  }
}

TEST_F(MenuTree, FullPathPrefersThePerUserFile) {
  // Nothing exists yet in either directory, so this shows that the global path is the fallback and
  // is returned without the file being there.
  EXPECT_EQ(std::string(KOVMenuBuildGetFullPath("images/menu_std_bg.tga")),
            global_ / "images/menu_std_bg.tga");
  // Creating the per-user file changes the answer of the very same call, so the lookup is made
  // afresh and not remembered.
  local_.Write("images/menu_std_bg.tga", "x");
  EXPECT_EQ(std::string(KOVMenuBuildGetFullPath("images/menu_std_bg.tga")),
            local_ / "images/menu_std_bg.tga");
}

TEST_F(MenuTree, FileObjectNameIsTheNameLineElseTheFileName) {
  // The three contents cover a usable name after a comment line, no name line at all, and a name
  // keyword with nothing after it. The last two fall back to the file name.
  struct Case {
    const char *what, *content, *expected;
  } const kCases[] = {
      {"name line", "# comment\nname Beach Rescue\nversion 1\n", "Beach Rescue"},
      {"no name line", "version 1\n", "plain.mis"},
      {"empty name", "name\n", "plain.mis"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // Each pass overwrites the same file, so the fallback name is "plain.mis" throughout.
    const std::string path = local_.Write("plain.mis", c.content);
    EXPECT_STREQ(KOVGetFileObjectName(path.c_str()), c.expected);
  }
  // A name of 300 characters comes back cut to its first 255.
  const std::string long_name(300, 'n');
  const std::string path = local_.Write("long.mis", "name " + long_name + "\n");
  EXPECT_EQ(std::string(KOVGetFileObjectName(path.c_str())), long_name.substr(0, 255));
  // Null and empty paths share one fixed text, whereas a path to a missing file still yields its
  // last component.
  EXPECT_STREQ(KOVGetFileObjectName(nullptr), "(null)");
  EXPECT_STREQ(KOVGetFileObjectName(""), "(null)");
  EXPECT_STREQ(KOVGetFileObjectName((local_ / "missing.mis").c_str()), "missing.mis");
}

// Per-user entries first, sorted among themselves, then the global ones; a
// file in both directories is listed twice; directories are not listed.
TEST_F(MenuTree, DirectoryListsRunPerUserThenGlobal) {
  struct Case {
    const char *what;
    std::vector<std::string> local, global;
    std::vector<std::string> expected;
  } const kCases[] = {
      {"sorted within runs", {"b.mis", "a.mis"}, {"c.mis"}, {"a.mis", "b.mis", "c.mis"}},
      {"runs not merged", {"c.mis"}, {"a.mis"}, {"c.mis", "a.mis"}},
      {"listed twice", {"same.mis"}, {"same.mis"}, {"same.mis", "same.mis"}},
      {"no directories", {}, {}, {}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // New directories for each case, so files of an earlier case cannot show up in a later list.
    // They replace the fixture's paths for the rest of the test, and TearDown() restores the saved
    // ones.
    kovtest::TempDir local("kov-menutree-l"), global("kov-menutree-g");
    snprintf(local_data_dir, sizeof(local_data_dir), "%s", local.path().c_str());
    snprintf(global_data_dir, sizeof(global_data_dir), "%s", global.path().c_str());
    // The content has no name line, so the items carry their file names and can be compared with
    // the table directly.
    for (const auto &f : c.local) local.Write("missions/" + f, "version 1\n");
    for (const auto &f : c.global) global.Write("missions/" + f, "version 1\n");
    // A directory whose name looks like a mission file must not be listed. In the cases without
    // per-user files there is no missions folder to hold it, so the call fails and the folder
    // stays absent, which is the situation the last case needs.
    mkdir((local / "missions/sub.mis").c_str(), 0700);
    // This menu is not entered in the core's list, so it is deleted at the end of the pass.
    KOVMenu *menu = KOVMenuNew(0, "Lists", nullptr);
    const int n = KOVMenuListNew(menu, 0.5f, 0.5f, 0.5f, 0.5f, nullptr, nullptr, "t", nullptr,
                                 nullptr, 1, nullptr, nullptr);
    KOVBuildMenusAddDirectory(&core, menu, n, "missions");
    auto *list = static_cast<KOVMenuList *>(KOVMenuGetObject(menu, n));
    std::vector<std::string> names;
    for (int i = 0; i < list->total_items; i++) {
      names.push_back(list->items[i]->name);
      auto *data = static_cast<KOVMenuListItemData *>(list->items[i]->client_data);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->core, &core);
      // The first items, as many as there are per-user files, must point into the per-user
      // directory and the others into the global one. In the "listed twice" case both names are
      // "same.mis", and the path alone tells item 0 from item 1.
      const std::string dir = i < static_cast<int>(c.local.size()) ? local.path() : global.path();
      EXPECT_EQ(std::string(data->path), dir + "/missions/" + names.back());
      // The data attached to an item is released item by item, while the menu and its items still
      // exist. Nothing may read the path after this line.
      KOVDeleteListItemData(list->items[i]);
    }
    // Compared after the loop, so that the length is checked along with the order: a missing or
    // extra item fails too.
    EXPECT_EQ(names, c.expected);
    KOVMenuDelete(menu);
  }
}

TEST_F(MenuTree, ListsFillFromTheirDirectoriesWithRememberedSelections) {
  // The per-user file sorts after the global one by file name and by title, so its first place in
  // the list can come only from the per-user run being added first.
  local_.Write("missions/b.mis", "name Second Mission\n");
  global_.Write("missions/a.mis", "name First Mission\n");
  global_.Write("aircrafts/heli.3d", "name Rescue Helicopter\n");
  global_.Write("scenery/island.scn", "name Island\n");
  // Index 1 counts through the joined list and so means "First Mission", the global entry.
  core.options.last_selected_mission = 1;
  core.options.last_selected_ffaircraft = 0;
  core.options.last_selected_ffscene = 3;  // beyond the one scenery
  Build();
  EXPECT_EQ(Items("Mission", 20), (std::vector<std::string>{"Second Mission", "First Mission"}));
  EXPECT_EQ(ByID<KOVMenuList>("Mission", 20)->selected_item, 1);
  EXPECT_EQ(Items("Free Flight Aircraft", 72), (std::vector<std::string>{"Rescue Helicopter"}));
  EXPECT_EQ(ByID<KOVMenuList>("Free Flight Aircraft", 72)->selected_item, 0);
  EXPECT_EQ(Items("Free Flight", 70), (std::vector<std::string>{"Island"}));
  // An index past the end selects nothing: with one scenery the valid index is 0, so 3 becomes -1.
  EXPECT_EQ(ByID<KOVMenuList>("Free Flight", 70)->selected_item, -1);
  // With no theater selected there are no locations to show.
  EXPECT_TRUE(Items("Free Flight", 71).empty());
  // The build leaves the remembered value alone, although it could not be applied.
  EXPECT_EQ(core.options.last_selected_ffscene, 3);
}

TEST_F(MenuTree, PilotListAndStatisticsFilledAtBuild) {
  // Both pilots must exist before Build(), because the list and the statistics box are filled
  // during it.
  AddPilot("Ann", 5);
  AddPilot("Bob", 120);
  core.player_stats[1]->rescues = 4;
  core.player_stats[1]->crashes = 2;
  // This is 8229 seconds. The box shows whole hours and minutes, so the 9 seconds are dropped and
  // "2h 17m" remains.
  core.player_stats[1]->time_aloft = 2 * 3600 + 17 * 60 + 9;
  // The total in the box is the sum of both outcomes: 3 succeeded and 1 failed give 4 missions.
  core.player_stats[1]->missions_succeeded = 3;
  core.player_stats[1]->missions_failed = 1;
  // Index 1 is Bob. The statistics box must follow this selection, since his figures are the ones
  // expected below.
  core.options.last_selected_player = 1;
  Build();
  EXPECT_EQ(Items("Player", 60), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(ByID<KOVMenuList>("Player", 60)->selected_item, 1);
  EXPECT_STREQ(ByID<KOVMenuMessageBox>("Player", 61)->message,
               "Score: <bold>120<default> Rescues: <bold>4<default>\n"
               "Time Aloft: <bold>2h 17m<default> Crashes: <bold>2<default>\n"
               "Missions: <bold>4<default> (<bold>3<default> Succeeded <bold>1<default> Failed)");
}

TEST_F(MenuTree, WeatherSpinKeepsTheRememberedIndexUnchecked) {
  // The data directories are empty, so the spin has no values and 5 lies outside its range. The
  // index is expected back unchanged, unlike the scenery list, which turns such an index into -1.
  // Code that reads cur_value must therefore check it against total_values.
  core.options.last_selected_ffweather = 5;
  core.options.system_time_free_flight = 1;
  Build();
  EXPECT_EQ(ByID<KOVMenuSpin>("Free Flight Weather", 80)->cur_value, 5);
  EXPECT_EQ(ByID<KOVMenuSwitch>("Free Flight Weather", 81)->state, 1);
}

TEST_F(MenuTree, AddToListAppendsAndCountsANegativeCountAsZero) {
  KOVMenu **list = nullptr;
  // A negative count is treated as an empty list, so after one addition the total must be 1 and
  // not -3.
  int total = -4;
  KOVMenu *a = KOVMenuNew(0, "A", nullptr);
  KOVBuildMenusAddToList(&list, &total, a);
  ASSERT_EQ(total, 1);
  EXPECT_EQ(list[0], a);
  // The list stores just the pointer, so the menu and the array are released separately.
  KOVMenuDelete(a);
  free(list);
}

}  // namespace
}  // namespace menutest
