// Fakes for the simulation tests, reached through the linker's --wrap (see
// tests/CMakeLists.txt): the ground queries are answered from a table in
// place of drawing the map view, and the mission notifications are counted
// before they go on to the library's functions.
#ifndef KOV_TESTS_SIM_SIM_FAKES_H
#define KOV_TESTS_SIM_SIM_FAKES_H

#include <map>
#include <vector>

struct KOVObject;

namespace simfakes {

// What the view below an object shows, while `on` is set; otherwise the
// queries go to the renderer.
struct GroundView {
  bool on = false;
  std::map<int, bool> something_below;   // by object number; unlisted: nothing
  std::map<int, std::vector<int>> hits;  // objects seen below, by object number
  int over_water_calls = 0;
  int last_obj_num = -1;
};
extern GroundView ground_view;

// Counts of the mission notifications from the hoist, from boarding, from
// crashes and from landings (with the objects of the last landing).
struct MissionNotices {
  int hoist_in_calls = 0, hoist_in_humans = 0;
  int enter_calls = 0, enter_humans = 0;
  int destroy_calls = 0;
  int land_calls = 0;
  std::vector<int> land_hits;
};
extern MissionNotices mission_notices;

// Turns the table answers on and clears the records; off again at the end.
class Scope {
 public:
  Scope() {
    ground_view = GroundView();
    ground_view.on = true;
    mission_notices = MissionNotices();
  }
  ~Scope() { ground_view = GroundView(); }
  Scope(const Scope &) = delete;
  Scope &operator=(const Scope &) = delete;
};

}  // namespace simfakes

#endif
