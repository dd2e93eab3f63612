// ---- Simulation and missions (sim/) -------------------------------------------------------------
// The game in flight: the per-pass scene and object update, flight-model coupling and callbacks,
// contact tests, object operations and effect objects, the in-flight keys, beginning and ending a
// flight, missions, the mission log, the pilots file and the campaign generator.
// Modules: sim (this file), briefmap, callbacks, campaign, contact, control, coupling, effects,
//   flight, ground, keys, loop, mission, missionlog, missionload, objops, optionkeys, passive,
//   pilots, powered, update, warp.
// Calls: util, gw, models, sfm, sound, gctl, world; and, both ways, draw (ground queries), menu
//   (menu switching, text prompt) and core (clock, message lines).
// -------------------------------------------------------------------------------------------------
// Simulation and missions: flight start and end, the per-pass scene and
// object updates, flight-model handlers, effects, missions and the pilots
// file.
#ifndef KOV_SIM_SIM_H
#define KOV_SIM_SIM_H

#include <cstdint>

#include "gw/gw.h"
#include "sfm/sfm.h"
#include "sim/briefmap.h"
#include "sim/campaign.h"
#include "sim/coupling.h"
#include "sim/effects.h"
#include "sim/flight.h"
#include "sim/ground.h"
#include "sim/loop.h"
#include "sim/mission.h"
#include "sim/missionload.h"
#include "sim/missionlog.h"
#include "sim/objops.h"
#include "sim/passive.h"
#include "sim/pilots.h"
#include "sim/update.h"
#include "sim/warp.h"

struct KOVCore;
struct KOVMenu;
struct KOVScene;
struct KOVObject;
struct KOVPlayerStat;
struct KOVObjAircraft;

// ---------------------------------------------------------------------------
// Flight start, passes and end.

// (sim/flight.h; the mission maps of the menus in sim/briefmap.h.)

// In-flight key handler: key, state (1 press, 0 release), event time (ms).
void KOVKey(KOVCore *core, GWKeyCode key, int state, std::uint64_t t);

// Flight-model handlers registered in a scene's realm.
void KOVSimInitModelCB(SFMRealm *realm, SFMModel *model, void *client_data);
void KOVSimDestroyModelCB(SFMRealm *realm, SFMModel *model, void *client_data);
void KOVSimAirborneCB(SFMRealm *realm, SFMModel *model, void *client_data);
void KOVSimTouchDownCB(SFMRealm *realm, SFMModel *model, void *client_data, double impact_coeff,
                       double z_before_clamp);
void KOVSimOverspeedCB(SFMRealm *realm, SFMModel *model, void *client_data, double speed,
                       double overspeed_expected, double overspeed);
void KOVSimCollisionCB(SFMRealm *realm, SFMModel *model, void *client_data, SFMModel *other,
                       double impact_coeff);

// ---------------------------------------------------------------------------
// Objects and effects.

void KOVSimUpdateLights(KOVObject *obj);

// ---------------------------------------------------------------------------
// Steps of the per-pass object loop.

// Applies the game controller to the player's aircraft and steers the camera.
void KOVSimApplyGCTL(KOVCore *core, KOVObject *obj);
// Passive motion; non-zero ends the object's pass.
int KOVSimApplyNaturalForce(KOVCore *core, KOVObject *obj);
// Powered update; non-zero ends the object's pass (1: the object boarded an
// aircraft and is gone).
int KOVSimApplyArtificialForce(KOVCore *core, KOVObject *obj);
// Number of the object struck, or -1.
int KOVSimCrashContactCheck(KOVCore *core, KOVObject *obj);
// Number of the human picked up by the hoist, or -1.
int KOVSimHoistDeploymentContactCheck(KOVCore *core, KOVObject *obj);
// The aircraft's stall speed lowered by its flaps (m/s); 0 for none.
float KOVSimStallSpeed(const KOVObjAircraft *aircraft);

#endif
