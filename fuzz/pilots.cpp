// Fuzzing the pilots file: whatever list the reader makes of the input is
// written and read again, which must give the same pilots, and writing that
// list again must give the same bytes. The input behind a byte order mark
// reads as the input itself.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/lookup.h"
#include "fuzz_util.h"
#include "sim/pilots.h"

namespace {

std::string g_dir;
// The input, as a file the readers open by path.
const fuzz::MemFile g_in("pilots_in");
// The input behind a UTF-8 byte order mark.
const fuzz::MemFile g_in_bom("pilots_in_bom");
constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
std::string g_out;
std::string g_again;

void RemoveFiles() {
  unlink(g_out.c_str());
  unlink(g_again.c_str());
  rmdir(g_dir.c_str());
}

struct List {
  ~List() {
    for (int i = 0; i < total; i++) KOVPlayerStatDelete(pilots[i]);
    free(pilots);
  }
  KOVPlayerStat **pilots = nullptr;
  int total = 0;
};

// A name as the file carries it: a pilot without a name is written as an
// empty one.
const char *NameOf(const KOVPlayerStat *ps) {
  return ps->name != nullptr ? ps->name : "";
}

bool SamePilot(const KOVPlayerStat *a, const KOVPlayerStat *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return strcmp(NameOf(a), NameOf(b)) == 0 && a->score == b->score && a->crashes == b->crashes &&
         a->rescues == b->rescues && a->missions_succeeded == b->missions_succeeded &&
         a->missions_failed == b->missions_failed && a->time_aloft == b->time_aloft &&
         a->last_mission == b->last_mission && a->last_free_flight == b->last_free_flight;
}

std::string Slurp(const std::string &path) {
  std::string out;
  FILE *fp = fopen(path.c_str(), "rb");
  if (fp == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), fp)) > 0) out.append(buf, n);
  fclose(fp);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // Unsupported keys are reported on stderr, which would flood the log.
  fuzz::CloseTargetStderr(argc, argv);
  // Each save syncs the file to disk; in memory that costs next to nothing.
  char shm_dir[] = "/dev/shm/kov_fuzz_pilots_XXXXXX";
  char tmp_dir[] = "/tmp/kov_fuzz_pilots_XXXXXX";
  const char *dir = mkdtemp(shm_dir);
  if (dir == nullptr) dir = mkdtemp(tmp_dir);
  if (dir == nullptr) abort();
  g_dir = dir;
  g_out = g_dir + "/out.ini";
  g_again = g_dir + "/again.ini";
  atexit(RemoveFiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!g_in.Set(data, size)) abort();
  // Warnings go to a buffered sink, not a write each to the closed stderr.
  fuzz::QuietStderr quiet;

  List read;
  fuzz::Check(KOVPlayerStatsLoadFromFile(&read.pilots, &read.total, g_in.c_str()) == 0);
  fuzz::Check(KOVPlayerStatsSaveToFile(read.pilots, read.total, g_out.c_str()) == 0);

  List back;
  fuzz::Check(KOVPlayerStatsLoadFromFile(&back.pilots, &back.total, g_out.c_str()) == 0);
  int present = 0;
  for (int i = 0; i < read.total; i++) present += read.pilots[i] != nullptr ? 1 : 0;
  fuzz::Check(back.total == present);
  for (int i = 0, j = 0; i < read.total; i++) {
    if (read.pilots[i] == nullptr) continue;
    fuzz::Check(SamePilot(read.pilots[i], back.pilots[j++]));
  }

  fuzz::Check(KOVPlayerStatsSaveToFile(back.pilots, back.total, g_again.c_str()) == 0);
  fuzz::Check(Slurp(g_out) == Slurp(g_again));

  // Only one mark is skipped: an input that has its own is not marked again.
  if (size >= sizeof(kByteOrderMark) && memcmp(data, kByteOrderMark, sizeof(kByteOrderMark)) == 0)
    return 0;
  std::string marked(reinterpret_cast<const char *>(kByteOrderMark), sizeof(kByteOrderMark));
  marked.append(reinterpret_cast<const char *>(data), size);
  if (!g_in_bom.Set(reinterpret_cast<const uint8_t *>(marked.data()), marked.size())) abort();
  List bom;
  fuzz::Check(KOVPlayerStatsLoadFromFile(&bom.pilots, &bom.total, g_in_bom.c_str()) == 0);
  fuzz::Check(bom.total == read.total);
  for (int i = 0; i < read.total && i < bom.total; i++)
    fuzz::Check(SamePilot(read.pilots[i], bom.pilots[i]));
  return 0;
}
