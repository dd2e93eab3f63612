// World objects: the object record, contact bounds and lights, the type data of
// ground objects, runways, helipads and premodeled objects, and the object
// list. An object is addressed by its number, its index in the core's object
// array; deleted objects leave null slots that later creations reuse, so a
// number stays valid exactly as long as its object lives.
#ifndef KOV_WORLD_OBJECT_H
#define KOV_WORLD_OBJECT_H

#include <cstdint>

struct KOVCore;
struct KOVScene;
struct KOVVisualModel;
struct KOVSoundSource;
struct MOXTexture;
struct SFMModel;

// Object number: index in the core's object array; -1 none, -2 (as a human's
// target only) the player's aircraft.
typedef int KOVObjNum;
constexpr KOVObjNum KOVObjNumNone = -1;
constexpr KOVObjNum KOVObjNumPlayer = -2;

enum KOVObjType : int {
  KOVObjTypeFree = 0,
  KOVObjTypeStatic = 1,
  KOVObjTypeVehicle = 2,
  KOVObjTypeVessel = 3,
  KOVObjTypeAircraft = 4,
  KOVObjTypeGround = 6,
  KOVObjTypeRunway = 7,
  KOVObjTypeHelipad = 8,
  KOVObjTypeHuman = 9,
  KOVObjTypeSmoke = 10,
  KOVObjTypeFire = 11,
  KOVObjTypeExplosion = 12,
  KOVObjTypeFuelTank = 14,
  KOVObjTypePremodeled = 20
};

// Bits of KOVObject.obj_flags.
constexpr std::uint64_t KOVObjFlagNoDepthTest = 0x2;
constexpr std::uint64_t KOVObjFlagStandardDayOnly = 0x4;
constexpr std::uint64_t KOVObjFlagDawnOnly = 0x8;
constexpr std::uint64_t KOVObjFlagDuskOnly = 0x10;
constexpr std::uint64_t KOVObjFlagNightOnly = 0x20;
constexpr std::uint64_t KOVObjFlagNightAtDawn = 0x40;
constexpr std::uint64_t KOVObjFlagNightAtDusk = 0x80;
constexpr std::uint64_t KOVObjFlagShadeModelSmooth = 0x100;
constexpr std::uint64_t KOVObjFlagFarDayOnly = 0x200;
constexpr std::uint64_t KOVObjFlagPolygonOffset = 0x400;
constexpr std::uint64_t KOVObjFlagPolygonOffsetReverse = 0x800;
constexpr std::uint64_t KOVObjFlagPolygonOffsetWriteDepth = 0x1000;

// Bits of KOVContactBounds.crash_flags.
constexpr std::uint64_t KOVCrashFlagCanCrash = 0x1;   // tested each pass against crashable objects
constexpr std::uint64_t KOVCrashFlagCrashable = 0x2;  // others can crash into it
constexpr std::uint64_t KOVCrashFlagSupportSurface = 0x4;  // its top can be landed on

enum KOVCrashType : int {
  KOVCrashTypeObstruction = 0,
  KOVCrashTypeGround = 1,
  KOVCrashTypeMountain = 2,
  KOVCrashTypeBuilding = 3,
  KOVCrashTypeAircraft = 4,
  KOVCrashTypeFire = 5
};

enum KOVContactShape : int {
  KOVContactShapeSpherical = 0,
  KOVContactShapeCylendrical = 1,
  KOVContactShapeRectangular = 2
};

// Contact shape of an object, owned by it.
struct KOVContactBounds {
  std::uint64_t crash_flags;           // KOVCrashFlag bits
  int crash_type;                      // KOVCrashType
  int contact_shape;                   // KOVContactShape
  float contact_radius;                // sphere and cylinder, not negative
  float contact_h_min, contact_h_max;  // cylinder, min <= max
  float contact_x_min, contact_x_max;  // box, in the object's heading frame
  float contact_y_min, contact_y_max;
  float contact_z_min, contact_z_max;
  float cos_heading, sin_heading;  // of minus the object's heading (box)
};

// Bits of KOVObjLight.flags.
constexpr std::uint64_t KOVObjLightFlagOn = 0x1;
constexpr std::uint64_t KOVObjLightFlagStrobe = 0x2;
constexpr std::uint64_t KOVObjLightFlagSpot = 0x4;

// A light of an object.
struct KOVObjLight {
  std::uint64_t flags;  // KOVObjLightFlag bits
  float x, y, z;        // metres in the object's frame
  float reserved[3];
  int radius;  // not negative; 0 the drawer's default
  float r, g, b, a;
  long on_time;   // program-clock ms at which the dark phase ends; 0 while lit
  long on_int;    // ms a blinking light stays lit
  long off_time;  // program-clock ms at which the lit phase ends; 0 while dark
  long off_int;   // ms a blinking light stays dark
  long on_delay;  // ms before a blinking light is first lit
};

// Number of visual model slots of an object.
constexpr int KOVObjModelSlots = 7;
enum KOVObjModelSlot : int {
  KOVObjModelStandard = 0,
  KOVObjModelStandardIR = 1,
  KOVObjModelFar = 2,
  KOVObjModelDawn = 3,
  KOVObjModelDusk = 4,
  KOVObjModelNight = 5,
  KOVObjModelShadow = 6
};

struct KOVObject {
  int obj_type;             // KOVObjType
  std::uint64_t obj_flags;  // KOVObjFlag bits
  char *obj_name;           // owned, may be null; matched ignoring case
  float obj_pos[3];         // metres, z up
  float obj_dir[3];         // heading, pitch, bank in radians
  float obj_range;          // not drawn beyond this distance
  float obj_range_far;      // the far model beyond this distance
  float obj_ground_elevation;
  KOVContactBounds *obj_contact_bounds;  // owned, may be null
  std::uint64_t obj_birth_time_ms;       // cur_millitime at creation
  std::uint64_t obj_birth_time_s;        // system seconds at creation
  std::uint64_t obj_life_span;           // cur_millitime of its end; 0 for ever
  float obj_hit_points, obj_hit_points_max;
  float obj_temperature;                         // 0..1, brightness in infrared
  KOVVisualModel *obj_models[KOVObjModelSlots];  // counted references
  KOVObjLight **obj_lights;
  int total_obj_lights;
  KOVSoundSource **obj_sounds;
  int total_obj_sounds;
  void *obj_data;  // type data of obj_type, may be null
};

// Type data of a ground object (type 6).
struct KOVObjGround {
  float elevation;     // metres
  float x, y, z;       // heightfield position, metres
  float x_len, y_len;  // metres
  int grid_points_x, grid_points_y;
  int grid_points_total;
  float grid_x_spacing, grid_y_spacing;
  float z_len;
  double *z_point_value;           // owned, row-major heights in metres, may be null
  float cos_heading, sin_heading;  // of minus the object's heading
};

// Bits of KOVObjRunway.flags and of its approach lighting.
constexpr std::uint32_t KOVRunwayFlagThresholds = 0x1;
constexpr std::uint32_t KOVRunwayFlagBorders = 0x2;
constexpr std::uint32_t KOVRunwayFlagTouchDownMarkers = 0x4;
constexpr std::uint32_t KOVRunwayFlagMidwayMarkers = 0x8;
constexpr std::uint32_t KOVRunwayFlagNorthGS = 0x10;
constexpr std::uint32_t KOVRunwayFlagSouthGS = 0x20;
constexpr std::uint32_t KOVRunwayApproachLightingEnd = 0x1;
constexpr std::uint32_t KOVRunwayApproachLightingTracer = 0x2;
constexpr std::uint32_t KOVRunwayApproachLightingAlign = 0x4;
constexpr std::uint32_t KOVRunwayApproachLightingILSGlide = 0x8;

// Type data of a runway (type 7).
struct KOVObjRunway {
  std::uint32_t flags;                                    // KOVRunwayFlag bits
  float length, width;                                    // metres
  int surface;                                            // the parameter's integer, unchanged
  char *north_label, *south_label;                        // owned, may be null
  KOVVisualModel *north_label_model, *south_label_model;  // references
  float north_label_width, south_label_width;
  int dashes;
  float edge_light_spacing;
  std::uint32_t north_approach_lighting, south_approach_lighting;  // KOVRunwayApproachFlag
  std::uint16_t tracer_anim_pos, tracer_anim_rate;
  float north_displaced_threshold, south_displaced_threshold;
  KOVVisualModel *threshold_model;  // references, may be null
  KOVVisualModel *td_markers_model;
  KOVVisualModel *midway_markers_model;
  KOVVisualModel *north_displaced_threshold_model;
  KOVVisualModel *south_displaced_threshold_model;
  int texture_num;  // "kov_runway", -1 none
};

// Bits of KOVObjHelipad.flags and its styles.
constexpr std::uint32_t KOVHelipadFlagLabel = 0x2;
constexpr std::uint32_t KOVHelipadFlagEdgeLighting = 0x4;
constexpr std::uint32_t KOVHelipadFlagFuel = 0x8;
constexpr std::uint32_t KOVHelipadFlagRepair = 0x10;
constexpr std::uint32_t KOVHelipadFlagDropOff = 0x20;
constexpr std::uint32_t KOVHelipadFlagRefObject = 0x40;
constexpr std::uint32_t KOVHelipadFlagFollowRefObject = 0x80;
constexpr std::uint32_t KOVHelipadFlagRestartPoint = 0x100;
enum KOVHelipadStyle : int {
  KOVHelipadStylePaved = 0,
  KOVHelipadStyleBare = 1,
  KOVHelipadStyleBuilding = 2,
  KOVHelipadStyleVehicle = 3
};

// Type data of a helipad (type 8).
struct KOVObjHelipad {
  std::uint32_t flags;          // KOVHelipadFlag bits
  int style;                    // KOVHelipadStyle
  float length, width;          // metres, at least 1
  float recession;              // metres, at least 0
  char *label;                  // owned, may be null
  KOVVisualModel *label_model;  // reference, may be null
  float label_width;
  float light_spacing;
  int texture_num;      // the style's texture, -1 none
  int ref_obj_num;      // KOVObjNum, -1 none
  float ref_offset[3];  // metres
  float ref_dir[3];     // heading, pitch, bank radians
};

enum KOVObjPremodeledKind : int {
  KOVObjPremodeledBuilding = 0,
  KOVObjPremodeledControlTower = 1,
  KOVObjPremodeledPowerTransmissionTower = 3,
  KOVObjPremodeledTower = 4,
  KOVObjPremodeledRadioTower = 5
};

// Type data of a premodeled object (type 20).
struct KOVObjPremodeled {
  int kind;      // KOVObjPremodeledKind
  float length;  // metres along y
  float width;   // metres along x
  float height;  // metres
  int texture_num[3];
};

// ---------------------------------------------------------------------------
// Creation and deletion.

// Creates an object of type (> 0) in the first free slot of the array (a null
// slot, or one holding a type-0 object) or an appended one, with zeroed type
// data of its type; its number, or -1.
int KOVObjNew(KOVScene *scene, KOVObject ***objects, int *total, int type);
// Deletes the object with its type data, models, contact bounds, lights and
// sounds, empties its slot and resets every reference to its number.
void KOVObjDelete(KOVCore *core, KOVObject ***objects, int *total, int obj_num);
// KOVObjDelete for callers that hold the scene but not the core (which is
// needed only to stop an aircraft's sounds); nothing for a missing scene.
void KOVObjDeleteInScene(KOVScene *scene, KOVObject ***objects, int *total, int obj_num);
// Deletes every object of the list, last first, as KOVObjDelete would one by
// one, without clearing references between objects that all go.
void KOVObjDeleteAll(KOVCore *core, KOVObject ***objects, int *total);
// While KOVObjDeleteAll runs: true, with the slots of the core's object array
// whose aircraft held the model when the deletion began (each still to be
// checked, since objects go one by one). Nothing gives an aircraft a model
// meanwhile, so no other aircraft can hold it. Otherwise false.
bool KOVObjFdmOwners(const KOVCore *core, const SFMModel *model, const int **slots, int *count);

// While only the caller's own code changes the object array (no outside code
// runs in between), KOVObjNew may start its search for a free slot at the
// first slot that can be free, known from its own creations and deletions,
// instead of checking every slot. The scene loader opens such a stretch
// while it applies a file's parameters, ending it around each progress call
// (outside code); ending it (or beginning another) drops what was known.
void KOVObjSlotHintBegin(KOVObject ***objects);
void KOVObjSlotHintEnd();

// ---------------------------------------------------------------------------
// Lookups.

int KOVObjIsAllocated(KOVObject **objects, int total, int obj_num);
KOVObject *KOVObjGetPtr(KOVObject **objects, int total, int obj_num);
int KOVGetObjectNumberFromPointer(KOVScene *scene, KOVObject **objects, int total,
                                  const KOVObject *obj);
KOVObject *KOVObjMatchPointerByName(KOVScene *scene, KOVObject **objects, int total,
                                    const char *name, int *obj_num);
int KOVIsTextureAllocated(KOVScene *scene, int tex_num);
MOXTexture *KOVGetTextureRefByName(KOVScene *scene, const char *name);
int KOVGetTextureRefNumberByName(KOVScene *scene, const char *name);

// ---------------------------------------------------------------------------
// Contact bounds: made when the object has none, else overwritten; 0, or -1.

int KOVObjAddContactBoundsSpherical(KOVObject *obj, std::uint64_t crash_flags, int crash_type,
                                    float radius);
int KOVObjAddContactBoundsCylendrical(KOVObject *obj, std::uint64_t crash_flags, int crash_type,
                                      float radius, float height_min, float height_max);
int KOVObjAddContactBoundsRectangular(KOVObject *obj, std::uint64_t crash_flags, int crash_type,
                                      float x_min, float x_max, float y_min, float y_max,
                                      float z_min, float z_max);

// ---------------------------------------------------------------------------
// Lights.

// A new zeroed light in the first null slot or an appended one, or null.
KOVObjLight *KOVObjLightNew(KOVScene *scene, KOVObjLight ***list, int *total);
// Appends count new zeroed lights with one growth of the list and no search
// for free slots, so each costs constant time; the index of the first, or -1
// with nothing added.
int KOVObjLightsAppend(KOVScene *scene, KOVObjLight ***list, int *total, int count);
// Frees every light and the array; the array becomes null and the count 0.
void KOVObjDeleteLights(KOVScene *scene, KOVObjLight ***list, int *total);

// ---------------------------------------------------------------------------
// The scene's ground object list and rescue list (pointers not owned).

// 0 stored, -2 already listed, -1 missing argument or list full.
int KOVObjAddToGroundList(KOVScene *scene, KOVObject *obj);
void KOVObjRemoveFromGroundList(KOVScene *scene, KOVObject *obj);
int KOVObjAddToHumanRescueList(KOVScene *scene, KOVObject *obj);
void KOVObjRemoveFromHumanRescueList(KOVScene *scene, KOVObject *obj);

#endif
