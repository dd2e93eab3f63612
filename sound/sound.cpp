// Sound layer over OpenAL, ALUT and libvorbisfile.
#include "sound/sound.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kDefaultRateFactor = 1.0f;
constexpr int kReservedModeValue = 2;
// Bytes of 16-bit samples by which the music buffer grows each time it is full.
constexpr std::size_t kDecodeChunk = 32768;
// OpenAL takes buffer sizes as ALsizei; decoding stops before passing it.
constexpr std::size_t kMaxDecodedBytes = static_cast<std::size_t>(INT_MAX) - kDecodeChunk;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr int kHostBigEndian = 1;
#else
constexpr int kHostBigEndian = 0;
#endif
constexpr int kSampleWordBytes = 2;  // 16-bit samples
constexpr int kSampleSigned = 1;

// This gate stands in front of the OpenAL calls of the play functions, since a recorder of another
// type has no started audio library behind it.
bool IsSupported(const SoundRecorder *recorder) {
  return recorder != nullptr && recorder->type == SoundServerTypeOpenAL;
}

// Left and right collapse into a single gain because a source has just one: 0.5 and 1.0 give 0.75.
float MeanGain(float left, float right) {
  return (left + right) / 2.0f;
}

// Muting overrides the gain without touching the stored volumes, so unmuting can restore them.
float PlayGain(const SoundPlay *play) {
  return (play->options & SoundPlayOptionMuted) ? 0.0f : MeanGain(play->left, play->right);
}

// Stops and deletes the play's source and deletes its buffer, when it has them.
void ReleaseALObjects(SoundPlay *play) {
  if (play->source != 0) {
    ALuint source = play->source;
    alSourceStop(source);
    alDeleteSources(1, &source);
    play->source = 0;
  }
  if (play->buffer != 0) {
    ALuint buffer = play->buffer;
    alDeleteBuffers(1, &buffer);
    play->buffer = 0;
  }
}

void DeleteBuffer(ALuint buffer) {
  if (buffer != 0) alDeleteBuffers(1, &buffer);
}

// One new source, or 0 when OpenAL could not make one.
ALuint GenSource() {
  // OpenAL keeps an error until it is read. Reading it first makes sure the check below reports on
  // alGenSources and not on an earlier call.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  return source;
}

// Attaches the buffer and sets gain and looping; the pitch stays as it is.
void SetupSource(ALuint source, ALuint buffer, float gain, int options) {
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(source, AL_GAIN, gain);
  alSourcei(source, AL_LOOPING, (options & SoundPlayOptionRepeating) ? AL_TRUE : AL_FALSE);
}

// Frees memory only; any OpenAL objects in the slots must have been released before. Slots never
// allocated are null, which free accepts.
void FreeSlots(SoundRecorder *recorder) {
  for (SoundPlay *&slot : recorder->slot) {
    std::free(slot);
    slot = nullptr;
  }
}

// The whole decoded music of an Ogg Vorbis file.
struct DecodedMusic {
  char *data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
  ALenum format = AL_FORMAT_STEREO16;
  ALsizei rate = 0;
};

// Decodes the file into music; 0, or -1 after printing the reason.
int DecodeMusic(const char *path, DecodedMusic *music) {
  OggVorbis_File vf;
  if (ov_fopen(path, &vf) != 0) {
    std::printf("Error opening music file %s for decoding\n", path);
    return -1;
  }
  const vorbis_info *info = ov_info(&vf, -1);
  // Format and rate are read once, before decoding, and apply to the whole buffer.
  music->format = (info != nullptr && info->channels == 1) ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  music->rate = info != nullptr ? static_cast<ALsizei>(info->rate) : 0;

  music->data = static_cast<char *>(std::malloc(kDecodeChunk));
  if (music->data == nullptr) {
    ov_clear(&vf);
    std::printf("Error allocating buffer\n");
    return -1;
  }
  music->capacity = kDecodeChunk;

  for (;;) {
    // Growing before the read keeps the requested length above zero; a zero-length read could not
    // be told from the end of the file.
    if (music->size == music->capacity) {
      // Full: grow by one chunk; when that fails, play what was decoded.
      if (music->capacity > kMaxDecodedBytes) break;
      char *grown = static_cast<char *>(std::realloc(music->data, music->capacity + kDecodeChunk));
      if (grown == nullptr) break;
      music->data = grown;
      music->capacity += kDecodeChunk;
    }
    int bitstream = 0;
    // One call may return fewer bytes than requested, so the loop appends at size and goes on
    // until 0 marks the end.
    const long got =
        ov_read(&vf, music->data + music->size, static_cast<int>(music->capacity - music->size),
                kHostBigEndian, kSampleWordBytes, kSampleSigned, &bitstream);
    if (got == 0) break;
    // A negative result discards everything decoded so far, unlike a failed growth, which keeps
    // it.
    if (got < 0) {
      ov_clear(&vf);
      std::printf("Error decoding %s\n", path);
      std::free(music->data);
      music->data = nullptr;
      return -1;
    }
    music->size += static_cast<std::size_t>(got);
  }
  // Also closes the file that ov_fopen opened, which is why each exit after a successful open
  // calls it.
  ov_clear(&vf);
  return 0;
}

}  // namespace

// Returns a recorder only for the OpenAL type and only with the library started and every slot
// allocated; otherwise whatever was set up is undone and null is returned. client_data is merely
// required to be non-null.
SoundRecorder *SoundInit(void *client_data, int type, const char * /*recorder_address*/,
                         int /*reserved*/, long /*window*/) {
  if (client_data == nullptr) return nullptr;
  // Zeroed memory matters here: music starts as null, and slots not yet reached are null when
  // FreeSlots runs after a partial allocation.
  auto *recorder = static_cast<SoundRecorder *>(std::calloc(1, sizeof(SoundRecorder)));
  if (recorder == nullptr) return nullptr;
  recorder->type = type;
  recorder->default_rate_factor = kDefaultRateFactor;
  recorder->reserved_mode = kReservedModeValue;

  if (type != SoundServerTypeOpenAL) {
    std::fprintf(stderr, "SoundInit(): Unsupported sound server type `%i'.\n", type);
    std::free(recorder);
    return nullptr;
  }

  if (!alutInit(nullptr, nullptr)) {
    // Without a started audio library no sound can play: report no layer so
    // the caller turns sound off.
    std::printf("Alut error: %s", alutGetErrorString(alutGetError()));
    std::fflush(stdout);
    std::free(recorder);
    return nullptr;
  }

  for (SoundPlay *&slot : recorder->slot) {
    slot = static_cast<SoundPlay *>(std::calloc(1, sizeof(SoundPlay)));
    if (slot == nullptr) {
      FreeSlots(recorder);
      // The audio library is already running at this point, so it has to be shut down along with
      // the memory.
      alutExit();
      std::free(recorder);
      return nullptr;
    }
  }
  recorder->next_slot = 0;
  return recorder;
}

// A result of -1 for a non-null recorder means the recorder has been freed, and the caller must
// drop its pointer.
int SoundManageEvents(SoundRecorder *recorder) {
  if (recorder == nullptr) return -1;
  if (recorder->type == SoundServerTypeOpenAL) return 0;
  FreeSlots(recorder);
  std::free(recorder->music);
  std::free(recorder);
  return -1;
}

int SoundChangeMode(SoundRecorder *recorder, const char * /*mode*/) {
  return recorder != nullptr ? 0 : -1;
}

// The returned play belongs to the caller, who ends it with SoundStopPlay. The recorder keeps no
// reference to it, so it also has to be stopped before SoundShutdown. Null means that nothing was
// started and nothing needs releasing.
SoundPlay *SoundStartPlay(SoundRecorder *recorder, const char *path, float left, float right,
                          float rate_factor, int options) {
  if (path == nullptr || !IsSupported(recorder)) return nullptr;

  const ALuint buffer = alutCreateBufferFromFile(path);
  if (buffer == AL_NONE) return nullptr;
  const ALuint source = GenSource();
  if (source == 0) {
    DeleteBuffer(buffer);
    return nullptr;
  }
  SetupSource(source, buffer, MeanGain(left, right), options);
  alSourcef(source, AL_PITCH, 1.0f);  // the rate factor is only stored

  // The struct is allocated after the OpenAL objects, so a failure here must delete both, again
  // source before buffer.
  auto *play = static_cast<SoundPlay *>(std::calloc(1, sizeof(SoundPlay)));
  if (play == nullptr) {
    ALuint s = source;
    alDeleteSources(1, &s);
    DeleteBuffer(buffer);
    return nullptr;
  }
  play->left = left;
  play->right = right;
  play->rate_factor = rate_factor;
  play->options = options;
  play->buffer = buffer;
  play->source = source;
  alSourcePlay(source);
  // An error from starting the source is read and dropped; the play is returned regardless.
  alGetError();
  return play;
}

// Fire-and-forget sounds rotate through the recorder's fixed slots, so the caller gets no handle
// to stop or free. A sound lasts at most until the rotation returns to its slot, which also ends a
// repeating one.
void SoundStartPlayVoid(SoundRecorder *recorder, const char *path, float left, float right,
                        float /*rate_factor*/, int options) {
  if (path == nullptr || !IsSupported(recorder)) return;

  const int n = recorder->next_slot;
  std::printf("Playing on %d\n", n);
  SoundPlay *slot = recorder->slot[n];
  if (slot == nullptr) return;
  // Whatever the slot last played is cut off here, even if it is still sounding or the new file
  // then fails to load.
  ReleaseALObjects(slot);

  const ALuint buffer = alutCreateBufferFromFile(path);
  if (buffer == AL_NONE) return;
  const ALuint source = GenSource();
  if (source == 0) {
    DeleteBuffer(buffer);
    return;
  }
  slot->buffer = buffer;
  slot->source = source;
  slot->left = left;
  slot->right = right;
  slot->options = options;
  SetupSource(source, buffer, MeanGain(left, right), options);

  alSourcePlay(source);
  alGetError();
  // Reached only after a successful start, so a failed one leaves the same, now empty, slot for
  // the next sound. The modulo wraps the last slot back to 0.
  recorder->next_slot = (n + 1) % SoundTotalSlots;
}

// Unchanged volumes return early without an OpenAL call, which keeps repeated calls with the same
// values cheap.
void SoundChangePlayVolume(SoundRecorder *recorder, SoundPlay *play, float left, float right) {
  if (play == nullptr || !IsSupported(recorder)) return;
  if (left == play->left && right == play->right) return;
  play->left = left;
  play->right = right;
  if (play->source != 0) {
    // The gain comes from PlayGain, so a volume change on a muted play stays silent and is heard
    // once it is unmuted.
    alSourcef(play->source, AL_GAIN, PlayGain(play));
    alGetError();
  }
}

void SoundPlayMute(SoundRecorder *recorder, SoundPlay *play, int mute) {
  if (play == nullptr || !IsSupported(recorder)) return;
  if (mute)
    play->options |= SoundPlayOptionMuted;
  else
    play->options &= ~SoundPlayOptionMuted;
  if (play->source != 0) {
    alSourcef(play->source, AL_GAIN, PlayGain(play));
    alGetError();
  }
}

void SoundChangePlaySampleRate(SoundRecorder *recorder, SoundPlay *play, float rate_factor) {
  if (play == nullptr || !IsSupported(recorder)) return;
  if (rate_factor == play->rate_factor) return;
  play->rate_factor = rate_factor;
  if (play->source != 0) {
    // The factor is used directly as pitch, which alters speed and tone together: 2.0 plays twice
    // as fast and an octave higher.
    alSourcef(play->source, AL_PITCH, rate_factor);
    alGetError();
  }
}

// The play is freed even when the recorder is null or unsupported, so the pointer is invalid after
// any call. Music held by the recorder must go through SoundMusicStopPlay instead, which also
// clears recorder->music.
void SoundStopPlay(SoundRecorder *recorder, SoundPlay *play) {
  if (play == nullptr) return;
  if (IsSupported(recorder)) {
    ReleaseALObjects(play);
    alGetError();
  }
  std::free(play);
}

void MusicStopPlay(SoundRecorder *recorder, SoundPlay *play) {
  SoundStopPlay(recorder, play);
}

// The order matters: music and slots release their OpenAL objects while the library still runs,
// then alutExit ends it, and only then is the memory freed, since the slots are still read before
// that.
void SoundShutdown(SoundRecorder *recorder) {
  if (recorder == nullptr) return;
  SoundMusicStopPlay(recorder);
  if (IsSupported(recorder)) {
    for (SoundPlay *slot : recorder->slot)
      if (slot != nullptr) ReleaseALObjects(slot);
    if (!alutExit()) std::printf("Error: %s\n", alutGetErrorString(alutGetError()));
  }
  FreeSlots(recorder);
  std::free(recorder);
}

// Earlier music is stopped before the new file is even opened, so a failure leaves silence, not
// the old track. The source is not set to loop; KOVMusicUpdate notices the end and starts the
// track again.
int SoundMusicStartPlay(SoundRecorder *recorder, const char *path, int /*repeats*/) {
  if (recorder == nullptr || path == nullptr) return -1;
  SoundMusicStopPlay(recorder);
  if (!IsSupported(recorder)) return 0;

  DecodedMusic music;
  if (DecodeMusic(path, &music) != 0) return -1;

  // Clears any older error so that the check after alGenBuffers reports on that call alone.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    std::free(music.data);
    return -1;
  }
  const ALuint source = GenSource();
  if (source == 0) {
    DeleteBuffer(buffer);
    std::free(music.data);
    return -1;
  }
  // OpenAL keeps its own copy of the samples.
  alBufferData(buffer, music.format, music.data, static_cast<ALsizei>(music.size), music.rate);
  std::free(music.data);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));

  auto *play = static_cast<SoundPlay *>(std::calloc(1, sizeof(SoundPlay)));
  if (play == nullptr) {
    ALuint s = source;
    alDeleteSources(1, &s);
    DeleteBuffer(buffer);
    alGetError();
    return -1;
  }
  play->left = 1.0f;
  play->right = 1.0f;
  play->rate_factor = 1.0f;
  play->buffer = buffer;
  play->source = source;
  alSourcePlay(source);
  alGetError();
  // The recorder takes ownership only once everything has succeeded; on the failure paths music
  // stays null, as SoundMusicStopPlay left it.
  recorder->music = play;
  return 0;
}

int SoundMusicIsPlaying(SoundRecorder *recorder) {
  if (recorder == nullptr || recorder->music == nullptr || !IsSupported(recorder)) return 0;
  // Starting from AL_STOPPED makes a failed query count as not playing, since OpenAL then leaves
  // the variable untouched. A paused source also gives 0.
  ALint state = AL_STOPPED;
  alGetSourcei(recorder->music->source, AL_SOURCE_STATE, &state);
  alGetError();
  return state == AL_PLAYING ? 1 : 0;
}

void SoundMusicStopPlay(SoundRecorder *recorder) {
  if (recorder == nullptr || recorder->music == nullptr) return;
  MusicStopPlay(recorder, recorder->music);
  // Without this, the next stop or state query would use the freed play.
  recorder->music = nullptr;
}

// Volumes always read as 0, and either output pointer may be null.
void SoundMixerGet(SoundRecorder * /*recorder*/, const char * /*channel*/, float *left,
                   float *right) {
  if (left != nullptr) *left = 0.0f;
  if (right != nullptr) *right = 0.0f;
}

void SoundMixerSet(SoundRecorder * /*recorder*/, const char * /*channel*/, float /*left*/,
                   float /*right*/) {}
