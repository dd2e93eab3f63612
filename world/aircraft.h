// Aircraft type data: the record of an aircraft object (type 4) with its
// moving parts, rotors and propellers, external fuel tanks, rescue hoist and
// way points, and the operations that create, find and free the sub-records.
//
// Units: metres, radians, metres per cycle (one cycle is one second),
// kilograms, program-clock milliseconds.
#ifndef KOV_WORLD_AIRCRAFT_H
#define KOV_WORLD_AIRCRAFT_H

#include <cstdint>

#include "world/human.h"

struct KOVScene;
struct KOVObject;
struct KOVVisualModel;
struct SFMModel;
struct SoundPlay;

enum KOVFlightModelType : int {
  KOVFlightModelTypeHelicopter = 0,
  KOVFlightModelTypeAirplane = 1,
  KOVFlightModelTypeSlew = 2
};

enum KOVAirworthyState : int {
  KOVAirworthyStateNotFlyable = 0,
  KOVAirworthyStateOutOfControl = 1,
  KOVAirworthyStateFlyable = 2
};

enum KOVEngineState : int {
  KOVEngineStateOff = 0,
  KOVEngineStateStarting = 1,
  KOVEngineStateOn = 2
};

enum KOVLandingGearState : int {
  KOVLandingGearStateNone = -1,
  KOVLandingGearStateUp = 0,
  KOVLandingGearStateDown = 1,
  KOVLandingGearStateFixed = 2
};

// Moving part types, in the order of the object file keywords.
enum KOVObjPartType : int {
  KOVObjPartTypeAileronLeft = 0,
  KOVObjPartTypeAileronRight = 1,
  KOVObjPartTypeRudderTop = 2,
  KOVObjPartTypeRudderBottom = 3,
  KOVObjPartTypeElevator = 4,
  KOVObjPartTypeCannard = 5,
  KOVObjPartTypeAileronElevatorLeft = 6,
  KOVObjPartTypeAileronElevatorRight = 7,
  KOVObjPartTypeFlap = 8,
  KOVObjPartTypeAirBrake = 9,
  KOVObjPartTypeDoorRescue = 11,
  KOVObjPartTypeLandingGear = 13
};

// KOVObjPart.flags bits set by the object loader; others belong to the
// simulation.
constexpr std::uint64_t KOVObjPartFlagStateExtended = 0x1;
constexpr std::uint64_t KOVObjPartFlagHideStateMin = 0x2;
constexpr std::uint64_t KOVObjPartFlagHideStateMax = 0x4;
constexpr std::uint64_t KOVObjPartFlagStateFixed = 0x8;
constexpr std::uint64_t KOVObjPartFlagDoorStayOpen = 0x20;
constexpr std::uint64_t KOVObjPartFlagLandingGearSkis = 0x40;
constexpr std::uint64_t KOVObjPartFlagLandingGearFloats = 0x80;

// One moving part.
struct KOVObjPart {
  int type;             // KOVObjPartType
  std::uint64_t flags;  // KOVObjPartFlag bits
  float pos_min[3];     // position at animation position 0
  float pos_base[3];    // where the part is placed (pivot)
  float pos_max[3];     // position at animation position 0xffff
  float dir_min[3];     // heading, pitch, bank in the same three roles
  float dir_base[3];
  float dir_max[3];
  std::uint16_t anim_pos;                          // 0..0xffff
  std::uint16_t anim_rate;                         // units per second
  float temperature;                               // 0.6 at creation
  KOVVisualModel *visual_model, *visual_model_ir;  // references, may be null
};

// KOVObjRotor.flags bits.
constexpr std::uint32_t KOVObjRotorFlagSpins = 0x1;
constexpr std::uint32_t KOVObjRotorFlagCanPitch = 0x2;
constexpr std::uint32_t KOVObjRotorFlagPitched = 0x4;
constexpr std::uint32_t KOVObjRotorFlagNoPitchLanded = 0x8;
constexpr std::uint32_t KOVObjRotorFlagFollowControls = 0x20;
constexpr std::uint32_t KOVObjRotorFlagBlurWhenPowered = 0x100;
constexpr std::uint32_t KOVObjRotorFlagBlurAlways = 0x200;

// A rotor or propeller.
struct KOVObjRotor {
  std::uint32_t flags;  // KOVObjRotorFlag bits
  float x, y, z;
  float heading, pitch, bank;                      // heading pi/2 at creation
  float radius;                                    // at least 0
  float blur_height;                               // the last word of its object file line
  int blades;                                      // the first word of its object file line
  std::uint16_t anim_pos;                          // spin position, 65536 steps a turn
  KOVVisualModel *visual_model, *visual_model_ir;  // references
  std::uint16_t pitch_anim_pos;                    // 0 upright, 65535 pitched
  std::uint16_t wash_anim_pos;
  int blade_blur_tex_num;  // "kov_rotor_blade_blur", -1 at creation
  int wash_tex_num;        // "kov_rotor_wash", -1 at creation
  float control_coeff_pitch, control_coeff_bank;
  float blur_color[4];  // r, g, b, a
};

// KOVObjExternalFuelTank.flags bits.
constexpr std::uint64_t KOVExternalFuelTankFlagFixed = 0x1;  // never dropped
constexpr std::uint64_t KOVExternalFuelTankFlagMounted = 0x2;

// An external fuel tank.
struct KOVObjExternalFuelTank {
  std::uint64_t flags;
  float x, y, z;                 // in the aircraft's frame
  float radius;                  // at least 0
  float belly_to_center_height;  // height of its bottom below its origin
  float dry_mass;                // at least 0
  float fuel, fuel_max;          // 0..fuel_max, at least 0
  float temperature;
  KOVVisualModel *visual_model, *visual_model_ir;  // references
};

constexpr std::uint32_t KOVHoistDeploymentBasket = 0x1;
constexpr std::uint32_t KOVHoistDeploymentDiver = 0x2;
constexpr std::uint32_t KOVHoistDeploymentHook = 0x4;

// The rescue hoist.
struct KOVObjHoist {
  float offset[3];    // in the aircraft's frame
  float rope_end[3];  // position of the rope end
  float rope_dir[3];
  float rope_cur;  // above 0 while the rope is out
  float rope_max;
  float rope_rate;
  float rope_cur_vis;         // visible rope length
  std::uint8_t on_ground;     // the rope end is on the ground
  std::uint32_t deployments;  // KOVHoistDeployment bits available
  int cur_deployment;         // one of those bits, 0 none
  float contact_radius;
  float contact_z_min, contact_z_max;
  float capacity;
  int *occupants;  // object numbers, owned
  int total_occupants;
  float occupants_mass;
  int side_tex_num, end_tex_num, bottom_tex_num, water_ripple_tex_num;
  float diver_palette[KOVHumanPaletteColors][4];
  std::uint16_t anim_pos, anim_rate;
};

// A way point.
struct KOVObjIntercept {
  std::uint64_t flags;
  float x, y, z;  // metres
  float radius;   // at least 0
  float urgency;  // 0..1
  char *name;     // owned, may be null
};

// Engine and warning sound slots of an aircraft.
enum KOVEngineSoundSlot : int {
  KOVEngineSoundInside = 0,
  KOVEngineSoundOutside = 1,
  KOVEngineSoundStall = 2,
  KOVEngineSoundOverspeed = 3
};
constexpr int KOVEngineSoundSlots = 4;
struct KOVSoundSlot {
  int source_index;  // index in the object's sound sources, -1 none
  SoundPlay *play;   // running loop, may be null
};

// Index of the helicopter and airplane rows of accel_responsiveness.
constexpr int KOVAccelRespHelicopter = 0;
constexpr int KOVAccelRespAirplane = 1;

// Type data of an aircraft (type 4).
struct KOVObjAircraft {
  int flight_model_type;       // KOVFlightModelType
  int flight_model_type_prev;  // the type to return to after slewing
  SFMModel *fdm;               // in the scene's realm, may be null
  int air_worthy_state;        // KOVAirworthyState
  float speed;
  float speed_stall;
  float stall_coeff;
  float speed_max;
  float overspeed_expected;
  float overspeed;
  float velocity[3];  // lateral, forward, vertical
  float z_accel;      // change of the vertical velocity over the last pass
  float min_drag;
  float accel_responsiveness[2][3];  // i, j, k: helicopter row, airplane row
  float attitude_change_rate[3];
  float pitch_leveling, bank_leveling;
  float ground_pitch_offset;
  float cockpit_offset[3];
  KOVVisualModel *cockpit_model;  // reference
  float belly_height, gear_height;
  float dry_mass, fuel_rate, fuel, fuel_max;
  int crew, passengers, passengers_max;
  float passengers_mass;
  int passengers_leave;
  int passengers_leave2;
  KOVObjExternalFuelTank **fuel_tanks;
  int total_fuel_tanks;
  int engine_state;  // KOVEngineState
  std::uint64_t engine_on_time;
  float throttle, collective;  // 0..1
  float collective_range;      // 0..1
  float engine_power;          // at least 0
  std::uint8_t engine_can_pitch;
  KOVSoundSlot engine_sound_slots[KOVEngineSoundSlots];
  float control_input[3];    // raw controller heading, pitch, bank
  float control_clamped[3];  // the same after clamping
  float elevator_trim;       // -1..1
  float flaps_position, flaps_stall_reduction;
  float service_ceiling;  // metres
  float ground_minus_z;   // ground elevation minus z: negative above the ground
  KOVObjPart **parts;
  int total_parts;
  KOVObjRotor **rotors;
  int total_rotors;
  std::uint8_t landed;
  std::uint8_t on_water;
  int landing_gear_state;  // KOVLandingGearState
  float ground_turning[3];
  int air_brakes_state;    // -1 none
  int wheel_brakes_state;  // -1 none, 0 off, 1 on, 2 parking
  float air_brakes_value;
  float spotlight_dir[3];  // heading, pitch, bank
  KOVObjHoist *hoist;      // owned, may be null
  KOVObjIntercept **intercepts;
  int total_intercepts;
  int intercept_current;
  int autopilot;
  float autopilot_altitude;
};

// Sub-record lists: an array of pointers with an int count, both passed by
// address; a negative count counts as 0; a failed growth sets the count to 0.

KOVObjPart *KOVObjPartNew(KOVScene *scene, KOVObjPart ***list, int *total, int type);
KOVObjPart *KOVObjAirBrakeNew(KOVScene *scene, KOVObjPart ***list, int *total);
KOVObjPart *KOVObjDoorRescueNew(KOVScene *scene, KOVObjPart ***list, int *total);
KOVObjPart *KOVObjLandingGearNew(KOVScene *scene, KOVObjPart ***list, int *total);
// New rotor in the first null slot or an appended one; its index, or -1.
int KOVObjRotorNew(KOVScene *scene, KOVObjRotor ***list, int *total);
int KOVObjExternalFuelTankNew(KOVScene *scene, KOVObjExternalFuelTank ***list, int *total);
// Appends a way point; its index, or -1.
int KOVObjInterceptNew(KOVScene *scene, KOVObjIntercept ***list, int *total, std::uint64_t flags,
                       float x, float y, float z, float radius, float urgency, const char *name);

// Drop each record's model references, free the records and the array.
void KOVObjDeleteParts(KOVScene *scene, KOVObjPart ***list, int *total);
void KOVObjDeleteRotors(KOVScene *scene, KOVObjRotor ***list, int *total);
void KOVObjDeleteExternalFuelTanks(KOVScene *scene, KOVObjExternalFuelTank ***list, int *total);
void KOVObjDeleteIntercepts(KOVScene *scene, KOVObjIntercept ***list, int *total);

// The (n+1)-th part of that type in list order, or null.
KOVObjPart *KOVObjGetPartPtr(KOVObject *obj, int type, int n);
// The rotor / tank at index (may be null); *total gets the count (0 for a
// non-aircraft).
KOVObjRotor *KOVObjGetRotorPtr(KOVObject *obj, int n, int *total);
KOVObjExternalFuelTank *KOVObjGetFuelTankPtr(KOVObject *obj, int n, int *total);
// Index 0 gives the hoist (may be null); *total gets 1 for an aircraft with
// data, else 0.
KOVObjHoist *KOVObjGetHoistPtr(KOVObject *obj, int n, int *total);
// Addresses of the on-board counts; every given out-pointer is first set to
// null. 0 for an aircraft with data; -2 for other known types; -1 otherwise.
int KOVObjGetOnBoardPtr(KOVObject *obj, int **crew, int **passengers, int **passengers_max,
                        float **passengers_mass, int **passengers_leave, int **passengers_leave2);
// The aircraft's landing_gear_state; -1 for a non-aircraft or missing data.
int KOVObjLandingGearState(KOVObject *obj);

// Sets the values an object definition file starts an aircraft with: flyable,
// engine off, landed, no gear, no brakes, searchlight 60 degrees down and an
// object temperature of 0.7. Nothing for a non-aircraft or missing data.
void KOVObjAircraftSetDefaults(KOVObject *obj);

#endif
