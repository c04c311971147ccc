// The properties report's lines for a state, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/MaterialReport.h"

namespace {

// Settings is the complete look to report on and Lines the complete report expected for it, with
// the spacing and spelling the report uses.
struct Case {
    const char* Name;
    Look Settings;
    std::vector<std::string> Lines;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

// A start-up look with the picture item chosen. An empty path stands for the state in which the
// item is chosen but no picture has been picked yet; the report must then leave the name after
// "Texture :" empty.
Look Picture(const std::string& path)
{
    Look look;
    look.MaterialItem = PictureItem;
    look.PictureFileName = path;
    return look;
}

// Returns the rows by value. ValuesIn copies them into the test suite, so the temporary vector
// need not live longer than that call.
std::vector<Case> Cases()
{
    Look changed;
    // The channels differ from each other and include both ends, 0 and 255, so swapped channels or
    // a clipped value would show in the r, g and b lines.
    changed.MaterialColor = {0, 7, 255};
    changed.SpecularColor = {12, 0, 200};
    // The track runs against the exponent: position 127 must be reported as 1, and position 0,
    // used in the reflecting look below, as 128.
    changed.TrackPosition = 127;
    changed.Glass = true;
    // Reflection is reported even where the single colour does not show it.
    changed.EnvMapping = true;

    // Has directories in front of the name so that the report has something to cut off: only
    // "wood.bmp" may remain. A path without a directory is covered by a row of its own.
    Look reflecting = Picture("/home/ann/pictures/wood.bmp");
    reflecting.EnvMapping = true;
    reflecting.TrackPosition = 0;

    return {
        {"StartUp",
         Look{},
         {"Material properties :", "  r = 98", "  g = 190", "  b = 221", "GL_SHINENESS :  118",
          "Specular Color :", "  r = 255", "  g = 255", "  b = 255", "Transparency :0",
          "Enviromental mapping :0"}},
        {"SingleColourChanged",
         changed,
         {"Material properties :", "  r = 0", "  g = 7", "  b = 255", "GL_SHINENESS :  1",
          "Specular Color :", "  r = 12", "  g = 0", "  b = 200", "Transparency :1",
          "Enviromental mapping :1"}},
        {"PictureNotChosenYet",
         Picture(""),
         {"Material properties :", "  Texture :", "GL_SHINENESS :  118", "Specular Color :",
          "  r = 255", "  g = 255", "  b = 255", "Transparency :0", "Enviromental mapping :0"}},
        {"PictureByItsFileName",
         reflecting,
         {"Material properties :", "  Texture :wood.bmp", "GL_SHINENESS :  128", "Specular Color :",
          "  r = 255", "  g = 255", "  b = 255", "Transparency :0", "Enviromental mapping :1"}},
        {"PictureWithoutDirectory",
         Picture("sky.bmp"),
         {"Material properties :", "  Texture :sky.bmp", "GL_SHINENESS :  118", "Specular Color :",
          "  r = 255", "  g = 255", "  b = 255", "Transparency :0", "Enviromental mapping :0"}},
        // A name's bytes are quoted as they are, whatever their encoding.
        {"PictureNameInUtf8",
         Picture("/tmp/b\xc3\xa9ton/\xc3\xa9t\xc3\xa9.bmp"),
         {"Material properties :", "  Texture :\xc3\xa9t\xc3\xa9.bmp", "GL_SHINENESS :  118",
          "Specular Color :", "  r = 255", "  g = 255", "  b = 255", "Transparency :0",
          "Enviromental mapping :0"}},
    };
}

class MaterialReportTest : public ::testing::TestWithParam<Case> {};

TEST_P(MaterialReportTest, LinesTellTheState)
{
    // Compares the whole list, so the order and number of the lines are fixed along with their
    // text. A picture replaces the three r, g and b lines of the material with a single one.
    EXPECT_EQ(MaterialReportLines(GetParam().Settings), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(States, MaterialReportTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
