// Shared visual models (compiled display lists), cloud layers and cloud
// billboard sets.
#ifndef KOV_WORLD_VISUAL_H
#define KOV_WORLD_VISUAL_H

#include <cstdint>

// A model compiled into a GL display list, shared by reference count.
struct KOVVisualModel {
  int load_state;           // 0 new, 1 being compiled, 2 ready
  int ref_count;
  char *file_name;          // owned, may be null
  char *model_name;         // owned, may be null
  std::uint64_t gl_list;    // GL display list name; 0 none
  std::uint64_t mem_used;   // estimated bytes compiled into the list
  int statements;
  int primitives;
};

// A square layer of cloud tiles.
struct KOVCloudLayer {
  int tile_width, tile_height;  // metres
  float range;                  // metres, half the side of the layer
  char *tex_name;               // owned; set in preset definitions only
  KOVVisualModel *tile_model;   // reference, may be null
  float z;                      // altitude, metres
};

// A set of cloud billboards with lightning.
struct KOVCloudBB {
  int tile_width, tile_height;
  char *tex_name;                       // owned, may be null
  int tex_num;                          // scene texture number, -1 none
  float x, y, z;                        // offset, metres
  float width, height;
  long lightning_min_int, lightning_max_int;  // ms
  long lightning_next_on;     // program-clock ms of the next strike
  long lightning_ended;       // program-clock ms the strike ends
  long lightning_started;     // program-clock ms the strike began
  float lightning_point[6][3];
};

#endif
