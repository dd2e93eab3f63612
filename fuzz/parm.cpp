// Fuzzing the parameter file reader: the input is read as a scene file, a
// mission file (with a type filter) and a mission log; what the scene and log
// readings give is written and read again, which must give the same types.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "world/parm.h"

namespace {

std::string g_dir;
// The input, as a file the readers open by path.
const fuzz::MemFile g_in("parm_in");
std::string g_out;

void RemoveFiles() {
  unlink(g_out.c_str());
  rmdir(g_dir.c_str());
}

const int FILTERS[] = {10,  11,  12,  13,  14,  15,  20,  21,  22,  23,  24,  25,  26,  30,  31,
                       40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  80,  81,  100, 101, 102,
                       103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
                       118, 119, 130, 131, 132, 133, 134, 135, 150, 151, 180, 181, 182};

int StopLate(void *data, long, long) {
  // Stops a reading after many progress calls, to run that path too.
  return ++*static_cast<long *>(data) > 5000 ? 1 : 0;
}

// Reads path, writes the result, reads it back and checks the types match.
void ReadWriteRead(int format) {
  KOVParm **list = nullptr;
  int total = 0;
  long calls = 0;
  if (KOVParmLoadFromFile(g_in.c_str(), format, &list, &total, -1, &calls, StopLate) != 0) abort();
  if (KOVParmSaveToFile(g_out.c_str(), format, list, total, nullptr, nullptr) != 0) abort();

  KOVParm **back = nullptr;
  int back_total = 0;
  if (KOVParmLoadFromFile(g_out.c_str(), format, &back, &back_total, -1, nullptr, nullptr) != 0)
    abort();
  if (back_total != total) abort();
  for (int i = 0; i < total; i++)
    if (!list[i] || !back[i] || list[i]->type != back[i]->type) abort();
  KOVParmDeleteAll(&list, &total);
  KOVParmDeleteAll(&back, &back_total);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // The reader's warnings would flood the log.
  fuzz::CloseTargetStderr(argc, argv);

  g_dir = fuzz::MakeTempDir("parm");
  g_out = g_dir + "/out";
  atexit(RemoveFiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!g_in.Set(data, size)) abort();
  // Warnings go to a buffered sink, not a write each to the closed stderr.
  fuzz::QuietStderr quiet;

  ReadWriteRead(KOVParmFormatScene);
  ReadWriteRead(KOVParmFormatMissionLog);

  KOVParm **list = nullptr;
  int total = 0;
  const int filter = FILTERS[size % (sizeof(FILTERS) / sizeof(FILTERS[0]))];
  KOVParmLoadFromFile(g_in.c_str(), KOVParmFormatMission, &list, &total, filter, nullptr, nullptr);
  for (int i = 0; i < total; i++)
    if (!list[i] || list[i]->type != filter) abort();
  KOVParmDeleteAll(&list, &total);
  return 0;
}
