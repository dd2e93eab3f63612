// Fuzzes the time-of-day and latitude / longitude parsers that read scene and
// mission file values, and the time strings fed with what they return.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);  // stops at a NUL
  int h = 0, m = 0, s = 0;
  float lat = 0.0f, lon = 0.0f;
  KOVParseTimeOfDay(text.c_str(), &h, &m, &s);
  KOVParseTimeOfDay(text.c_str(), nullptr, nullptr, nullptr);
  KOVParseLatitudeDMS(text.c_str(), &lat);
  KOVParseLongitudeDMS(text.c_str(), &lon);
  KOVParseLatitudeDMS(text.c_str(), nullptr);

  KOVTimeOfDayString(nullptr, static_cast<float>(h) * 3600.0f + m * 60.0f + s);
  KOVTimeOfDayString(nullptr, lat * 3600.0f);
  KOVTimeOfDayString(nullptr, lon);
  KOVDeltaTimeString(nullptr, static_cast<long>(h) * 3600L + m * 60L + s);
  if (lat == lat && lat > -9.2e18f && lat < 9.2e18f)
    KOVDeltaTimeString(nullptr, static_cast<long>(lat));
  return 0;
}
