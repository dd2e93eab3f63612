// Fuzzes MOXLoadModel in both input modes (a stream and an array of lines),
// then writes what was read in every style and duplicates every model, so
// overreads, leaks and bad records show up under the sanitizers. What was read
// from a stream is also written, read back and written again: the two texts
// must be equal, so anything a write-then-read loses is found.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "models/mox.h"

namespace {

int Progress(void *data, int pos, int total) {
  // Positions never run backwards past the total.
  if (total > 0 && (pos < 0 || pos > total)) abort();
  ++*static_cast<int *>(data);
  return 0;
}

// Writes the records in every style to a stream and to lines, and copies
// every model.
void Exercise(MOXMHItem **mh, int nmh, MOXModel **models, int nmodels) {
  static FILE *sink = fopen("/dev/null", "w");
  for (int style : {1, 0, -1}) {
    if (sink) MOXSaveModel(nullptr, sink, mh, nmh, models, nmodels, style, 0, nullptr, nullptr);
    char **lines = nullptr;
    int n = MOXSaveModel(&lines, nullptr, mh, nmh, models, nmodels, style, 0, nullptr, nullptr);
    if (n < 0 || !lines || lines[n] != nullptr) abort();
    for (int i = 0; i < n; i++) free(lines[i]);
    free(lines);
  }
  for (int i = 0; i < nmodels; i++) MOXModelDestroy(MOXModelDup(models[i]));
}

// The records written in compact style to a stream, as text.
std::string WriteText(MOXMHItem **mh, int nmh, MOXModel **models, int nmodels) {
  char *buf = nullptr;
  size_t len = 0;
  FILE *fp = open_memstream(&buf, &len);
  if (!fp) abort();
  if (MOXSaveModel(nullptr, fp, mh, nmh, models, nmodels, 1, 0, nullptr, nullptr) < 0) abort();
  fclose(fp);
  std::string text(buf, len);
  free(buf);
  return text;
}

// Reading the written text and writing it again gives the same text.
void CheckRoundTrip(MOXMHItem **mh, int nmh, MOXModel **models, int nmodels) {
  const std::string first = WriteText(mh, nmh, models, nmodels);
  std::vector<char> buf(first.begin(), first.end());
  MOXMHItem **mh2 = nullptr;
  MOXModel **models2 = nullptr;
  int nmh2 = 0, nmodels2 = 0;
  if (!buf.empty()) {
    FILE *fp = fmemopen(buf.data(), buf.size(), "r");
    if (!fp) abort();
    if (MOXLoadModel(nullptr, fp, &mh2, &nmh2, &models2, &nmodels2, nullptr, nullptr) != 0) abort();
    fclose(fp);
  }
  const std::string second = WriteText(mh2, nmh2, models2, nmodels2);
  if (second != first) {
    fprintf(stderr,
            "MOX round trip changed the text:\n--- written\n%s--- read back and written\n%s",
            first.c_str(), second.c_str());
    abort();
  }
  MOXMHListDeleteAll(&mh2, &nmh2);
  MOXModelListDeleteAll(&models2, &nmodels2);
}

void ReadStream(const uint8_t *data, size_t size) {
  if (size == 0) return;
  std::vector<char> buf(data, data + size);
  FILE *fp = fmemopen(buf.data(), buf.size(), "r");
  if (!fp) return;
  MOXMHItem **mh = nullptr;
  MOXModel **models = nullptr;
  int nmh = 0, nmodels = 0, calls = 0;
  if (MOXLoadModel(nullptr, fp, &mh, &nmh, &models, &nmodels, &calls, Progress) != 0) abort();
  fclose(fp);
  Exercise(mh, nmh, models, nmodels);
  CheckRoundTrip(mh, nmh, models, nmodels);
  MOXMHListDeleteAll(&mh, &nmh);
  MOXModelListDeleteAll(&models, &nmodels);
}

// Lines split at line feeds, each in an allocation of its exact size.
void ReadLines(const uint8_t *data, size_t size) {
  std::vector<char *> lines;
  size_t start = 0;
  while (start < size) {
    const void *nl = memchr(data + start, '\n', size - start);
    size_t end = nl ? static_cast<size_t>(static_cast<const uint8_t *>(nl) - data) : size;
    char *line = static_cast<char *>(malloc(end - start + 1));
    memcpy(line, data + start, end - start);
    line[end - start] = '\0';
    lines.push_back(line);
    start = end + 1;
  }
  lines.push_back(nullptr);
  MOXMHItem **mh = nullptr;
  MOXModel **models = nullptr;
  int nmh = 0, nmodels = 0, calls = 0;
  if (MOXLoadModel(lines.data(), nullptr, &mh, &nmh, &models, &nmodels, &calls, Progress) != 0)
    abort();
  Exercise(mh, nmh, models, nmodels);
  MOXMHListDeleteAll(&mh, &nmh);
  MOXModelListDeleteAll(&models, &nmodels);
  for (char *l : lines) free(l);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ReadStream(data, size);
  ReadLines(data, size);
  return 0;
}
