// Test support: what the simulation stand-ins were called with. Tests reset
// the record, run the code under test and read it back; the hook, when set,
// runs inside every recorded call with that call's name and the core.
#ifndef KOV_SIM_STANDINS_PROBE_H
#define KOV_SIM_STANDINS_PROBE_H

#include <cstdint>

#include "gw/gw.h"

struct KOVCore;
struct KOVScene;

struct KOVSimStandinProbe {
  int update_scene = 0, update_objects = 0, mission_manage = 0, sim_end = 0, key = 0;
  KOVScene *update_scene_arg = nullptr, *update_objects_arg = nullptr;
  GWKeyCode key_code = 0;
  int key_state = 0;
  std::uint64_t key_time = 0;
  int mission_manage_result = -1;  // what KOVMissionManage returns (-1: no mission)

  void (*hook)(KOVCore *core, const char *function) = nullptr;
};

extern KOVSimStandinProbe kov_sim_probe;

#endif
