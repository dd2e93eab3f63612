// The message of a failed connection names the display that was tried: the
// one given with the display word, else the DISPLAY variable's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "gw_test_util.h"

namespace {

struct ConnectCase {
  const char *name;
  const char *display_word;                // value of --display, or null
  std::optional<std::string> display_env;  // DISPLAY during GWInit (nullopt: unset)
  const char *named;                       // what the message says after the colon
};

const ConnectCase kConnectCases[] = {
    {"GivenDisplayIsNamedNotTheVariable", ":987", std::string(":986"), ":987"},
    {"GivenDisplayIsNamedWithTheVariableUnset", "nowhere.invalid:5", std::nullopt,
     "nowhere.invalid:5"},
    {"VariableIsNamedWhenNoDisplayIsGiven", nullptr, std::string(":986"), ":986"},
    {"UnsetVariableIsSaidWhenNoDisplayIsGiven", nullptr, std::nullopt,
     "`DISPLAY' environment variable not set."},
};

class GWConnectMessage : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(GWConnectMessage, NamesTheDisplayTried) {
  const ConnectCase &c = GetParam();
  const char *old = getenv("DISPLAY");
  const std::string saved = old != nullptr ? old : "";
  if (c.display_env.has_value())
    setenv("DISPLAY", c.display_env->c_str(), 1);
  else
    unsetenv("DISPLAY");

  std::vector<std::string> words;
  if (c.display_word != nullptr) words = {"--display", c.display_word};
  testing::internal::CaptureStderr();
  GWDisplay *d = GWInitWords(words);
  const std::string err = testing::internal::GetCapturedStderr();

  if (old != nullptr)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
  EXPECT_EQ(d, nullptr);
  GWShutdown(d);
  EXPECT_EQ(err, std::string("Cannot connect to X server: ") + c.named +
                     "\n\nCheck to make sure that your X server is running and that your\n"
                     "enviroment variable `DISPLAY' is set properly.\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, GWConnectMessage, ::testing::ValuesIn(kConnectCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
