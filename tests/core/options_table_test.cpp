// The options table against the four things it drives: the defaults, the
// file reader, the file writer and the console's option names.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/options.h"
#include "tests/support/kov_process.h"

using kovtest::ReadFile;
using kovtest::TempDir;
using kovtest::WriteFile;

namespace {

// Decides which rows the writer test expects in the file. A row without a key, an alias row and a
// row of type Ignored are left out.
bool Written(const KOVOptionField &row) {
  return row.key != nullptr && !row.alias && row.type != KOVOptionType::Ignored;
}

}  // namespace

TEST(OptionsTable, TheWriterWritesEveryWrittenRowOnceInTableOrder) {
  TempDir dir;
  const std::string path = dir / "kov2.ini";
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  ASSERT_EQ(KOVOptionsSaveToFile(&o, path.c_str()), 0);

  std::vector<std::string> keys_in_file;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    // The separator counts only with a space on both sides, and the key is the text before its
    // first occurrence. Comment lines are dropped even when they contain " = ".
    const size_t eq = line.find(" = ");
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    keys_in_file.push_back(line.substr(0, eq));
  }
  std::vector<std::string> keys_in_table;
  for (int i = 0; i < KOVOptionTableSize; i++) {
    if (Written(KOVOptionTable[i])) keys_in_table.push_back(KOVOptionTable[i].key);
  }
  // Comparing whole vectors catches a missing key, a key written twice and a wrong order in one
  // check.
  EXPECT_EQ(keys_in_file, keys_in_table);
}

TEST(OptionsTable, TheReaderKnowsEveryKeyOfTheTable) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < KOVOptionTableSize; i++) {
    // Alias and Ignored rows stay in here, unlike in the writer test, because the reader has to
    // accept them too. The value is 1 because 0 would draw a range warning from the interval keys
    // and spoil the check for silence.
    if (KOVOptionTable[i].key != nullptr) text += std::string(KOVOptionTable[i].key) + " = 1\n";
  }
  const std::string path = dir / "kov2.ini";
  WriteFile(path, text);
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  testing::internal::CaptureStderr();
  ASSERT_EQ(KOVOptionsLoadFromFile(&o, path.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(OptionsTable, ConsoleNamesAreUniqueAndFoundIgnoringCase) {
  std::set<std::string> names;
  for (int i = 0; i < KOVOptionTableSize; i++) {
    const KOVOptionField &row = KOVOptionTable[i];
    if (row.name == nullptr) {
      // A row that has no console name can't be reached from the console, so it must not carry a
      // console rule either.
      EXPECT_EQ(row.console_rule, KOVOptionConsoleRule::None) << i;
      continue;
    }
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
    std::string upper = row.name;
    // toupper is undefined for negative values other than EOF, so a char goes through unsigned
    // char first.
    for (char &c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // Compares addresses, so the lookup must return this very table row and not a copy.
    EXPECT_EQ(KOVOptionFindByName(upper.c_str()), &row) << row.name;
  }
  EXPECT_EQ(KOVOptionFindByName("no_such_option"), nullptr);
}

TEST(OptionsTable, ScalarDefaultsComeFromTheirRows) {
  KOVOptions o;
  KOVOptionsSetDefaults(&o);
  for (int i = 0; i < KOVOptionTableSize; i++) {
    const KOVOptionField &row = KOVOptionTable[i];
    const char *what = row.key != nullptr ? row.key : (row.name != nullptr ? row.name : "?");
    switch (row.type) {
      case KOVOptionType::Int:
      case KOVOptionType::Switch:
        // int_field is a pointer to member, and the row's type tells which of the row's field
        // pointers applies. The default is cast to the field's own type before the comparison.
        EXPECT_EQ(o.*row.int_field, static_cast<int>(row.def)) << what;
        break;
      case KOVOptionType::Long:
        EXPECT_EQ(o.*row.long_field, static_cast<long>(row.def)) << what;
        break;
      case KOVOptionType::Float:
        EXPECT_FLOAT_EQ(o.*row.float_field, static_cast<float>(row.def)) << what;
        break;
      default: break;
    }
  }
}
