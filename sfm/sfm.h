// ---- Flight dynamics (sfm/) ---------------------------------------------------------------------
// A small flight-dynamics library: a realm of flying bodies with timing and time compression,
// natural, artificial and control forces, callbacks into the game, unit conversions and angle
// functions.
// Modules: realm, force, units; all declared in this file.
// Calls: util (rotation matrices).
// -------------------------------------------------------------------------------------------------
// SFM: a small flight-dynamics library.
//
// A realm (SFMRealm) holds the timing of the current frame, a time
// compression factor, gravity, six callbacks into the game and the list of
// flying bodies (SFMModel). Each model carries a mask of the value groups it
// defines; the force steps act only on what is defined.
//
// Units: metres, radians, seconds; speeds are metres per cycle (one cycle is
// one second). x grows east, y north, z up. Heading is a compass bearing
// (0 faces +y, pi/2 faces +x); pitch is 0 level and grows as the nose goes
// down; bank grows as the right wing goes down. Every angle the library
// changes is kept in [0, 2 pi), pi being the program's kPi (util/mathconst.h).
// Velocities are held in the body's heading frame: i lateral (right), j
// forward, k vertical (up).
#ifndef KOV_SFM_SFM_H
#define KOV_SFM_SFM_H

#include <cstdint>

// ---------------------------------------------------------------------------
// Flight-model types of this library (the game numbers its aircraft types
// differently and maps them).
enum SFMFlightModelType : int {
  SFMFlightModelTypeAirplane = 0,
  SFMFlightModelTypeHelicopter = 1,
  SFMFlightModelTypeSlew = 2
};

// Mask of defined value groups of a model; one bit per group.
typedef std::uint64_t SFMFlag;

constexpr SFMFlag SFMFlagFlightModelType = 1ULL << 0;
constexpr SFMFlag SFMFlagPosition = 1ULL << 1;
constexpr SFMFlag SFMFlagDirection = 1ULL << 2;
constexpr SFMFlag SFMFlagVelocityVector = 1ULL << 3;
constexpr SFMFlag SFMFlagSpeed = 1ULL << 4;
constexpr SFMFlag SFMFlagSpeedStall = 1ULL << 5;
constexpr SFMFlag SFMFlagDragMin = 1ULL << 6;
constexpr SFMFlag SFMFlagSpeedMax = 1ULL << 7;
constexpr SFMFlag SFMFlagAccelResponsiveness = 1ULL << 8;
constexpr SFMFlag SFMFlagGroundElevation = 1ULL << 9;
constexpr SFMFlag SFMFlagServiceCeiling = 1ULL << 10;
constexpr SFMFlag SFMFlagBellyHeight = 1ULL << 11;
constexpr SFMFlag SFMFlagLandingGearState = 1ULL << 12;
constexpr SFMFlag SFMFlagLandingGearType = 1ULL << 13;
constexpr SFMFlag SFMFlagGearHeight = 1ULL << 14;
constexpr SFMFlag SFMFlagWheelBrakesState = 1ULL << 15;
constexpr SFMFlag SFMFlagGroundTurnSpeed = 1ULL << 16;
constexpr SFMFlag SFMFlagGroundTurnSpeedMax = 1ULL << 17;
constexpr SFMFlag SFMFlagReserved18 = 1ULL << 18;
constexpr SFMFlag SFMFlagLanded = 1ULL << 19;
constexpr SFMFlag SFMFlagReserved20 = 1ULL << 20;
constexpr SFMFlag SFMFlagHeadingControl = 1ULL << 21;
constexpr SFMFlag SFMFlagBankControl = 1ULL << 22;
constexpr SFMFlag SFMFlagPitchControl = 1ULL << 23;
constexpr SFMFlag SFMFlagThrottle = 1ULL << 24;
constexpr SFMFlag SFMFlagThrustBoost = 1ULL << 25;
constexpr SFMFlag SFMFlagThrustBoostCoeff = 1ULL << 26;
constexpr SFMFlag SFMFlagEnginePower = 1ULL << 27;
constexpr SFMFlag SFMFlagTotalMass = 1ULL << 28;
constexpr SFMFlag SFMFlagAttitudeChangeRate = 1ULL << 29;
constexpr SFMFlag SFMFlagAttitudeLeveling = 1ULL << 30;
constexpr SFMFlag SFMFlagAirBrakesState = 1ULL << 31;
constexpr SFMFlag SFMFlagAirBrakesRate = 1ULL << 32;
constexpr SFMFlag SFMFlagReserved33 = 1ULL << 33;
constexpr SFMFlag SFMFlagReserved34 = 1ULL << 34;
constexpr SFMFlag SFMFlagContactShape = 1ULL << 35;
constexpr SFMFlag SFMFlagContactRadius = 1ULL << 36;
constexpr SFMFlag SFMFlagContactZMin = 1ULL << 37;
constexpr SFMFlag SFMFlagContactZMax = 1ULL << 38;
constexpr SFMFlag SFMFlagImpactTolerance = 1ULL << 39;
constexpr SFMFlag SFMFlagReserved40 = 1ULL << 40;
// Every group in use (bits 0 to 40); what the game sets each frame.
constexpr SFMFlag SFMFlagAll = 0x1ffffffffffULL;

// One flying body. Allocated zeroed (no value defined, type 0) by
// SFMModelAllocate, owned by the realm once added, released by SFMModelDelete.
// The fields follow the bit order of their groups.
struct SFMModel {
  SFMFlag flags;  // defined value groups

  int type;  // bit 0: SFMFlightModelType

  double x, y, z;  // bit 1: position, metres

  double heading, pitch, bank;                     // bit 2: attitude, radians
  double sin_heading, cos_heading, neg_sin_pitch;  // kept by SFMModelChangeValues

  double vel_i, vel_j, vel_k;  // bit 3: velocity in the heading frame, m/cycle
  double vel_reserved[3];

  double speed;  // bit 4: m/cycle (written by the force steps)

  double speed_stall;  // bit 5: m/cycle
  double stall_coeff;  // no bit; written by the airplane step

  double min_drag;  // bit 6: m/cycle lost per second

  double speed_max;           // bit 7: m/cycle
  double overspeed_expected;  // no bit; the overspeed callback fires above it
  double overspeed;           // no bit; structural overspeed passed to the callback

  double accel_resp_i, accel_resp_j, accel_resp_k;  // bit 8: thrust and drag divisors (<= 1: none)

  double ground_elevation;       // bit 9: metres
  double service_ceiling;        // bit 10: metres (<= 0: no thrust fall-off)
  double belly_height;           // bit 11: metres above z
  unsigned char gear_down;       // bit 12
  int gear_type;                 // bit 13: 0 wheels, else skids or floats
  double gear_height;            // bit 14: metres, added while the gear is down
  unsigned char wheel_brakes;    // bit 15
  double ground_turn_speed;      // bit 16: m/cycle
  double ground_turn_speed_max;  // bit 17: m/cycle
  double reserved_18;            // bit 18: never read
  unsigned char landed;          // bit 19
  int reserved_20;               // bit 20: never read
  double ground_minus_z;         // no bit; ground_elevation - z

  // Controls; the pitch control's bit (23) is above the bank control's (22).
  double heading_control;  // bit 21: -1..1, positive rudder right
  double pitch_control;    // bit 23: -1..1, positive stick forward
  double bank_control;     // bit 22: -1..1, positive stick right
  double elevator_trim;    // no bit; added to pitch_control
  double throttle;         // bit 24: 0..1

  unsigned char thrust_boost;  // bit 25
  double thrust_boost_coeff;   // bit 26: fraction of engine power, >= 0
  double engine_power;         // bit 27: >= 0
  double total_mass;           // bit 28: >= 0

  // bit 29: radians per second at full control.
  double change_rate_heading, change_rate_pitch, change_rate_bank;
  double change_rate_reserved[3];
  // bit 30: radians per second of self-levelling.
  double leveling_heading, leveling_pitch, leveling_bank;
  double leveling_reserved[3];

  unsigned char air_brakes;                // bit 31
  double air_brakes_rate;                  // bit 32: m/cycle per second of extra drag
  unsigned char reserved_33, reserved_34;  // bits 33, 34: never read

  int contact_shape;        // bit 35: 1 cylinder, else 0 (for the game)
  double contact_radius;    // bit 36: metres (for the game)
  double contact_z_min;     // bit 37: metres (for the game)
  double contact_z_max;     // bit 38: metres (for the game)
  double impact_tolerance;  // bit 39: descent speed giving impact 1
  double reserved_40;       // bit 40: never read
};

struct SFMRealm;

// Callbacks: realm, model, the slot's client data, then their own values.
typedef void (*SFMInitModelCB)(SFMRealm *realm, SFMModel *model, void *client_data);
// The model argument is the former address of a released model: a key only.
typedef void (*SFMDestroyModelCB)(SFMRealm *realm, SFMModel *model, void *client_data);
typedef void (*SFMAirborneCB)(SFMRealm *realm, SFMModel *model, void *client_data);
typedef void (*SFMTouchDownCB)(SFMRealm *realm, SFMModel *model, void *client_data,
                               double impact_coeff, double z_before_clamp);
typedef void (*SFMOverspeedCB)(SFMRealm *realm, SFMModel *model, void *client_data, double speed,
                               double overspeed_expected, double overspeed);
// Kept for the game; the library never calls it.
typedef void (*SFMCollisionCB)(SFMRealm *realm, SFMModel *model, void *client_data, SFMModel *other,
                               double impact_coeff);

struct SFMRealmIndex;

// The flight-dynamics world, allocated zeroed by SFMInit.
struct SFMRealm {
  std::int64_t lapsed_ms;    // ms of the current frame, never negative
  double time_compensation;  // seconds of the current frame (lapsed_ms / 1000)
  double time_compression;   // factor on simulated motion, never negative
  double gravity;            // 9.8 m/s^2

  // Six callback slots, each a client-data pointer and a function; either
  // may be empty. Slot 6 (collision) is kept but never called.
  void *init_model_cb_data;
  SFMInitModelCB init_model_cb;
  void *destroy_model_cb_data;
  SFMDestroyModelCB destroy_model_cb;
  void *airborne_cb_data;
  SFMAirborneCB airborne_cb;
  void *touch_down_cb_data;
  SFMTouchDownCB touch_down_cb;
  void *overspeed_cb_data;
  SFMOverspeedCB overspeed_cb;
  void *collision_cb_data;
  SFMCollisionCB collision_cb;

  SFMModel **models;  // the model list (array owned by the realm)
  int total_models;
  // Models removed from the list so far: a callback after which it has not
  // changed removed none, which the force steps see without a search.
  std::uint64_t removals;
  // The models of the list as a set, kept by the realm functions, so that
  // adding a model needs no search of the list (null: search it).
  SFMRealmIndex *index;
  // Slots of the allocation before models[0]: shutting a realm down drops
  // its first entry by moving the list's start instead of the entries.
  int models_offset;
};

// ---------------------------------------------------------------------------
// Realm (sfm/realm.cpp)

// New realm: lapsed_ms 0, compensation 1.0, compression 1.0, gravity 9.8,
// empty slots, no models; none when memory runs out.
SFMRealm *SFMInit();
// Deletes every model (the destroy callback runs once per model), then
// releases the realm. None: nothing.
void SFMShutdown(SFMRealm *realm);
// Stores the lapsed ms (negative taken as 0) and its seconds; returns realm.
SFMRealm *SFMSetTiming(SFMRealm *realm, std::int64_t lapsed_ms);
// The same as SFMSetTiming.
SFMRealm *SFMUpdateRealm(SFMRealm *realm, std::int64_t lapsed_ms);
// Stores the compression factor (negative taken as 0); returns realm.
SFMRealm *SFMSetTimeCompression(SFMRealm *realm, double factor);

// New zeroed model, not in any realm; none when memory runs out.
SFMModel *SFMModelAllocate();
// Puts the model into the first empty slot or a new last one, then calls the
// init-model callback; returns the slot index, -1 for missing arguments or a
// list that cannot grow. A model already in the list keeps its slot.
int SFMModelAdd(SFMRealm *realm, SFMModel *model);
// Removes and releases the model if it is in the list (closing the gap),
// then, found or not, calls the destroy callback with its address.
void SFMModelDelete(SFMRealm *realm, SFMModel *model);
// Index of the model in the list, or -1. Never reads through the model.
int SFMModelInRealm(const SFMRealm *realm, const SFMModel *model);
// Copies every group defined in src into model (clamping controls, keeping
// the direction's sines) and ORs src's mask in; 1, or 0 for missing arguments.
int SFMModelChangeValues(SFMRealm *realm, SFMModel *model, const SFMModel *src);
// Clears the given bits of the model's mask.
void SFMModelUndefineValue(SFMRealm *realm, SFMModel *model, SFMFlag bits);

// ---------------------------------------------------------------------------
// Geometry, angles, units and position strings (sfm/units.cpp)

double SFMHypot2(double x, double y);            // 0 when the sum is not positive
double SFMHypot3(double x, double y, double z);  // 0 when the sum is not positive
double SFMSanitizeRadians(double a);             // into [0, 2 pi); non-finite gives 0
double SFMSanitizeDegrees(double a);             // into [0, 360); non-finite gives 0
double SFMRadiansToDegrees(double a);            // x 57.29577957855229, into [0, 360)
double SFMDegreesToRadians(double a);            // x 0.0174532925, into [0, 2 pi)
// Signed turn from a to b, in [-pi, pi].
double SFMDeltaRadians(double a, double b);
// x' = x cos a + y sin a, y' = y cos a - x sin a, in place.
void SFMOrthoRotate2D(double a, double *x, double *y);

double SFMMetersToFeet(double m);
double SFMFeetToMeters(double ft);
double SFMMetersToMiles(double m);
double SFMMilesToMeters(double mi);
double SFMMPHToMPC(double mph);  // miles per hour to metres per cycle
double SFMMPCToMPH(double mpc);  // not the exact inverse of SFMMPHToMPC
double SFMMPHToKTS(double mph);
double SFMKTSToMPH(double kts);
double SFMMPCToFPS(double mpc);
double SFMMPCToKPH(double mpc);
double SFMLBSToKG(double lbs);
double SFMKGToLBS(double kg);

// 0 above the stall speed or without one; else 1 - speed / stall (1 at rest).
double SFMStallCoeff(double speed, double speed_stall);

// Longitude and latitude in degrees of an offset (x east, y north, metres)
// from a scene origin on a planet of the given radius.
void SFMMToDMS(double x, double y, double planet_radius, double origin_lon, double origin_lat,
               float *lon, float *lat);
// "D'MM:SSE" / "D'MM:SSW" (the value is first wrapped into [-140, 140] by 280)
// and "D'MM:SSN" / "D'MM:SSS", each in its own static 256-byte buffer that
// the next call of the same function overwrites.
const char *SFMLongitudeToString(double degrees);
const char *SFMLatitudeToString(double degrees);

// ---------------------------------------------------------------------------
// Force steps (sfm/force.cpp). Each advances one model of the realm by one
// frame and returns 1 when a callback removed the model from the realm (the
// caller must not touch it again), else 0. Run in the order artificial,
// natural, control, each only when the one before returned 0.

// Thrust, lift, motion over the ground, ground contact; calls the overspeed,
// touch-down and airborne callbacks.
int SFMForceApplyArtificial(SFMRealm *realm, SFMModel *model);
// Drag, gravity on an airplane's speed, ground friction, nose tendencies and
// self-levelling. Always 0.
int SFMForceApplyNatural(SFMRealm *realm, SFMModel *model);
// The pilot's heading, pitch and bank inputs and ground steering. Always 0.
int SFMForceApplyControl(SFMRealm *realm, SFMModel *model);

#endif
