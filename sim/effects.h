// Effect objects (explosions, water splashes, fires, smoke trails and sparks)
// and dropped external fuel tanks: their type data and their creators. Times
// are milliseconds of the program clock (cur_millitime), lengths metres.
#ifndef KOV_SIM_EFFECTS_H
#define KOV_SIM_EFFECTS_H

#include <cstdint>

struct KOVCore;
struct KOVScene;
struct KOVObject;

// Kinds of KOVObjExplosion.
enum KOVExplosionKind : int { KOVExplosionKindSplash = 0, KOVExplosionKindExplosion = 1 };
// Kinds of smoke trail.
enum KOVSmokeType : int { KOVSmokeTypeSmoke = 0, KOVSmokeTypeSparks = 1 };
constexpr int KOVSmokeTypeTrail = KOVSmokeTypeSmoke;

// Type data of an explosion or water splash (type 12).
struct KOVObjExplosion {
  float radius;
  int kind;                       // KOVExplosionKind
  int center_mode;                // 0 kept at or above the ground, 1 raised by the radius
  std::uint64_t frame_int;        // ms between animation frames
  std::uint64_t next_frame_time;  // ms
  int cur_frame;
  int frame_repeats;        // passes done
  int total_frame_repeats;  // 0 or less loops until the life span ends
  int tex_num;              // scene texture, -1 none
  int ir_tex_num;           // infrared texture of an explosion, second texture of a splash
  int ref_obj_num;          // followed object, -1 none
};

// Type data of a fire (type 11).
struct KOVObjFire {
  float radius;
  float height;
  std::uint64_t frame_int;
  std::uint64_t next_frame_time;
  int cur_frame;
  int frame_repeats;
  int total_frame_repeats;  // -1 repeats for ever
  int tex_num;
  int ir_tex_num;
  int ref_obj_num;  // the creator stores -1
};

// One smoke puff.
struct KOVSmokeUnit {
  float x, y, z;
  float vx, vy, vz;  // m/s
  float r, g, b, a;
  float radius;
  float visibility;  // above 0 shown, 0 hidden
};

// Type data of a smoke trail or a burst of sparks (type 10).
struct KOVObjSmoke {
  int type;                 // KOVSmokeType
  float respawn_offset[3];  // from the object's position, where puffs start
  float radius_start, radius_max;
  float radius_rate;           // m/s of radius
  int hide_at_max;             // a puff reaching radius_max is hidden
  int delete_when_no_units;    // the object ends once no puff is visible
  std::uint64_t respawn_int;   // ms, 0 none
  std::uint64_t respawn_next;  // ms
  int tex_num;                 // -1 none
  int ref_obj_num;             // followed object, -1 none
  KOVSmokeUnit *units;         // owned
  int total_units;
};

// KOVObjFuelTank.flags bits.
constexpr std::uint32_t KOVFuelTankFlagLanded = 0x1;

// Type data of a dropped external fuel tank (type 14).
struct KOVObjFuelTank {
  std::uint32_t flags;
  float speed;                     // m/s
  float vel_z_min;                 // lowest vertical speed, m/s
  float vel_x, vel_y;              // m/s in the tank's heading frame
  float vel_z;                     // vertical speed, m/s
  float belly_to_center_height;    // height of the tank's bottom below its origin
  int ref_obj_num;                 // the source aircraft, -1 none
  float dry_mass, fuel, fuel_max;  // kg
};

// The creators give the new object number, or -1. objects and total are the
// addresses of the core's object array and count; pos and offset are x, y, z.
// Texture names are looked up among the scene's textures (-1 when absent).
int ExplosionCreate(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total,
                    const float *pos, float radius, int ref_obj_num, const char *tex_name,
                    const char *ir_tex_name);
int SplashCreate(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, const float *pos,
                 float radius, int ref_obj_num, const char *tex_name, const char *tex_name2);
// ref_obj_num is not used: a fire follows no object.
int FireCreate(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total, const float *pos,
               float radius, float height, int ref_obj_num, const char *tex_name,
               const char *ir_tex_name);
// A negative radius_rate is derived from the respawn interval and the puff
// count; life_span is an absolute cur_millitime (0 lives on).
int SmokeCreate(KOVScene *scene, KOVObject ***objects, int *total, int type, const float *pos,
                const float *respawn_offset, float radius_start, float radius_max,
                float radius_rate, int hide_at_max, int total_units, long respawn_int,
                const char *tex_name, int ref_obj_num, std::uint64_t life_span);
// A burst of 20 untextured sparks; tex_name is not used.
int SmokeCreateSparks(KOVScene *scene, KOVObject ***objects, int *total, const float *pos,
                      const float *respawn_offset, const char *tex_name, int ref_obj_num,
                      std::uint64_t life_span, float radius_max);

#endif
