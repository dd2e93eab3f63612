// Object operations: small operations on world objects, most of them on
// aircraft. Queries of the flight model and the read-outs, moving parts
// (air brakes, landing gear, rescue doors, rotors), engines, lights,
// servicing (repair, refuel, external fuel tanks), people (hoist pick-up,
// hoist-in, boarding, unloading) and the spawning of smoke puffs. Placing
// objects lives in sim/warp.h.
// Calls: world (objects, parts, on-board counters), sfm (angles and units),
// sound (named sources), core (messages, clock, random numbers) and the
// mission notifications.
//
// Results: 0 success, -1 a missing argument, -2 an object of the wrong type
// or without type data. Operations that may play a sound take the sound
// layer (may be null), the event-sounds switch and an inside flag (the
// listener sits in this aircraft's cockpit: the "_inside" source plays).
#ifndef KOV_SIM_OBJOPS_H
#define KOV_SIM_OBJOPS_H

#include <cstdint>

struct KOVCore;
struct KOVScene;
struct KOVObject;
struct KOVObjAircraft;
struct KOVObjPart;
struct KOVObjRotor;
struct KOVObjHuman;
struct KOVObjSmoke;
struct SFMModel;
struct SoundRecorder;

// KOVObjHuman.flags bit kept by the simulation: the human hangs on a hoist.
constexpr std::uint32_t KOVHumanFlagHeldByHoist = 0x4000;

// ---- Queries ------------------------------------------------------------------------------------

// The first aircraft whose flight model is fdm (its slot in *obj_num, -1
// first), or null.
KOVObject *KOVSimMatchObjectFromFDM(KOVObject **objects, int total, SFMModel *fdm, int *obj_num);
// Share of full power: a helicopter's throttle raised by its collective over
// the collective range, 0..1; the throttle itself otherwise.
float KOVSimThrottleOutputCoeff(int flight_model_type, float throttle, float collective,
                                float collective_range);
// The aircraft's stall speed lowered by its flaps (m/s); 0 for none.
float KOVSimStallSpeed(const KOVObjAircraft *aircraft);
int KOVSimIsSlew(const KOVObject *obj);
void KOVSimSetSlew(KOVObject *obj, int on);
// Where the fly-by camera waits for the aircraft: ahead along its track,
// never below the ground under it.
void KOVSimSetFlyByPosition(KOVScene *scene, KOVObject **objects, int total, KOVObject *obj,
                            float *pos);

// ---- Moving parts and engines -------------------------------------------------------------------

// One pass of a part's animation towards the end its state asks for.
void KOVSimUpdatePart(KOVScene *scene, KOVObject *obj, KOVObjPart *part, SoundRecorder *recorder,
                      int event_sounds, int inside);
// state 1 out / down, 0 in / up.
void KOVSimOpAirBrakes(KOVScene *scene, KOVObject **objects, int total, KOVObject *obj, int state,
                       SoundRecorder *recorder, int event_sounds, int inside);
void KOVSimOpLandingGear(KOVScene *scene, KOVObject **objects, int total, KOVObject *obj, int state,
                         SoundRecorder *recorder, int event_sounds, int inside);
void KOVSimOpDoorRescue(KOVScene *scene, KOVObject **objects, int total, KOVObject *obj, int open);
void KOVSimRotorUpdateControls(KOVObjRotor *rotor, float pitch, float bank);
// KOVEngineState; off for anything but an aircraft with type data.
int KOVSimGetEngineState(const KOVObject *obj);
// state KOVEngineState: on (or starting) starts a flyable aircraft's engine,
// after a delay on the ground that shrinks as the throttle opens; off stops it.
void KOVSimOpEngine(KOVScene *scene, KOVObject **objects, int total, KOVObject *obj, int state,
                    SoundRecorder *recorder, int event_sounds, int inside);
// pitch 1 tilts the rotors forward (flies as an airplane), 0 upright.
void KOVSimPitchEngine(KOVScene *scene, KOVObject **objects, int total, KOVObject *obj, int pitch);

// ---- Lights -------------------------------------------------------------------------------------

// Blinks the strobes; KOVSimUpdateLights(obj) is declared in sim/sim.h.
int KOVSimGetLightsState(const KOVObject *obj);
int KOVSimGetStrobesState(const KOVObject *obj);
int KOVSimGetAttenuateState(const KOVObject *obj);
void KOVSimOpLights(KOVObject *obj, int on);
void KOVSimOpStrobes(KOVObject *obj, int on);
void KOVSimOpAttenuate(KOVObject *obj, int on);

// ---- Servicing ----------------------------------------------------------------------------------

int KOVSimOpRepair(KOVScene *scene, KOVObject *obj);
int KOVSimOpRefuel(KOVScene *scene, KOVObject *obj);
// Fills the internal tank from the mounted external tanks; the kg moved.
float KOVSimOpTransferFuelFromTanks(KOVScene *scene, KOVObject *obj);
// Drops the first mounted, droppable tank as a falling fuel tank object;
// the tank's index, -1 or -2.
int KOVSimOpDropFuelTankNext(KOVScene *scene, KOVObject ***objects, int *total, int obj_num,
                             KOVObject *obj);

// ---- People -------------------------------------------------------------------------------------

int KOVSimOpPassengersSetLeave(KOVScene *scene, KOVObject *obj, int leave, int leave2);
// Empties the cabin; the number of passengers removed.
int KOVSimOpPassengersUnloadAll(KOVScene *scene, KOVObject *obj);
// Puts the human on the aircraft's hoist; 1 when it now hangs there.
int KOVSimDoPickUpHuman(KOVScene *scene, KOVObject *obj, KOVObjHuman *human, int human_num);
// Brings the hoist's occupants aboard; the number that came aboard. Those
// that find no room are let go, lying where they are.
int KOVSimDoHoistIn(KOVCore *core, KOVObject *obj);
// A human walks aboard the aircraft and its object is deleted; 1 when it
// boarded.
int KOVSimBoardObject(KOVCore *core, KOVObject *obj, int human_num);
// Releases a human from a hoist as a crash does: lying, pitch and bank 0.
void KOVSimReleaseHoistOccupant(KOVObject *occupant);

// ---- Smoke --------------------------------------------------------------------------------------

// Starts puffs of a smoke trail (reusing the first hidden one, else the
// oldest) or a burst of sparks from the object's position.
void KOVSimSmokeSpawn(KOVCore *core, KOVObject *obj, KOVObjSmoke *smoke);

#endif
