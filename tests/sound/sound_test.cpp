// Sound layer over OpenAL Soft (null output), ALUT and libvorbisfile.
//
// The sample and music fixtures are made at test time: WAV files written by
// hand, Ogg Vorbis files encoded with libvorbisenc (loaded at run time, as the
// program itself links only the decoder). Tests that need OpenAL Soft set up
// differently (the wave-file writer, a driver that cannot start) run in a child
// process of this same test program, since OpenAL reads its set-up once per
// process.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alut.h>
#include <dlfcn.h>
#include <ogg/ogg.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound.h"

namespace {

// Drives the sound layer through its public calls and then asks OpenAL directly what became of
// each source and buffer, so results are judged by the real audio state and not only by the
// layer's records. Helpers generate tones as WAV or Ogg files in one temporary folder whose name
// is shared by the whole process. Most tests use a fixture that starts and shuts down the layer
// around each of them, which matters because a second layer cannot start while one is running. The
// last tests start this program again with other settings and examine its exit status, its text
// and the samples it wrote.
constexpr double kPi = 3.14159265358979323846;
int client_data;  // SoundInit only needs some client data

// Empty until the first fixture is written; the cleanup takes an empty name to mean that there is
// nothing to remove.
std::string temp_dir;

// The fixtures' folder, made on first use and removed when the tests end.
std::string TempDir() {
  if (temp_dir.empty()) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/kov-sound-XXXXXX";
    if (mkdtemp(tmpl) != nullptr) temp_dir = tmpl;
  }
  return temp_dir;
}

// gtest calls TearDown once after the last test. A child started through exec begins with an empty
// temp_dir, so it makes and removes a folder of its own and leaves the parent's alone.
class TempDirCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!temp_dir.empty()) std::filesystem::remove_all(temp_dir);
  }
};
// Registered during static initialisation, before the tests run. gtest takes ownership of the
// object, so it is not deleted here.
const auto *const cleanup = ::testing::AddGlobalTestEnvironment(new TempDirCleanup);

// Appends the lowest byte first, as RIFF files need on any host. For example 22050, which is
// 0x5622, written as two bytes gives 0x22 and then 0x56.
void PutLE(std::string *out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A 16-bit mono PCM WAV file of a sine tone.
std::string WriteWav(const std::string &name, int frames, int rate = 22050, double amp = 0.8) {
  std::string data;
  for (int i = 0; i < frames; i++) {
    // With the default amplitude the peak is about 0.8 * 32767 = 26213. An amplitude above 1 would
    // leave the 16-bit range in this cast.
    const auto s = static_cast<std::int16_t>(amp * 32767 * std::sin(2 * kPi * 440.0 * i / rate));
    PutLE(&data, static_cast<std::uint16_t>(s), 2);
  }
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, plus the samples. 100 frames give 36 + 200 = 236.
  PutLE(&out, 36 + static_cast<std::uint32_t>(data.size()), 4);
  out += "WAVEfmt ";
  PutLE(&out, 16, 4);
  PutLE(&out, 1, 2);  // PCM
  PutLE(&out, 1, 2);  // mono
  PutLE(&out, rate, 4);
  // Bytes per second, then bytes per frame, then bits per sample; one channel of 16 bits makes a
  // frame of 2 bytes.
  PutLE(&out, rate * 2, 4);
  PutLE(&out, 2, 2);
  PutLE(&out, 16, 2);
  out += "data";
  PutLE(&out, static_cast<std::uint32_t>(data.size()), 4);
  out += data;
  const std::string path = TempDir() + "/" + name;
  // The unnamed stream is closed at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << out;
  return path;
}

// libvorbisenc and the libvorbis / libogg functions the encoder needs.
struct VorbisEnc {
  // The handle is kept for the life of the process because the function pointers below point into
  // the library.
  void *lib = nullptr;
// Takes the exact function type from the header, so calls through the pointer are checked by the
// compiler like direct ones.
#define KOV_VORBIS_FN(f) decltype(&::f) f = nullptr;
// The one list of needed functions. It is expanded twice under different definitions of
// KOV_VORBIS_FN, first to declare the pointers and then to look them up, so a function added here
// gets both.
#define KOV_VORBIS_FNS                                                                            \
  KOV_VORBIS_FN(vorbis_info_init)                                                                 \
  KOV_VORBIS_FN(vorbis_encode_init_vbr) KOV_VORBIS_FN(vorbis_comment_init)                        \
      KOV_VORBIS_FN(vorbis_analysis_init) KOV_VORBIS_FN(vorbis_block_init)                        \
          KOV_VORBIS_FN(vorbis_analysis_headerout) KOV_VORBIS_FN(vorbis_analysis_buffer)          \
              KOV_VORBIS_FN(vorbis_analysis_wrote) KOV_VORBIS_FN(vorbis_analysis_blockout)        \
                  KOV_VORBIS_FN(vorbis_analysis) KOV_VORBIS_FN(vorbis_bitrate_addblock)           \
                      KOV_VORBIS_FN(vorbis_bitrate_flushpacket) KOV_VORBIS_FN(vorbis_block_clear) \
                          KOV_VORBIS_FN(vorbis_dsp_clear) KOV_VORBIS_FN(vorbis_comment_clear)     \
                              KOV_VORBIS_FN(vorbis_info_clear) KOV_VORBIS_FN(ogg_stream_init)     \
                                  KOV_VORBIS_FN(ogg_stream_packetin)                              \
                                      KOV_VORBIS_FN(ogg_stream_flush)                             \
                                          KOV_VORBIS_FN(ogg_stream_clear)
  KOV_VORBIS_FNS
#undef KOV_VORBIS_FN

  bool Load() {
    if (lib != nullptr) return true;
    // A machine without the encoder makes this fail at run time; the music tests are then skipped
    // and the program still starts.
    lib = dlopen("libvorbisenc.so.2", RTLD_NOW);
    if (lib == nullptr) return false;
// dlsym on this handle also searches the libraries that libvorbisenc depends on, which is how the
// libvorbis and libogg functions are found.
#define KOV_VORBIS_FN(f)                                \
  f = reinterpret_cast<decltype(&::f)>(dlsym(lib, #f)); \
  if (f == nullptr) return false;
    KOV_VORBIS_FNS
#undef KOV_VORBIS_FN
    return true;
  }
};

// Shared by all WriteOgg calls, so the library is opened once, on first use.
VorbisEnc vorbis;

// An Ogg Vorbis file of `frames` frames of a tone; empty when no encoder.
std::string WriteOgg(const std::string &name, int channels, int frames, int rate) {
  // The empty path tells the caller to skip its test.
  if (!vorbis.Load()) return "";
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_stream_state os;
  ogg_page og;
  ogg_packet op, h, hc, hcd;
  std::string out;
  // libogg keeps a page's header and body in separate memory, and the file needs them one directly
  // after the other.
  auto put_page = [&out](const ogg_page &page) {
    out.append(reinterpret_cast<const char *>(page.header), page.header_len);
    out.append(reinterpret_cast<const char *>(page.body), page.body_len);
  };

  vorbis.vorbis_info_init(&vi);
  if (vorbis.vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) return "";
  vorbis.vorbis_comment_init(&vc);
  vorbis.vorbis_analysis_init(&vd, &vi);
  vorbis.vorbis_block_init(&vd, &vb);
  // The serial number tells apart streams mixed in one file; with a single stream any value will
  // do.
  vorbis.ogg_stream_init(&os, 1234);
  // A Vorbis stream must begin with these three header packets in this order. Flushing right after
  // them makes the first audio packet start on a new page.
  vorbis.vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcd);
  vorbis.ogg_stream_packetin(&os, &h);
  vorbis.ogg_stream_packetin(&os, &hc);
  vorbis.ogg_stream_packetin(&os, &hcd);
  while (vorbis.ogg_stream_flush(&os, &og) != 0) put_page(og);

  constexpr int kChunk = 1024;
  // The condition allows done to equal frames, because one more pass with n = 0 is needed to end
  // the stream. 2205 frames give passes of 1024, 1024, 157 and 0.
  for (int done = 0; done <= frames;) {
    const int n = std::min(kChunk, frames - done);
    if (n > 0) {
      // The encoder wants one array per channel, not interleaved samples; every channel gets the
      // same tone. Using done + i keeps the wave continuous across chunks.
      float **buf = vorbis.vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; i++)
        for (int c = 0; c < channels; c++)
          buf[c][i] = 0.5f * static_cast<float>(std::sin(2 * kPi * 330.0 * (done + i) / rate));
    }
    vorbis.vorbis_analysis_wrote(&vd, n);  // 0 marks the end
    // One chunk may complete no block or several, so blocks are drained until none is ready, and
    // each block's packets likewise.
    while (vorbis.vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis.vorbis_analysis(&vb, nullptr);
      vorbis.vorbis_bitrate_addblock(&vb);
      while (vorbis.vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        vorbis.ogg_stream_packetin(&os, &op);
        // One small page per packet: many pages even in short files.
        while (vorbis.ogg_stream_flush(&os, &og) != 0) put_page(og);
      }
    }
    // On the closing pass done no longer grows, so the loop has to be left here, after the last
    // blocks were drained.
    if (n == 0) break;
    done += n;
  }
  while (vorbis.ogg_stream_flush(&os, &og) != 0) put_page(og);
  // Released in the reverse order of set-up, since the block refers to the analysis state and that
  // state refers to vi.
  vorbis.ogg_stream_clear(&os);
  vorbis.vorbis_block_clear(&vb);
  vorbis.vorbis_dsp_clear(&vd);
  vorbis.vorbis_comment_clear(&vc);
  vorbis.vorbis_info_clear(&vi);

  const std::string path = TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << out;
  return path;
}

// A file that cannot be opened gives an empty string, which later checks see as missing output.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ALint SourceInt(ALuint source, ALenum what) {
  // Starts at 0 because a query that fails leaves the variable untouched.
  ALint v = 0;
  alGetSourcei(source, what, &v);
  return v;
}
float SourceFloat(ALuint source, ALenum what) {
  float v = 0;
  alGetSourcef(source, what, &v);
  return v;
}
ALint BufferInt(ALuint buffer, ALenum what) {
  ALint v = 0;
  alGetBufferi(buffer, what, &v);
  return v;
}

// Gives each test its own running layer.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_ = SoundInit(&client_data, SoundServerTypeOpenAL, nullptr, 0, 0);
    ASSERT_NE(recorder_, nullptr);
  }
  // gtest runs this even when SetUp failed, so the recorder may be null here, which SoundShutdown
  // accepts. The shutdown is also what lets the next test start the audio library again.
  void TearDown() override { SoundShutdown(recorder_); }
  SoundRecorder *recorder_ = nullptr;
};

TEST_F(Sound, InitFillsTheRecord) {
  EXPECT_EQ(recorder_->type, SoundServerTypeOpenAL);
  EXPECT_EQ(recorder_->default_rate_factor, 1.0f);
  EXPECT_EQ(recorder_->music, nullptr);
  EXPECT_EQ(recorder_->next_slot, 0);
  // The slot records exist from the start; a source of 0 marks one that has nothing to play.
  for (SoundPlay *slot : recorder_->slot) {
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->source, 0u);
  }
  EXPECT_EQ(SoundManageEvents(recorder_), 0);
  EXPECT_EQ(SoundChangeMode(recorder_, "PlayStereo11025"), 0);
  EXPECT_EQ(SoundChangeMode(nullptr, "PlayStereo11025"), -1);
}

TEST(SoundInitTest, RefusesMissingClientDataAndOtherTypes) {
  EXPECT_EQ(SoundInit(nullptr, SoundServerTypeOpenAL, nullptr, 0, 0), nullptr);
  testing::internal::CaptureStderr();
  // An unknown server type is refused with a message that names its number.
  EXPECT_EQ(SoundInit(&client_data, 2, "127.0.0.1:9433", 0, 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "SoundInit(): Unsupported sound server type `2'.\n");
}

TEST_F(Sound, SecondLayerWhileAudioIsTakenIsRefused) {
  // The audio library is already started by the first layer, so the second
  // cannot start it: no record, and the first keeps working.
  testing::internal::CaptureStdout();
  EXPECT_EQ(SoundInit(&client_data, SoundServerTypeOpenAL, nullptr, 0, 0), nullptr);
  // rfind with position 0 tests whether the text starts with the prefix; the rest of the line
  // comes from the library and is not compared.
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Alut error: ", 0), 0u);
  const std::string wav = WriteWav("second.wav", 2205);
  SoundPlay *play = SoundStartPlay(recorder_, wav.c_str(), 1, 1, 1, 0);
  ASSERT_NE(play, nullptr);
  SoundStopPlay(recorder_, play);
}

TEST_F(Sound, StartPlaySetsGainPitchAndLooping) {
  const std::string wav = WriteWav("tone.wav", 22050);
  SoundPlay *play =
      SoundStartPlay(recorder_, wav.c_str(), 0.2f, 0.6f, 2.0f, SoundPlayOptionRepeating);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->left, 0.2f);
  EXPECT_EQ(play->right, 0.6f);
  EXPECT_EQ(play->rate_factor, 2.0f);
  EXPECT_EQ(play->options, SoundPlayOptionRepeating);
  // One source has a single gain, so the two sides are averaged: (0.2 + 0.6) / 2 = 0.4.
  EXPECT_FLOAT_EQ(SourceFloat(play->source, AL_GAIN), 0.4f);
  EXPECT_EQ(SourceFloat(play->source, AL_PITCH), 1.0f);  // the factor is only stored
  EXPECT_EQ(SourceInt(play->source, AL_LOOPING), AL_TRUE);
  EXPECT_EQ(SourceInt(play->source, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(SourceInt(play->source, AL_BUFFER), static_cast<ALint>(play->buffer));
  // 22050 mono frames of 2 bytes each.
  EXPECT_EQ(BufferInt(play->buffer, AL_SIZE), 44100);

  SoundChangePlaySampleRate(recorder_, play, 1.5f);
  EXPECT_EQ(play->rate_factor, 1.5f);
  // Unlike the factor given at the start, a later rate change does reach the source.
  EXPECT_EQ(SourceFloat(play->source, AL_PITCH), 1.5f);

  // Read beforehand, because the play record must not be used once it has been stopped.
  const ALuint source = play->source;
  SoundStopPlay(recorder_, play);
  EXPECT_FALSE(alIsSource(source));

  play = SoundStartPlay(recorder_, wav.c_str(), 1, 1, 1, 0);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(SourceInt(play->source, AL_LOOPING), AL_FALSE);
  SoundStopPlay(recorder_, play);
}

// A missing file, unreadable content and null arguments all end in a null result. Both output
// streams are captured, so a message added to any of these paths would show up.
TEST_F(Sound, StartPlayFailures) {
  const std::string wav = WriteWav("ok.wav", 100);
  const std::string junk = TempDir() + "/junk.wav";
  std::ofstream(junk) << "not a sound file";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(SoundStartPlay(recorder_, (TempDir() + "/missing.wav").c_str(), 1, 1, 1, 0), nullptr);
  EXPECT_EQ(SoundStartPlay(recorder_, junk.c_str(), 1, 1, 1, 0), nullptr);
  EXPECT_EQ(SoundStartPlay(recorder_, nullptr, 1, 1, 1, 0), nullptr);
  EXPECT_EQ(SoundStartPlay(nullptr, wav.c_str(), 1, 1, 1, 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // nothing is printed
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Sound, VolumeAndMute) {
  const std::string wav = WriteWav("vol.wav", 22050);
  SoundPlay *play = SoundStartPlay(recorder_, wav.c_str(), 0.5f, 0.5f, 1, SoundPlayOptionRepeating);
  ASSERT_NE(play, nullptr);

  // The same volumes again change nothing at all.
  alSourcef(play->source, AL_GAIN, 0.9f);
  SoundChangePlayVolume(recorder_, play, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(SourceFloat(play->source, AL_GAIN), 0.9f);

  SoundChangePlayVolume(recorder_, play, 1.0f, 0.0f);
  // The new average is (1.0 + 0.0) / 2 = 0.5.
  EXPECT_FLOAT_EQ(SourceFloat(play->source, AL_GAIN), 0.5f);

  SoundPlayMute(recorder_, play, 1);
  EXPECT_EQ(play->options & SoundPlayOptionMuted, SoundPlayOptionMuted);
  EXPECT_EQ(SourceFloat(play->source, AL_GAIN), 0.0f);
  SoundChangePlayVolume(recorder_, play, 0.8f, 0.6f);  // stored, held silent
  EXPECT_EQ(SourceFloat(play->source, AL_GAIN), 0.0f);
  SoundPlayMute(recorder_, play, 0);
  EXPECT_EQ(play->options & SoundPlayOptionMuted, 0);
  // Unmuting applies the volumes stored while silent, (0.8 + 0.6) / 2 = 0.7, and not the 0.5 heard
  // before muting.
  EXPECT_FLOAT_EQ(SourceFloat(play->source, AL_GAIN), 0.7f);

  // Without a recorder these calls must leave the record unchanged; the stored volumes, rate and
  // options are compared below.
  SoundChangePlayVolume(nullptr, play, 0.0f, 0.0f);
  SoundChangePlaySampleRate(nullptr, play, 2.0f);
  SoundPlayMute(nullptr, play, 1);
  EXPECT_EQ(play->left, 0.8f);
  EXPECT_EQ(play->rate_factor, 1.0f);
  EXPECT_EQ(play->options, SoundPlayOptionRepeating);
  SoundStopPlay(recorder_, play);
  SoundChangePlayVolume(recorder_, nullptr, 1, 1);
  SoundStopPlay(recorder_, nullptr);
}

TEST_F(Sound, SixOneShotsRecycleTheFiveSlots) {
  const std::string a = WriteWav("a.wav", 22050);  // long enough to sound throughout
  const std::string b = WriteWav("b.wav", 11025);
  testing::internal::CaptureStdout();
  // The rate factor of 3 is passed on purpose; the pitch check below shows that one-shots play at
  // normal speed too.
  for (int i = 0; i < 5; i++) SoundStartPlayVoid(recorder_, a.c_str(), 0.4f, 0.4f, 3.0f, 0);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(SourceInt(recorder_->slot[i]->source, AL_SOURCE_STATE), AL_PLAYING) << i;
    EXPECT_FLOAT_EQ(SourceFloat(recorder_->slot[i]->source, AL_GAIN), 0.4f);
    EXPECT_EQ(SourceFloat(recorder_->slot[i]->source, AL_PITCH), 1.0f);
  }
  // After slot 4 the turn wraps round to slot 0.
  EXPECT_EQ(recorder_->next_slot, 0);
  SoundStartPlayVoid(recorder_, b.c_str(), 1, 1, 1, SoundPlayOptionRepeating);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Playing on 0\nPlaying on 1\nPlaying on 2\nPlaying on 3\nPlaying on 4\nPlaying on 0\n");
  // The sixth took slot 0 from the first; the others still sound.
  EXPECT_EQ(BufferInt(recorder_->slot[0]->buffer, AL_SIZE), 22050);
  EXPECT_EQ(SourceInt(recorder_->slot[0]->source, AL_LOOPING), AL_TRUE);
  for (int i = 1; i < 5; i++) {
    EXPECT_EQ(BufferInt(recorder_->slot[i]->buffer, AL_SIZE), 44100) << i;
    EXPECT_EQ(SourceInt(recorder_->slot[i]->source, AL_SOURCE_STATE), AL_PLAYING) << i;
  }
  EXPECT_EQ(recorder_->next_slot, 1);
}

TEST_F(Sound, MissingOneShotSilencesItsSlotAndKeepsTheTurn) {
  const std::string a = WriteWav("c.wav", 22050);
  testing::internal::CaptureStdout();
  SoundStartPlayVoid(recorder_, a.c_str(), 1, 1, 1, 0);
  SoundStartPlayVoid(recorder_, a.c_str(), 1, 1, 1, 0);
  // Turned back by hand so that the next start lands on a slot that is still sounding.
  recorder_->next_slot = 0;
  const ALuint old_source = recorder_->slot[0]->source;
  SoundStartPlayVoid(recorder_, (TempDir() + "/none.wav").c_str(), 1, 1, 1, 0);
  SoundStartPlayVoid(recorder_, nullptr, 1, 1, 1, 0);
  // The missing file is announced because its slot was already chosen, whereas the null name
  // returns before anything is printed. That makes three lines for four calls.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Playing on 0\nPlaying on 1\nPlaying on 0\n");
  EXPECT_EQ(recorder_->next_slot, 0);
  EXPECT_EQ(recorder_->slot[0]->source, 0u);
  EXPECT_EQ(recorder_->slot[0]->buffer, 0u);
  // The old sound was removed before the new file was tried, so the failure leaves the slot empty
  // and does not bring the old sound back.
  EXPECT_FALSE(alIsSource(old_source));
  EXPECT_EQ(SourceInt(recorder_->slot[1]->source, AL_SOURCE_STATE), AL_PLAYING);
}

TEST(SoundNoRecorder, EveryCallToleratesIt) {
  SoundStartPlayVoid(nullptr, "x.wav", 1, 1, 1, 0);
  EXPECT_EQ(SoundManageEvents(nullptr), -1);
  EXPECT_EQ(SoundMusicStartPlay(nullptr, "x.ogg", 0), -1);
  EXPECT_EQ(SoundMusicIsPlaying(nullptr), 0);
  SoundMusicStopPlay(nullptr);
  SoundShutdown(nullptr);
  // A play without a recorder: only the record is released.
  auto *play = static_cast<SoundPlay *>(std::calloc(1, sizeof(SoundPlay)));
  // The record is heap memory from calloc because this call releases it; it must not be touched
  // afterwards.
  SoundStopPlay(nullptr, play);
}

TEST(SoundMixer, GetWritesZeroesSetDoesNothing) {
  // Non-zero start values show that the zeroes are really written. The later calls pass null for
  // one side, which has to be skipped.
  float l = 5, r = 5;
  SoundMixerGet(nullptr, "volume", &l, &r);
  EXPECT_EQ(l, 0.0f);
  EXPECT_EQ(r, 0.0f);
  l = 5;
  SoundMixerGet(nullptr, "wav", &l, nullptr);
  EXPECT_EQ(l, 0.0f);
  r = 5;
  SoundMixerGet(nullptr, "midi", nullptr, &r);
  EXPECT_EQ(r, 0.0f);
  SoundMixerSet(nullptr, "volume", 0.3f, 0.3f);
}

TEST(SoundOtherType, ManageEventsReleasesItAndMusicPlaysNothing) {
  // A zeroed record with a type that no server has, built by hand because SoundInit would refuse
  // it.
  auto *r = static_cast<SoundRecorder *>(std::calloc(1, sizeof(SoundRecorder)));
  r->type = 7;
  EXPECT_EQ(SoundMusicStartPlay(r, "/no/such.ogg", 0), 0);
  EXPECT_EQ(r->music, nullptr);
  EXPECT_EQ(SoundMusicIsPlaying(r), 0);
  SoundStartPlayVoid(r, "/no/such.wav", 1, 1, 1, 0);
  EXPECT_EQ(SoundStartPlay(r, "/no/such.wav", 1, 1, 1, 0), nullptr);
  // This call frees the record, so it has to be the last use of r.
  EXPECT_EQ(SoundManageEvents(r), -1);  // released: the sanitizer build sees a leak otherwise
}

TEST_F(Sound, MonoMusicIsDecodedWhole) {
  // 50000 frames of mono 16-bit: 100000 bytes, more than three decode chunks.
  const std::string ogg = WriteOgg("mono.ogg", 1, 50000, 22050);
  if (ogg.empty()) GTEST_SKIP() << "no Vorbis encoder";
  ASSERT_EQ(SoundMusicStartPlay(recorder_, ogg.c_str(), 3), 0);
  SoundPlay *music = recorder_->music;
  ASSERT_NE(music, nullptr);
  // 50000 frames of 2 bytes; a decoder that stopped after its first chunk would give a smaller
  // buffer.
  EXPECT_EQ(BufferInt(music->buffer, AL_SIZE), 100000);
  EXPECT_EQ(BufferInt(music->buffer, AL_CHANNELS), 1);
  EXPECT_EQ(BufferInt(music->buffer, AL_BITS), 16);
  EXPECT_EQ(BufferInt(music->buffer, AL_FREQUENCY), 22050);
  EXPECT_EQ(SourceInt(music->source, AL_LOOPING), AL_FALSE);  // the repeat count is not used
  EXPECT_EQ(SourceFloat(music->source, AL_GAIN), 1.0f);
  EXPECT_EQ(music->left, 1.0f);
  EXPECT_EQ(music->options, 0);
  EXPECT_EQ(SoundMusicIsPlaying(recorder_), 1);

  // New music replaces the old.
  const std::string stereo = WriteOgg("stereo.ogg", 2, 4410, 44100);
  ASSERT_EQ(SoundMusicStartPlay(recorder_, stereo.c_str(), 0), 0);
  EXPECT_EQ(BufferInt(recorder_->music->buffer, AL_CHANNELS), 2);
  // Each stereo frame takes 4 bytes, two channels of 2 bytes, so 4410 frames make 17640.
  EXPECT_EQ(BufferInt(recorder_->music->buffer, AL_SIZE), 4410 * 4);
  EXPECT_EQ(BufferInt(recorder_->music->buffer, AL_FREQUENCY), 44100);
  SoundMusicStopPlay(recorder_);
  EXPECT_EQ(recorder_->music, nullptr);
  EXPECT_EQ(SoundMusicIsPlaying(recorder_), 0);
}

TEST_F(Sound, MusicEndsAfterItsTrack) {
  const std::string ogg = WriteOgg("short.ogg", 1, 2205, 22050);  // 0.1 s
  if (ogg.empty()) GTEST_SKIP() << "no Vorbis encoder";
  ASSERT_EQ(SoundMusicStartPlay(recorder_, ogg.c_str(), 0), 0);
  // The wait ends after five seconds at the latest. The check after the loop then fails if the
  // music is still playing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (SoundMusicIsPlaying(recorder_) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(SoundMusicIsPlaying(recorder_), 0);
  EXPECT_NE(recorder_->music, nullptr);  // held until stopped or replaced
}

TEST_F(Sound, MusicFailures) {
  const std::string ogg = WriteOgg("broken.ogg", 1, 40000, 22050);
  if (ogg.empty()) GTEST_SKIP() << "no Vorbis encoder";
  const std::string missing = TempDir() + "/missing.ogg";
  const std::string wav = WriteWav("not-ogg.wav", 1000);
  // Damage one audio page in the middle: its checksum fails and the decoder
  // meets a gap in the stream.
  std::string bytes = ReadFile(ogg);
  std::vector<std::size_t> pages;
  // Every Ogg page starts with the text OggS. The search goes on 4 bytes later so that it does not
  // find the same page again.
  for (std::size_t at = bytes.find("OggS"); at != std::string::npos;
       at = bytes.find("OggS", at + 4))
    pages.push_back(at);
  // With at least six pages the middle one lies beyond the headers at the front, so the damage
  // hits audio and the file can still be opened.
  ASSERT_GE(pages.size(), 6u);
  const std::size_t page = pages[pages.size() / 2];
  // An Ogg page header has 27 fixed bytes, the last of which counts the entries of the segment
  // table that follows. With 3 entries the body starts at page + 30.
  const std::size_t body = page + 27 + static_cast<unsigned char>(bytes[page + 26]);
  // Changing body bytes without renewing the page checksum is enough for libogg to drop the page.
  bytes[body + 10] ^= 0x5a;
  const std::string broken = TempDir() + "/broken2.ogg";
  std::ofstream(broken, std::ios::binary) << bytes;

  struct Case {
    const char *name;
    std::string path;
    std::string message;
  } cases[] = {
      {"missing file", missing, "Error opening music file " + missing + " for decoding\n"},
      {"not Ogg Vorbis", wav, "Error opening music file " + wav + " for decoding\n"},
      {"damaged audio", broken, "Error decoding " + broken + "\n"},
  };
  for (const Case &c : cases) {
    // Good music is started before each case, so the null check at the end proves that the old
    // track was stopped and not that none was there.
    ASSERT_EQ(SoundMusicStartPlay(recorder_, ogg.c_str(), 0), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SoundMusicStartPlay(recorder_, c.path.c_str(), 0), -1) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.name;
    EXPECT_EQ(recorder_->music, nullptr) << c.name << ": the old music was stopped first";
  }
  EXPECT_EQ(SoundMusicStartPlay(recorder_, nullptr, 0), -1);
}

// --- Child processes with their own OpenAL set-up ---

constexpr const char *kChildEnv = "KOV_SOUND_CHILD";

// Exit status and combined output of a child; -1 stands for one that did not exit normally, such
// as one ended by a signal.
struct ChildResult {
  int status = -1;
  std::string output;
};

// Runs one test of this program in a child with extra environment settings.
ChildResult RunChild(const std::string &test, const std::vector<std::string> &env) {
  const std::string out_path = TempDir() + "/child-" + test + ".out";
  ChildResult result;
  // A fork alone would keep the parent's OpenAL state. The exec below replaces the process, so the
  // library reads the changed environment from the start.
  const pid_t pid = fork();
  if (pid == 0) {
    FILE *out = std::freopen(out_path.c_str(), "w", stdout);
    if (out == nullptr) _exit(127);
    // Sends stderr to the same file, so a failed check can show everything the child printed.
    dup2(fileno(stdout), STDERR_FILENO);
    setenv(kChildEnv, "1", 1);
    // putenv keeps the pointer it is given and does not copy the text, so each setting gets its
    // own duplicate.
    for (const std::string &e : env) putenv(strdup(e.c_str()));
    const std::string filter = "--gtest_filter=SoundChild." + test;
    execl("/proc/self/exe", "test_services", filter.c_str(), static_cast<char *>(nullptr));
    // Reached only when exec fails. _exit leaves out the exit handlers and stream flushing that
    // belong to the parent's copy of the program.
    _exit(127);
  }
  int wstatus = 0;
  // The output file is complete only once the child has ended, so the wait comes before the
  // reading.
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.output = ReadFile(out_path);
  return result;
}

// The marker is set by RunChild alone; it keeps child tests out of a normal run and parent tests
// from starting further children.
bool InChild() {
  return std::getenv(kChildEnv) != nullptr;
}

// Peak absolute sample of a 16-bit PCM WAV file (-1 when it is not one).
int PeakOfWav(const std::string &bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return -1;
  // Reads n bytes with the lowest first. The step through unsigned char stops bytes of 0x80 and
  // above from being sign-extended into the higher bits.
  auto le = [&bytes](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; i++)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
  };
  int bits = 0;
  std::size_t at = 12;
  // Walks the chunks by their sizes, because a writer may place others before the data and the
  // header length is not fixed.
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const std::size_t size = le(at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") bits = static_cast<int>(le(body + 14, 2));
    if (id == "data") {
      // Also refuses a data chunk that comes before any format chunk, since bits is still 0 then.
      if (bits != 16) return -1;
      int peak = 0;
      // A stated size that runs past the end of the file is cut to the bytes that are there.
      const std::size_t end = std::min(bytes.size(), body + size);
      for (std::size_t i = body; i + 1 < end; i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(le(i, 2)))));
      return peak;
    }
    // RIFF chunks are padded to an even length: a chunk of 5 bytes is followed by one pad byte, so
    // the step is 6.
    at = body + size + (size & 1);
  }
  return -1;
}

// Plays a tone through OpenAL Soft's wave-file writer; gain from the env.
TEST(SoundChild, PlayToWaveFile) {
  if (!InChild()) GTEST_SKIP() << "run by SoundOutput";
  const float gain = std::strtof(std::getenv("KOV_SOUND_GAIN"), nullptr);
  SoundRecorder *r = SoundInit(&client_data, SoundServerTypeOpenAL, nullptr, 0, 0);
  ASSERT_NE(r, nullptr);
  const std::string wav = WriteWav("child-tone.wav", 6615);  // 0.3 s
  SoundPlay *play = SoundStartPlay(r, wav.c_str(), gain, gain, 1, 0);
  ASSERT_NE(play, nullptr);
  // Twice the length of the tone, so that the mixer has time to write all of it before the stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  SoundStopPlay(r, play);
  // Ends the output inside the child, before the parent opens the wave file.
  SoundShutdown(r);
}

TEST(SoundChild, AudioCannotStart) {
  if (!InChild()) GTEST_SKIP() << "run by SoundOutput";
  testing::internal::CaptureStdout();
  // The expectation is reversed here: the test passes when no layer comes up and the error line is
  // printed.
  EXPECT_EQ(SoundInit(&client_data, SoundServerTypeOpenAL, nullptr, 0, 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Alut error: ", 0), 0u);
}

std::string WaveConfig(const std::string &wave_file) {
  const std::string conf = wave_file + ".conf";
  // int16 is the one format PeakOfWav accepts. Dither would add low noise, and the silent case
  // expects samples of exactly 0.
  std::ofstream(conf) << "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 22050\n"
                         "dither = false\n"
                         "[wave]\nfile = "
                      << wave_file << "\n";
  return conf;
}

TEST(SoundOutput, ASoundReachesTheOutput) {
  if (InChild()) GTEST_SKIP();
  struct Case {
    const char *name;
    // Kept as text because it serves both as part of the file name and as the value handed to the
    // child.
    const char *gain;
    bool audible;
  } cases[] = {{"full volume", "1.0", true}, {"zero volume", "0.0", false}};
  for (const Case &c : cases) {
    const std::string wave = TempDir() + "/out-" + c.gain + ".wav";
    const ChildResult r =
        RunChild("PlayToWaveFile", {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + WaveConfig(wave),
                                    std::string("KOV_SOUND_GAIN=") + c.gain});
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.output;
    // A skipped test exits with status 0 as well, so the summary line is needed to show that the
    // child test really ran.
    ASSERT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
    const int peak = PeakOfWav(ReadFile(wave));
    ASSERT_GE(peak, 0) << c.name << ": no 16-bit WAV written";
    // The tone peaks near 26213 in the file, so 3000 leaves ample room for changes by the mixer
    // and is still far from silence.
    if (c.audible)
      EXPECT_GT(peak, 3000) << c.name;
    else
      EXPECT_EQ(peak, 0) << c.name;
  }
}

TEST(SoundOutput, FailedAudioStartGivesNoLayer) {
  if (InChild()) GTEST_SKIP();
  // No driver has this name, so OpenAL finds no device to open and the start fails in the child
  // alone.
  const ChildResult r = RunChild("AudioCannotStart", {"ALSOFT_DRIVERS=no-such-driver"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

}  // namespace
