// Test support: calls of the renderer stand-ins. The hook, when set, runs
// inside every recorded call with that call's name.
#ifndef KOV_DRAW_STANDINS_PROBE_H
#define KOV_DRAW_STANDINS_PROBE_H

struct KOVDrawStandinProbe {
  int draw;
  void (*hook)(const char *function);
};

extern KOVDrawStandinProbe kov_draw_probe;

#endif
