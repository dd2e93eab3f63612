// Round trip of the parameter files: the input is read as a scene file (the
// mission reader is the same) and as a mission log, what was read is written,
// and the written file is read again. The two readings must be equal: the same
// records in the same order, and the same file when each is written (texts
// must come back exactly; numbers as far as the writer's decimals and the
// conversions to and from feet and degrees in single precision keep them).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_util.h"
#include "world/parm.h"

namespace {

std::string g_dir, g_out, g_out2;
// The input, as a file the readers open by path.
const fuzz::MemFile g_in("parm_trip_in");

void RemoveFiles() {
  for (const std::string &f : {g_out, g_out2}) unlink(f.c_str());
  rmdir(g_dir.c_str());
}

std::string Slurp(const std::string &path) {
  std::string s;
  FILE *fp = fopen(path.c_str(), "rb");
  if (!fp) abort();
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), fp)) > 0) s.append(buf, n);
  fclose(fp);
  return s;
}

std::string Types(KOVParm **list, int total) {
  std::string s;
  for (int i = 0; i < total; i++) s += std::to_string(list[i] ? list[i]->type : 0) + " ";
  return s;
}

void Load(const std::string &path, int format, KOVParm ***list, int *total) {
  if (KOVParmLoadFromFile(path.c_str(), format, list, total, -1, nullptr, nullptr) != 0) abort();
}

void Save(const std::string &path, int format, KOVParm **list, int total) {
  if (KOVParmSaveToFile(path.c_str(), format, list, total, nullptr, nullptr) != 0) abort();
}

void RoundTrip(int format) {
  KOVParm **first = nullptr, **second = nullptr;
  int first_total = 0, second_total = 0;
  {
    // The reader's warnings would flood the log.
    fuzz::QuietStderr quiet;
    Load(g_in.path(), format, &first, &first_total);
    Save(g_out, format, first, first_total);
    Load(g_out, format, &second, &second_total);
    Save(g_out2, format, second, second_total);
  }

  const std::string types1 = Types(first, first_total), types2 = Types(second, second_total);
  const std::string written1 = Slurp(g_out), written2 = Slurp(g_out2);
  if (types1 != types2 || !fuzz::SameWritten(written1, written2)) {
    fprintf(stderr,
            "Parameter file (format %i) changed on a write and a read:\n"
            "--- types read\n%s\n--- types read back\n%s\n"
            "--- written\n%s--- written after reading back\n%s",
            format, types1.c_str(), types2.c_str(), written1.c_str(), written2.c_str());
    abort();
  }
  KOVParmDeleteAll(&first, &first_total);
  KOVParmDeleteAll(&second, &second_total);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_dir = fuzz::MakeTempDir("parm_trip");
  g_out = g_dir + "/out";
  g_out2 = g_dir + "/out2";
  atexit(RemoveFiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!g_in.Set(data, size)) abort();
  RoundTrip(KOVParmFormatScene);
  RoundTrip(KOVParmFormatMissionLog);
  return 0;
}
