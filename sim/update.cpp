// Per-pass scene update: clock, day phase, sun, moon, light, horizon
// textures and lightning.
#include "sim/update.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/core.h"
#include "models/texture.h"
#include "sfm/sfm.h"
#include "util/mathconst.h"
#include "sound/sound.h"
#include "util/path.h"
#include "world/scene.h"
#include "world/texlist.h"
#include "world/visual.h"

namespace {

// Times of day (s) where the phases begin.
constexpr float kDawnBegins = 21600.0f;   // 06:00
constexpr float kDayBegins = 25200.0f;    // 07:00
constexpr float kDuskBegins = 61200.0f;   // 17:00
constexpr float kNightBegins = 64800.0f;  // 18:00

constexpr float kNoon = 43200.0f;
constexpr float kDaylightHalfSpan = 28800.0f;  // noon to 04:00 or 20:00
constexpr float kSunRises = 18000.0f;          // 05:00
constexpr float kMoonRises = 61200.0f;         // 17:00
constexpr float kArcQuarter = 25200.0f;        // rise to the highest point (s)

// Tilt of the sun and moon at or beyond a pole.
constexpr double kPolarTilt = 0.999999999999999;

// Horizon textures: texels and midpoint coefficient of each gradient.
constexpr int kHorizonTexels = 32;
constexpr float kHorizonMidpoint = 0.88f;

constexpr int kSkyNominal = 0;
constexpr int kSkyBrighten = 1;
constexpr int kSkyDarken = 2;

// Bolt of a strike: points, how high in the cloud it starts, how far apart
// its kinks lie (fractions of the billboard size).
constexpr int kBoltPoints = 6;
constexpr float kBoltTopCoeff = 0.25f;
constexpr float kBoltKinkCoeff = 0.2f;

constexpr const char *kThunderSounds[] = {"sounds/thunder_faint.wav", "sounds/thunder_moderate.wav",
                                          "sounds/thunder_loud.wav"};
constexpr int kTotalThunderSounds = 3;

float Clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Tilt (y) of the sun and the moon towards the equator from the latitude.
double CelestialTilt(float latitude_deg) {
  const double phi = latitude_deg * kPi / 180.0;
  if (phi <= -kHalfPi) return kPolarTilt;
  if (phi >= kHalfPi) return -kPolarTilt;
  return std::sin(-phi);
}

// Direction of the sun or the moon at s, the fraction of the quarter day of
// its arc: rising, s runs from its rise in the east (0) to its highest point
// (1), and before the rise it waits on the eastern horizon; setting, s runs
// from the highest point (0) to its set in the west (1), after which it
// waits on the western horizon. tilt is the y towards the equator.
void CelestialDirection(float s, bool rising, double tilt, float *dir, std::uint8_t *up) {
  double x, z;
  if (rising) {
    if (s <= 0.0f) {
      x = 1.0;
      z = 0.0;
    } else {
      x = std::cos(s * kHalfPi);
      z = std::sin(s * kHalfPi);
    }
  } else if (s < 1.0f) {
    x = -std::cos((1.0 - s) * kHalfPi);
    z = std::sin((1.0 - s) * kHalfPi);
  } else {
    x = -1.0;
    z = 0.0;
  }
  double y = tilt;
  const double len = SFMHypot3(x, y, z);
  if (len > 0.0) {
    x /= len;
    y /= len;
    z /= len;
  }
  dir[0] = static_cast<float>(x);
  dir[1] = static_cast<float>(y);
  dir[2] = static_cast<float>(z);
  *up = dir[2] > 0.0f ? 1 : 0;
}

void DestroyHorizonTextures(KOVScene *scene) {
  for (int i = 0; i < scene->total_horizon_textures && scene->horizon_textures != nullptr; i++) {
    MOXTextureDestroy(scene->horizon_textures[i]);
  }
  free(scene->horizon_textures);
  scene->horizon_textures = nullptr;
  scene->total_horizon_textures = 0;
}

// Plays one of the three thunder sounds; the draw that picks it is made
// whether or not the sound can play.
void Thunder(KOVCore *core) {
  const char *name = kThunderSounds[KOVRandom() % kTotalThunderSounds];
  if (core == nullptr || !core->options.event_sounds || core->recorder == nullptr) return;
  const char *joined = ISPATHABSOLUTE(name) ? name : PrefixPaths(global_data_dir, name);
  if (joined == nullptr) return;
  char *path = strdup(joined);
  if (path == nullptr) return;
  SoundStartPlayVoid(core->recorder, path, 1.0f, 1.0f, 1.0f, 0);
  free(path);
}

// One pass of one set's strike cycle: waiting, flashing, rescheduling.
// Gives the flash of this pass (0 while waiting).
float LightningStep(KOVCore *core, KOVCloudBB *bb, std::int64_t now) {
  if (bb->lightning_next_on > 0) {
    if (now < bb->lightning_next_on) return 0.0f;
    KOVSimLightningBolt(bb);
    bb->lightning_next_on = 0;
    bb->lightning_started = now;
    bb->lightning_ended = now + KOVSimLightningFlashMs;
    return 1.0f;
  }
  if (bb->lightning_ended > now) {
    const std::int64_t span = bb->lightning_ended - bb->lightning_started;
    if (span <= 0) return 0.0f;
    return 1.0f - static_cast<float>(now - bb->lightning_started) / static_cast<float>(span);
  }
  if (bb->lightning_ended > 0) Thunder(core);
  bb->lightning_ended = 0;
  bb->lightning_started = 0;
  // Signed: a maximum below the minimum schedules the strike earlier.
  const std::int64_t spread = bb->lightning_max_int - bb->lightning_min_int;
  bb->lightning_next_on = now + bb->lightning_min_int +
                          static_cast<std::int64_t>(static_cast<double>(spread) * KOVRandomCoeff());
  return 0.0f;
}

}  // namespace

float KOVSimAdvanceTimeOfDay(KOVScene *scene, std::int64_t lapsed_ms, float compression) {
  float t = scene->time_of_day + static_cast<float>(lapsed_ms) * compression / 1000.0f;
  // Whole days off in one step: a time far outside the day (set by a
  // command) would never come back by subtracting one day at a time.
  if (!std::isfinite(t)) t = 0.0f;
  t = std::fmod(t, KOVSimSecondsPerDay);
  if (t < 0.0f) t += KOVSimSecondsPerDay;
  if (t >= KOVSimSecondsPerDay) t = 0.0f;  // a tiny negative time rounds up to a whole day
  scene->time_of_day = t;
  return t;
}

int KOVSimDayPhase(float t) {
  if (t < kDawnBegins) return KOVDayPhaseNight;
  if (t < kDayBegins) return KOVDayPhaseDawn;
  if (t < kDuskBegins) return KOVDayPhaseDay;
  if (t < kNightBegins) return KOVDayPhaseDusk;
  return KOVDayPhaseNight;
}

float KOVSimUpdateSky(KOVScene *scene) {
  const float t = scene->time_of_day;
  scene->day_phase = KOVSimDayPhase(t);

  const float a = std::fabs((t - kNoon) / kDaylightHalfSpan);
  const float brightness = Clamp01(1.0f - a * a);
  const float light = Clamp01(1.0f - a * a * a * a * a);
  scene->light_color[0] = scene->light_color[1] = scene->light_color[2] = light;
  scene->light_color[3] = 1.0f;

  const double tilt = CelestialTilt(scene->gps_latitude);
  if (t <= kNoon) {
    CelestialDirection((t - kSunRises) / kArcQuarter, true, tilt, scene->sun_dir, &scene->sun_up);
    CelestialDirection(t / kArcQuarter, false, tilt, scene->moon_dir, &scene->moon_up);
  } else {
    CelestialDirection((t - kNoon) / kArcQuarter, false, tilt, scene->sun_dir, &scene->sun_up);
    CelestialDirection((t - kMoonRises) / kArcQuarter, true, tilt, scene->moon_dir,
                       &scene->moon_up);
  }
  return brightness;
}

void KOVSimUpdateHorizon(KOVScene *scene, float sky_brightness, int runtime_debug) {
  const int slot = static_cast<int>(scene->time_of_day / KOVSimHorizonSlotSeconds);
  if (slot == scene->horizon_slot) return;
  if (runtime_debug) std::printf("KOVSimUpdateScene(): Updating horizon textures.\n");

  scene->horizon_slot = slot;
  DestroyHorizonTextures(scene);
  scene->horizon_textures =
      static_cast<MOXTexture **>(calloc(KOVSimHorizonTextures, sizeof(MOXTexture *)));
  if (scene->horizon_textures == nullptr) return;

  const float *brighten = scene->sky_colors[kSkyBrighten];
  const float *darken = scene->sky_colors[kSkyDarken];
  const float b = sky_brightness;
  for (int i = 0; i < KOVSimHorizonTextures; i++) {
    const float c = static_cast<float>(i) / (KOVSimHorizonTextures - 1);
    float color[4];
    for (int k = 0; k < 3; k++) {
      const float mix = std::fmin(1.0f, brighten[k] * (1.0f - c) + darken[k] * c);
      color[k] = std::fmin(1.0f, (1.0f - b) * mix + b);
    }
    color[3] = 1.0f;
    scene->horizon_textures[i] = KOVCreateHorizonTexture(nullptr, scene->sky_colors[kSkyNominal],
                                                         color, kHorizonTexels, kHorizonMidpoint);
    scene->total_horizon_textures = i + 1;
  }
}

void KOVSimLightningBolt(KOVCloudBB *bb) {
  const float w = bb->width;
  const float h = bb->height;
  float(*p)[3] = bb->lightning_point;
  p[0][2] = KOVRandomCoeff() * kBoltTopCoeff * h;
  p[0][0] = (KOVRandomCoeff() - 0.5f) * w;
  p[0][1] = (KOVRandomCoeff() - 0.5f) * w;
  const float step = (p[0][2] + bb->z) / (kBoltPoints - 1);
  for (int n = 1; n < kBoltPoints; n++) {
    p[n][0] = p[n - 1][0] + (KOVRandomCoeff() - 0.5f) * w * kBoltKinkCoeff;
    p[n][1] = p[n - 1][1] + (KOVRandomCoeff() - 0.5f) * w * kBoltKinkCoeff;
    p[n][2] = p[0][2] - static_cast<float>(n) * step;
  }
}

void KOVSimUpdateLightning(KOVCore *core, KOVScene *scene, std::int64_t now) {
  scene->lightning_flash = 0.0f;
  for (int i = 0; i < scene->total_cloud_bbs && scene->cloud_bbs != nullptr; i++) {
    KOVCloudBB *bb = scene->cloud_bbs[i];
    if (bb == nullptr || bb->lightning_min_int <= 0) continue;
    scene->lightning_flash = std::fmax(scene->lightning_flash, LightningStep(core, bb, now));
  }
}

int KOVSimUpdateScene(KOVCore *core, KOVScene *scene) {
  if (scene == nullptr) return -1;
  // The sky follows the unclamped lapse of the pass.
  KOVSimAdvanceTimeOfDay(scene, lapsed_millitime, time_compression);
  const float brightness = KOVSimUpdateSky(scene);
  KOVSimUpdateHorizon(scene, brightness, core != nullptr ? core->options.runtime_debug : 0);
  KOVSimUpdateLightning(core, scene, cur_millitime);
  return 0;
}
