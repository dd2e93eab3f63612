// The text overlays of an in-flight frame and the key help pages.
#include "draw/overlays.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/message.h"
#include "core/options.h"
#include "draw/frame.h"
#include "draw/layout2d.h"
#include "draw/util.h"
#include "gctl/gctl.h"
#include "gw/gldispatch.h"
#include "gw/gw.h"
#include "gw/stategl.h"
#include "sfm/sfm.h"
#include "util/numconv.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

constexpr int kTextBuf = 256;
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kEarlierLineGrey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kBandAlpha = 0.5f;
constexpr float kMessageBandFrom = 0.2f;  // of the window height
constexpr float kBannerFrom = 0.8f;       // of the window height
constexpr int kBannerGap = 5;
constexpr int kIconSize = 15;
constexpr int kIconRowFromTop = 45;
// Icons are 15 wide and 20 apart, which leaves a gap of 5. With infrared and slewing both on, the
// row stands at 15, 35 and 55; without infrared, slewing moves to 15 and the door to 35.
constexpr int kIconFirstX = 15;
constexpr int kIconAfterInfrared = 35;
constexpr int kIconStep = 20;
constexpr std::uint64_t kDoorOpen = 0x1, kDoorHeldOpen = 0x20;

// Status icons, 15 x 15, two bytes per row, bottom row first.
constexpr GLubyte kIconInfrared[30] = {0x00, 0x00, 0x00, 0x00, 0x60, 0x0C, 0x60, 0x0C, 0x78, 0x3C,
                                       0x7C, 0x7C, 0xFF, 0xFE, 0x80, 0x02, 0x80, 0x02, 0xFF, 0xFE,
                                       0x7E, 0xFC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr GLubyte kIconSlewing[30] = {0x01, 0x00, 0x03, 0x80, 0x07, 0xC0, 0x01, 0x00, 0x01, 0x00,
                                      0x23, 0x88, 0x67, 0xCC, 0xFF, 0xFE, 0x67, 0xCC, 0x23, 0x88,
                                      0x01, 0x00, 0x01, 0x00, 0x07, 0xC0, 0x03, 0x80, 0x01, 0x00};
constexpr GLubyte kIconDoor[30] = {0x00, 0x00, 0xFE, 0x00, 0xFF, 0xF8, 0xFE, 0x08, 0xFA, 0x08,
                                   0xFA, 0x48, 0xFE, 0xC8, 0xC7, 0xF8, 0xC6, 0xC8, 0xC6, 0x48,
                                   0xFE, 0x08, 0xFE, 0x08, 0x07, 0xF8, 0x00, 0x00, 0x00, 0x00};

// Both strings are literals, so nothing has to be freed. The order of the table is the order on
// the pages.
struct HelpRow {
  const char *key;
  const char *description;
};

// The array size is fixed by KOVDrawHelpRows, which the paging also counts with. A row too many
// does not compile, while a missing one leaves null pointers at the end, so the constant must
// change along with the table.
constexpr HelpRow kHelp[KOVDrawHelpRows] = {
    {"F1", "Display key functions"},
    {"F2", "Cockpit view"},
    {"F3", "Spot view"},
    {"F4", "Fly by tower view"},
    {"F5", "Rescue basket view"},
    {"CURSORS", "Attitude control"},
    {"SHIFT + CURSORS", "Move/orbit view"},
    {"BKSP", "Normalize view"},
    {"PGUP/PGDN", "Throttle/Collective"},
    {"1, 2, 3 ... 0", "Throttle pre-sets"},
    {"SHIFT + PGUP/PGDN", "Throttle/Collective fast"},
    {"CTRL + CURSORS", "Rudder/steering"},
    {"HOME", "Elevator trim down or slew up"},
    {"END", "Elevator trim up or slew down"},
    {"CTRL + HOME", "Elevator trim center"},
    {"-/+", "Zoom in/out"},
    {"CTRL + -/+", "Hoist in/out"},
    {"E", "Start up engines"},
    {"SHIFT + E", "Turn engines off"},
    {"Y", "Tilt rotors/pitch engines"},
    {"G", "Raise/lower landing gears"},
    {"P", "Select hoist deployment type"},
    {"D", "Open/close door"},
    {"O", "Strobes on/off"},
    {"L", "Lights on/off"},
    {"SHIFT + L", "Spot light on/off"},
    {"CTRL + L", "Center spot light"},
    {"H", "HUD and text brighten"},
    {"SHIFT + H", "HUD and text darken"},
    {"A", "Autopilot/autohover on/off"},
    {"M", "Map"},
    {"W", "Select waypoint"},
    {"I", "FLIR (night vision)"},
    {"F", "Fuel status"},
    {"SHIFT + F", "Transfer external fuel tanks"},
    {"CTRL + F", "Jettison external fuel tanks"},
    {"S", "Scores/mission status"},
    {"PERIOD", "Wheel brakes"},
    {"SHIFT + PERIOD", "Parking brakes"},
    {"B", "Deploy/retract air brakes"},
    {"R", "Refuel and repair"},
    {"CTRL + R", "Drop off passengers"},
    {"Z", "Decelerate time (slow-motion)"},
    {"SHIFT + Z", "Accelerate time (compress)"},
    {"CTRL + Z", "Normalize time rate"},
    {"CTRL + W", "Change weather"},
    {"/", "Literal command"},
    {"CTRL + A", "Slew/flight toggle"},
    {"T", "Increase time of day"},
    {"SHIFT + T", "Decrease time of day"},
    {"CTRL + D", "Flight physics"},
    {"CTRL + S", "Sound level"},
    {"CTRL + M", "Toggle music"},
    {"CTRL + F11", "Toggle full screen mode"},
    {"CTRL + [", "Decrease resolution"},
    {"CTRL + ]", "Increase resolution"},
    {"CTRL + U", "Change units"},
    {"F9", "Toggle ground texture"},
    {"F10", "Toggle atmosphere"},
    {"F11", "Toggle object texture"},
    {"F12", "Toggle clouds"},
    {"SHIFT + F9", "Toggle dual pass depth"},
    {"SHIFT + F10", "Toggle celestial objects"},
    {"SHIFT + F11", "Toggle smoke trails"},
    {"SHIFT + F12", "Toggle prop wash"},
    {"CTRL + C", "Screen shot"},
};

// A null string counts as empty, which lets the message and banner code measure lines without
// testing them first.
int Len(const char *s) {
  return s != nullptr ? int(std::strlen(s)) : 0;
}

// The infrared view uses white instead of the chosen colour. The pointer leads to a constant or
// into the options and is not the caller's to free.
const float *MessageColor(const KOVDrawContext *dc) {
  return dc->flir ? kWhite : dc->options->message_color;
}

// Taking the blue out of the message colour gives a yellow that keeps its brightness: a message
// grey of 0.5 becomes (0.5, 0.5, 0). The key help therefore brightens and darkens with the rest of
// the text.
void SetYellow(const KOVDrawContext *dc) {
  const float *c = dc->options->message_color;
  gl.Color4f(c[0], c[1], 0.0f, c[3]);
}

// A translucent black quad over GL (0, y0)..(w, y1).
void DarkBand(KOVDrawContext *dc, int y0, int w, int y1) {
  StateGLState *s = &dc->display->state_gl;
  // With black at alpha 0.5 the picture underneath is halved, 0.8 becoming 0.4. Blending is
  // switched off again afterwards, so the text that follows is drawn without it.
  StateGLEnable(s, GL_BLEND);
  StateGLBlendFunc(s, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.Color4f(0.0f, 0.0f, 0.0f, kBandAlpha);
  gl.Begin(GL_QUADS);
  gl.Vertex2i(0, y0);
  gl.Vertex2i(w, y0);
  gl.Vertex2i(w, y1);
  gl.Vertex2i(0, y1);
  gl.End();
  StateGLDisable(s, GL_BLEND);
}

// GL takes the bitmap's colour when the raster position is set, so the colour must be chosen
// before the call. A position outside the view drops the whole bitmap, not just the part outside,
// hence the callers' test of x against the width.
void Icon(const GLubyte *bits, int x, int y) {
  gl.RasterPos2i(x, y);
  gl.Bitmap(kIconSize, kIconSize, 0.0f, 0.0f, float(kIconSize), 0.0f, bits);
}

// The player object, the control record and the core are not part of this test. Functions that use
// them test them separately.
bool Ready(const KOVDrawContext *dc) {
  return dc != nullptr && dc->display != nullptr && dc->options != nullptr && dc->scene != nullptr;
}

}  // namespace

void KOVDrawHelpPaging(int h, int line, int *rows_per_page, int *pages) {
  int r = 0;
  if (line > 0) {
    // Three lines and 10 pixels are set aside for the header and the margins. A height of 600 with
    // lines of 20 leaves 530, which gives 530 / 20 = 26 rows. A window too low for that gives 0
    // rows, not a negative count.
    const int room = h - 3 * line - 10;
    r = (room > 0 ? room : 0) / line;
  }
  if (rows_per_page != nullptr) *rows_per_page = r;
  // The division rounds up so that a part-filled last page counts: 66 rows at 26 a page are (66 +
  // 25) / 26 = 3 pages. With no room for rows the count is still 1, so the header can be shown.
  if (pages != nullptr) *pages = r > 0 ? (KOVDrawHelpRows + r - 1) / r : 1;
}

// Indexes start at 0, and one outside the table gives null.
const char *KOVDrawHelpKey(int i) {
  return i >= 0 && i < KOVDrawHelpRows ? kHelp[i].key : nullptr;
}

const char *KOVDrawHelpDescription(int i) {
  return i >= 0 && i < KOVDrawHelpRows ? kHelp[i].description : nullptr;
}

// Each corner of the window is decided separately, so several notices can show at once, while
// those sharing a corner exclude each other. GWDrawString counts y from the top, whereas the icons
// at the end use GL's y from the bottom.
void KOVDrawControlMessages(KOVDrawContext *dc) {
  if (!Ready(dc)) return;
  GWDisplay *d = dc->display;
  const KOVScene *scene = dc->scene;
  KOVObject *player = scene->player_obj;
  const int w = dc->width, h = dc->height;
  GWFont *font = dc->options->message_font;
  int a = 0, line = 0;
  GWGetFontSize(font, nullptr, nullptr, &a, &line);
  GWSetFont(d, font);
  const bool slew = dc->flight_model_type == KOVFlightModelTypeSlew;

  if (slew && player != nullptr) {
    KOVDrawSetColor(MessageColor(dc));
    const float *p = player->obj_pos, *dir = player->obj_dir;
    // Minutes come from whole seconds: 45000 / 60 = 750, and 750 % 60 = 30. The angles are turned
    // from radians to degrees, and the height is given a second time in feet.
    const std::string t = KOVDrawFormat(
        kTextBuf, "%i:%2i Player: (hpb) %.0f %.0f %.0f  (xyz) %.2f %.2f %.2f(%.2f feet)\n",
        WholeDrawn(scene->time_of_day / 3600.0f), (WholeDrawn(scene->time_of_day) / 60) % 60,
        SFMRadiansToDegrees(dir[0]), SFMRadiansToDegrees(dir[1]), SFMRadiansToDegrees(dir[2]), p[0],
        p[1], p[2], SFMMetersToFeet(p[2]));
    GWDrawString(d, 5, 5, t.c_str());
  }

  // Bottom-left: brakes or autopilot.
  const int bottom = h - 5 - line;
  // One place serves three notices, so the brakes hide the autopilot notice while they are on.
  if (dc->wheel_brakes == 1) {
    float c = 1.0f;
    // The red follows how hard the brakes are pressed: a coefficient of 0.5 gives half red, and a
    // negative one counts as 0. Without a control record the text is full red.
    if (dc->gctl != nullptr)
      c = dc->gctl->wheel_brakes_coeff > 0.0f ? dc->gctl->wheel_brakes_coeff : 0.0f;
    gl.Color4f(c, 0.0f, 0.0f, 1.0f);
    GWDrawString(d, 5, bottom, "WHEEL BRAKES");
  } else if (dc->wheel_brakes == 2) {
    KOVDrawSetColor(kRed);
    GWDrawString(d, 5, bottom, "PARKING BRAKES");
  } else if (dc->autopilot) {
    KOVDrawSetColor(kRed);
    const char *t = dc->flight_model_type == KOVFlightModelTypeAirplane     ? "AUTOPILOT"
                    : dc->flight_model_type == KOVFlightModelTypeHelicopter ? "AUTOHOVER"
                                                                            : "";
    GWDrawString(d, 5, bottom, t);
  }

  // Bottom-right: stall before overspeed.
  if (dc->stall) {
    KOVDrawSetColor(kRed);
    // The 5 is the number of letters in the text, which sets it flush right: with a width of 640
    // and letters of 8 it starts at 640 - 40 - 5 = 595. The 9 for the overspeed text works the
    // same way, so each must change with its wording.
    GWDrawString(d, w - 5 * a - 5, bottom, "STALL");
  } else if (dc->overspeed) {
    KOVDrawSetColor(kRed);
    GWDrawString(d, w - 9 * a - 5, bottom, "OVERSPEED");
  }

  // Time rate.
  if (time_compression != 1.0f) {
    // A rate of 2.0 reads "TIME ACCELERATION: 200%" and 0.5 reads "SLOW MOTION: 50%". At exactly 1
    // nothing is drawn.
    const std::string t = KOVDrawFormat(
        kTextBuf, "%s: %.0f%%", time_compression > 1.0f ? "TIME ACCELERATION" : "SLOW MOTION",
        time_compression * 100.0f);
    KOVDrawSetColor(kRed);
    GWDrawString(d, w - a * int(t.size()) - 5, 5, t.c_str());
  }

  // Status icons.
  if (player == nullptr) return;
  KOVDrawSetColor(MessageColor(dc));
  // This is the lower edge of the icons in GL coordinates: in a window 600 high it is 555, and the
  // icons rise 15 from there.
  const int y = h - kIconRowFromTop;
  int x = kIconFirstX;
  if (dc->flir) {
    if (x < w) Icon(kIconInfrared, x, y);
    x = kIconAfterInfrared;
  }
  if (slew) {
    if (x < w) Icon(kIconSlewing, x, y);
    x += kIconStep;
  }
  const KOVObjPart *door = KOVObjGetPartPtr(player, KOVObjPartTypeDoorRescue, 0);
  // Both bits must be set, so a door that is merely open shows no icon. A player without a rescue
  // door gives null and no icon either.
  if (door != nullptr && (door->flags & kDoorOpen) && (door->flags & kDoorHeldOpen) && x < w)
    Icon(kIconDoor, x, y);
}

void KOVDrawCameraRefTitle(KOVDrawContext *dc) {
  if (!Ready(dc)) return;
  KOVScene *scene = dc->scene;
  // A time of 0 means that no title is set.
  if (scene->camera_title_until == 0 || scene->camera_title == nullptr) return;
  // An expired title is cleared by the first frame drawn after its time, so drawing changes the
  // scene here. At exactly the end time it still shows.
  if (std::int64_t(scene->camera_title_until) < cur_millitime) {
    KOVCameraRefTitleSet(scene, nullptr);
    return;
  }
  GWSetFont(dc->display, dc->options->message_font);
  KOVDrawSetColor(MessageColor(dc));
  GWDrawString(dc->display, 5, 5, scene->camera_title);
}

void KOVDrawBanner(KOVDrawContext *dc) {
  if (!Ready(dc)) return;
  const KOVScene *scene = dc->scene;
  if (scene->banner_lines == nullptr || scene->total_banner_lines <= 0) return;
  // Without a first line nothing is drawn, even if later lines exist.
  if (scene->banner_lines[0] == nullptr) return;
  GWDisplay *d = dc->display;
  const int w = dc->width, h = dc->height;
  int ab = 0, lb = 0, a = 0, line = 0;
  GWGetFontSize(dc->options->banner_font, nullptr, nullptr, &ab, &lb);
  GWGetFontSize(dc->options->message_font, nullptr, nullptr, &a, &line);
  KOVDrawSetColor(kWhite);
  // Here y is measured from the bottom and turned round by h - y when drawing. With a height of
  // 600 and a banner line of 30 it is 480 + 30 = 510, so the title goes to 90 from the top and the
  // next line to 600 - 475 = 125.
  int y = WholeDrawn(kBannerFrom * h) + lb;
  GWSetFont(d, dc->options->banner_font);
  const char *first = scene->banner_lines[0];
  // Half the text's width is taken off the middle: 12 letters of 10 in a window 640 wide start at
  // 320 - 60 = 260. This relies on every letter having the same width.
  GWDrawString(d, w / 2 - ab * Len(first) / 2, h - y, first);
  y -= lb;
  y -= kBannerGap;
  GWSetFont(d, dc->options->message_font);
  for (int i = 1; i < scene->total_banner_lines; i++) {
    const char *t = scene->banner_lines[i];
    // A null line ends the banner; lines after it are not drawn.
    if (t == nullptr) break;
    GWDrawString(d, w / 2 - a * Len(t) / 2, h - y, t);
    y -= line;
  }
}

void KOVDrawMessages(KOVDrawContext *dc) {
  if (!Ready(dc)) return;
  KOVScene *scene = dc->scene;
  if (scene->message_until == 0) return;
  if (std::int64_t(scene->message_until) < cur_millitime) {
    // All messages share one end time, so the first frame past it clears them together.
    KOVMessageClearAll(scene);
    return;
  }
  GWDisplay *d = dc->display;
  const int w = dc->width, h = dc->height;
  GWFont *font = dc->options->message_font;
  int a = 0, line = 0;
  GWGetFontSize(font, nullptr, nullptr, &a, &line);
  if (a <= 0) return;
  // Two columns are kept free as a margin: 640 / 8 - 2 = 78 letters to a row. The width test above
  // prevents a division by zero, and the test below does the same for rows_of, which divides by n.
  const int n = w / a - 2;
  if (n <= 0 || scene->message_lines == nullptr) return;
  GWSetFont(d, font);

  // The row count is rounded up: 100 letters at 78 a row need (100 + 77) / 78 = 2 rows, and an
  // empty text needs 0.
  auto rows_of = [n](const char *t) { return (Len(t) + n - 1) / n; };
  const int count = scene->total_message_lines;
  int total_rows = 0;
  // The rows are counted before anything is drawn, because the band has to lie under the text and
  // needs its full height first.
  for (int i = 0; i < count; i++) total_rows += rows_of(scene->message_lines[i]);
  if (total_rows <= 0) return;

  const int y0 = WholeDrawn(kMessageBandFrom * h);
  DarkBand(dc, y0, w, y0 + total_rows * line);

  int used = 0;  // GL rows taken from the band's lower edge up
  // Lines are placed from the newest at the bottom up to the oldest. The newest is white and the
  // others grey.
  for (int i = count - 1; i >= 0; i--) {
    const char *t = scene->message_lines[i];
    KOVDrawSetColor(i == count - 1 ? kWhite : kEarlierLineGrey);
    const int len = Len(t);
    if (len == 0) {
      used++;
      continue;
    }
    const int k = rows_of(t);
    for (int j = 0; j < k; j++) {
      // Rows are counted upwards while text reads downwards, so the first piece of a wrapped line
      // gets the highest row. With two pieces, j = 0 goes to used + 1 and j = 1 to used.
      const int band_row = used + (k - 1 - j);
      // A row that would rise above the band is not drawn.
      if (band_row >= total_rows) continue;
      const int top = y0 + (band_row + 1) * line;
      const int first = j * n;
      // The last piece takes what is left, so 100 letters split into 78 and 22. Each piece is
      // centred by its own length.
      const int chars = len - first < n ? len - first : n;
      int x = w / 2 - a * chars / 2;
      // The piece is not a terminated string of its own, so it is drawn letter by letter instead
      // of with GWDrawString.
      for (int c = 0; c < chars; c++, x += a) GWDrawCharacter(d, x, h - top, t[first + c]);
    }
    used += k;
  }
}

void KOVDrawHelp(KOVDrawContext *dc) {
  if (!Ready(dc) || dc->core == nullptr) return;
  GWFont *font = dc->options->message_font;
  int a = 0, line = 0;
  if (font == nullptr || GWGetFontSize(font, nullptr, nullptr, &a, &line) != 0) return;
  if (a <= 0 || line <= 0) return;
  KOVCore *core = dc->core;
  const int w = dc->width, h = dc->height;
  int r = 0, pages = 0;
  KOVDrawHelpPaging(h, line, &r, &pages);
  const int page = core->help_page;
  // A page past the last one resets the page to 0 and draws nothing. A window made larger can
  // cause this too, as fewer pages are then needed.
  if (page > pages) {
    core->help_page = 0;
    return;
  }
  GWDisplay *d = dc->display;
  GWSetFont(d, font);
  DarkBand(dc, 0, w, h);

  // Header: Help Page n/N   (F1 = Next | ESC = Exit)
  const std::string page_s = KOVDrawFormat(kTextBuf, "%i", page);
  const std::string count_s = KOVDrawFormat(kTextBuf, "%i", pages);
  const float *mc = dc->options->message_color;
  int x = 10;
  KOVDrawSetColor(mc);
  GWDrawString(d, x, 5, "Help Page");
  // "Help Page" has 9 letters and a blank follows, so the number starts 10 letters in. Each step
  // of x below is likewise the length of the text just drawn plus any blanks, and has to be kept
  // in line with the wording.
  x = 10 + 10 * a;
  SetYellow(dc);
  GWDrawString(d, x, 5, page_s.c_str());
  x += a * int(page_s.size());
  KOVDrawSetColor(mc);
  GWDrawString(d, x, 5, "/");
  x += a;
  GWDrawString(d, x, 5, count_s.c_str());
  x += a * (int(count_s.size()) + 3);
  GWDrawString(d, x, 5, "(");
  x += a;
  SetYellow(dc);
  GWDrawString(d, x, 5, "F1");
  x += 2 * a;
  KOVDrawSetColor(mc);
  GWDrawString(d, x, 5, " = Next | ");
  x += 10 * a;
  SetYellow(dc);
  GWDrawString(d, x, 5, "ESC");
  x += 3 * a;
  KOVDrawSetColor(mc);
  GWDrawString(d, x, 5, " = Exit)");

  // The page's rows; none when not one fits.
  if (r <= 0 || page < 1) return;
  // Pages count from 1 and rows from 0: page 3 at 26 rows a page starts at row 52.
  int row = (page - 1) * r;
  // The rows start two lines down, which leaves a blank line under the header, and stop early
  // where the table ends on the last page.
  for (int y = 2 * line + 5; y < h - line - 5 && row < KOVDrawHelpRows; y += line, row++) {
    const char *key = kHelp[row].key;
    int dx = 10;
    if (Len(key) > 0) {
      SetYellow(dc);
      GWDrawString(d, 10, y, key);
      // The description follows two columns after its key, so its start varies from row to row:
      // after "F1" with letters of 8 it is 10 + 8 * 4 = 42. A row without a key starts at the left
      // margin.
      dx = 10 + a * (Len(key) + 2);
    }
    KOVDrawSetColor(mc);
    GWDrawString(d, dx, y, kHelp[row].description);
  }
}
