// Fuzzes the text data file readers: the input is read as a name = value file
// the way the loaders read it, with every reader, so overreads show up under
// AddressSanitizer. It is also read in steps through a stream and through a
// block reader (FText), which must give the same results at the same
// positions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "util/fio.h"

namespace {

// Upper bound on loader iterations per pass (every call consumes input, so
// this only guards against a reader that stops making progress).
constexpr int MAX_STEPS = 1 << 16;

FILE *OpenInput(std::vector<char> &buf) {
  if (buf.empty()) return nullptr;
  return fmemopen(buf.data(), buf.size(), "r");
}

// Reads a value the way one of the loaders would, picked by the name.
void ReadValue(FILE *fp, const char *name) {
  size_t len = strlen(name);
  int n = static_cast<int>(len % 5);
  switch (len % 8) {
    case 0: {
      double v[4];
      FGetValuesF(fp, v, n);
      break;
    }
    case 1: {
      int v[4];
      FGetValuesI(fp, v, n);
      break;
    }
    case 2: {
      long v[4];
      FGetValuesL(fp, v, n);
      break;
    }
    case 3: free(FGetString(fp)); break;
    case 4: free(FGetStringLined(fp)); break;
    case 5: free(FGetStringLiteral(fp)); break;
    case 6:
      FSeekPastSpaces(fp);
      FSeekPastChar(fp, ',');
      break;
    default: FSeekNextLine(fp); break;
  }
}

void LoaderLoop(std::vector<char> &buf, char comment, char delim) {
  FILE *fp = OpenInput(buf);
  if (fp == nullptr) return;
  char *name = nullptr;
  for (int i = 0; i < MAX_STEPS && (name = FSeekNextParm(fp, name, comment, delim)) != nullptr;
       i++) {
    ReadValue(fp, name);
  }
  free(name);
  fclose(fp);
}

void SeekToParm(std::vector<char> &buf) {
  FILE *fp = OpenInput(buf);
  if (fp == nullptr) return;
  // Search for the first word of the input, then for "name".
  char first[8] = {0};
  for (size_t i = 0; i < sizeof(first) - 1 && i < buf.size() && buf[i] > ' '; i++)
    first[i] = buf[i];
  if (FSeekToParm(fp, first, '#', '=') == 0) free(FGetString(fp));
  if (FSeekToParm(fp, "name", '#', 0) == 0) free(FGetString(fp));
  fclose(fp);
}

void ReadLines(std::vector<char> &buf, char comment) {
  FILE *fp = OpenInput(buf);
  if (fp == nullptr) return;
  int lines = 0;
  char *line;
  for (int i = 0; i < MAX_STEPS && (line = FReadNextLineAllocCount(fp, comment, &lines)) != nullptr;
       i++)
    free(line);
  fclose(fp);
}

std::string Taken(char *s) {
  std::string got = s != nullptr ? s : "<none>";
  free(s);
  return got;
}

// One reading step over the stream (fp) and the block (t) alike; the two
// results and positions must agree.
void SameStep(FILE *fp, FText *t, int step, char **buf, size_t *cap, char **tbuf, size_t *tcap) {
  std::string a, b;
  switch (step % 6) {
    case 0:
      FSeekPastSpaces(fp);
      FTextSeekPastSpaces(t);
      break;
    case 1:
      FSeekNextLine(fp);
      FTextSeekNextLine(t);
      break;
    case 2: {
      int line_ends = 0;
      const char *v = FGetStringBuf(fp, buf, cap);
      const char *w = FTextGetStringBuf(t, tbuf, tcap, &line_ends);
      a = v != nullptr ? v : "<none>";
      b = w != nullptr ? w : "<none>";
      // The count given is that of the line end characters the value holds.
      for (const char *s = w; s != nullptr && *s != '\0'; s++)
        line_ends -= *s == '\n' || *s == '\r';
      if (w != nullptr && line_ends != 0) abort();
      break;
    }
    case 3:
      a = Taken(FGetStringLined(fp));
      b = Taken(FTextGetStringLined(t));
      break;
    case 4: {
      double v[3], w[3];
      FGetValuesF(fp, v, 3);
      FTextGetValuesF(t, w, 3);
      a.assign(reinterpret_cast<const char *>(v), sizeof v);
      b.assign(reinterpret_cast<const char *>(w), sizeof w);
      break;
    }
    default: {
      a = std::to_string(getc(fp));
      b = std::to_string(FTextGet(t));
    }
  }
  if (a != b || ftell(fp) != FTextTell(t)) abort();
}

void StreamAndBlockAgree(std::vector<char> &buf) {
  FILE *fp = OpenInput(buf);
  FILE *fp2 = OpenInput(buf);
  if (fp == nullptr || fp2 == nullptr) {
    if (fp != nullptr) fclose(fp);
    if (fp2 != nullptr) fclose(fp2);
    return;
  }
  auto text = std::make_unique<FText>();
  FTextInit(text.get(), fp2);
  // The block reader passes over a byte order mark at the start; the stream
  // functions read it, so the stream starts after it too.
  static const char kMark[] = "\xEF\xBB\xBF";
  if (buf.size() >= 3 && std::memcmp(buf.data(), kMark, 3) == 0) fseek(fp, 3, SEEK_SET);
  char *sbuf = nullptr, *tbuf = nullptr;
  size_t scap = 0, tcap = 0;
  // The steps are picked by the input's own bytes, from the end backwards.
  for (size_t i = 0; i < MAX_STEPS && !feof(fp); i++) {
    const int step = static_cast<unsigned char>(buf[buf.size() - 1 - i % buf.size()]);
    SameStep(fp, text.get(), step, &sbuf, &scap, &tbuf, &tcap);
  }
  free(sbuf);
  free(tbuf);
  fclose(fp);
  fclose(fp2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<char> buf(data, data + size);
  LoaderLoop(buf, '#', '=');
  LoaderLoop(buf, '#', '\0');
  SeekToParm(buf);
  ReadLines(buf, '#');
  ReadLines(buf, '\0');
  StreamAndBlockAgree(buf);
  return 0;
}
