// In-flight option keys: each changes one option (or the infrared view, the
// text brightness or the debug value) and confirms it with a message.
#include "sim/optionkeys.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/message.h"
#include "core/options.h"
#include "sfm/sfm.h"
#include "sound/sound.h"
#include "sound/source.h"
#include "util/path.h"
#include "world/object.h"
#include "world/scene.h"

namespace {

// Turns one key event into at most one handler call. KOVKeyOption matches the key and its
// modifiers, then passes a press to a small handler that typically edits core->options in place
// and queues a confirming message in the scene. Its result says whether the key is used up, not
// whether anything changed: releases and presses without a scene are claimed too. The handlers
// that use the scene do not test it themselves, so the checks in KOVKeyOption must stay in front
// of them.
constexpr float kMilesPerVisibilityStep = 3.0f;
constexpr float kBrightnessStep = 0.1f;
constexpr float kDebugValueStep = 0.25f;
constexpr float kHoistContactEasy = 4.0f;
constexpr float kHoistContactModerate = 2.0f;
constexpr float kHoistContactAuthentic = 1.0f;
constexpr const char *kFlirOnSound = "sounds/flir_on.wav";
constexpr const char *kFlirOffSound = "sounds/flir_off.wav";

// Key repeat off while the key is held, on again at its release.
void HoldRepeat(KOVCore *core, int pressed) {
  GWKeyboardAutoRepeat(core->display, pressed ? 0 : 1);
}

// Toggles a display switch and confirms it as "<label>: On" or "<label>: Off".
void ToggleSwitch(KOVScene *scene, int *value, const char *label) {
  char text[80];
  // A value other than 0 counts as on and is brought back to exactly 0 or 1 by the first two
  // presses.
  if (*value != 0) {
    *value = 0;
    snprintf(text, sizeof(text), "%s: Off", label);
  } else {
    *value = 1;
    snprintf(text, sizeof(text), "%s: On", label);
  }
  KOVMessageAdd(scene, text);
}

struct DisplaySwitch {
  GWKeyCode key;
  int shift;
  // A pointer to member instead of an address, so the table can be constant and still work on
  // whichever core is passed in.
  int KOVOptions::*option;
  const char *label;
};

constexpr DisplaySwitch kDisplaySwitches[] = {
    {GWKeyF9, 0, &KOVOptions::textured_ground, "Ground Texture"},
    {GWKeyF9, 1, &KOVOptions::dual_pass_depth, "Dual Pass Depth"},
    {GWKeyF10, 0, &KOVOptions::atmosphere, "Atmosphere"},
    {GWKeyF10, 1, &KOVOptions::celestial_objects, "Celestial Objects"},
    {GWKeyF11, 0, &KOVOptions::textured_objects, "Object Texture"},
    {GWKeyF11, 1, &KOVOptions::smoke_trails, "Smoke Trails"},
    {GWKeyF12, 0, &KOVOptions::textured_clouds, "Textured Clouds"},
    {GWKeyF12, 1, &KOVOptions::prop_wash, "Prop Wash"},
};

void DisplaySwitchKey(KOVCore *core, GWKeyCode key, int shift) {
  for (const DisplaySwitch &s : kDisplaySwitches) {
    // The table holds 0 or 1, while the caller may give another nonzero value for Shift, so it is
    // normalised before comparing.
    if (s.key == key && s.shift == (shift ? 1 : 0)) {
      ToggleSwitch(core->scene, &(core->options.*s.option), s.label);
      return;
    }
  }
}

int MetricMasses(int units) {
  return units == KOVUnitsMetric || units == KOVUnitsMetricAltFeet;
}

void VisibilityKey(KOVCore *core, int shift) {
  int *v = &core->options.visibility_max;
  *v += shift ? 1 : -1;
  // The steps form a ring from 0 to KOVVisibilityMaxTop: Shift at the top goes to 0, and no Shift
  // at 0 goes to the top.
  if (*v > KOVVisibilityMaxTop) *v = 0;
  if (*v < 0) *v = KOVVisibilityMaxTop;
  // Step 0 is 3 miles and step 4 is 3 + 3 * 4 = 15 miles. In either metric mode step 0 reads "4.8
  // km".
  const float miles = kMilesPerVisibilityStep + kMilesPerVisibilityStep * static_cast<float>(*v);
  char text[80];
  if (MetricMasses(core->options.units))
    snprintf(text, sizeof(text), "Visibility Max: %.1f km", SFMMilesToMeters(miles) / 1000.0);
  else
    snprintf(text, sizeof(text), "Visibility Max: %i Miles", static_cast<int>(miles));
  KOVMessageAdd(core->scene, text);
}

void UnitsKey(KOVCore *core) {
  int *u = &core->options.units;
  switch (*u) {
    case KOVUnitsEnglish:
      *u = KOVUnitsMetric;
      KOVMessageAdd(core->scene, "Units: Metric");
      break;
    case KOVUnitsMetric:
      *u = KOVUnitsMetricAltFeet;
      KOVMessageAdd(core->scene, "Units: Metric (Altitude In Feet)");
      break;
    case KOVUnitsMetricAltFeet:
      *u = KOVUnitsEnglish;
      KOVMessageAdd(core->scene, "Units: English");
      break;
    // A value outside the three modes is left as it is, without a message.
    default: break;
  }
}

void FlightPhysicsKey(KOVCore *core) {
  int *p = &core->options.flight_physics;
  switch (*p) {
    case KOVFlightPhysicsEasy:
      *p = KOVFlightPhysicsModerate;
      KOVMessageAdd(core->scene, "Flight Physics: Moderate");
      break;
    case KOVFlightPhysicsModerate:
      *p = KOVFlightPhysicsRealistic;
      KOVMessageAdd(core->scene, "Flight Physics: Realistic");
      break;
    case KOVFlightPhysicsRealistic:
      *p = KOVFlightPhysicsEasy;
      KOVMessageAdd(core->scene, "Flight Physics: Easy");
      break;
    // An unknown mode is reported but kept, so pressing the key again gives the same message.
    default: KOVMessageAdd(core->scene, "Unsupported flight physics mode"); break;
  }
}

void HoistContactKey(KOVCore *core) {
  float *c = &core->options.hoist_contact_expansion_coeff;
  // Ranges are compared instead of exact values, so a coefficient between the presets still finds
  // its place: 3.0 counts as moderate and goes to 1.0, while 1.5 goes to 4.0. From the presets the
  // cycle is 4, 2, 1, 4.
  if (*c >= kHoistContactEasy) {
    *c = kHoistContactModerate;
    KOVMessageAdd(core->scene, "Hoist Contact: Moderate");
  } else if (*c >= kHoistContactModerate) {
    *c = kHoistContactAuthentic;
    KOVMessageAdd(core->scene, "Hoist Contact: Authentic");
  } else {
    *c = kHoistContactEasy;
    KOVMessageAdd(core->scene, "Hoist Contact: Easy");
  }
}

void UpdateSounds(KOVCore *core) {
  const KOVOptions &o = core->options;
  KOVSceneSoundUpdate(core, o.engine_sounds, o.event_sounds, o.voice_sounds, o.music);
}

// Off, events, events and engine, all three, then off again.
void SoundLevelKey(KOVCore *core) {
  KOVOptions &o = core->options;
  const bool engine = o.engine_sounds != 0, event = o.event_sounds != 0,
             voice = o.voice_sounds != 0;
  const char *text;
  // The branches match exact combinations of the three switches. One outside the ladder, such as
  // engine alone or voice alone, lands in the last branch and turns all three off, so the next
  // press starts again at events. Music is not part of the ladder.
  if (!engine && !event && !voice) {
    o.event_sounds = 1;
    text = "Sound: Events";
  } else if (!engine && event && !voice) {
    o.engine_sounds = 1;
    text = "Sound: Events and Engine";
  } else if (engine && event && !voice) {
    o.voice_sounds = 1;
    text = "Sound: Events, Engine, and Voice";
  } else {
    o.engine_sounds = o.event_sounds = o.voice_sounds = 0;
    text = "Sound: Off";
  }
  // Must follow the changes above, because UpdateSounds reads the switches from the options.
  UpdateSounds(core);
  KOVMessageAdd(core->scene, text);
}

void MusicKey(KOVCore *core) {
  int *m = &core->options.music;
  *m = *m != 0 ? 0 : 1;
  UpdateSounds(core);
  KOVMessageAdd(core->scene, *m != 0 ? "Music: On" : "Music: Off");
}

void BrightnessKey(KOVCore *core, int shift) {
  // The red channel serves as the present brightness, and the result is held to 0..1: 0.95 goes up
  // to 1.0, not 1.05.
  const float red = core->options.message_color[0];
  float b;
  if (shift) {
    b = red - kBrightnessStep;
    // Written as a negated test so that a NaN also ends up as 0.
    if (!(b > 0.0f)) b = 0.0f;
  } else {
    b = red + kBrightnessStep;
    if (b > 1.0f) b = 1.0f;
  }
  KOVSetGlobalTextColorBrightness(core, b);
}

void PlayOnce(KOVCore *core, const char *name) {
  if (core->recorder == nullptr || !core->options.event_sounds) return;
  // The joined path lives in a shared buffer: play a copy of it.
  const char *joined = ISPATHABSOLUTE(name) ? name : PrefixPaths(global_data_dir, name);
  char *path = joined != nullptr ? strdup(joined) : nullptr;
  // Without a joined path or memory for the copy the sound is skipped; the infrared view has
  // already changed by then.
  if (path == nullptr) return;
  SoundStartPlayVoid(core->recorder, path, 1.0f, 1.0f, 1.0f, 0);
  free(path);
}

void InfraredKey(KOVCore *core) {
  // Flipped before the sound is chosen, so the sound belongs to the new state.
  core->flir = core->flir ? 0 : 1;
  PlayOnce(core, core->flir ? kFlirOnSound : kFlirOffSound);
}

void DebugValueKey(int shift) {
  // This is a global, not a field of the core, so the step applies to whatever code reads
  // debug_value.
  debug_value += shift ? kDebugValueStep : -kDebugValueStep;
  fprintf(stderr, "Debug value set to %.2f\n", debug_value);
}

void PrintPlayerPosition(KOVCore *core) {
  KOVScene *scene = core->scene;
  const KOVObject *obj = scene->player_obj;
  if (obj == nullptr) return;
  // Seconds since midnight: 45000 gives hour 12 and (45000 / 60) % 60 = 30 minutes.
  const float t = scene->time_of_day;
  printf("%i:%2i Player: (hpb) %.0f %.0f %.0f  (xyz) %.2f %.2f %.2f(%.2f feet)\n",
         static_cast<int>(t / 3600.0f), (static_cast<int>(t) / 60) % 60,
         SFMRadiansToDegrees(obj->obj_dir[0]), SFMRadiansToDegrees(obj->obj_dir[1]),
         SFMRadiansToDegrees(obj->obj_dir[2]), obj->obj_pos[0], obj->obj_pos[1], obj->obj_pos[2],
         SFMMetersToFeet(obj->obj_pos[2]));
  // Stdout may be buffered when it is not a terminal; flushing makes the line appear at the key
  // press.
  fflush(stdout);
}

}  // namespace

int KOVKeyOption(KOVCore *core, GWKeyCode key, int pressed, int ctrl, int shift) {
  if (core == nullptr) return 0;
  const bool has_scene = core->scene != nullptr;
  if (key >= GWKeyF9 && key <= GWKeyF12) {
    // Comes before the press and scene tests, so that a release reaches it and turns key repeat
    // back on. The same order holds for the letters below that hold repeat.
    HoldRepeat(core, pressed);
    if (pressed && has_scene) DisplaySwitchKey(core, key, shift);
    return 1;
  }
  // "u" counts in lower case only; the other letters in either case.
  const int c = key == 'U' ? key : (key >= 'A' && key <= 'Z' ? tolower(key) : key);
  switch (c) {
    // Key repeat is left alone here, so holding the key can run through the steps.
    case 'v':
      if (pressed && has_scene) VisibilityKey(core, shift);
      return 1;
    case 'u':
      if (!ctrl) return 0;
      if (pressed && has_scene) UnitsKey(core);
      return 1;
    // With Ctrl these three letters share the repeat handling. Without it only "h" is an option
    // key, for the brightness, and it leaves repeat alone so that holding it can ramp; "d" and "m"
    // go back to the caller.
    case 'd':
    case 'h':
    case 'm':
      if (!ctrl) {
        if (c != 'h') return 0;
        if (pressed && has_scene) BrightnessKey(core, shift);
        return 1;
      }
      HoldRepeat(core, pressed);
      if (!pressed || !has_scene) return 1;
      if (c == 'd')
        FlightPhysicsKey(core);
      else if (c == 'h')
        HoistContactKey(core);
      else
        MusicKey(core);
      return 1;
    case 's':
      if (!ctrl && !shift) return 0;
      HoldRepeat(core, pressed);
      if (!pressed || !has_scene) return 1;
      // Ctrl is tested first, so Ctrl and Shift together change the sound level instead of
      // printing the position.
      if (ctrl)
        SoundLevelKey(core);
      else
        PrintPlayerPosition(core);
      return 1;
    case 'i':
      HoldRepeat(core, pressed);
      // The infrared view lives in the core, so this key works without a scene.
      if (pressed) InfraredKey(core);
      return 1;
    case 'x':
      if (pressed && has_scene && core->display != nullptr) DebugValueKey(shift);
      return 1;
    default: return 0;
  }
}
