// Fuzzes MOXLoadModel in both input modes (a stream and an array of lines),
// then writes what was read in every style and duplicates every model, so
// overreads, leaks and bad records show up under the sanitizers. What was read
// from a stream is also written and read back, and must keep its header items
// and models, so a write-then-read that loses some is found; written again, it
// must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_util.h"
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

bool IsWord(const char *s) {
  return s != nullptr && *s != '\0';
}

// What a write and a read must keep: the header items that write a line
// (comments aside, which may merge; directories, textures and colours only
// with their words, since an empty word has no written form), and the models in order: each standard
// model by its name (its first 1000 characters; names may be cut), each run
// of other-data lines as one entry.
std::string Skeleton(MOXMHItem **mh, int nmh, MOXModel **models, int nmodels) {
  int items = 0;
  for (int i = 0; i < nmh; i++) {
    const MOXMHItem *it = mh[i];
    if (!it) continue;
    switch (it->type) {
      case MOXMHTypeVersion: items++; break;
      case MOXMHTypeCreator: items += it->creator.creator != nullptr; break;
      case MOXMHTypeAuthor: items += it->author.author != nullptr; break;
      case MOXMHTypeHeightfieldBaseDir: items += IsWord(it->heightfield_base_dir.path); break;
      case MOXMHTypeTextureBaseDir: items += IsWord(it->texture_base_dir.path); break;
      case MOXMHTypeTextureLoad:
        items += IsWord(it->texture_load.name) && IsWord(it->texture_load.path);
        break;
      case MOXMHTypeColor: items += IsWord(it->color.name); break;
      default: break;
    }
  }
  std::string out = "header items " + std::to_string(items) + "\n";
  bool in_other = false;
  for (int i = 0; i < nmodels; i++) {
    const MOXModel *m = models[i];
    if (!m) continue;
    if (m->type == MOXModelTypeOtherData) {
      bool any = false;
      for (int k = 0; k < m->total_other_data_lines; k++) any |= m->other_data_line[k] != nullptr;
      if (any && !in_other) out += "other data\n";
      in_other |= any;
    } else if (m->type == MOXModelTypeStandard) {
      out += "model " + std::string(m->name ? m->name : "untitled").substr(0, 1000) + "\n";
      in_other = false;
    }
  }
  return out;
}

// A header block without items (its items had nothing to write) reads back as
// no header at all; it is left out of the comparison.
std::string WithoutEmptyHeader(std::string text) {
  static const std::string kEmpty = "begin_header\nend_header\n";
  if (text.compare(0, kEmpty.size(), kEmpty) == 0) text.erase(0, kEmpty.size());
  return text;
}

// The records written in the compact style, as one text.
std::string Written(MOXMHItem **mh, int nmh, MOXModel **models, int nmodels) {
  char *buf = nullptr;
  size_t len = 0;
  FILE *out = open_memstream(&buf, &len);
  if (!out) abort();
  if (MOXSaveModel(nullptr, out, mh, nmh, models, nmodels, 1, 0, nullptr, nullptr) < 0) abort();
  fclose(out);
  std::string text(buf, len);
  free(buf);
  return text;
}

// What was read is written to a stream and read back: no header item and no
// model may be lost or made up on the way (a text ending in a backslash once
// swallowed the lines after it), and what was read back must write the same
// text again (numbers but for their last decimals).
void CheckRoundTrip(MOXMHItem **mh, int nmh, MOXModel **models, int nmodels) {
  char *buf = nullptr;
  size_t len = 0;
  FILE *out = open_memstream(&buf, &len);
  if (!out) abort();
  if (MOXSaveModel(nullptr, out, mh, nmh, models, nmodels, 1, 0, nullptr, nullptr) < 0) abort();
  fclose(out);
  MOXMHItem **mh2 = nullptr;
  MOXModel **models2 = nullptr;
  int nmh2 = 0, nmodels2 = 0;
  if (len > 0) {
    FILE *in = fmemopen(buf, len, "r");
    if (!in) abort();
    if (MOXLoadModel(nullptr, in, &mh2, &nmh2, &models2, &nmodels2, nullptr, nullptr) != 0) abort();
    fclose(in);
  }
  const std::string before = Skeleton(mh, nmh, models, nmodels);
  const std::string after = Skeleton(mh2, nmh2, models2, nmodels2);
  const std::string written(buf, len);
  const std::string rewritten = Written(mh2, nmh2, models2, nmodels2);
  if (before != after ||
      !fuzz::SameWritten(WithoutEmptyHeader(written), WithoutEmptyHeader(rewritten))) {
    fprintf(stderr,
            "MOX write and read changed the records:\n--- read\n%s--- written\n%s"
            "--- read back\n%s--- written after reading back\n%s",
            before.c_str(), written.c_str(), after.c_str(), rewritten.c_str());
    abort();
  }
  free(buf);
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
  // Texts are C strings: a NUL byte in the input ends the text it is in, so
  // only input without one is expected to come back whole.
  if (!memchr(data, 0, size)) CheckRoundTrip(mh, nmh, models, nmodels);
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
