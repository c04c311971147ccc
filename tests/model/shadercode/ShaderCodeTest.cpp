// "Copy as GLSL" as text: two shaders split at their `#version` lines, each
// accepted by the reference compiler (glslangValidator) in every dialect and
// every look, the blocks named in comments, and the listed uniform values
// those of the look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "model/Color.h"
#include "model/SceneConstants.h"
#include "model/ShaderCode.h"
#include "model/Shininess.h"
#include "tests/model/shadercode/ShaderScene.h"
#include "tests/support/GlslProgram.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// One row of the dialect tables: the name goes into test names, the value selects the generated
// text.
struct Dialect {
    const char* Name;
    ShaderDialect Value;
    // The newline is part of the match, so a version line with anything after it fails the
    // comparison.
    const char* VersionLine;
};

const Dialect Dialects[] = {
    {"glsl120", ShaderDialect::Glsl120, "#version 120\n"},
    {"glsl330core", ShaderDialect::Glsl330Core, "#version 330 core\n"},
    {"glsles300", ShaderDialect::GlslEs300, "#version 300 es\n"},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const Dialect& dialect, std::ostream* out)
{
    *out << dialect.Name;
}

// A file that cannot be opened gives an empty string, so a failure message is still printed when
// there is no log.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EveryDialectAndLook : public ::testing::TestWithParam<std::tuple<Dialect, int>> {};

// Both shaders of `text` through the reference compiler, linked.
void ExpectReferenceCompilerTakes(const std::string& text, const Dialect& dialect)
{
    // A failed ASSERT leaves only this helper; the tests call it as their last step, so nothing
    // runs on without sources.
    const auto sources = SplitAtVersionLines(text);
    ASSERT_TRUE(sources.has_value()) << text;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(sources->Vertex.rfind(dialect.VersionLine, 0), 0u);
    EXPECT_EQ(sources->Fragment.rfind(dialect.VersionLine, 0), 0u);

    // The scratch directory stays in scope until the command has run and the log has been read.
    const ScratchDirectory directory;
    // The validator takes the shader stage from the file extension, so .vert and .frag matter
    // here.
    const std::string vertex =
        directory.Write("look.vert", {sources->Vertex.begin(), sources->Vertex.end()});
    const std::string fragment =
        directory.Write("look.frag", {sources->Fragment.begin(), sources->Fragment.end()});
    const std::filesystem::path log = directory.path() / "glslang.log";
    // The quotes keep paths with spaces whole, -l links the two stages, and 2>&1 comes after the
    // redirection so that errors reach the log too.
    const std::string command = std::string("'") + VELLORIA_GLSLANG_VALIDATOR + "' -l '" + vertex +
                                "' '" + fragment + "' > '" + log.string() + "' 2>&1";
    // The log is read only on failure, because GoogleTest does not evaluate the streamed operands
    // of an expectation that holds.
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadAll(log) << "\n" << text;
}

TEST_P(EveryDialectAndLook, ReferenceCompilerCompilesAndLinksBothShaders)
{
    // The switches run over 0 to 31, each combination of five bits, while the track position stays
    // at 89.
    const auto& [dialect, switches] = GetParam();
    ExpectReferenceCompilerTakes(ShaderCodeText(LookOf(switches, 89), dialect.Value), dialect);
}

// 3 dialects by 32 switch values give 96 cases.
INSTANTIATE_TEST_SUITE_P(Texts, EveryDialectAndLook,
                         ::testing::Combine(::testing::ValuesIn(Dialects), ::testing::Range(0, 32)),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores; the dialect in front keeps equal switch names apart.
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    SwitchesName(std::get<1>(info.param));
                         });

// The same check for the looks with settings beyond the five switches.
class EveryDialectAndWholeLook : public ::testing::TestWithParam<std::tuple<Dialect, WholeLook>> {};

TEST_P(EveryDialectAndWholeLook, ReferenceCompilerCompilesAndLinksBothShaders)
{
    const auto& [dialect, look] = GetParam();
    ExpectReferenceCompilerTakes(ShaderCodeText(LookOf(look), dialect.Value), dialect);
}

INSTANTIATE_TEST_SUITE_P(Texts, EveryDialectAndWholeLook,
                         ::testing::Combine(::testing::ValuesIn(Dialects),
                                            ::testing::ValuesIn(WholeLooks())),
                         [](const auto& info) {
                             // Each look's name comes up once per dialect, so the dialect is
                             // needed to tell the cases apart.
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

// Only the start of a line is compared, so text after `start` is accepted, but the same words
// further along a line do not count.
bool HasLine(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

class EveryDialect : public ::testing::TestWithParam<Dialect> {};

TEST_P(EveryDialect, EachShaderNamesWhatItExpects)
{
    const Dialect& dialect = GetParam();
    // Switch 1 gives the look a picture; without it the fragment shader would have no
    // materialPicture to name.
    const auto sources = SplitAtVersionLines(ShaderCodeText(LookOf(1, 10), dialect.Value));
    ASSERT_TRUE(sources.has_value());
    EXPECT_TRUE(HasLine(sources->Vertex, "// Attributes: ")) << sources->Vertex;
    EXPECT_TRUE(HasLine(sources->Vertex, "// Uniforms: ")) << sources->Vertex;
    EXPECT_TRUE(HasLine(sources->Fragment, "// Inputs: ")) << sources->Fragment;
    EXPECT_TRUE(HasLine(sources->Fragment, "// Uniforms: materialPicture")) << sources->Fragment;
}

TEST_P(EveryDialect, FramebufferLineNamesTheGlassBlend)
{
    // The switches are bits: 2 asks for glass, 1 | 2 = 3 for glass with a picture, which adds
    // instead of mixing, and 2 | 16 = 18 for glass with back faces culled. Value 2 appears twice
    // because its blend line and its faces line are checked separately.
    const struct {
        int Switches;
        const char* Line;
    } cases[] = {
        {0, "// Framebuffer: opaque, not shader work: glEnable(GL_DEPTH_TEST) with "
            "glDepthFunc(GL_LEQUAL); glDisable(GL_BLEND). The shader writes alpha 1."},
        {1 | 2, "// Framebuffer: glass, not shader work: glDisable(GL_DEPTH_TEST); "
                "glEnable(GL_BLEND); glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE); the "
                "picture is added to what lies behind, and the framebuffer's alpha is kept."},
        {2, "// Framebuffer: glass, not shader work: glDisable(GL_DEPTH_TEST); glEnable(GL_BLEND); "
            "glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); the "
            "colour is half transparent, and the framebuffer's alpha is kept."},
        {2 | 16, "// Faces: glEnable(GL_CULL_FACE) with glCullFace(GL_BACK)"},
        {2, "// Faces: glDisable(GL_CULL_FACE): both sides are drawn"},
    };
    // Each case generates its text anew, and the lines are looked for in the fragment shader
    // alone.
    for (const auto& c : cases) {
        const auto sources =
            SplitAtVersionLines(ShaderCodeText(LookOf(c.Switches, 10), GetParam().Value));
        ASSERT_TRUE(sources.has_value());
        EXPECT_TRUE(HasLine(sources->Fragment, c.Line)) << sources->Fragment;
    }
}

TEST_P(EveryDialect, AttributesNameTheNormalThePreviewDrawsWith)
{
    // Only the picture with mapping on, 1 | 8 = 9, has the half-length normal; adding the sphere,
    // 4, makes 13 and brings unit normals back.
    const struct {
        int Switches;
        const char* Normal;
    } cases[] = {
        {0, "the preview draws (0, 0, 1) on the whole face"},
        {1, "the preview draws (0, 0, 1) on the whole face"},
        // A single colour's face keeps its unit normal with mapping on.
        {8, "the preview draws (0, 0, 1) on the whole face"},
        {1 | 8, "the preview draws (0, 0, 0.5) on the whole face, on purpose"},
        {1 | 4 | 8, "the preview draws the sphere's outward unit normals"},
    };
    for (const auto& c : cases) {
        const auto sources =
            SplitAtVersionLines(ShaderCodeText(LookOf(c.Switches, 10), GetParam().Value));
        ASSERT_TRUE(sources.has_value());
        std::istringstream in(sources->Vertex);
        std::string attributes;
        // Stops at the first attributes line. If there is none, the string stays empty and the
        // search below fails the case.
        for (std::string line; std::getline(in, line) && attributes.empty();)
            if (line.rfind("// Attributes: ", 0) == 0)
                attributes = line;
        EXPECT_NE(attributes.find(c.Normal), std::string::npos)
            << SwitchesName(c.Switches) << ": " << attributes;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EveryDialect, ::testing::ValuesIn(Dialects),
                         [](const auto& info) { return std::string(info.param.Name); });

// Gives the values of the first uniform with that name. A name that is not listed gives an empty
// vector, which the test below uses to show that a uniform is absent.
std::vector<float> Listed(const std::string& text, const std::string& name)
{
    for (const ListedUniform& uniform : ListedUniforms(text))
        if (uniform.Name == name)
            return uniform.Values;
    return {};
}

TEST(ListedUniformValues, AreThoseOfTheLook)
{
    // The components all differ, so swapped channels, or a mix-up of the material and specular
    // colours, would show.
    Look look = LookOf(0, 37);
    look.MaterialColor = {12, 200, 255};
    look.SpecularColor = {7, 128, 254};
    // The GLSL 1.20 text reads its light from gl_LightSource, so listed values are checked in the
    // other two dialects.
    for (const ShaderDialect dialect : {ShaderDialect::Glsl330Core, ShaderDialect::GlslEs300}) {
        const std::string text = ShaderCodeText(look, dialect);
        // Floats are compared exactly, so the text must carry enough digits to give the same value
        // back.
        EXPECT_EQ(Listed(text, "materialShininess"), std::vector<float>{ShininessFromTrack(37)});
        // The fourth component is the single colour's own alpha, whereas the specular colour below
        // has 1.
        EXPECT_EQ(Listed(text, "materialColor"),
                  (std::vector<float>{ComponentFraction(12), ComponentFraction(200),
                                      ComponentFraction(255), SingleColorAlpha}));
        EXPECT_EQ(Listed(text, "materialSpecular"),
                  (std::vector<float>{ComponentFraction(7), ComponentFraction(128),
                                      ComponentFraction(254), 1.0f}));
        EXPECT_EQ(Listed(text, "lightPosition"),
                  std::vector<float>(LightPosition.begin(), LightPosition.end()));
        // A single colour draws no picture.
        EXPECT_TRUE(Listed(text, "materialPicture").empty()) << text;
    }
    // MaterialColor still holds 12, 200, 255, yet a picture must be listed with white, which
    // leaves its texels unchanged when multiplied. The sampler's value is texture unit 0.
    look.MaterialItem = PictureItem;
    const std::string picture = ShaderCodeText(look, ShaderDialect::Glsl330Core);
    EXPECT_EQ(Listed(picture, "materialColor"), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Listed(picture, "materialPicture"), std::vector<float>{0.0f});
}

}  // namespace
