// A bare flight world for the object operation and passive motion tests:
// the object world of tests/support with message lines, a mission record to
// hear notifications, pass clocks of one second, sounds off, and helpers
// that make aircraft, people and parts.
#ifndef KOV_TESTS_SIM_OPS_WORLD_H
#define KOV_TESTS_SIM_OPS_WORLD_H

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/message.h"
#include "sim/sim.h"
#include "tests/support/world_fixture.h"
#include "world/aircraft.h"
#include "world/human.h"
#include "world/object.h"
#include "world/scene.h"

namespace opstest {

constexpr int kMessageLines = 4;
constexpr std::int64_t kNow = 100000;  // ms

struct OpsWorld : objtest::World {
  OpsWorld() {
    cur_millitime = kNow;
    time_compensation = 1.0f;
    time_compression = 1.0f;
    scene->total_message_lines = kMessageLines;
    scene->message_lines = static_cast<char **>(calloc(kMessageLines, sizeof(char *)));
    core->options.event_sounds = 0;
  }
  ~OpsWorld() {
    KOVMessageClearAll(scene);
    free(scene->message_lines);
    scene->message_lines = nullptr;
    scene->total_message_lines = 0;
    KOVMissionDelete(core->mission);
    core->mission = nullptr;
  }

  void LoadMission() { core->mission = KOVMissionNew(); }

  // A flyable aircraft with room for max passengers; the player's when player.
  int Aircraft(int max = 4, bool player = false, const char *name = "Rescue 1") {
    const int n = New(KOVObjTypeAircraft);
    KOVObjAircraft *a = Data<KOVObjAircraft>(n);
    a->air_worthy_state = KOVAirworthyStateFlyable;
    a->passengers_max = max;
    a->landing_gear_state = KOVLandingGearStateNone;
    a->air_brakes_state = -1;
    if (name != nullptr) Obj(n)->obj_name = strdup(name);
    if (player) {
      scene->player_obj_num = n;
      scene->player_obj = Obj(n);
    }
    return n;
  }
  KOVObjAircraft *A(int n) { return Data<KOVObjAircraft>(n); }
  KOVObjHoist *GiveHoist(int n, int deployment = KOVHoistDeploymentBasket) {
    auto *h = static_cast<KOVObjHoist *>(calloc(1, sizeof(KOVObjHoist)));
    h->deployments = KOVHoistDeploymentBasket | KOVHoistDeploymentDiver | KOVHoistDeploymentHook;
    h->cur_deployment = deployment;
    A(n)->hoist = h;
    return h;
  }
  KOVObjPart *Part(int n, int type, std::uint64_t flags = 0, std::uint16_t pos = 0) {
    KOVObjPart *p = KOVObjPartNew(scene, &A(n)->parts, &A(n)->total_parts, type);
    p->flags = flags;
    p->anim_pos = pos;
    return p;
  }

  int Human(float mass = 70.0f, const char *enter = nullptr, std::uint32_t flags = 0) {
    const int n = New(KOVObjTypeHuman);
    KOVObjHuman *h = Data<KOVObjHuman>(n);
    h->mass = mass;
    h->flags = flags;
    h->mesg_enter = enter != nullptr ? strdup(enter) : nullptr;
    return n;
  }
  KOVObjHuman *H(int n) { return Data<KOVObjHuman>(n); }

  // The newest message line ("" when none was added).
  std::string LastMessage() const {
    const char *s = scene->message_lines[kMessageLines - 1];
    return s != nullptr ? s : "";
  }
  std::string Message(int from_last) const {
    const char *s = scene->message_lines[kMessageLines - 1 - from_last];
    return s != nullptr ? s : "";
  }
  // Number of objects of a type.
  int Count(int type) const {
    int c = 0;
    for (int i = 0; i < core->total_objects; i++) {
      if (core->objects[i] != nullptr && core->objects[i]->obj_type == type) c++;
    }
    return c;
  }
  int First(int type) const {
    for (int i = 0; i < core->total_objects; i++) {
      if (core->objects[i] != nullptr && core->objects[i]->obj_type == type) return i;
    }
    return -1;
  }
};

}  // namespace opstest

#endif
