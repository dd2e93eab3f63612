// Named sound sources of objects and scenes, one-shot plays with distance
// fall-off, the looping engine sounds and the stall and overspeed warnings.
#include "sound/source.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "gw/gw.h"
#include "gw/gwx.h"
#include "sfm/sfm.h"
#include "sound/sound.h"
#include "util/matrix.h"
#include "world/aircraft.h"
#include "world/object.h"

namespace {

// Range of the engine sound of an aircraft without engine sources.
constexpr float kDefaultEngineRange = 2000.0f;
// The stall warning sounds below this fraction of the stall speed.
constexpr float kStallWarnCoeff = 0.78f;
// The game's airplane flight model type.
constexpr int kFlightModelAirplane = 1;
// The sound server address named when starting the layer on demand fails.
constexpr const char *kDefaultSoundServer = "127.0.0.1:9433";
// Room for the failure text with the server address filled in; snprintf cuts a longer text instead
// of writing past the end.
constexpr size_t kSoundFailMessageSize = 270;

// The copy belongs to the source and is released with free. A null result means either a missing
// text or no memory for the copy.
char *CopyOrNull(const char *s) {
  return s != nullptr ? strdup(s) : nullptr;
}

// The entry at index when it is valid and not empty, else null.
KOVSoundSource *SourceAt(KOVSoundSource **list, int total, int index) {
  // Also takes the -1 of a failed name search, so callers can pass a stored index without testing
  // it first.
  if (list == nullptr || index < 0 || index >= total) return nullptr;
  return list[index];
}

// The named entry when it exists and has a near sample file, with its index.
KOVSoundSource *PlayableSource(KOVSoundSource **list, int total, const char *name, int *index) {
  const int i = KOVSoundSourceMatchFromList(list, total, name);
  KOVSoundSource *src = SourceAt(list, total, i);
  if (src == nullptr || src->sample_file == nullptr) return nullptr;
  // Written only on success, so a caller that needs a value after a failed search sets it
  // beforehand, as KOVSoundSourcePlayFromListRepeating does with -1.
  if (index != nullptr) *index = i;
  return src;
}

// Where a source of an owner sounds: the owner's position plus the source's
// offset turned by the owner's attitude.
void SourcePosition(const KOVSoundSource *src, const float *owner_pos, const float *owner_dir,
                    double *out) {
  out[0] = out[1] = out[2] = 0.0;
  if (owner_pos == nullptr) return;
  for (int i = 0; i < 3; i++) out[i] = owner_pos[i];
  if (owner_dir == nullptr) return;
  const double offset[3] = {src->position_offset[0], src->position_offset[1],
                            src->position_offset[2]};
  double a[3], b[3], c[3];
  // The direction holds heading, pitch and bank in that order, but the turns run bank, pitch,
  // heading, each on the result of the one before. Rotations do not commute, so another order
  // would put the source somewhere else.
  MatrixRotateBank3(offset, -owner_dir[2], a);
  MatrixRotatePitch3(a, owner_dir[1], b);
  MatrixRotateHeading3(b, owner_dir[0], c);
  for (int i = 0; i < 3; i++) out[i] += c[i];
}

// Starts a warning loop of the entry at index at full volume when nothing
// plays yet.
void WarningStart(SoundRecorder *recorder, KOVSoundSource **list, int total, SoundPlay **play,
                  int index) {
  // The stall and overspeed updates come here for as long as their condition lasts. Without this
  // test each call would start another loop and lose the pointer to the one before.
  if (*play != nullptr) return;
  KOVSoundSource *src = SourceAt(list, total, index);
  if (src == nullptr) return;
  *play = SoundStartPlay(recorder, src->sample_file, 1.0f, 1.0f, 1.0f, SoundPlayOptionRepeating);
}

// Clearing the pointer is part of stopping: SoundStopPlay releases the play, and the null is what
// lets a later start go ahead.
void PlayStop(SoundRecorder *recorder, SoundPlay **play) {
  if (*play == nullptr) return;
  SoundStopPlay(recorder, *play);
  *play = nullptr;
}

// Starts the sound layer for the options when it is not running.
void SoundConnect(KOVCore *core) {
  GWDisplay *display = core->display;
  Window w = 0;
  if (display != nullptr) {
    GWContextGet(display, GWContextCurrent(display), &w, nullptr, nullptr, nullptr, nullptr,
                 nullptr);
  }
  // Input stays busy while the library starts and is made ready again after success and failure
  // alike. An early return between the two calls would leave it busy.
  GWSetInputBusy(display);
  core->recorder =
      SoundInit(core, SoundServerTypeOpenAL, kDefaultSoundServer, 0, static_cast<long>(w));
  if (core->recorder != nullptr) {
    SoundChangeMode(core->recorder, core->audio_mode_name);
  } else {
    char message[kSoundFailMessageSize];
    snprintf(message, sizeof(message), "Unable to connect to sound server at:\n\n    %s",
             kDefaultSoundServer);
    GWOutputMessage(display, GWOutputMessageTypeError, "Sound initialization failed!", message,
                    "Please check to make sure that your sound server\n"
                    "is running and available at the specified address.\n"
                    "Also make sure that you have sufficient permission\n"
                    "to connect to it.");
  }
  GWSetInputReady(display);
}

// Applies the engine and event sound options to one aircraft.
void AircraftSoundUpdate(SoundRecorder *recorder, KOVObject *obj, KOVObjAircraft *ac,
                         int engine_sounds, int event_sounds) {
  KOVSoundSlot *slots = ac->engine_sound_slots;
  KOVSoundSlot &inside = slots[KOVEngineSoundInside];
  KOVSoundSlot &outside = slots[KOVEngineSoundOutside];
  if (!engine_sounds) {
    PlayStop(recorder, &inside.play);
    PlayStop(recorder, &outside.play);
  } else {
    // The null test keeps a running loop from being started twice. Both engine loops run at the
    // same time from volume 0; KOVSoundEngineUpdate later makes one of them heard, so a change of
    // view needs no restart.
    if (inside.play == nullptr) {
      inside.play = KOVSoundSourcePlayFromListRepeating(
          recorder, obj->obj_sounds, obj->total_obj_sounds, "engine_inside", &inside.source_index);
    }
    if (outside.play == nullptr) {
      outside.play =
          KOVSoundSourcePlayFromListRepeating(recorder, obj->obj_sounds, obj->total_obj_sounds,
                                              "engine_outside", &outside.source_index);
    }
  }
  KOVSoundSlot &stall = slots[KOVEngineSoundStall];
  KOVSoundSlot &overspeed = slots[KOVEngineSoundOverspeed];
  if (event_sounds) {
    // Only the indices are found here; the stall and overspeed updates start the loops with them.
    // A missing source gives -1, and WarningStart then plays nothing.
    stall.source_index =
        KOVSoundSourceMatchFromList(obj->obj_sounds, obj->total_obj_sounds, "stall");
    overspeed.source_index =
        KOVSoundSourceMatchFromList(obj->obj_sounds, obj->total_obj_sounds, "overspeed");
  } else {
    // The renderer keeps the warnings only while event sounds are on, so a
    // warning still sounding now would loop for the rest of the flight.
    PlayStop(recorder, &stall.play);
    PlayStop(recorder, &overspeed.play);
  }
}

}  // namespace

KOVSoundSource *KOVSoundSourceNew(const char *name, const char *sample_file,
                                  const char *sample_file_far, float range, float range_far,
                                  const float *position_offset, float cutoff,
                                  const float *direction, double sample_rate_limit) {
  // Zeroed memory covers a null offset or direction. The rate limit loses its fraction below: 2.9
  // is kept as 2 and 0.9 as 0, and a limit of 0 makes KOVSoundEngineUpdate silence the engine
  // loops.
  auto *src = static_cast<KOVSoundSource *>(calloc(1, sizeof(KOVSoundSource)));
  if (src == nullptr) return nullptr;
  src->name = CopyOrNull(name);
  src->sample_file = CopyOrNull(sample_file);
  src->sample_file_far = CopyOrNull(sample_file_far);
  src->range = range;
  src->range_far = range_far;
  for (int i = 0; i < 3; i++) {
    if (position_offset != nullptr) src->position_offset[i] = position_offset[i];
    if (direction != nullptr) src->direction[i] = direction[i];
  }
  src->cutoff = cutoff;
  // Truncated to a whole number; values an int cannot hold give 0.
  src->sample_rate_limit = sample_rate_limit > -2147483648.0 && sample_rate_limit < 2147483647.0
                               ? static_cast<int>(sample_rate_limit)
                               : 0;
  return src;
}

// Lists that hold the pointer are not touched, so the caller has to clear its entry.
void KOVSoundSourceDelete(KOVSoundSource *source) {
  if (source == nullptr) return;
  free(source->name);
  free(source->sample_file);
  free(source->sample_file_far);
  free(source);
}

int KOVSoundSourceMatchFromList(KOVSoundSource **list, int total, const char *name) {
  if (list == nullptr || total <= 0 || name == nullptr) return -1;
  // Empty entries and sources without a name are passed over. Among duplicates the lowest index
  // wins.
  for (int i = 0; i < total; i++) {
    if (list[i] != nullptr && list[i]->name != nullptr && strcmp(list[i]->name, name) == 0) {
      return i;
    }
  }
  return -1;
}

// The volume is worked out once, at the start. No play is handed back, so the sound does not
// follow an owner or listener that moves afterwards.
void KOVSoundSourcePlayFromList(SoundRecorder *recorder, KOVSoundSource **list, int total,
                                const char *name, const float *owner_pos, const float *owner_dir,
                                const float *listener_pos) {
  if (recorder == nullptr || list == nullptr || total <= 0 || name == nullptr) return;
  const KOVSoundSource *src = PlayableSource(list, total, name, nullptr);
  if (src == nullptr) return;

  double pos[3];
  SourcePosition(src, owner_pos, owner_dir, pos);

  float volume = 1.0f;
  if (listener_pos != nullptr) {
    const double d =
        SFMHypot3(pos[0] - listener_pos[0], pos[1] - listener_pos[1], pos[2] - listener_pos[2]);
    // With a range of 1000, a listener 250 away gets 1 - 250 / 1000 = 0.75. One at exactly 1000
    // takes the early return, so no slot is used up for a silent sound.
    if (src->range > 0.0f) {
      if (d >= src->range) return;  // out of earshot: nothing plays
      volume = static_cast<float>(1.0 - d / src->range);
      if (volume < 0.0f) volume = 0.0f;
    }
  }
  SoundStartPlayVoid(recorder, src->sample_file, volume, volume, 1.0f, 0);
}

SoundPlay *KOVSoundSourcePlayFromListRepeating(SoundRecorder *recorder, KOVSoundSource **list,
                                               int total, const char *name, int *index) {
  if (index != nullptr) *index = -1;
  if (recorder == nullptr || list == nullptr || total <= 0 || name == nullptr) return nullptr;
  const KOVSoundSource *src = PlayableSource(list, total, name, index);
  if (src == nullptr) return nullptr;
  return SoundStartPlay(recorder, src->sample_file, 0.0f, 0.0f, 1.0f, SoundPlayOptionRepeating);
}

void KOVSoundEngineUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total,
                          SoundPlay *inside_play, int inside_index, SoundPlay *outside_play,
                          int outside_index, int inside, int /*engine_state*/, float throttle,
                          float distance) {
  if (recorder == nullptr) return;

  // The source that gives pitch and range.
  const KOVSoundSource *src = nullptr;
  if (inside) src = SourceAt(list, total, inside_index);
  // In the cockpit the outside source steps in when there is no inside one. It lends only its
  // pitch and range; the volume still goes to the inside play.
  if (src == nullptr) src = SourceAt(list, total, outside_index);

  // A limit of 2 at throttle 0.5 gives pitch 1.0, the recorded speed. Without a source the
  // recorder's default factor takes the place of the limit.
  const float pitch = src != nullptr ? static_cast<float>(src->sample_rate_limit) * throttle
                                     : recorder->default_rate_factor * throttle;
  const float range = src != nullptr ? src->range : kDefaultEngineRange;

  // A range of 0 or less sounds at full volume, as it does for one-shot plays.
  float volume = 1.0f;
  if (range > 0.0f) {
    // A distance of 500 in a range of 2000 gives the ratio 0.25, its root 0.5 and so volume 0.5.
    // Beyond the range the result is negative and is raised to 0. A negative ratio skips the root
    // and keeps full volume.
    const float ratio = distance / range;
    if (ratio > 0.0f) volume = 1.0f - std::sqrt(ratio);
    if (volume < 0.0f) volume = 0.0f;
    if (volume > 1.0f) volume = 1.0f;
  }

  // Returning here leaves both plays at their last pitch, and a factor of 0 is not passed to
  // SoundChangePlaySampleRate.
  if (pitch == 0.0f) {
    SoundChangePlayVolume(recorder, inside_play, 0.0f, 0.0f);
    SoundChangePlayVolume(recorder, outside_play, 0.0f, 0.0f);
    return;
  }
  const float v_inside = inside ? volume : 0.0f;
  const float v_outside = inside ? 0.0f : volume;
  SoundChangePlayVolume(recorder, inside_play, v_inside, v_inside);
  SoundChangePlaySampleRate(recorder, inside_play, pitch);
  SoundChangePlayVolume(recorder, outside_play, v_outside, v_outside);
  SoundChangePlaySampleRate(recorder, outside_play, pitch);
}

void KOVSoundEngineMute(SoundRecorder *recorder, SoundPlay *inside_play, SoundPlay *outside_play) {
  // Throttle 0 makes the pitch 0 with no source, which leads into the silent branch above. The
  // distance and the inside flag have no effect on that branch.
  KOVSoundEngineUpdate(recorder, nullptr, 0, inside_play, -1, outside_play, -1, 0, 0, 0.0f, 0.0f);
}

int KOVSoundStallUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total, SoundPlay **play,
                        int index, int /*inside*/, int flight_model_type, int landed, float speed,
                        float speed_stall) {
  if (recorder == nullptr || play == nullptr) return 0;
  // With a stall speed of 100 the limit is 78, so 70 warns and 80 does not. The test for a limit
  // above 0 keeps an aircraft with a stall speed of 0 from warning.
  const float warn_below = kStallWarnCoeff * speed_stall;
  const bool stalling = !landed && flight_model_type == kFlightModelAirplane && warn_below > 0.0f &&
                        speed < warn_below;
  if (stalling) {
    WarningStart(recorder, list, total, play, index);
    // The result reports the stall, not the sound: it is 1 even when WarningStart finds no source
    // to play.
    return 1;
  }
  PlayStop(recorder, play);
  return 0;
}

void KOVSoundOverSpeedUpdate(SoundRecorder *recorder, KOVSoundSource **list, int total,
                             SoundPlay **play, int index, int /*inside*/, int overspeed) {
  if (recorder == nullptr || play == nullptr) return;
  if (overspeed) {
    WarningStart(recorder, list, total, play, index);
  } else {
    PlayStop(recorder, play);
  }
}

void KOVSceneSoundUpdate(KOVCore *core, int engine_sounds, int event_sounds, int voice_sounds,
                         int music) {
  if (core == nullptr) return;
  // One option is enough to start the layer, and voice_sounds and music are used for nothing else
  // here. This comes before the scene check, so the layer also starts without a scene. Turning the
  // options off does not shut it down.
  if (core->recorder == nullptr && (engine_sounds || event_sounds || voice_sounds || music)) {
    SoundConnect(core);
  }
  if (core->scene == nullptr) return;

  for (int i = 0; i < core->total_objects && core->objects != nullptr; i++) {
    KOVObject *obj = core->objects[i];
    // The type has to be tested before the cast below, because obj_data alone does not tell which
    // record it points to.
    if (obj == nullptr || obj->obj_type != KOVObjTypeAircraft || obj->obj_data == nullptr) {
      continue;
    }
    AircraftSoundUpdate(core->recorder, obj, static_cast<KOVObjAircraft *>(obj->obj_data),
                        engine_sounds, event_sounds);
  }
}
