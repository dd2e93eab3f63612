// Fakes for the in-flight key tests, reached through the linker's --wrap:
// the key repeat switch, the game controller's keys, the end of a flight,
// the restart, the mission statistics and the sound calls are recorded
// while a KeyScope is alive; otherwise they go straight to the libraries.
#ifndef KOV_TESTS_SIM_KEYS_FAKES_H
#define KOV_TESTS_SIM_KEYS_FAKES_H

#include <string>
#include <vector>

namespace keyfakes {

struct Calls {
  bool on = false;
  std::vector<int> auto_repeat;  // the `on` argument of every call
  struct PassedKey {
    int key, state, alt, ctrl, shift;
  };
  std::vector<PassedKey> gctl_keys;
  int gctl_resets = 0;
  int sim_end_calls = 0;
  int restart_calls = 0;
  int restart_obj_num = -1;
  int print_stats_calls = 0;
  struct SoundUpdate {
    int engine, event, voice, music;
  };
  std::vector<SoundUpdate> sound_updates;
  std::vector<std::string> played;  // paths of one-shot sounds
};
extern Calls calls;

class KeyScope {
 public:
  KeyScope() {
    calls = Calls();
    calls.on = true;
  }
  ~KeyScope() { calls = Calls(); }
  KeyScope(const KeyScope &) = delete;
  KeyScope &operator=(const KeyScope &) = delete;
};

}  // namespace keyfakes

#endif
