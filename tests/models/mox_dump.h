// Test-only helpers for MOX records: a canonical text dump of header items and
// models, and reading MOX text in either input mode.
#ifndef KOV_TESTS_MODELS_MOX_DUMP_H
#define KOV_TESTS_MODELS_MOX_DUMP_H

#include "models/mox.h"

#include <string>
#include <vector>

// Canonical dump: one line per header item, model and primitive. Numbers are
// printed with %.*g (precision digits). Vertices print v(x y z), followed by
// n(...) and t(...) only when the normal or texture coordinate is not zero.
std::string MoxDump(MOXMHItem **mh, int total_mh, MOXModel **models, int total_models,
                    int precision = 6);

// The records of one read, freed on destruction.
struct MoxRead {
  MOXMHItem **mh = nullptr;
  int total_mh = 0;
  MOXModel **models = nullptr;
  int total_models = 0;
  int result = 0;

  MoxRead() = default;
  MoxRead(const MoxRead &) = delete;
  MoxRead &operator=(const MoxRead &) = delete;
  ~MoxRead();
  std::string Dump(int precision = 6) const;
};

enum class MoxMode { Stream, Lines };

// Reads text through a temporary file (stream mode) or as an array of lines
// split at line feeds (line mode; a final line feed adds no empty line).
void MoxReadText(const std::string &text, MoxMode mode, MoxRead *out);
// Splits text at line feeds as MoxReadText does.
std::vector<std::string> MoxSplitLines(const std::string &text);

// Writes records to a temporary file and returns its text.
std::string MoxWriteText(const MoxRead &r, int style, int *result = nullptr);
// Writes records in line mode and returns the lines.
std::vector<std::string> MoxWriteLines(const MoxRead &r, int style, int *result = nullptr);

std::string MoxReadFile(const std::string &path);

#endif
