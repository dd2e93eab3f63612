// Per-pass scene update: the time of day, the day phase, the sun and the
// moon, the scene light, the horizon gradient textures and the lightning of
// the cloud billboard sets with its thunder. Calls the world model (horizon
// textures), the model library (texture release), the sound layer (thunder)
// and the core's clock values and random numbers.
#ifndef KOV_SIM_UPDATE_H
#define KOV_SIM_UPDATE_H

#include <cstdint>

struct KOVCore;
struct KOVScene;
struct KOVCloudBB;

// Length of a day in seconds.
constexpr float KOVSimSecondsPerDay = 86400.0f;
// The horizon textures are rebuilt when this slot of the day (seconds) changes.
constexpr int KOVSimHorizonSlotSeconds = 300;
// Number of horizon textures built per slot.
constexpr int KOVSimHorizonTextures = 7;
// How long the flash of one strike lasts (ms).
constexpr std::int64_t KOVSimLightningFlashMs = 1800;

// Advances the scene's sky by one pass. -1 without a scene (nothing changes),
// else 0. The core (may be null) gives the sound layer and the options.
int KOVSimUpdateScene(KOVCore *core, KOVScene *scene);

// The steps of a pass, each on the scene alone, in the order the update runs
// them; exposed so the sky can be set for a given time.

// Adds the pass's simulated seconds and wraps into [0, 86400); the new time.
float KOVSimAdvanceTimeOfDay(KOVScene *scene, std::int64_t lapsed_ms, float compression);
// Day phase (KOVDayPhase) of a time of day.
int KOVSimDayPhase(float t);
// Sets day phase, light colour, sun and moon from the scene's time of day and
// latitude; the sky brightness (0..1) the horizon textures are washed with.
float KOVSimUpdateSky(KOVScene *scene);
// Rebuilds the horizon textures when the 300-second slot of the scene's time
// differs from the stored one. runtime_debug prints a progress line.
void KOVSimUpdateHorizon(KOVScene *scene, float sky_brightness, int runtime_debug);
// Runs one pass of every billboard set's lightning at program time now.
void KOVSimUpdateLightning(KOVCore *core, KOVScene *scene, std::int64_t now);
// Draws a new bolt for the set: six points from the cloud down to the ground
// under the set.
void KOVSimLightningBolt(KOVCloudBB *bb);

#endif
