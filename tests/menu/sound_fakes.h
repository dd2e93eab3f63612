// Fakes of the sound layer's calls from the option pages, for the menu tests.
// The test program is linked with --wrap for each of them (see
// tests/CMakeLists.txt): starting and shutting down the layer are counted and
// go through to the layer; while the fake mixer is on, setting a mixer
// channel keeps its value and reading the channel gives it back (the layer's
// own mixer keeps nothing), otherwise the calls go through.
#ifndef KOV_TESTS_MENU_SOUND_FAKES_H
#define KOV_TESTS_MENU_SOUND_FAKES_H

#include <map>
#include <string>

struct SoundCallRecord {
  int inits = 0, shutdowns = 0;
  bool mixer_on = false;
  std::map<std::string, float> mixer;  // left volume by channel name
};

extern SoundCallRecord sound_calls;

#endif
