// World objects: the object record, contact bounds and lights. An object is
// addressed by its number, its index in the core's object array.
#ifndef KOV_WORLD_OBJECT_H
#define KOV_WORLD_OBJECT_H

#include <cstdint>

struct KOVVisualModel;
struct KOVSoundSource;

// Object number: index in the core's object array; -1 none, -2 (as a target
// only) the player's aircraft.
typedef int KOVObjNum;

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

// Contact shape of an object.
struct KOVContactBounds {
  std::uint64_t crash_flags;  // 0x1 can crash, 0x2 crashable, 0x4 support surface
  int crash_type;             // 0 obstruction .. 5 fire
  int contact_shape;          // 0 sphere, 1 cylinder, 2 box
  float contact_radius;
  float contact_h_min, contact_h_max;
  float contact_x_min, contact_x_max;
  float contact_y_min, contact_y_max;
  float contact_z_min, contact_z_max;
  float cos_heading, sin_heading;  // of minus the object's heading
};

// A light of an object.
struct KOVObjLight {
  std::uint64_t flags;  // 0x1 on, 0x2 strobe, 0x4 spot
  float x, y, z;        // metres in the object's frame
  float reserved[3];
  int radius;
  float r, g, b, a;
  long on_time;    // program-clock ms at which the dark phase ends
  long on_int;     // ms lit
  long off_time;   // program-clock ms at which the lit phase ends
  long off_int;    // ms dark
  long on_delay;   // ms before first lit
};

// Number of visual model slots of an object: standard, standard infrared,
// far, dawn, dusk, night, shadow.
constexpr int KOVObjModelSlots = 7;

struct KOVObject {
  int obj_type;
  std::uint64_t obj_flags;
  char *obj_name;
  float obj_pos[3];
  float obj_dir[3];
  float obj_range;
  float obj_range_far;
  float obj_ground_elevation;
  KOVContactBounds *obj_contact_bounds;
  std::uint64_t obj_birth_time_ms;
  std::uint64_t obj_birth_time_s;
  std::uint64_t obj_life_span;
  float obj_hit_points, obj_hit_points_max;
  float obj_temperature;
  KOVVisualModel *obj_models[KOVObjModelSlots];
  KOVObjLight **obj_lights;
  int total_obj_lights;
  KOVSoundSource **obj_sounds;
  int total_obj_sounds;
  void *obj_data;  // type data of obj_type, may be null
};

#endif
