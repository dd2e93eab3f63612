// Stand-ins of the per-pass manager and window callbacks, the message lines
// and the images: minimal working bodies until their modules are built.
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/clock.h"
#include "core/core.h"
#include "core/image.h"
#include "core/message.h"
#include "core/pass.h"
#include "gctl/gctl.h"
#include "sound/music.h"
#include "sound/sound.h"

// ---- Per-pass manager and window callbacks --------------------------------

void KOVDrawCB(int, void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || core->display == nullptr) return;
  // The clear colour is GL state that other drawing may change, so it is set again before the
  // clear.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  GWSwapBuffer(core->display);
}

void KOVKeyBoardCB(void *, GWKeyCode, int, std::uint64_t) {}

void KOVPointerCB(int, void *, int, int, GWEventType, int, std::uint64_t) {}

void KOVReshapeCB(int ctx_num, void *data, int x, int y, int width, int height) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || core->display == nullptr) return;
  // A size below 1 is not stored, so the options keep the last usable window geometry; the
  // viewport then takes the size asked from the window itself.
  if (width >= 1 && height >= 1) {
    core->options.last_x = x;
    core->options.last_y = y;
    core->options.last_width = width;
    core->options.last_height = height;
  } else {
    GWContextGet(core->display, ctx_num, nullptr, nullptr, nullptr, nullptr, &width, &height);
    if (width <= 0 || height <= 0) return;
  }
  // The viewport counts from the window's own corner, so the position x, y has no place here.
  glViewport(0, 0, width, height);
}

void KOVVisibilityCB(int, void *, GWVisibility vis) {
  // A partly covered window still counts as visible; only a fully covered one gives 0.
  window_visible = vis == GWVisibilityFullyObscured ? 0 : 1;
}

void KOVSaveYourselfCB(int, void *) {}

void KOVCloseCB(int, void *data, Window) {
  if (data == nullptr) return;
  runlevel = 1;
}

void KOVManage(void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr) return;

  std::int64_t t = KOVGetCurMilliTime();
  // A clock that went back would give a negative lapse, so the timers start anew from t instead.
  if (t < cur_millitime) {
    KOVResetTimmersCB(core, t);
  } else {
    // The lapse must be taken before cur_millitime moves on to t. The factor is the lapse in
    // seconds: 50 ms give 0.05, two passes within one millisecond give 0, and the cap is 1000.
    lapsed_millitime = t - cur_millitime;
    float c = static_cast<float>(lapsed_millitime) / 1000.0f;
    time_compensation = c <= 0.0f ? 0.0f : (c >= 1000.0f ? 1000.0f : c);
    cur_millitime = t;
  }
  cur_systime = static_cast<std::int64_t>(time(nullptr));

  // A negative result ends the use of the recorder: the pointer is dropped before the music
  // update, which is handed the same core.
  if (core->recorder != nullptr && SoundManageEvents(core->recorder) < 0) {
    core->recorder = nullptr;
  }
  KOVMusicUpdate(core);
}

void KOVTextInputCBQuitSimulation(const char *, void *) {}

void KOVTextInputCBSendMessage(const char *value, void *data) {
  auto *core = static_cast<KOVCore *>(data);
  if (core == nullptr || value == nullptr) return;
  KOVMessageAdd(core->scene, value);
}

void KOVResetTimmersCB(KOVCore *core, std::int64_t t) {
  // After a reset a lapse of 0 goes with a factor of 1, whereas in KOVManage a lapse of 0 gives a
  // factor of 0.
  lapsed_millitime = 0;
  cur_millitime = t;
  time_compensation = 1.0f;
  srand(static_cast<unsigned int>(t));
  if (core != nullptr && core->gctl != nullptr) GCtlResetTimmers(core->gctl);
}

int KOVLoadProgressCB(void *, long, long) { return 0; }

int KOVInitGCTL(KOVCore *core) {
  if (core == nullptr) return -1;
  // An old controller is deleted and no new one is made, so success leaves gctl null and its users
  // must test for that, as KOVResetTimmersCB does.
  if (core->gctl != nullptr) GCtlDelete(core->gctl);
  core->gctl = nullptr;
  return 0;
}

int KOVFullScreen(KOVCore *) { return 0; }

void KOVResolution(GWDisplay *, int, int) {}
void KOVResolutionIncrease(GWDisplay *) {}
void KOVResolutionDecrease(GWDisplay *) {}

// ---- Message lines, banners and GL diagnostics ----------------------------

char *KOVMessageAdd(KOVScene *, const char *) { return nullptr; }
void KOVMessageClearAll(KOVScene *) {}
void KOVBannerMessageAppend(KOVScene *, const char *) {}
void KOVCameraRefTitleSet(KOVScene *, const char *) {}
void KOVSetGlobalTextColorBrightness(KOVCore *, float) {}
void KOVReportGLError(KOVCore *, int) {}

int KOVGetGLVersion(int *major, int *minor, int *release) {
  if (major != nullptr) *major = 0;
  if (minor != nullptr) *minor = 0;
  if (release != nullptr) *release = 0;
  return 0;
}

char *KOVGetGLVendorName() { return nullptr; }
char *KOVGetGLRendererName() { return nullptr; }

char **KOVGelGLExtensionNames(int *total) {
  if (total != nullptr) *total = 0;
  return nullptr;
}

// ---- Images and screenshots ------------------------------------------------

KOVImage *KOVImageNew(int type, int width, int height, std::uint8_t *data) {
  auto *image = static_cast<KOVImage *>(calloc(1, sizeof(KOVImage)));
  if (image == nullptr) return nullptr;
  image->type = type;
  image->width = width;
  image->height = height;
  // The buffer is taken over, not copied: KOVImageDelete releases it with free, so it must come
  // from malloc or its kin. When the allocation above fails, it still belongs to the caller.
  image->data = data;
  return image;
}

KOVImage *KOVImageNewFromFile(const char *) { return nullptr; }

void KOVImageDelete(KOVImage *image) {
  if (image == nullptr) return;
  free(image->data);
  free(image);
}

void KOVImageDraw(GWDisplay *, KOVImage *, int, int, int, int) {}

char *KOVScreenShotFindName(const char *) { return nullptr; }
void KOVScreenShotRect(KOVCore *, const char *, void *, int, int, int, int) {}
void KOVScreenShot(KOVCore *, const char *, void *) {}
