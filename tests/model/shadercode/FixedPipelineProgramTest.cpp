// "Copy as GLSL", GLSL 1.20: the program drawn in place of the fixed pipeline,
// within the same frame and the same draw calls, gives the fixed pipeline's
// pixels, for every look of the five switches at three exponents, square-on
// and turned; and the comparison is sharp enough to catch a program that gets
// one part of the lighting wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "model/ShaderCode.h"
#include "render/EglBinding.h"
#include "render/FrameRenderer.h"
#include "render/RenderContext.h"
#include "render/SceneState.h"
#include "render/TextureSlots.h"
#include "tests/model/shadercode/ShaderScene.h"
#include "tests/support/FailedFrames.h"
#include "tests/support/FrameDifference.h"
#include "tests/support/GlslProgram.h"
#include "tests/support/RecordingMessages.h"

namespace {

class FixedPipelineProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetupRenderContext(Context, Binding, Messages));
        EnableLightingAndTexturing();
        ASSERT_EQ(UploadTextureSlot(Inputs.Textures, BackgroundSlot, BackgroundPicture()), "");
        ASSERT_EQ(UploadTextureSlot(Inputs.Textures, MaterialSlot, MaterialPicture()), "");
    }

    void TearDown() override
    {
        Frames.SaveIfFailed();
        if (Program != 0)
            glDeleteProgram(Program);
        ReleaseRenderContext(Context, Messages);
    }

    // Builds the program from a "Copy as GLSL" text.
    void Build(const std::string& text)
    {
        const auto sources = SplitAtVersionLines(text);
        ASSERT_TRUE(sources.has_value()) << text;
        std::string log;
        Program = LinkProgram(*sources, log);
        ASSERT_NE(Program, 0u) << log << "\n" << text;
    }

    Frame Draw(const Look& look, const Turn& turn, MaterialPass* pass, std::string label)
    {
        Inputs.Settings = look;
        Inputs.Pass = pass;
        Inputs.Orientation = SetUpModelView(turn);
        RenderFrame(Inputs, Context);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << label;
        return Frames.Keep(std::move(label), Frame::ReadBack(ShaderViewWidth, ShaderViewHeight));
    }

    EglBinding Binding{ShaderViewWidth, ShaderViewHeight};
    RecordingMessages Messages;
    RenderContext Context;
    FrameInputs Inputs;
    FailedFrames Frames;
    GLuint Program = 0;
};

// The program's pass, reading the alpha the material leaves before the frame
// goes on.
class AlphaReadingPass : public ProgramPass {
public:
    using ProgramPass::ProgramPass;
    void End() override
    {
        ProgramPass::End();
        Alpha = ReadAlphaBack(ShaderViewWidth, ShaderViewHeight);
    }
    std::vector<uint8_t> Alpha;
};

class EveryLook : public FixedPipelineProgram,
                  public ::testing::WithParamInterface<std::tuple<int, int, Turn>> {};

TEST_P(EveryLook, ProgramDrawsTheFixedPipelinesPixels)
{
    const auto [switches, track, turn] = GetParam();
    const Look look = LookOf(switches, track);
    ASSERT_NO_FATAL_FAILURE(Build(ShaderCodeText(look, ShaderDialect::Glsl120)));

    const Frame fixed = Draw(look, turn, nullptr, "fixed");
    AlphaReadingPass program(Program);
    const Frame shaded = Draw(look, turn, &program, "program");
    // The background and the clear leave alpha 1; an opaque look keeps it
    // wherever it draws.
    if (!look.Glass) {
        EXPECT_EQ(std::count(program.Alpha.begin(), program.Alpha.end(), uint8_t{255}),
                  static_cast<std::ptrdiff_t>(program.Alpha.size()));
    }
    HiddenPass hidden;
    const Frame without = Draw(look, turn, &hidden, "without_material");

    // The material is in the picture, so the comparison is about it; only
    // the slab's face turned away in the 3D view is culled, leaving the slab's
    // back and sides.
    const bool culled = !look.SphereMode && look.View3D && turn.Dx == Over.Dx;
    if (!culled) {
        EXPECT_GT(ShareChanged(fixed, without, PixelLevelsBound), 0.02);
    }
    const FrameDifference difference = CompareFrames(fixed, shaded, PixelLevelsBound);
    RecordProperty("mean_levels", std::to_string(difference.MeanLevels));
    RecordProperty("share_within", std::to_string(difference.ShareWithin));
    EXPECT_LE(difference.MeanLevels, MeanLevelsBound);
    EXPECT_GE(difference.ShareWithin, ShareWithinBound)
        << "largest difference " << difference.LargestLevels << " levels";
}

INSTANTIATE_TEST_SUITE_P(Looks, EveryLook,
                         ::testing::Combine(::testing::Range(0, 32),
                                            ::testing::ValuesIn(TrackPositions),
                                            ::testing::Values(SquareOn, Turned, Over)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });

// The whole material and light: a material of its own, back faces, other
// lights and light models.
class WholeMaterial : public FixedPipelineProgram,
                      public ::testing::WithParamInterface<WholeLook> {};

TEST_P(WholeMaterial, ProgramDrawsTheFixedPipelinesPixels)
{
    const WholeLook& c = GetParam();
    const Look look = LookOf(c);
    ASSERT_NO_FATAL_FAILURE(Build(ShaderCodeText(look, ShaderDialect::Glsl120)));

    const Frame fixed = Draw(look, c.View, nullptr, "fixed");
    ProgramPass program(Program);
    const Frame shaded = Draw(look, c.View, &program, "program");
    const Frame preview =
        Draw(LookOf(c.Switches, c.TrackPosition), c.View, nullptr, "preview_material");
    // The case changes the picture, and the program follows it.
    EXPECT_GT(ShareChanged(fixed, preview, PixelLevelsBound), 0.02);
    const FrameDifference difference = CompareFrames(fixed, shaded, PixelLevelsBound);
    EXPECT_LE(difference.MeanLevels, MeanLevelsBound);
    EXPECT_GE(difference.ShareWithin, ShareWithinBound)
        << "largest difference " << difference.LargestLevels << " levels";
}

INSTANTIATE_TEST_SUITE_P(Settings, WholeMaterial, ::testing::ValuesIn(WholeLooks()),
                         [](const auto& info) { return std::string(info.param.Name); });

// A program that gets one part of the fixed pipeline wrong, by an edit of
// the generated text, and a look and turn where that part shows.
struct Fault {
    const char* Name;
    const char* From;
    const char* To;
    int Switches;
    int TrackPosition;
    Turn View;
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.Name;
}

const Fault Faults[] = {
    {"no_highlight", "highlight * specular.rgb", "0.0 * specular.rgb", 0, 127, SquareOn},
    {"no_spot_narrowing",
     "float spot = spotCos >=", "float spot = 1.0; float unused = spotCos >=", 0, 127, Turned},
    {"one_sided", "backColor = LitColor(eyePosition.xyz, -normal,",
     "backColor = LitColor(eyePosition.xyz, normal,", 0, 89, Over},
    {"renormalised", "vec3 normal = gl_NormalMatrix * gl_Normal;",
     "vec3 normal = normalize(gl_NormalMatrix * gl_Normal);", 1 | 8, 89, Turned},
    {"local_viewer", "direction + vec3(0.0, 0.0, 1.0)", "direction - normalize(position)", 0, 127,
     Turned},
    {"texture_added", "color * texture2D(", "color + texture2D(", 1, 89, SquareOn},
    {"picture_not_reflected", "gl_TexCoord[0] = gl_TextureMatrix[0] * vec4(vec2(",
     "gl_TexCoord[0] = gl_MultiTexCoord0; vec4 unused = vec4(vec2(", 1 | 8, 89, Turned},
    {"light_in_model_coordinates", "vec3 light = gl_LightSource[1].position.xyz;",
     "vec3 light = vec3(1.0, -2.0, 7.0);", 0, 89, Turned},
};

class WrongProgram : public FixedPipelineProgram, public ::testing::WithParamInterface<Fault> {};

TEST_P(WrongProgram, FallsOutsideTheBounds)
{
    const Fault& fault = GetParam();
    const Look look = LookOf(fault.Switches, fault.TrackPosition);
    std::string text = ShaderCodeText(look, ShaderDialect::Glsl120);
    const size_t at = text.find(fault.From);
    ASSERT_NE(at, std::string::npos) << fault.From << "\n" << text;
    text.replace(at, std::string(fault.From).size(), fault.To);
    ASSERT_NO_FATAL_FAILURE(Build(text));

    const Frame fixed = Draw(look, fault.View, nullptr, "fixed");
    ProgramPass program(Program);
    const Frame shaded = Draw(look, fault.View, &program, "program");
    const FrameDifference difference = CompareFrames(fixed, shaded, PixelLevelsBound);
    EXPECT_TRUE(difference.MeanLevels > MeanLevelsBound ||
                difference.ShareWithin < ShareWithinBound)
        << "mean " << difference.MeanLevels << ", within " << difference.ShareWithin;
}

INSTANTIATE_TEST_SUITE_P(Faults, WrongProgram, ::testing::ValuesIn(Faults),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
