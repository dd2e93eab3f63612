// Panel directories read into a control panel: what each fixture directory
// leaves in the panel and what the reader reports.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <ostream>
#include <string>

#include "cockpit/cp.h"
#include "cockpit/cpins.h"
#include "cockpit/cpinskinds.h"
#include "cockpit_test_util.h"

namespace {

using cockpittest::DisplayTest;
using cockpittest::Fixture;

std::string Replace(std::string s, const std::string &from, const std::string &to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not expanded again and the loop ends. The searched text must not be empty, since that is
  // found at every position.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

bool SameColor(const CPColor &a, const CPColor &b) {
  // Exact comparison works here because an untouched colour holds the same float values as the
  // fresh instrument it is compared with.
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Colours that differ from a fresh instrument's, as " bg[3]=1,0,0.5".
void DescribeColors(std::ostream &o, const char *label, const CPColor *got, const CPColor *dflt) {
  for (int i = 0; i < CPLightingSlots; i++)
    if (!SameColor(got[i], dflt[i]))
      o << " " << label << "[" << i << "]=" << got[i].r << "," << got[i].g << "," << got[i].b;
}

// One line per instrument: type, name, place, size, resolution, textures,
// the kind's values and every colour that is not the default.
std::string Describe(const CP *cp) {
  // The stream's default of six significant digits shapes the expected texts: 5 degrees in radians
  // appears as 0.0872665 and 90 degrees as 1.5708.
  std::ostringstream o;
  o << (cp->texture != nullptr ? "textured" : "untextured") << "\n";
  // A base instrument supplies the default colours for instruments of all kinds in the panel, so a
  // kind that started with other colours would show them in its line.
  CPIns *fresh = CPInsNew(int(sizeof(CPIns)), nullptr, CPInsTypeInstrument, "fresh");
  for (int i = 0; i < cp->instrument_count; i++) {
    const CPIns *ins = cp->instruments[i];
    o << ins->type << " \"" << ins->name << "\" at " << ins->x << "," << ins->y << " size "
      << ins->width << "," << ins->height << " res " << ins->texture_width << "x"
      << ins->texture_height << (ins->face_texture ? " face" : "") << (ins->bg_texture ? " bg" : "")
      << (ins->fg_texture ? " fg" : "");
    if (ins->type == CPInsTypeArtificialHorizon) {
      // The type number decides which record lies behind the base pointer. The cast is valid only
      // after that test, as the kinds' own fields follow the base part.
      const auto *hz = reinterpret_cast<const CPInsHorizon *>(ins);
      o << " dv " << hz->degrees_visible << " notch " << hz->bank_notch_radius;
    }
    if (ins->type == CPInsTypeBearing)
      o << " decel " << reinterpret_cast<const CPInsBearing *>(ins)->mag_vel_decel;
    DescribeColors(o, "bg", ins->color_bg, fresh->color_bg);
    DescribeColors(o, "fg", ins->color_fg, fresh->color_fg);
    DescribeColors(o, "text", ins->color_text, fresh->color_text);
    o << "\n";
  }
  // The base type needs no delete slot, so this frees the record without writing a warning.
  CPInsDelete(fresh);
  return o.str();
}

struct LoadCase {
  const char *name;
  const char *dir;  // fixture directory
  int result;
  const char *panel;        // Describe() of the panel afterwards
  // The placeholders stand for values known only at run time, the location of the fixtures and the
  // limit of the GL in use.
  const char *stderr_text;  // $D: the directory, $MAX: the GL's largest texture side
};

void PrintTo(const LoadCase &c, std::ostream *os) {
  *os << c.name;
}

// A missing texture or parameter file is reported but the result stays 0, while a missing
// instruments file or directory gives -1. Sizes outside the range are moved to its nearest end: a
// width of 1 becomes 2, and 2147483647 becomes $MAX. An unknown type adds no instrument, so the
// parameters read after it find none to apply to.
const LoadCase kLoadCases[] = {
    {"ParametersBeforeAnyInstrumentAreDropped", "order", 0,
     "untextured\n"
     "13 \"Altimeter\" at 0.1,0.2 size 0.25,0.5 res 64x64\n",
     "$D/altimeter.ini: No instrument in context.\n"
     "$D/control_panel.tex: No such file.\n"},
    {"TypeWordsMatchInAnyCase", "types", 0,
     "untextured\n"
     "12 \"Horizon\" at 0,0 size 0,0 res 64x64 dv 40 notch 0.85\n"
     "1 \"instrument\" at 0.3,0.4 size 0,0 res 64x64\n"
     "13 \"Altimeter\" at 0,0 size 0,0 res 64x64\n"
     "15 \"Bearing\" at 0,0 size 0,0 res 64x64 decel 0.0872665\n"
     "12 \"Horizon\" at 0,0 size 0,0 res 64x64 dv 40 notch 0.85\n"
     "1 \"Instrument\" at 0,0 size 0,0 res 64x64\n",
     "$D/instruments.ini: InstrumentNew: Unsupported instrument type \"Gauge\".\n"
     "$D/gauge.ini: No instrument in context.\n"
     "$D/instruments.ini: Unsupported parameter `Speed'.\n"
     "$D/control_panel.tex: No such file.\n"},
    {"ResolutionsAreClampedToTwoAndTheLargestTexture", "resolution", 0,
     "untextured\n"
     "1 \"Instrument\" at 0,0 size 0,0 res 2x64 face\n"
     "1 \"Instrument\" at 0,0 size 0,0 res 64x2 face\n"
     "1 \"Instrument\" at 0,0 size 0,0 res 32x16 face\n"
     "1 \"Instrument\" at 0,0 size 0,0 res 64x$MAX face\n"
     "1 \"Instrument\" at 0,0 size 0,0 res 64x2 face\n",
     "$D/width1.ini: Resolution: Error: Width 1 cannot be less than 2 (must be a 2^x value).\n"
     "$D/height0.ini: Resolution: Error: Height 0 cannot be less than 2 (must be a 2^x value).\n"
     "$D/huge.ini: Resolution: Error: Height 2147483647 cannot be more than $MAX (the maximum "
     "texture size).\n"
     "$D/negative.ini: Resolution: Error: Height -2147483648 cannot be less than 2 (must be a "
     "2^x value).\n"
     "$D/control_panel.tex: No such file.\n"},
    {"ColoursAreClampedAndKindValuesBelongToTheirKind", "config", 0,
     "untextured\n"
     "12 \"Horizon\" at 0,0 size 0,0 res 64x64 dv 1 notch 1.5 bg[1]=0.25,0.5,0.75 "
     "bg[3]=1,0,0.5 fg[0]=1,1,1 fg[2]=0.1,0,0 text[3]=0,1,0.999\n"
     "13 \"Altimeter\" at 0,0 size 0,0 res 64x64 text[0]=0,0,1\n"
     "15 \"Bearing\" at 0,0 size 0,0 res 64x64 decel 0.0174533\n"
     "15 \"Bearing\" at 0,0 size 0,0 res 64x64 decel 1.5708\n",
     "$D/altimeter.ini: Unsupported parameter `DegreesVisible'.\n"
     "$D/altimeter.ini: Unsupported parameter `BankNotchRadius'.\n"
     "$D/bearing_slow.ini: Unsupported parameter `DegreesVisible'.\n"
     "$D/control_panel.tex: No such file.\n"},
    {"PathsAreTakenFromThePanelDirectory", "paths", 0,
     "textured\n"
     "13 \"Altimeter\" at 0,0 size 0,0 res 64x64 bg fg\n",
     "$D/images/missing.tga: No such file.\n"
     "$D/missing.ini: No such file.\n"},
    {"EmptyInstrumentsFileGivesATexturedPanel", "empty", 0, "textured\n", ""},
    {"MissingInstrumentsFileFailsBeforeTheTexture", "no_ini", -1, "untextured\n",
     "$D/instruments.ini: No such file.\n"},
    {"MissingDirectoryFails", "absent", -1, "untextured\n", "$D: No such directory.\n"},
};

class PanelLoad : public DisplayTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PanelLoad, FillsThePanelAndReports) {
  const LoadCase &c = GetParam();
  const std::string dir = Fixture(c.dir);
  GLint max = 0;
  // This query needs a current GL context, which is why the fixture opens a display first.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  const auto expand = [&](const char *s) {
    return Replace(Replace(s, "$D", dir), "$MAX", std::to_string(max));
  };

  CP *cp = CPNew(d_);
  ASSERT_NE(cp, nullptr);
  ::testing::internal::CaptureStderr();
  const int result = CPLoadFromFile(cp, dir.c_str());
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(result, c.result);
  // The panel is compared after failed loads too; those cases expect it untextured and without
  // instruments.
  EXPECT_EQ(Describe(cp), expand(c.panel));
  EXPECT_EQ(err, expand(c.stderr_text));
  CPDelete(cp);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PanelLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A missing panel or path fails quietly and leaves the panel as it was.
TEST(PanelLoadArguments, MissingPanelOrPathFailsQuietly) {
  // No display is passed, which is enough because the three calls below fail before there is
  // anything to load or draw.
  CP *cp = CPNew(nullptr);
  ASSERT_NE(cp, nullptr);
  const std::string dir = Fixture("empty");
  ::testing::internal::CaptureStderr();
  // The directory is a good one, so the null panel alone causes this failure; the next two calls
  // keep a good panel and spoil the path.
  EXPECT_EQ(CPLoadFromFile(nullptr, dir.c_str()), -1);
  EXPECT_EQ(CPLoadFromFile(cp, nullptr), -1);
  EXPECT_EQ(CPLoadFromFile(cp, ""), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(cp->instrument_count, 0);
  EXPECT_EQ(cp->texture, nullptr);
  CPDelete(cp);
}

}  // namespace
