// The in-flight key handler: every key press and release of a flight
// arrives here; the keys it uses act on the press, all others go on to the
// game controller.
#include "sim/keys.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/console.h"
#include "core/core.h"
#include "core/lookup.h"
#include "core/message.h"
#include "core/pass.h"
#include "draw/groundquery.h"
#include "gctl/gctl.h"
#include "menu/menu.h"
#include "menu/textinput.h"
#include "sfm/sfm.h"
#include "sim/callbacks.h"
#include "sim/control.h"
#include "sim/mission.h"
#include "sim/objops.h"
#include "sim/optionkeys.h"
#include "sim/sim.h"
#include "sim/warp.h"
#include "world/aircraft.h"
#include "world/object.h"
#include "world/scene.h"
#include "world/weather.h"

namespace {

constexpr float kTimeOfDayStep = 900.0f;  // seconds
constexpr float kTimeCompressionFineStep = 0.25f;
constexpr float kTimeCompressionCoarseStep = 1.0f;
// A floor only: centring the map raises a lower view to this height and leaves a higher one as it
// is.
constexpr float kMapViewMinHeight = 1000.0f;  // metres
constexpr float kSpotViewMinDist = 10.0f;     // metres
constexpr float kResetViewHeading = 3.1415927f;
constexpr float kResetViewPitch = 6.1261058f;       // 351 degrees
constexpr float kSpotlightResetPitch = 1.0471976f;  // 60 degrees
constexpr float kSlewStepFeet = 25.0f;
constexpr float kSlewStepFeetShift = 250.0f;
// Trim runs from -1 to 1, so full trim from neutral takes 40 plain presses or 10 with shift.
constexpr float kTrimStep = 0.025f;
constexpr float kTrimStepShift = 0.1f;
constexpr std::uint64_t kDoorOpen = KOVObjPartFlagStateExtended;
constexpr std::uint64_t kDoorOpenedByPilot = KOVObjPartFlagDoorStayOpen;
constexpr int kWeatherNameMax = 256;
// The weather key finds the menu by this name and the spin by the ID below, to keep the menu's
// choice in step with the one made in flight.
constexpr const char *kWeatherMenuName = "Free Flight Weather";
constexpr int kWeatherSpinID = 80;
constexpr const char *kNoFuelHere = "You must be landed at a helipad to obtain fuel and repairs";
constexpr const char *kNoDropOffHere = "You cannot drop off passengers in this location";
// A longest endurance shown, well inside a long: a tiny consumption does not
// overflow the conversion.
constexpr double kEnduranceMaxSeconds = 1.0e9;

// Key repeat off while the key is held, on again at its release.
void HoldRepeat(GWDisplay *display, int pressed) {
  GWKeyboardAutoRepeat(display, pressed ? 0 : 1);
}

// The modifier states are read from the display at the moment of the call, and count as not held
// without a display. Both the event's own time and the current program time go along.
void PassOn(KOVCore *core, GWKeyCode key, int pressed, std::uint64_t t) {
  const GWDisplay *d = core->display;
  GCtlHandleKey(core->display, core->gctl, key, pressed, d != nullptr ? d->alt_key_state : 0,
                d != nullptr ? d->ctrl_key_state : 0, d != nullptr ? d->shift_key_state : 0,
                static_cast<long>(t), static_cast<long>(lapsed_millitime));
}

// Null for no object, for another type and for an aircraft without data, so a caller needs just
// this one test before it uses the result.
KOVObjAircraft *AircraftOf(KOVObject *obj) {
  if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft) return nullptr;
  return static_cast<KOVObjAircraft *>(obj->obj_data);
}

// Reads the aircraft without a null test; callers check the pointer first.
bool Crashed(const KOVObjAircraft *aircraft) {
  return aircraft->air_worthy_state == KOVAirworthyStateNotFlyable;
}

// Sound arguments of the object operations: inside when the camera sits in
// the cockpit.
struct Sounds {
  SoundRecorder *recorder;
  int event_sounds;
  int inside;
};
Sounds SoundsOf(KOVCore *core, const KOVScene *scene) {
  return {core->recorder, core->options.event_sounds,
          scene->camera_ref == KOVCameraRefCockpit ? 1 : 0};
}

// The object's name, or "Object #<n>", as the camera title.
void TitleObject(KOVScene *scene, KOVObject *obj, int n) {
  if (obj != nullptr && obj->obj_name != nullptr) {
    KOVCameraRefTitleSet(scene, obj->obj_name);
    return;
  }
  char text[64];
  snprintf(text, sizeof(text), "Object #%i", n);
  KOVCameraRefTitleSet(scene, text);
}

// ---- Cameras --------------------------------------------------------------------------------------

bool SpotTargetType(int type) {
  // The types that F3 stops at while stepping. Others, such as ground objects and helipads, are
  // passed over.
  switch (type) {
    case KOVObjTypeStatic:
    case KOVObjTypeVehicle:
    case KOVObjTypeVessel:
    case KOVObjTypeAircraft:
    case KOVObjTypeHuman:
    case KOVObjTypeFuelTank:
    case KOVObjTypePremodeled: return true;
    default: return false;
  }
}

// The first spot target from slot `from` on in the step's direction, or -1.
int FindSpotTarget(KOVCore *core, int from, int step) {
  // A start outside the list gives -1 at once, so callers may pass a slot one past either end. The
  // step must not be 0, or the loop would stay on a slot that does not qualify.
  for (int i = from; i >= 0 && i < core->total_objects; i += step) {
    const KOVObject *obj = core->objects[i];
    if (obj != nullptr && SpotTargetType(obj->obj_type)) return i;
  }
  return -1;
}

// Searches from the neighbouring slot to the end of the list, then once more from the opposite
// end. With 5 objects and target 4, a forward step starts at 5, finds nothing and goes on from 0.
// The second search covers the whole list, so a lone target is found again.
void StepSpotTarget(KOVCore *core, KOVScene *scene, int shift) {
  const int step = shift ? -1 : 1;
  int n = FindSpotTarget(core, scene->camera_target + step, step);
  if (n < 0) n = FindSpotTarget(core, step > 0 ? 0 : core->total_objects - 1, step);
  if (n < 0) {
    // No slot qualifies, so the target is left just outside the list and the title stays. After -1
    // the next F3 no longer steps but selects the player again, because CameraKey steps only from
    // a target of 0 or more.
    scene->camera_target = step > 0 ? -1 : core->total_objects;
    return;
  }
  scene->camera_target = n;
  TitleObject(scene, core->objects[n], n);
}

// Moves the map over the player and keeps the height, apart from the floor: 400 m becomes 1000 m,
// while 5000 m stays. Without a player the map stays where it was.
void CenterMapView(KOVScene *scene) {
  const KOVObject *obj = scene->player_obj;
  if (obj == nullptr) return;
  scene->map_view_pos[0] = obj->obj_pos[0];
  scene->map_view_pos[1] = obj->obj_pos[1];
  if (scene->map_view_pos[2] < kMapViewMinHeight) scene->map_view_pos[2] = kMapViewMinHeight;
}

// Shared by F4 and by the view reset in the tower view, so both place the tower camera by the same
// rule.
void SetFlyBy(KOVCore *core, KOVScene *scene) {
  KOVSimSetFlyByPosition(scene, core->objects, core->total_objects, scene->player_obj,
                         scene->tower_view_pos);
}

void CameraKey(KOVCore *core, KOVScene *scene, GWKeyCode key, int shift) {
  // The view before the key is kept because F3 acts differently when already in the spot view, and
  // because the fixed titles are set only on entering a view, not on repeated presses.
  const int was = scene->camera_ref;
  switch (key) {
    case GWKeyF2:
      scene->camera_ref = KOVCameraRefCockpit;
      scene->camera_target = scene->player_obj_num;
      if (was != KOVCameraRefCockpit) KOVCameraRefTitleSet(scene, "Cockpit");
      break;
    case GWKeyF3:
      // The first F3 shows the player; further presses step through the other targets, backwards
      // with shift. Coming from any other view starts at the player again.
      if (was == KOVCameraRefSpot && scene->camera_target >= 0) {
        StepSpotTarget(core, scene, shift);
        break;
      }
      scene->camera_ref = KOVCameraRefSpot;
      scene->camera_target = scene->player_obj_num;
      // A player number below 0 means there is no object to name, so the old title is left.
      if (scene->player_obj_num >= 0) TitleObject(scene, scene->player_obj, scene->player_obj_num);
      break;
    case GWKeyF4:
      scene->camera_target = scene->player_obj_num;
      scene->camera_ref = KOVCameraRefTower;
      SetFlyBy(core, scene);
      if (was != KOVCameraRefTower) KOVCameraRefTitleSet(scene, "Tower");
      break;
    case GWKeyF5:
      scene->camera_ref = KOVCameraRefHoist;
      scene->camera_target = scene->player_obj_num;
      if (was != KOVCameraRefHoist) KOVCameraRefTitleSet(scene, "Hoist");
      break;
    default: break;
  }
}

void MapKey(KOVCore *core, KOVScene *scene) {
  scene->camera_ref = KOVCameraRefMap;
  scene->camera_target = -1;
  CenterMapView(scene);
  // During a mission only the mission's title counts: if it is null or empty no title is set, and
  // the scene's title is not used in its place.
  const char *title = core->mission != nullptr ? core->mission->title : scene->title;
  if (title != nullptr && title[0] != '\0') KOVCameraRefTitleSet(scene, title);
}

// Resets only the view now in use; the angles and distances of the other views are kept. Without a
// player nothing is reset, not even the cockpit view.
void ResetViewKey(KOVCore *core, KOVScene *scene) {
  const KOVObject *obj = scene->player_obj;
  if (obj == nullptr) return;
  float dist = KOVSimGetFlatContactRadius(obj);
  // The distance is the player's contact radius but at least 10 m: a radius of 4 gives 10, one of
  // 18 gives 18. Written as a negated comparison so that a NaN radius gives 10 as well.
  if (!(dist > kSpotViewMinDist)) dist = kSpotViewMinDist;
  switch (scene->camera_ref) {
    case KOVCameraRefCockpit:
      scene->cockpit_view_dir[0] = scene->cockpit_view_dir[1] = scene->cockpit_view_dir[2] = 0.0f;
      break;
    case KOVCameraRefSpot:
      // The distance comes from the player's size even when the spot view is showing another
      // object.
      scene->spot_view_dist = dist;
      scene->spot_view_dir[0] = kResetViewHeading;
      scene->spot_view_dir[1] = kResetViewPitch;
      scene->spot_view_dir[2] = 0.0f;
      break;
    case KOVCameraRefTower: SetFlyBy(core, scene); break;
    case KOVCameraRefMap: CenterMapView(scene); break;
    case KOVCameraRefHoist:
      scene->hoist_view_dist = dist;
      scene->hoist_view_dir[0] = kResetViewHeading;
      scene->hoist_view_dir[1] = kResetViewPitch;
      scene->hoist_view_dir[2] = 0.0f;
      break;
    default: break;
  }
}

// ---- Prompts and help ---------------------------------------------------------------------------

void EscapeKey(KOVCore *core) {
  // Each press takes away one layer: the help, then the messages, then the camera title. Only when
  // none of these is up does it ask about leaving, so a pilot clearing the screen is not asked by
  // mistake. Nothing ends here; the answer goes to the callback given to the text input.
  KOVScene *scene = core->scene;
  if (core->help_page > 0) {
    core->help_page = 0;
  } else if (scene != nullptr && scene->message_until > 0) {
    KOVMessageClearAll(scene);
  } else if (scene != nullptr && scene->camera_title_until > 0) {
    KOVCameraRefTitleSet(scene, nullptr);
  } else {
    const char *question = core->mission != nullptr ? "Are you sure you want to abort the mission?"
                                                    : "Are you sure you want to quit simulation?";
    KOVTextInputMap(core->text_input, question, nullptr, KOVTextInputCBQuitSimulation, core);
  }
}

void HelpKey(KOVCore *core, int shift) {
  // Page 0 means no help, which is also how EscapeKey reads it. Shift steps back from 2 to 1 to 0
  // and then stays there; a negative page is brought back to 0.
  if (!shift) {
    core->help_page++;
  } else if (core->help_page > 0) {
    core->help_page--;
  } else {
    core->help_page = 0;
  }
}

// ---- Time and mission ---------------------------------------------------------------------------

void TimeOfDayKey(KOVCore *core, KOVScene *scene, int shift) {
  // A quarter of an hour per press, back with shift. The time is changed before the text is made,
  // so the message shows the new time.
  scene->time_of_day += shift ? -kTimeOfDayStep : kTimeOfDayStep;
  char text[128];
  snprintf(text, sizeof(text), "%s %s", "Time of day",
           KOVTimeOfDayString(core, scene->time_of_day));
  KOVMessageAdd(scene, text);
}

void TimeCompressionKey(int ctrl, int shift) {
  // Works on a local copy, so the global clock factor is written once, with a value already within
  // its limits.
  float c = time_compression;
  // Control returns to normal speed, shift speeds up and the plain key slows down. Steps are 0.25
  // below 1 and a whole 1 above it, and a step that would cross 1 stops there. Slowing from 2.5
  // gives 1.5, then 1, then 0.75; speeding up from 0.9 gives 1, then 2.
  if (ctrl) {
    c = 1.0f;
  } else if (shift) {
    if (c < 1.0f) {
      c += kTimeCompressionFineStep;
      if (c > 1.0f) c = 1.0f;
    } else {
      c += kTimeCompressionCoarseStep;
    }
  } else if (c <= 1.0f) {
    // Exactly 1 belongs to the fine steps when slowing down, but to the coarse ones when speeding
    // up.
    c -= kTimeCompressionFineStep;
  } else {
    c -= kTimeCompressionCoarseStep;
    if (c < 1.0f) c = 1.0f;
  }
  if (c < KOVTimeCompressionMin) c = KOVTimeCompressionMin;
  if (c > KOVTimeCompressionMax) c = KOVTimeCompressionMax;
  time_compression = c;
}

// Space: clears the banner; ends a decided mission, restarts a wrecked free
// flight, and otherwise hands the key on.
void SpaceKey(KOVCore *core, GWKeyCode key, int pressed, std::uint64_t t) {
  KOVScene *scene = core->scene;
  // Done before any other test, so both the press and the release clear the banner, whatever the
  // key goes on to do.
  KOVBannerMessageAppend(scene, nullptr);
  // Releases go to the controller even when the press was used here, so it cannot be left with a
  // key it believes is still held.
  if (!pressed || scene == nullptr) {
    PassOn(core, key, pressed, t);
    return;
  }
  const KOVMission *mission = core->mission;
  // With a mission loaded the free flight restart below is never reached: a decided mission is
  // ended, and in any other state the key goes on to the controller.
  if (mission != nullptr) {
    switch (mission->state) {
      case KOVMissionStateFailed:
      case KOVMissionStateAccomplished: KOVSimEnd(core); return;
      case KOVMissionStateInProgress: break;
      default:
        fprintf(stderr, "KOVKeyRestart(): Unsupported mission state `%i'\n", mission->state);
        break;
    }
    PassOn(core, key, pressed, t);
    return;
  }
  if (scene->player_flight_ended) {
    // The control values are reset before the restart, so the new start does not begin with the
    // inputs held at the wreck.
    GCtlResetValues(core->gctl);
    if (scene->player_obj != nullptr) {
      // The object list and its count go by address and may be changed by the restart, so nothing
      // taken from them earlier should be used after it.
      KOVSimRestart(core, scene, &core->objects, &core->total_objects, scene->player_obj_num,
                    scene->player_obj);
      return;
    }
  }
  PassOn(core, key, pressed, t);
}

// ---- Aircraft -----------------------------------------------------------------------------------

void EngineKey(KOVCore *core, KOVScene *scene, KOVObject *player, int shift) {
  // Also covers a missing player, which is why AircraftKey calls this without a test of its own.
  if (AircraftOf(player) == nullptr) return;
  const Sounds s = SoundsOf(core, scene);
  int state;
  // From off, only the plain key acts and shift is ignored. From any other state shift asks for
  // off, and the plain key asks for on again.
  if (KOVSimGetEngineState(player) == KOVEngineStateOff) {
    if (shift) return;
    state = KOVEngineStateOn;
  } else {
    state = shift ? KOVEngineStateOff : KOVEngineStateOn;
  }
  KOVSimOpEngine(scene, core->objects, core->total_objects, player, state, s.recorder,
                 s.event_sounds, s.inside);
}

void GearKey(KOVCore *core, KOVScene *scene, KOVObject *player) {
  const int gear = KOVObjLandingGearState(player);
  // A negative state leaves nothing to move. Otherwise up asks for down, and every other state
  // asks for up.
  if (gear < 0) return;
  const Sounds s = SoundsOf(core, scene);
  KOVSimOpLandingGear(scene, core->objects, core->total_objects, player,
                      gear == KOVLandingGearStateUp ? 1 : 0, s.recorder, s.event_sounds, s.inside);
}

void DoorKey(KOVCore *core, KOVScene *scene, KOVObject *player) {
  const KOVObjHoist *hoist = KOVObjGetHoistPtr(player, 0, nullptr);
  KOVObjPart *door = KOVObjGetPartPtr(player, KOVObjPartTypeDoorRescue, 0);
  if (door == nullptr) return;
  const bool open = (door->flags & kDoorOpen) != 0;
  // The door must stay open while any rope is out; a player without a hoist has no such limit.
  if (open && hoist != nullptr && hoist->rope_cur > 0.0f) {
    KOVMessageAdd(scene, "Unable to close door, the hoist is still deployed");
    return;
  }
  if (open) {
    // The passengers' leaving is set to 0 before the door is closed, while the door is still open.
    KOVSimOpPassengersSetLeave(scene, player, 0, 0);
    KOVSimOpDoorRescue(scene, core->objects, core->total_objects, player, 0);
    return;
  }
  // Set before the door operation so that the operation already sees it. It marks a door the pilot
  // opened with this key.
  door->flags |= kDoorOpenedByPilot;
  KOVSimOpDoorRescue(scene, core->objects, core->total_objects, player, 1);
}

// The deployment after `cur` among the allowed ones: basket, diver, hook
// and round again; `cur` itself when no other is allowed.
int NextDeployment(std::uint32_t allowed, int cur) {
  // The table holds single bits and gives the order of the round. With basket and hook allowed and
  // the basket fitted, the diver is tried and skipped and the hook is returned; from the hook the
  // index wraps to the basket. A current value that is not in the table is returned unchanged.
  static constexpr std::uint32_t kOrder[] = {KOVHoistDeploymentBasket, KOVHoistDeploymentDiver,
                                             KOVHoistDeploymentHook};
  constexpr int kCount = 3;
  for (int i = 0; i < kCount; i++) {
    if (static_cast<int>(kOrder[i]) != cur) continue;
    for (int k = 1; k < kCount; k++) {
      const std::uint32_t next = kOrder[(i + k) % kCount];
      if ((allowed & next) != 0) return static_cast<int>(next);
    }
    return cur;
  }
  return cur;
}

void HoistDeploymentKey(KOVScene *scene, KOVObject *player) {
  KOVObjHoist *hoist = KOVObjGetHoistPtr(player, 0, nullptr);
  if (hoist == nullptr) return;
  // The deployment can be changed only with the rope fully in, as the fitted item would otherwise
  // change at the end of a hanging rope.
  if (hoist->rope_cur > 0.0f) {
    KOVMessageAdd(scene, "Hoist rope is currently deployed");
    return;
  }
  hoist->cur_deployment = NextDeployment(hoist->deployments, hoist->cur_deployment);
  switch (hoist->cur_deployment) {
    case KOVHoistDeploymentBasket: KOVMessageAdd(scene, "Hoist Deploymeny: Basket"); break;
    case KOVHoistDeploymentDiver: KOVMessageAdd(scene, "Hoist Deployment: Diver"); break;
    case KOVHoistDeploymentHook: KOVMessageAdd(scene, "Hoist Deployment: Hook"); break;
    default: break;
  }
}

void LightsKey(KOVObject *player, KOVObjAircraft *aircraft, int ctrl, int shift) {
  // Control only turns the spotlight back to straight ahead and 60 degrees of pitch; it switches
  // nothing on or off.
  if (ctrl) {
    aircraft->spotlight_dir[0] = 0.0f;
    aircraft->spotlight_dir[1] = kSpotlightResetPitch;
    aircraft->spotlight_dir[2] = 0.0f;
  } else if (shift) {
    KOVSimOpAttenuate(player, !KOVSimGetAttenuateState(player));
  } else {
    // Attenuation is set to the same state as the lights, so a plain press brings the two together
    // again after shift has changed attenuation alone.
    const int on = !KOVSimGetLightsState(player);
    KOVSimOpLights(player, on);
    KOVSimOpAttenuate(player, on);
  }
}

void AutopilotKey(KOVObject *player, KOVObjAircraft *aircraft, int ctrl) {
  // Slewing can be left in any state but entered only by a flyable aircraft, so a wreck cannot be
  // moved about this way.
  if (ctrl) {
    if (KOVSimIsSlew(player))
      KOVSimSetSlew(player, 0);
    else if (aircraft->air_worthy_state == KOVAirworthyStateFlyable)
      KOVSimSetSlew(player, 1);
    return;
  }
  if (aircraft->autopilot == 1) {
    aircraft->autopilot = 0;
  } else {
    aircraft->autopilot = 1;
    // The height at the moment of switching on becomes the one to hold; switching off and on again
    // takes a new one.
    aircraft->autopilot_altitude = player->obj_pos[2];
  }
}

void TiltRotorKey(KOVCore *core, KOVScene *scene, KOVObject *player, KOVObjAircraft *aircraft) {
  if (aircraft->engine_can_pitch != 1) return;
  // An airplane model asks for 0 and every other model for 1, slewing included, since it replaces
  // the flight model type while it lasts.
  const int pitch = aircraft->flight_model_type == KOVFlightModelTypeAirplane ? 0 : 1;
  KOVSimPitchEngine(scene, core->objects, core->total_objects, player, pitch);
}

// Home / End: height while slewing, else elevator trim.
void HomeEndKey(KOVScene *scene, KOVObject *player, KOVObjAircraft *aircraft, bool up, int ctrl,
                int shift) {
  if (aircraft->flight_model_type == KOVFlightModelTypeSlew) {
    // 25 feet is 7.62 m and 250 feet with shift is 76.2 m. Control has no effect while slewing.
    const float dz =
        static_cast<float>(SFMFeetToMeters(shift ? kSlewStepFeetShift : kSlewStepFeet));
    // Copies are changed and handed over, so the object's own position and direction change only
    // through the warp.
    float pos[3] = {player->obj_pos[0], player->obj_pos[1], player->obj_pos[2]};
    float dir[3] = {player->obj_dir[0], player->obj_dir[1], player->obj_dir[2]};
    pos[2] += up ? dz : -dz;
    KOVSimWarpObject(scene, player, pos, dir);
    return;
  }
  float &trim = aircraft->elevator_trim;
  if (ctrl) {
    trim = 0.0f;
    return;
  }
  const float step = shift ? kTrimStepShift : kTrimStep;
  if (up) {
    // Clamped after each step, so trim stays within -1 to 1 and repeated small steps cannot creep
    // past the end.
    trim += step;
    if (trim > 1.0f) trim = 1.0f;
  } else {
    trim -= step;
    if (trim < -1.0f) trim = -1.0f;
  }
}

// What the helipads straight below the player offer: any helipad seen, and
// the union of their flags.
struct HelipadsBelow {
  // Kept apart from the flags because a helipad may offer nothing: its flags are then 0, and
  // RefuelRepairKey must tell that from having no helipad at all.
  bool any = false;
  std::uint32_t flags = 0;
};
HelipadsBelow FindHelipadsBelow(KOVCore *core, KOVScene *scene) {
  HelipadsBelow found;
  int total_hits = 0;
  int *hits = KOVGetGCCHitList(core, scene, &core->objects, &core->total_objects,
                               scene->player_obj_num, &total_hits);
  // The list may be null, and a number in it may have no object. The flags of all helipads hit are
  // joined, so one with fuel lying over one with repairs offers both.
  for (int i = 0; hits != nullptr && i < total_hits; i++) {
    const KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, hits[i]);
    if (obj == nullptr || obj->obj_type != KOVObjTypeHelipad || obj->obj_data == nullptr) continue;
    found.any = true;
    found.flags |= static_cast<const KOVObjHelipad *>(obj->obj_data)->flags;
  }
  // The hit list belongs to the caller, so it is freed here on every path.
  free(hits);
  return found;
}

void RefuelRepairKey(KOVCore *core, KOVScene *scene, KOVObject *player,
                     const KOVObjAircraft *aircraft) {
  // Being in the air, being wrecked and standing away from a helipad all give the same message.
  // The cheap state tests come first, so the search below runs only for a landed, intact aircraft.
  if (!aircraft->landed || Crashed(aircraft)) {
    KOVMessageAdd(scene, kNoFuelHere);
    return;
  }
  const HelipadsBelow pads = FindHelipadsBelow(core, scene);
  if (!pads.any) {
    KOVMessageAdd(scene, kNoFuelHere);
    return;
  }
  const bool fuel = (pads.flags & KOVHelipadFlagFuel) != 0;
  const bool repair = (pads.flags & KOVHelipadFlagRepair) != 0;
  if (fuel) {
    KOVSimOpRefuel(scene, player);
    if (repair) {
      KOVSimOpRepair(scene, player);
      KOVMessageAdd(scene, "Refueling and repairs complete");
    } else {
      KOVMessageAdd(scene, "Refueling complete");
    }
  } else if (repair) {
    KOVSimOpRepair(scene, player);
    KOVMessageAdd(scene, "Repairs complete");
  } else {
    KOVMessageAdd(scene, "There are no facilities at this location");
  }
}

// The variant with altitudes in feet still shows masses in kilograms.
bool MetricMasses(const KOVCore *core) {
  return core->options.units == KOVUnitsMetric || core->options.units == KOVUnitsMetricAltFeet;
}

// Masses are held in kilograms and converted only for the text, so sums are made before this call.
double ShownMass(const KOVCore *core, double kg) {
  return MetricMasses(core) ? kg : SFMKGToLBS(kg);
}

void FuelReport(KOVCore *core, KOVScene *scene, const KOVObjAircraft *aircraft) {
  // While slewing the flight model is replaced, so the model flown before it is used; otherwise
  // the report would work out consumption for a mode that is not a real flight.
  const int type = aircraft->flight_model_type == KOVFlightModelTypeSlew
                       ? aircraft->flight_model_type_prev
                       : aircraft->flight_model_type;
  const float coeff = KOVSimThrottleOutputCoeff(type, aircraft->throttle, aircraft->collective,
                                                aircraft->collective_range);
  double ext = 0.0, ext_max = 0.0;
  for (int i = 0; i < aircraft->total_fuel_tanks; i++) {
    const KOVObjExternalFuelTank *tank = aircraft->fuel_tanks[i];
    // Only tanks still mounted count, both for the fuel and for the capacity.
    if (tank == nullptr || (tank->flags & KOVExternalFuelTankFlagMounted) == 0) continue;
    ext += tank->fuel;
    ext_max += tank->fuel_max;
  }
  // Fuel used per second: the output coefficient times the aircraft's rate. A coefficient of 0.5
  // and a rate of 0.25 give 0.125 kg/s, so 400 kg inside and 100 kg in tanks last 4000 seconds.
  const double rate = static_cast<double>(coeff) * aircraft->fuel_rate;
  long endurance = 0;
  // With no consumption, or a NaN, the endurance stays 0 instead of dividing by it.
  if (rate > 0.0) {
    double s = (aircraft->fuel + ext) / rate;
    if (s > kEnduranceMaxSeconds) s = kEnduranceMaxSeconds;
    if (s > 0.0) endurance = static_cast<long>(s);
  }
  const std::string endur = KOVDeltaTimeString(core, endurance);
  const char *unit = MetricMasses(core) ? "kg" : "lbs";
  char text[256];
  // Tested by capacity, not by contents, so mounted tanks that have run empty are still shown.
  if (ext_max > 0.0) {
    snprintf(text, sizeof(text), "Int: %.0f(%.0f) %s  Ext: %.0f(%.0f) %s  Endur: %s",
             ShownMass(core, aircraft->fuel), ShownMass(core, aircraft->fuel_max), unit,
             ShownMass(core, ext), ShownMass(core, ext_max), unit, endur.c_str());
  } else {
    snprintf(text, sizeof(text), "Int: %.0f(%.0f) %s  Endur: %s", ShownMass(core, aircraft->fuel),
             ShownMass(core, aircraft->fuel_max), unit, endur.c_str());
  }
  KOVMessageAdd(scene, text);
}

void FuelTransfer(KOVCore *core, KOVScene *scene, KOVObject *player) {
  const float amount = KOVSimOpTransferFuelFromTanks(scene, player);
  // Negated so that a NaN amount counts as nothing transferred, like 0.
  if (!(amount > 0.0f)) {
    KOVMessageAdd(scene, "No reserved fuel to transfer");
    return;
  }
  char text[128];
  snprintf(text, sizeof(text), "Transfered %.0f %s of fuel", ShownMass(core, amount),
           MetricMasses(core) ? "kg" : "lbs");
  KOVMessageAdd(scene, text);
}

void WeatherKey(KOVCore *core, KOVScene *scene, int shift) {
  KOVWeatherPresets *presets = core->weather_presets;
  if (presets == nullptr) return;
  const int total = presets->total_entries > 0 ? presets->total_entries : 0;
  // Starts from the choice shared with the free flight menu. With 5 presets, 4 goes on to 0 and
  // shift at 0 goes to 4. A stored choice beyond the list comes back into range, and an empty list
  // gives 0.
  int i = core->options.last_selected_ffweather + (shift ? -1 : 1);
  if (i >= total) i = 0;
  if (i < 0) i = total > 0 ? total - 1 : 0;
  const KOVWeatherEntry *entry = total > 0 ? presets->entries[i] : nullptr;
  if (entry != nullptr && entry->name != nullptr) {
    KOVWeatherSetScenePreset(presets, scene, entry->name);
    std::string text = "Weather: ";
    // Takes at most 256 characters of the name, so a very long one cannot swell the message.
    text.append(entry->name, strnlen(entry->name, kWeatherNameMax));
    KOVMessageAdd(scene, text.c_str());
  }
  // The choice moves on even when the entry had no name and the scene kept its weather, so the
  // next press gets past such an entry.
  core->options.last_selected_ffweather = i;
  const int m = KOVMatchMenuByName(core, kWeatherMenuName);
  if (m < 0 || m >= core->total_menus) return;
  void *rec = KOVMenuGetObjectByID(core->menus[m], kWeatherSpinID, nullptr);
  // The record comes untyped but starts with its type as an int, which must be checked before it
  // is treated as a spin.
  if (rec != nullptr && *static_cast<int *>(rec) == KOVMenuObjectTypeSpin)
    static_cast<KOVMenuSpin *>(rec)->cur_value = i;
}

void WayPointKey(KOVScene *scene, KOVObjAircraft *aircraft, int shift) {
  const int total = aircraft->total_intercepts > 0 ? aircraft->total_intercepts : 0;
  // A reference, so the wrapped number is stored in the aircraft at once. With no waypoints it is
  // set to 0 before the message.
  int &cur = aircraft->intercept_current;
  cur += shift ? -1 : 1;
  if (cur >= total) cur = 0;
  if (cur < 0) cur = total > 0 ? total - 1 : 0;
  if (total == 0) {
    KOVMessageAdd(scene, "No waypoints set");
    return;
  }
  char text[64];
  // Numbers are shown from 1: the last of 3 has index 2 and reads "Selected waypoint 3 (last)".
  snprintf(text, sizeof(text), "Selected waypoint %i%s", cur + 1,
           cur == total - 1 ? " (last)" : "");
  KOVMessageAdd(scene, text);
}

// ---- Dispatch -----------------------------------------------------------------------------------

struct Modifiers {
  int alt, ctrl, shift;
};
Modifiers ModifiersOf(const GWDisplay *d) {
  if (d == nullptr) return {0, 0, 0};
  return {d->alt_key_state, d->ctrl_key_state, d->shift_key_state};
}

// The keys needing the player's aircraft; 1 when the key is one of them.
int AircraftKey(KOVCore *core, KOVScene *scene, int c, Modifiers m) {
  // The result tells whether the key belongs here, not whether it did anything: a key of this
  // group returns 1 even when there is no player or the aircraft is wrecked.
  KOVObject *player = scene->player_obj;
  KOVObjAircraft *aircraft = AircraftOf(player);
  switch (c) {
    case 'e': EngineKey(core, scene, player, m.shift); return 1;
    case 'g':
      if (player != nullptr) GearKey(core, scene, player);
      return 1;
    case 'd':
      if (player != nullptr) DoorKey(core, scene, player);
      return 1;
    case 'p':
      if (player != nullptr) HoistDeploymentKey(scene, player);
      return 1;
    case 'o':
      if (aircraft != nullptr && !Crashed(aircraft))
        KOVSimOpStrobes(player, !KOVSimGetStrobesState(player));
      return 1;
    case 'l':
      if (aircraft != nullptr && !Crashed(aircraft)) LightsKey(player, aircraft, m.ctrl, m.shift);
      return 1;
    case 'a':
      if (aircraft != nullptr) AutopilotKey(player, aircraft, m.ctrl);
      return 1;
    case 'y':
      if (aircraft != nullptr) TiltRotorKey(core, scene, player, aircraft);
      return 1;
    case GWKeyHome:
    case GWKeyEnd:
      if (aircraft != nullptr) HomeEndKey(scene, player, aircraft, c == GWKeyHome, m.ctrl, m.shift);
      return 1;
    case 'r':
      // Only presses get this far, so the pressed argument is a plain 1. Dropping passengers makes
      // its own tests of the player and the aircraft.
      if (m.ctrl)
        KOVKeyDropPassengers(core, scene, 1);
      else if (aircraft != nullptr)
        RefuelRepairKey(core, scene, player, aircraft);
      return 1;
    case 's':
      if (player != nullptr) KOVMissionPrintStats(core, scene, core->mission, player);
      return 1;
    default: return 0;
  }
}

// The keys that need a scene; 1 when the key is one of them.
int SceneKey(KOVCore *core, KOVScene *scene, int c, Modifiers m) {
  switch (c) {
    case GWKeyF2:
    case GWKeyF3:
    case GWKeyF4:
    case GWKeyF5: CameraKey(core, scene, c, m.shift); return 1;
    case 'm': MapKey(core, scene); return 1;
    case GWKeyBackSpace: ResetViewKey(core, scene); return 1;
    case 't': TimeOfDayKey(core, scene, m.shift); return 1;
    case 'z': TimeCompressionKey(m.ctrl, m.shift); return 1;
    default: return AircraftKey(core, scene, c, m);
  }
}

// Keys that act without touching the key repeat.
bool RepeatFree(int c) {
  // These move a value by small steps, so holding them down may repeat. For the other keys a
  // repeat would toggle something over and over.
  return c == 't' || c == GWKeyHome || c == GWKeyEnd;
}

// Every key this handler uses itself (after the option keys).
bool OwnKey(int c) {
  // Must agree with the cases in KOVKey, SceneKey and AircraftKey. A key handled there but not
  // named here goes to the controller and never reaches its case; one named only here is
  // swallowed.
  switch (c) {
    case GWKeyF1:
    case GWKeyF2:
    case GWKeyF3:
    case GWKeyF4:
    case GWKeyF5:
    case GWKeyBackSpace:
    case GWKeyHome:
    case GWKeyEnd:
    case 27:
    case '\'':
    case '/': return true;
    // The range test comes first because strchr would find the closing zero for 0 and cuts larger
    // codes down to a char: 372 would become 116 and match "t".
    default: return c > 0 && c < 128 && std::strchr("mtzsegdpolayrfwcu", c) != nullptr;
  }
}

}  // namespace

void KOVKeyInterceptWayPoint(KOVCore *core, GWDisplay *display, KOVScene *scene, int pressed) {
  if (core == nullptr || !pressed || scene == nullptr) return;
  const Modifiers m = ModifiersOf(display);
  // Control turns the key into the weather key, which needs only a scene; choosing a waypoint
  // needs the player's aircraft as well.
  if (m.ctrl) {
    WeatherKey(core, scene, m.shift);
    return;
  }
  KOVObjAircraft *aircraft = AircraftOf(scene->player_obj);
  if (aircraft != nullptr) WayPointKey(scene, aircraft, m.shift);
}

void KOVKeyDropPassengers(KOVCore *core, KOVScene *scene, int pressed) {
  if (core == nullptr || !pressed || scene == nullptr) return;
  KOVObject *player = scene->player_obj;
  if (player == nullptr) return;
  const KOVObjAircraft *aircraft = AircraftOf(player);
  // The state tests are those of RefuelRepairKey, but a missing aircraft is also answered with the
  // message here.
  if (aircraft == nullptr || !aircraft->landed || Crashed(aircraft)) {
    KOVMessageAdd(scene, kNoDropOffHere);
    return;
  }
  const HelipadsBelow pads = FindHelipadsBelow(core, scene);
  if (!pads.any) {
    KOVMessageAdd(scene, kNoDropOffHere);
    return;
  }
  // A helipad without drop-off ends the key without a message, and so does an aircraft with no one
  // to unload.
  if ((pads.flags & KOVHelipadFlagDropOff) == 0) return;
  const int n = KOVSimOpPassengersUnloadAll(scene, player);
  if (n <= 0) return;
  char text[64];
  snprintf(text, sizeof(text), "Dropped off %i passengers", n);
  KOVMessageAdd(scene, text);
}

void KOVKeyFuel(KOVCore *core, const int *ctrl_state, const int *shift_state, KOVScene *scene,
                int pressed) {
  if (core == nullptr || !pressed || scene == nullptr) return;
  KOVObject *player = scene->player_obj;
  const KOVObjAircraft *aircraft = AircraftOf(player);
  if (aircraft == nullptr) return;
  // A null pointer counts as the key not held. Control is tested first, so with both held a tank
  // is dropped and no fuel is transferred.
  if (ctrl_state != nullptr && *ctrl_state) {
    KOVSimOpDropFuelTankNext(scene, &core->objects, &core->total_objects, scene->player_obj_num,
                             player);
  } else if (shift_state != nullptr && *shift_state) {
    FuelTransfer(core, scene, player);
  } else {
    FuelReport(core, scene, aircraft);
  }
}

void KOVKey(KOVCore *core, GWKeyCode key, int pressed, std::uint64_t t) {
  if (core == nullptr) return;
  GWDisplay *display = core->display;
  const Modifiers m = ModifiersOf(display);
  // The option keys come before everything else, so a key used there never reaches the space bar,
  // the keys below or the controller.
  if (KOVKeyOption(core, key, pressed, m.ctrl, m.shift)) return;
  // Handled before the release test further down because a space release must still clear the
  // banner and go on to the controller.
  if (key == ' ') {
    SpaceKey(core, key, pressed, t);
    return;
  }
  // Letters in either case, except that only a lower case "u" is ours.
  const int c = key >= 'A' && key <= 'Z' && key != 'U' ? std::tolower(key) : key;
  if (!OwnKey(c)) {
    PassOn(core, key, pressed, t);
    return;
  }
  // Must come before the release test: the press turns repeat off, and only the release turns it
  // on again.
  if (!RepeatFree(c)) HoldRepeat(display, pressed);
  if (!pressed) return;
  // May be null: the prompts, escape and help work without a scene, while the keys in the default
  // case then do nothing.
  KOVScene *scene = core->scene;
  switch (c) {
    case '\'':
      KOVTextInputMap(core->text_input, "Message", nullptr, KOVTextInputCBSendMessage, core);
      return;
    case '/':
      KOVTextInputMap(core->text_input, "Command", nullptr, KOVCmdTextInputCB, core);
      return;
    case 27: EscapeKey(core); return;
    case GWKeyF1: HelpKey(core, m.shift); return;
    // Both keys end here, so the controller gets neither their presses nor their releases.
    case 'c':
    case 'u': return;
    case 'f':
      KOVKeyFuel(core, display != nullptr ? &display->ctrl_key_state : nullptr,
                 display != nullptr ? &display->shift_key_state : nullptr, scene, pressed);
      return;
    case 'w': KOVKeyInterceptWayPoint(core, display, scene, pressed); return;
    default:
      if (scene != nullptr) SceneKey(core, scene, c, m);
      return;
  }
}
