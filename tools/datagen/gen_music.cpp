// Renders the program's music tracks into <data>/music/ as Ogg Vorbis files.
//
// Each track is a short loopable piece composed here: a chord progression
// played as a pad, a bass line, an arpeggio or melody and light percussion,
// all from simple oscillators. The tracks are mono, 22050 Hz, encoded at a
// low quality setting with libvorbisenc. Build and run: see README.md.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Both the synthesis and the encoder setup use this rate, so changing it keeps pitch and tempo
// right. Times in seconds become sample indexes by multiplying with it.
constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

// Plain description of one piece. The chords pointer is borrowed, so the array must outlive the
// Track.
struct Track {
  const char *file;
  double bpm;
  int bars;  // length in 4/4 bars
  int root;  // MIDI note of the key's tonic
  bool minor;
  const int *chords;  // scale degree (0-6) of each bar's chord, cycled
  // Must equal the length of the chords array and be at least 1, because Render takes the bar
  // number modulo this value.
  int chord_count;
  int style;  // 0 calm pad, 1 pulse, 2 driving, 3 night, 4 tense
  uint32_t seed;
};

// Equal temperament anchored at note 69 = 440 Hz. Twelve semitones double the frequency, so note
// 57 gives 220 Hz; fractional notes work too.
double NoteHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Degrees outside 0-6 move to other octaves. With root 60 in major, degree 9 gives octave 1 and
// step 2, so 60 + 12 + 4 = 76.
int ScaleNote(int root, bool minor, int degree) {
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int minr[7] = {0, 2, 3, 5, 7, 8, 10};
  // Integer division truncates towards zero, so negative degrees need their own branch to round
  // down: -1 and -7 both give octave -1, and -8 gives -2.
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  const int d = ((degree % 7) + 7) % 7;
  return root + 12 * octave + (minor ? minr[d] : major[d]);
}

// Linear congruential generator whose 32-bit state wraps on purpose. A given seed repeats the same
// sequence, so adding or removing a draw changes everything random that follows in the track.
struct Rng {
  uint32_t s;
  double Next() {
    s = s * 1664525u + 1013904223u;
    // Uses the upper 24 bits, which are better mixed than the low ones. The result stays below 1,
    // so int(Next() * 5) is at most 4.
    return (s >> 8) / double(1 << 24);
  }
};

// Adds a note with a soft attack and release; shape 0 sine pad, 1 plucked, 2 bass.
void AddNote(std::vector<float> &buf, double start, double dur, double hz, double amp, int shape) {
  const size_t s0 = size_t(start * kRate);
  // Extra time after the nominal duration leaves room for the decay. The loop also stops at the
  // end of the buffer, so a late note is cut short.
  const size_t len = size_t((dur + (shape == 1 ? 0.4 : 0.15)) * kRate);
  for (size_t i = 0; i < len && s0 + i < buf.size(); i++) {
    const double t = double(i) / kRate;
    double env;
    if (shape == 0) {
      const double a = std::min(1.0, t / 0.35);
      const double r = t > dur ? std::exp(-(t - dur) / 0.08) : 1.0;
      env = a * r;
    } else if (shape == 1) {
      // A plucked note decays from its start whatever its duration; dur only sets how many samples
      // are written.
      env = std::min(1.0, t / 0.005) * std::exp(-t / 0.25);
    } else {
      env = std::min(1.0, t / 0.01) * (t > dur ? std::exp(-(t - dur) / 0.03) : 1.0) *
            (0.7 + 0.3 * std::exp(-t / 0.2));
    }
    const double p = kTwoPi * hz * t;
    double v;
    if (shape == 0) {
      v = std::sin(p) + 0.25 * std::sin(2 * p + 0.3) + 0.12 * std::sin(3 * p) +
          0.5 * std::sin(p * 1.004);  // slight detune for width
    } else if (shape == 1) {
      // The overtones die away faster than the fundamental, giving a bright attack that mellows
      // into a plain sine.
      v = std::sin(p) + 0.4 * std::sin(2 * p) * std::exp(-t / 0.08) +
          0.2 * std::sin(3 * p) * std::exp(-t / 0.05);
    } else {
      v = std::sin(p) + 0.3 * std::sin(2 * p);
    }
    // Notes are summed into the buffer without limiting, so values may pass 1 until Render
    // normalises.
    buf[s0 + i] += float(v * env * amp);
  }
}

void AddKick(std::vector<float> &buf, double start, double amp) {
  const size_t s0 = size_t(start * kRate);
  double phase = 0;
  for (size_t i = 0; i < size_t(0.25 * kRate) && s0 + i < buf.size(); i++) {
    const double t = double(i) / kRate;
    // The pitch drops from 135 Hz towards 45 Hz. Because the frequency changes with each sample,
    // the phase has to be accumulated; multiplying the current frequency by t would bend the pitch
    // wrongly.
    phase += kTwoPi * (45.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
    buf[s0 + i] += float(std::sin(phase) * std::exp(-t / 0.08) * amp);
  }
}

void AddHat(std::vector<float> &buf, double start, double amp, Rng &rng) {
  const size_t s0 = size_t(start * kRate);
  double prev = 0;
  for (size_t i = 0; i < size_t(0.06 * kRate) && s0 + i < buf.size(); i++) {
    const double t = double(i) / kRate;
    // One draw per written sample, taken from the generator that also picks the melody notes.
    const double n = rng.Next() * 2 - 1;
    const double hp = n - prev;  // crude high-pass
    prev = n;
    buf[s0 + i] += float(hp * std::exp(-t / 0.012) * amp);
  }
}

// At 96 bpm a beat lasts 0.625 s and a bar 2.5 s, so 8 bars make 20 s. Layers are mixed bar by
// bar, then the whole buffer is faded and scaled.
std::vector<float> Render(const Track &tr) {
  const double beat = 60.0 / tr.bpm;
  const double bar = beat * 4;
  const double length = bar * tr.bars;
  // The additional half second holds the tails of the last bar's notes.
  std::vector<float> buf(size_t(length * kRate) + kRate / 2, 0.0f);
  Rng rng{tr.seed};
  for (int b = 0; b < tr.bars; b++) {
    const int degree = tr.chords[b % tr.chord_count];
    const double t0 = b * bar;
    // The triad stacks every second scale step, so its quality follows from the key. In C major
    // (root 60) degree 4 gives 67, 71 and 74.
    const int n1 = ScaleNote(tr.root, tr.minor, degree);
    const int n3 = ScaleNote(tr.root, tr.minor, degree + 2);
    const int n5 = ScaleNote(tr.root, tr.minor, degree + 4);
    // Pad: the triad an octave up, held through the bar.
    const double pad_amp = tr.style == 4 ? 0.05 : 0.07;
    for (int n : {n1, n3, n5}) AddNote(buf, t0, bar * 0.97, NoteHz(n + 12), pad_amp, 0);
    // Bass.
    const int bass = n1 - 12;
    if (tr.style == 0 || tr.style == 3) {
      AddNote(buf, t0, bar * 0.9, NoteHz(bass), 0.18, 2);
    } else {
      for (int k = 0; k < (tr.style == 2 ? 8 : 4); k++) {
        const double step = tr.style == 2 ? beat / 2 : beat;
        // Every fourth bass step jumps up seven semitones, a fifth counted in semitones and not in
        // scale degrees.
        AddNote(buf, t0 + k * step, step * 0.8, NoteHz(k % 4 == 3 ? bass + 7 : bass), 0.16, 2);
      }
    }
    // Arpeggio or melody.
    const int arp[4] = {n1 + 12, n3 + 12, n5 + 12, n3 + 12};
    if (tr.style == 0 || tr.style == 3) {
      for (int k = 0; k < 4; k++) {
        // The first draw decides whether this beat has a note. The second, for its pitch, is made
        // only when it does.
        if (rng.Next() < (tr.style == 3 ? 0.5 : 0.7)) {
          const int deg = degree + int(rng.Next() * 5) + (tr.style == 3 ? 7 : 7);
          AddNote(buf, t0 + k * beat, beat, NoteHz(ScaleNote(tr.root, tr.minor, deg)), 0.09, 1);
        }
      }
    } else {
      const int per_bar = tr.style == 4 ? 16 : 8;
      for (int k = 0; k < per_bar; k++) {
        const double step = bar / per_bar;
        // In style 4 the second and fourth groups of four notes are raised by a semitone, which
        // makes the dissonance.
        const int note = arp[k % 4] + (tr.style == 4 && (k / 4) % 2 ? 1 : 0);
        AddNote(buf, t0 + k * step, step, NoteHz(note), tr.style == 4 ? 0.06 : 0.08, 1);
      }
    }
    // Percussion.
    if (tr.style == 1 || tr.style == 2 || tr.style == 4) {
      for (int k = 0; k < 4; k++) {
        if (tr.style != 4 || k % 2 == 0) AddKick(buf, t0 + k * beat, tr.style == 4 ? 0.25 : 0.35);
        AddHat(buf, t0 + k * beat + beat / 2, 0.08, rng);
        if (tr.style == 2) AddHat(buf, t0 + k * beat, 0.05, rng);
      }
    }
  }
  // Fade in and out so the track repeats smoothly, then normalise.
  const size_t fade = size_t(0.6 * kRate);
  // One loop handles both ends, and i = 0 silences the very first and last samples, so the loop
  // point has no click.
  for (size_t i = 0; i < fade && i < buf.size(); i++) {
    buf[i] *= float(double(i) / fade);
    buf[buf.size() - 1 - i] *= float(double(i) / fade);
  }
  // The tiny starting value prevents division by zero if the buffer is silent.
  float peak = 1e-6f;
  for (float v : buf) peak = std::max(peak, std::fabs(v));
  // Peaks go to 0.8 and not 1.0, since lossy coding can overshoot the input.
  for (float &v : buf) v *= 0.8f / peak;
  return buf;
}

bool EncodeOgg(const std::string &path, const std::vector<float> &pcm, int serial) {
  FILE *fp = fopen(path.c_str(), "wb");
  if (!fp) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.0f) != 0) {
    fclose(fp);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "Kovrane II datagen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, header_comm, header_code;
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comm);
  ogg_stream_packetin(&os, &header_code);
  ogg_page og;
  bool ok = true;
  // Flushing forces the headers onto pages of their own, because Vorbis audio data has to begin on
  // a fresh page.
  while (ogg_stream_flush(&os, &og) != 0) {
    ok &= fwrite(og.header, 1, og.header_len, fp) == size_t(og.header_len);
    ok &= fwrite(og.body, 1, og.body_len, fp) == size_t(og.body_len);
  }
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    const size_t chunk = std::min<size_t>(1024, pcm.size() - pos);
    if (chunk == 0) {
      // Writing zero samples tells the encoder that the input has ended. It then marks its last
      // packet, which ends the outer loop through the end-of-stream page.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float **in = vorbis_analysis_buffer(&vd, int(chunk));
      for (size_t i = 0; i < chunk; i++) in[0][i] = pcm[pos + i];
      vorbis_analysis_wrote(&vd, int(chunk));
      pos += chunk;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          ok &= fwrite(og.header, 1, og.header_len, fp) == size_t(og.header_len);
          ok &= fwrite(og.body, 1, og.body_len, fp) == size_t(og.body_len);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Tear-down runs in reverse order of dependency: the block refers to the DSP state, which refers
  // to the info.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Buffered data may reach the disk only here, so a full disk can first show up as a failed
  // close.
  if (fclose(fp) != 0) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "Usage: %s <data directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/music";
  // Degrees count from 0, so 0 is the tonic chord and 4 the one on the fifth step.
  static const int menus[] = {0, 5, 3, 4};   // I vi IV V
  static const int loading[] = {0, 3};       // i iv
  static const int landed[] = {0, 3, 4, 0};  // I IV V I
  static const int day[] = {0, 4, 5, 3};     // I V vi IV
  static const int night[] = {0, 5, 3, 6};   // i VI iv VII
  static const int hoist[] = {0, 0, 5, 4};   // i i VI v
  const Track tracks[] = {
      {"menus.ogg", 96, 8, 60, false, menus, 4, 0, 11},
      {"loading.ogg", 110, 6, 57, true, loading, 2, 1, 12},
      {"landed.ogg", 88, 8, 65, false, landed, 4, 0, 13},
      {"flying_day.ogg", 124, 12, 62, false, day, 4, 2, 14},
      {"flying_night.ogg", 80, 8, 57, true, night, 4, 3, 15},
      {"hoist.ogg", 132, 10, 62, true, hoist, 4, 4, 16},
  };
  int failures = 0;
  int serial = 1;
  for (const Track &tr : tracks) {
    const std::vector<float> pcm = Render(tr);
    const std::string path = dir + "/" + tr.file;
    // A failed track is reported and counted, and the remaining ones are still rendered.
    if (!EncodeOgg(path, pcm, serial++)) {
      fprintf(stderr, "%s: encoding failed\n", path.c_str());
      failures++;
    }
  }
  return failures ? 1 : 0;
}
