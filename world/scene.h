// ---- World model (world/) -----------------------------------------------------------------------
// What a flight happens in: the scene record and its loader, objects and their per-type data,
// shared visual models, the parameter records and keyword files of scenes, missions and the mission
// log, object definition files, premodeled objects, weather and human presets and the global
// texture list.
// Modules: scene (this file: the scene record and loader), object, aircraft, parm, objfile,
//   objparm, compile, visual, premodeled, human, weather, texlist, presetfile.
// Calls: util, gw, models, sfm, sound, cockpit; and, both ways, sim (flight-model callbacks, effect
//   objects), draw (3-D text labels), menu (loading progress, location lists) and core (clock, data
//   directories, parsers).
// -------------------------------------------------------------------------------------------------
// The scene of the flight under way.
#ifndef KOV_WORLD_SCENE_H
#define KOV_WORLD_SCENE_H

#include <cstdint>

struct KOVCore;
struct KOVObject;
struct KOVVisualModel;
struct KOVCloudLayer;
struct KOVCloudBB;
struct KOVSoundSource;
struct KOVMenu;
struct KOVMenuList;
struct MOXTexture;
struct SFMRealm;
struct KOVFdmOwners;
struct CP;
struct KOVParmVersion;

// Phase of the day, from the time of day.
enum KOVDayPhase : int {
  KOVDayPhaseDay = 1,
  KOVDayPhaseDawn = 2,
  KOVDayPhaseNight = 3,
  KOVDayPhaseDusk = 4
};

// Number of sky colours: sky nominal, brighten, darken, star low, high, sun
// low, high, moon low, high.
constexpr int KOVSceneSkyColors = 9;
// Display lists of the human figure's boxes, built on first use in the scene's
// GL context: the ten boxes for smooth shading, then the ten for flat shading.
constexpr int KOVSceneFigureBoxLists = 20;

struct KOVScene {
  char *title;        // the scene file's name, may be null
  float time_of_day;  // seconds since midnight
  int day_phase;
  std::uint32_t ground_flags;
  float cant;
  float elevation;
  float gps_longitude, gps_latitude;
  float planet_radius;
  KOVVisualModel **visual_models;
  int total_visual_models;
  std::uint32_t figure_box_lists;  // first of KOVSceneFigureBoxLists list names; 0 none
  float sky_colors[KOVSceneSkyColors][4];
  float moon_dir[3];
  std::uint8_t moon_up;
  float atmosphere_dist_coeff, atmosphere_dens_coeff, rain_dens_coeff;
  int player_obj_num;
  KOVObject *player_obj;  // not owned
  std::uint8_t player_flight_ended;
  KOVObject **ground_objects;  // not owned
  int total_ground_objects;
  KOVObject **rescue_humans;  // not owned
  int total_rescue_humans;
  int camera_ref;
  float camera_fov;
  float cockpit_view_dir[3];
  float spot_view_dir[3];
  float spot_view_dist;
  float hoist_view_dir[3];
  float hoist_view_dist;
  float map_view_pos[3];
  float tower_view_pos[3];
  int camera_target;
  double ear_matrices[5][3][3];
  int ear_matrix_count;
  float ear_pos[3];
  float sun_dir[3];
  float light_color[4];
  std::uint8_t sun_up;
  float unused[2];
  int ground_tile_width, ground_tile_height;
  float ground_tile_close_range;
  float ground_tile_color[4];
  KOVVisualModel *ground_far_model, *ground_near_model;
  int horizon_slot;
  MOXTexture **horizon_textures;
  int total_horizon_textures;
  KOVCloudLayer **cloud_layers;
  int total_cloud_layers;
  KOVCloudBB **cloud_bbs;
  int total_cloud_bbs;
  float lightning_flash;
  MOXTexture **textures;
  int total_textures;
  int sun_texture, moon_texture, spotlightcast_texture;
  KOVSoundSource **scene_sounds;
  int total_scene_sounds;
  CP *control_panel;
  char **message_lines;
  int total_message_lines;
  std::uint64_t message_until;
  char **banner_lines;
  int total_banner_lines;
  char *camera_title;
  std::uint64_t camera_title_until;
  SFMRealm *realm;
  char *welcome_message;
  // While every object is being deleted: the slots of the aircraft holding
  // each flight model, so the realm's destroy callback needs no pass over
  // the object array (null otherwise).
  KOVFdmOwners *fdm_owners;
};

// Loading progress callback of the scene loader: client data, parameter
// about to be applied (from 1), parameter count; non-zero stops the load.
typedef int (*KOVSceneProgressFunc)(void *data, long done, long total);

// Fills the scene from a scene file. The scene must be the core's scene
// (KOVCore.scene): objects go into the core's object list and object files
// load into the core's scene. Whatever the scene and the object list held
// before is destroyed first, then the realm, the global textures, the eleven
// event sounds and the weather preset (null: the first) are set up and the
// file's parameters applied in order, the progress callback (may be null)
// running before each. 0; -1 for a missing core, scene or path, or a file
// that does not exist or cannot be read (the previous scene is then left as
// it was); -3 when the scene texture list cannot grow.
int KOVSceneLoadFromFile(KOVCore *core, KOVScene *scene, const char *path,
                         const char *weather_preset, void *progress_data,
                         KOVSceneProgressFunc progress_func);
// Deletes every object of the list (either pointer may be null) and
// everything the scene owns (scene may be null), leaving the record all zero;
// the record itself is not freed.
// Warns on standard error that the file at path has a newer format version
// than the program; nothing for this version or an older one. Scene and
// mission files share it.
void KOVSceneWarnIfNewer(const char *path, const KOVParmVersion &v);

void KOVSceneDestroy(KOVCore *core, KOVScene *scene, KOVObject ***objects, int *total_objects);
// Creates the player's aircraft (type 4, named "player") from an object
// definition file, standing on its gear at pos (x, y, z metres; null: the
// origin) facing dir (heading, pitch, bank; null: 0). 0, or -1.
int KOVSceneAddPlayerObject(KOVCore *core, KOVScene *scene, const char *path, const float *pos,
                            const float *dir);
// Replaces the items of list object list_num of the menu by the scene file's
// starting locations; nothing for a null list.
void KOVSceneLoadLocationsToList(KOVCore *core, KOVMenu *menu, KOVMenuList *list, int list_num,
                                 const char *path);

#endif
