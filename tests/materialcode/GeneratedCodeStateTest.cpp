// "Copy as OpenGL code" run as its user would run it: the fragment is
// compiled by the C compiler into a shared library, loaded and called on a
// fresh OpenGL context over EGL, and the state it leaves is compared with
// the state a frame of the same look leaves on the program's own context.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "render/FrameRenderer.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/SceneState.h"
#include "render/model/MaterialCode.h"
#include "tests/support/EglBinding.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingMessages.h"

namespace {

// Renders each look as a frame and runs its generated fragment, then compares the GL state the two
// leave behind. StateAfterFrame draws on the program's context. CompileFragment builds and loads
// the fragment, and StateAfterFragment calls it on a context of its own. Both paths use surfaces
// of ViewSide by ViewSide and the same ReshapeView call, and ReadLookState has to run while the
// context in question is still current. The loaded library must stay open until the fragment has
// been called, so it is closed only in TearDown.
constexpr int ViewSide = 64;

// The GL state the fragment sets up, as queries give it back.
struct LookState {
    // GL returns the light position in eye space, already transformed by the modelview matrix that
    // was current when the light was set, so it also shows whether the camera was in place at that
    // moment.
    std::array<GLfloat, 4> LightAmbient{}, LightDiffuse{}, LightSpecular{}, LightPosition{};
    GLfloat SpotCutoff = 0, SpotExponent = 0;
    std::array<GLfloat, 4> MaterialSpecular{};
    GLfloat Shininess = 0;
    GLboolean TwoSided = GL_FALSE;
    GLboolean Lighting = GL_FALSE, Light1 = GL_FALSE, DepthTest = GL_FALSE, Blend = GL_FALSE;
    GLboolean ColorMaterial = GL_FALSE;
    GLint ColorMaterialFace = 0, ColorMaterialParameter = 0;
    GLint BlendSource = 0, BlendDestination = 0;  // while blending
    GLint TextureEnvMode = 0;
    // Compared only where a frame ends on the material (see Case::EndsOnMaterial).
    GLboolean Texture2D = GL_FALSE, TextureGenS = GL_FALSE, TextureGenT = GL_FALSE;
    std::array<GLfloat, 4> Colour{};
    // Compared only for a sphere-map reflection.
    GLint TextureGenModeS = 0, TextureGenModeT = 0;
};

// Queries whichever context is current on the calling thread. Material values are read for the
// front face only.
LookState ReadLookState()
{
    LookState s;
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, s.LightAmbient.data());
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, s.LightDiffuse.data());
    glGetLightfv(GL_LIGHT1, GL_SPECULAR, s.LightSpecular.data());
    glGetLightfv(GL_LIGHT1, GL_POSITION, s.LightPosition.data());
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &s.SpotCutoff);
    glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, &s.SpotExponent);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, s.MaterialSpecular.data());
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &s.Shininess);
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &s.TwoSided);
    s.Lighting = glIsEnabled(GL_LIGHTING);
    s.Light1 = glIsEnabled(GL_LIGHT1);
    s.DepthTest = glIsEnabled(GL_DEPTH_TEST);
    s.Blend = glIsEnabled(GL_BLEND);
    s.ColorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &s.ColorMaterialFace);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &s.ColorMaterialParameter);
    // Without blending both factors stay 0, so a blend function that was set but is not in use
    // cannot fail the comparison. A difference in the switch itself is caught through Blend.
    if (s.Blend) {
        glGetIntegerv(GL_BLEND_SRC, &s.BlendSource);
        glGetIntegerv(GL_BLEND_DST, &s.BlendDestination);
    }
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.TextureEnvMode);
    s.Texture2D = glIsEnabled(GL_TEXTURE_2D);
    s.TextureGenS = glIsEnabled(GL_TEXTURE_GEN_S);
    s.TextureGenT = glIsEnabled(GL_TEXTURE_GEN_T);
    glGetFloatv(GL_CURRENT_COLOR, s.Colour.data());
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &s.TextureGenModeS);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &s.TextureGenModeT);
    return s;
}

// Checks all four components even after one fails, and a failure names its component, such as
// "light ambient[2]". The tolerance absorbs float rounding but is far below one 8-bit colour step,
// 1/255 or about 0.0039.
void ExpectNear(const std::array<GLfloat, 4>& actual, const std::array<GLfloat, 4>& expected,
                const char* what)
{
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << "[" << i << "]";
}

// Name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct Case {
    const char* Name;
    MaterialLook Look;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the raw bytes of the parameter.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

// A frame draws the slab's sides after the face in the 3D view and turns
// texture generation off again after a reflecting face; only a sphere, or a
// face in the 2D view without reflection, leaves the material's texture
// switches and colour as the face was drawn with.
bool EndsOnMaterial(const MaterialLook& look)
{
    // SingleColour2D passes as a flat face without reflection. PictureReflecting2D fails because
    // of EnvMapping, while PictureSphere passes despite EnvMapping and View3D, since SphereMode
    // alone decides.
    return look.SphereMode || (!look.View3D && !look.EnvMapping);
}

// All three conditions are needed: PictureSphere has EnvMapping set, yet does not count because it
// is a sphere.
bool Reflects(const MaterialLook& look)
{
    return look.MaterialItem == PictureItem && look.EnvMapping && !look.SphereMode;
}

// The blend is chosen from the item even when glass is off. Fields not set here keep the defaults
// of MaterialLook.
MaterialLook Look(int item, bool glass, bool sphere, bool env, bool view3D)
{
    MaterialLook look;
    look.MaterialItem = item;
    look.GlassBlend = GlassBlendFor(item);
    look.Glass = glass;
    look.SphereMode = sphere;
    look.EnvMapping = env;
    look.View3D = view3D;
    return look;
}

std::vector<Case> Cases()
{
    MaterialLook coloured = Look(SingleColorItem, false, false, false, false);
    // Six different channel values, so that a channel swapped on one side only, or specular taken
    // for material colour, shows as a mismatch.
    coloured.MaterialRed = 255;
    coloured.MaterialGreen = 0;
    coloured.MaterialBlue = 51;
    coloured.SpecularRed = 10;
    coloured.SpecularGreen = 200;
    coloured.SpecularBlue = 90;
    coloured.TrackPosition = 0;
    MaterialLook dull = Look(PictureItem, false, false, false, false);
    dull.TrackPosition = 127;
    return {
        {"StartUpSlab", MaterialLook{}},
        {"SingleColour2D", coloured},
        {"SingleColourGlass2D", Look(SingleColorItem, true, false, false, false)},
        {"SingleColourSphere", Look(SingleColorItem, false, true, false, true)},
        {"Picture2D", dull},
        {"PictureGlass3D", Look(PictureItem, true, false, false, true)},
        {"PictureReflecting2D", Look(PictureItem, false, false, true, false)},
        {"PictureReflectingGlass3D", Look(PictureItem, true, false, true, true)},
        {"PictureSphere", Look(PictureItem, false, true, true, true)},
        {"PictureGlassSphere", Look(PictureItem, true, true, false, true)},
    };
}

// A fresh context over EGL with the view's projection and camera, and
// nothing else set.
struct FreshContext {
    // The steps run in this order and stop at the first that fails, so none runs on top of a
    // failed one. The view is left to the caller, which calls ReshapeView once this has succeeded.
    bool Open()
    {
        return Binding.AcquireSurface() && Binding.ChooseFormat() && Binding.ApplyFormat() &&
               Binding.CreateContext() && Binding.MakeCurrent();
    }
    EglBinding Binding{ViewSide, ViewSide};
};

// GoogleTest makes a new fixture for each look, so every look has its own directory.
// CompileFragment is meant to run once per test, as library_ holds a single handle.
class GeneratedCodeStateTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the path must be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velloria-generated-code-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only once the directory exists. TearDown runs even when SetUp fails, and an empty
        // dir_ tells it there is nothing to remove.
        dir_ = pattern;
    }

    void TearDown() override
    {
        // After this the pointer returned by CompileFragment is no longer valid. The handle is
        // null when compiling or loading failed.
        if (library_ != nullptr)
            dlclose(library_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // The state a frame of `look` leaves, drawn as the window draws it.
    LookState StateAfterFrame(const MaterialLook& look)
    {
        // Declared before the context, so it is destroyed after it.
        EglBinding binding(ViewSide, ViewSide);
        RecordingMessages messages;
        RenderContext context;
        EXPECT_TRUE(SetupRenderContext(context, binding, messages));
        EnableLightingAndTexturing();
        ReshapeView(ViewSide, ViewSide);
        FrameInputs frame{look, {0, 0}};
        EXPECT_EQ(
            UploadTextureSlot(frame.Textures, BackgroundSlot, SolidPicture(4, 4, {30, 60, 90})),
            "");
        EXPECT_EQ(
            UploadTextureSlot(frame.Textures, MaterialSlot, SolidPicture(4, 4, {200, 150, 100})),
            "");
        CullForViewMode(look.View3D);
        RenderFrame(frame, context);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Read before the release below, since the queries need the context to be current.
        // Messages are checked after the release so that any it shows count too.
        const LookState state = ReadLookState();
        ReleaseRenderContext(context, messages);
        EXPECT_TRUE(messages.Shown.empty());
        return state;
    }

    // The fragment for `look` compiled into a shared library; its function
    // ApplyMaterial, or null with the compiler's failure recorded.
    using Apply = void (*)();
    // Writes the source, runs the compiler, loads the library and looks up the function. Failures
    // are recorded without ending the test, so the caller must check for null, which also covers a
    // failed lookup.
    Apply CompileFragment(const MaterialLook& look)
    {
        const std::filesystem::path source = dir_ / "fragment.c";
        const std::filesystem::path library = dir_ / "fragment.so";
        {
            // The inner block closes the stream, and so flushes the file, before the compiler
            // reads it.
            std::ofstream out(source);
            out << "#include <GL/gl.h>\n\nvoid ApplyMaterial(void)\n{\n"
                << MaterialCodeFragment(look) << "}\n";
        }
        // Any warning is an error here, so a declaration after a statement in the fragment fails
        // the test, as C89 forbids it. The quotes allow spaces in the temporary path, and -lGL
        // follows the source so that the linker can resolve the calls made there.
        const std::string command = std::string(VELLORIA_C_COMPILER) +
                                    " -std=c89 -pedantic -Wall -Werror -shared -fPIC -o '" +
                                    library.string() + "' '" + source.string() + "' -lGL";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "did not compile: " << command;
            return nullptr;
        }
        // RTLD_NOW resolves every symbol at once, so a missing GL function is reported here and
        // not in the middle of the fragment.
        library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr) {
            ADD_FAILURE() << dlerror();
            return nullptr;
        }
        // The file is compiled as C, so the name is not mangled and can be looked up as written.
        return reinterpret_cast<Apply>(dlsym(library_, "ApplyMaterial"));
    }

    // The state the fragment leaves on a fresh context with the view's camera.
    LookState StateAfterFragment(Apply apply)
    {
        FreshContext fresh;
        EXPECT_TRUE(fresh.Open());
        // Must come before the fragment: glLight transforms the position by the modelview matrix
        // current at the call, so a later change of view would not move the light.
        ReshapeView(ViewSide, ViewSide);
        apply();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadLookState();
    }

private:
    std::filesystem::path dir_;
    void* library_ = nullptr;
};

TEST_P(GeneratedCodeStateTest, FragmentLeavesTheStateTheFrameLeaves)
{
    const MaterialLook& look = GetParam().Look;
    // Compiled first, so that a fragment that does not build ends the test before any context is
    // opened.
    const Apply apply = CompileFragment(look);
    ASSERT_NE(apply, nullptr);
    const LookState frame = StateAfterFrame(look);
    const LookState code = StateAfterFragment(apply);

    ExpectNear(code.LightAmbient, frame.LightAmbient, "light ambient");
    ExpectNear(code.LightDiffuse, frame.LightDiffuse, "light diffuse");
    ExpectNear(code.LightSpecular, frame.LightSpecular, "light specular");
    ExpectNear(code.LightPosition, frame.LightPosition, "light position in eye space");
    EXPECT_EQ(code.SpotCutoff, frame.SpotCutoff);
    EXPECT_EQ(code.SpotExponent, frame.SpotExponent);
    ExpectNear(code.MaterialSpecular, frame.MaterialSpecular, "material specular");
    EXPECT_EQ(code.Shininess, frame.Shininess);
    EXPECT_EQ(code.TwoSided, frame.TwoSided);
    EXPECT_EQ(code.Lighting, frame.Lighting);
    EXPECT_EQ(code.Light1, frame.Light1);
    EXPECT_EQ(code.DepthTest, frame.DepthTest);
    EXPECT_EQ(code.Blend, frame.Blend);
    EXPECT_EQ(code.BlendSource, frame.BlendSource);
    EXPECT_EQ(code.BlendDestination, frame.BlendDestination);
    EXPECT_EQ(code.ColorMaterial, frame.ColorMaterial);
    EXPECT_EQ(code.ColorMaterialFace, frame.ColorMaterialFace);
    EXPECT_EQ(code.ColorMaterialParameter, frame.ColorMaterialParameter);
    EXPECT_EQ(code.TextureEnvMode, frame.TextureEnvMode);
    if (EndsOnMaterial(look)) {
        EXPECT_EQ(code.Texture2D, frame.Texture2D);
        EXPECT_EQ(code.TextureGenS, frame.TextureGenS);
        EXPECT_EQ(code.TextureGenT, frame.TextureGenT);
        ExpectNear(code.Colour, frame.Colour, "current colour");
    }
    if (Reflects(look)) {
        EXPECT_EQ(code.TextureGenModeS, frame.TextureGenModeS);
        EXPECT_EQ(code.TextureGenModeT, frame.TextureGenModeT);
        // A reflecting look never meets EndsOnMaterial, as it has EnvMapping and is no sphere. The
        // frame has switched generation off again by its end, so the switches are checked against
        // GL_TRUE and only the modes against the frame.
        EXPECT_EQ(code.TextureGenS, GL_TRUE);
        EXPECT_EQ(code.TextureGenT, GL_TRUE);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, GeneratedCodeStateTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
