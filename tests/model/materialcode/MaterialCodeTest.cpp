// The "Copy as OpenGL code" fragment: it must compile as pasted and carry the
// values the frame uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/MaterialCode.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Checks the generated text as text and as C source. For each look from Cases(), one test searches
// the fragment for whole lines through HasLine, and another wraps the fragment in a function and
// gives it to the compiler. The line lists are samples and not the complete fragment, and they say
// nothing about order. A separate test therefore checks the one place where two statements must be
// adjacent.
struct Case {
    const char* name;
    Look frame;
    std::vector<std::string> expected;    // lines the fragment must hold
    std::vector<std::string> unexpected;  // lines it must not
};

// Channels are divided by 255, so 255, 0, 51 appear as 1.0f, 0.0f, 0.2f in the expected glColor4f
// line. TrackPosition 10 goes with shininess 118, and 127 in Picture goes with 1: both are 128
// minus the position.
Look SingleColor()
{
    Look frame;
    frame.MaterialItem = SingleColorItem;
    frame.MaterialColor = {255, 0, 51};
    frame.TrackPosition = 10;
    return frame;
}

// With `mapped` the expected normal has length 0.5 instead of 1. GL_NORMALIZE stays off, so that
// length goes into the lighting as it is.
Look Picture(bool mapped, bool glass)
{
    Look frame;
    frame.MaterialItem = PictureItem;
    frame.EnvMapping = mapped;
    frame.Glass = glass;
    frame.TrackPosition = 127;
    frame.SpecularColor = {0, 255, 0};
    return frame;
}

// Glass swaps the depth test for blending: a single colour is weighted by its alpha, a picture is
// added with GL_ONE, GL_ONE. The unexpected lists name opposite calls, since a fragment holding
// both the enable and the disable would pass on the expected lines alone.
std::vector<Case> Cases()
{
    Look glassColor = SingleColor();
    glassColor.Glass = true;
    return {
        {"single_colour",
         SingleColor(),
         {"glMaterialf(GL_FRONT, GL_SHININESS, 118.0f);", "glColor4f(1.0f, 0.0f, 0.2f, 0.5f);",
          "glEnable(GL_DEPTH_TEST);", "glDisable(GL_BLEND);", "glDisable(GL_TEXTURE_2D);",
          "    static const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};",
          "glEnable(GL_LIGHT1);", "glDepthFunc(GL_LEQUAL);", "glShadeModel(GL_SMOOTH);",
          "   glNormal3f(0.0f, 0.0f, 1.0f); GL_NORMALIZE stays off. */"},
         {"glEnable(GL_BLEND);", "glEnable(GL_TEXTURE_GEN_S);"}},
        {"single_colour_glass",
         glassColor,
         {"glDisable(GL_DEPTH_TEST);", "glEnable(GL_BLEND);",
          "glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);"},
         {"glEnable(GL_DEPTH_TEST);"}},
        {"picture_sphere_map",
         Picture(true, false),
         {"glMaterialf(GL_FRONT, GL_SHININESS, 1.0f);", "glColor4f(1.0f, 1.0f, 1.0f, 1.0f);",
          "glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);", "glEnable(GL_TEXTURE_GEN_S);",
          "glEnable(GL_TEXTURE_GEN_T);", "glEnable(GL_TEXTURE_2D);",
          "    static const GLfloat specular[4] = {0.0f, 1.0f, 0.0f, 1.0f};",
          "   glNormal3f(0.0f, 0.0f, 0.5f); GL_NORMALIZE stays off. */"},
         {"glEnable(GL_BLEND);", "   glNormal3f(0.0f, 0.0f, 1.0f); GL_NORMALIZE stays off. */"}},
        {"picture_glass_adds",
         Picture(false, true),
         {"glBlendFunc(GL_ONE, GL_ONE);", "glDisable(GL_TEXTURE_GEN_S);"},
         {"glEnable(GL_TEXTURE_GEN_S);"}},
    };
}

bool HasLine(const std::string& code, const std::string& line)
{
    // The newlines on both sides make the match cover a full line, indentation included. The one
    // put before the code lets its first line match; a last line without a newline would not be
    // found.
    return ("\n" + code).find("\n" + line + "\n") != std::string::npos;
}

class MaterialCodeTest : public testing::TestWithParam<Case> {};

TEST_P(MaterialCodeTest, CarriesTheFramesValues)
{
    const std::string code = MaterialCodeFragment(GetParam().frame);
    for (const std::string& line : GetParam().expected)
        EXPECT_TRUE(HasLine(code, line)) << "missing: " << line << "\n" << code;
    for (const std::string& line : GetParam().unexpected)
        EXPECT_FALSE(HasLine(code, line)) << "unexpected: " << line << "\n" << code;
}

TEST_P(MaterialCodeTest, CompilesAsAFunctionBody)
{
    const ScratchDirectory dir;
    const std::filesystem::path source = dir.path() / (std::string(GetParam().name) + ".c");
    {
        // The stream must be closed by the end of this scope, before the compiler reads the file.
        std::ofstream out(source);
        out << "#include <GL/gl.h>\n\nvoid ApplyMaterial(void)\n{\n"
            << MaterialCodeFragment(GetParam().frame) << "}\n";
    }
    // With -c nothing is linked, so only the GL header is needed here and not the library.
    const std::string command = std::string(VELLORIA_C_COMPILER) +
                                " -std=c89 -pedantic -Wall -Wextra -Werror -c -o /dev/null '" +
                                source.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The name serves as test suffix and as file name of the C source, so it has to suit both.
INSTANTIATE_TEST_SUITE_P(Settings, MaterialCodeTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(MaterialCodeLight, GivesTheSpotDirectionRightAfterThePosition)
{
    // Both under the same model-view matrix, so that the pasted spotlight
    // turns with the model as the preview's does: nothing may come between.
    const std::string code = MaterialCodeFragment(SingleColor());
    const std::string position = "    glLightfv(GL_LIGHT1, GL_POSITION, position);\n";
    const std::string direction = "    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);\n";
    const size_t at = code.find(position);
    ASSERT_NE(at, std::string::npos) << code;
    // Compares exactly the characters that follow the position line, so even a blank line in
    // between fails. The check above matters because npos plus a length would wrap round to a
    // small, valid-looking offset.
    EXPECT_EQ(code.compare(at + position.size(), direction.size(), direction), 0) << code;
}

}  // namespace
