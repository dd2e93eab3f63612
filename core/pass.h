// The per-pass manager, the window callbacks the core registers, the timer
// reset, the loading progress callback, the game controller set-up and the
// window size and full-screen changers.
#ifndef KOV_CORE_PASS_H
#define KOV_CORE_PASS_H

#include <cstdint>

#include "gw/gw.h"

struct KOVCore;

// Client data of KOVLoadProgressCB: the progress bar moves from start to
// start + span over one load.
struct KOVProgressCBData {
  KOVCore *core;
  float start;
  float span;
  int reserved;  // 0
};

// Window callbacks (client data: the core).
void KOVDrawCB(int ctx_num, void *data);
void KOVKeyBoardCB(void *data, GWKeyCode key, int state, std::uint64_t t);
void KOVPointerCB(int ctx_num, void *data, int x, int y, GWEventType type, int btn_num,
                  std::uint64_t t);
void KOVReshapeCB(int ctx_num, void *data, int x, int y, int width, int height);
void KOVVisibilityCB(int ctx_num, void *data, GWVisibility vis);
void KOVSaveYourselfCB(int ctx_num, void *data);
void KOVCloseCB(int ctx_num, void *data, Window window);
// The per-pass manager, the timeout callback.
void KOVManage(void *data);
// Shows the warnings about the user's files noted since the last pass in one
// dialog; nothing when there are none.
void KOVShowUserFileNotices(KOVCore *core);

// Text-prompt completion callbacks (client data: the core).
void KOVTextInputCBQuitSimulation(const char *value, void *data);
void KOVTextInputCBSendMessage(const char *value, void *data);

// Restarts every stored time stamp at t (ms since midnight).
void KOVResetTimmersCB(KOVCore *core, std::int64_t t);
// Advances the loading progress bar; always 0 (a load is never stopped).
int KOVLoadProgressCB(void *data, long done, long total);
// (Re)creates the game controller from the options. 0, or -1.
int KOVInitGCTL(KOVCore *core);
// Toggles full screen. 0, or a negative failure code.
int KOVFullScreen(KOVCore *core);
// Resizes the window about its centre.
void KOVResolution(GWDisplay *display, int width, int height);
void KOVResolutionIncrease(GWDisplay *display);
void KOVResolutionDecrease(GWDisplay *display);

#endif
