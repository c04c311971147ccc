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
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "model/MaterialCode.h"
#include "model/MaterialPresets.h"
#include "render/EglBinding.h"
#include "render/FrameRenderer.h"
#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/SceneState.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingMessages.h"

namespace {

// Compares two ways of reaching the same GL state, read back as named vectors of floats. For each
// Look in Cases(), CompileFragment turns the generated text into a callable function,
// StateAfterFrame and StateAfterFragment each run one side in a context of their own and return a
// LookState, and ExpectSame walks a table of queries over both maps. Both sides call ReshapeView
// with the same size first, because GL stores light positions and directions already transformed
// by the model-view matrix. LookQueries are compared for every case, the other two tables only
// where EndsOnMaterial or Reflects allows it.
constexpr int ViewSide = 64;

// One piece of GL state by the query that reads it back, as floats.
struct Query {
    // Key of the value in LookState and the label in failure messages. Names must differ across
    // all three tables, because ReadLookState puts them in one map and a repeated name would
    // overwrite the earlier value.
    const char* Name;
    // A plain function pointer, so that template instances with their GL enums fixed at compile
    // time fit in one table. It reads whatever context is current when it is called.
    std::vector<GLfloat> (*Read)();
};

// Gives a switch as 1 or 0, so that it goes through the same numeric comparison as colours and
// angles.
template <GLenum Capability> std::vector<GLfloat> Enabled()
{
    return {glIsEnabled(Capability) == GL_TRUE ? 1.0f : 0.0f};
}
// Count must be at least the number of floats GL writes for Parameter: 4 for a colour or position,
// 3 for the spot direction, 1 for a scalar. With a smaller one GL would write past the end of the
// vector.
template <GLenum Light, GLenum Parameter, int Count> std::vector<GLfloat> LightValue()
{
    std::vector<GLfloat> v(Count);
    glGetLightfv(Light, Parameter, v.data());
    return v;
}
// Face has to be GL_FRONT or GL_BACK. The query does not take GL_FRONT_AND_BACK, which is why the
// tables list the two sides separately.
template <GLenum Face, GLenum Parameter, int Count> std::vector<GLfloat> MaterialValue()
{
    std::vector<GLfloat> v(Count);
    glGetMaterialfv(Face, Parameter, v.data());
    return v;
}
// glGetFloatv converts enums and booleans as well, so a depth function of GL_LEQUAL (0x0203) comes
// back as 515.0. Enum values of this size are exact in a float, so two different modes cannot
// compare equal.
template <GLenum Parameter, int Count> std::vector<GLfloat> FloatValue()
{
    std::vector<GLfloat> v(Count);
    glGetFloatv(Parameter, v.data());
    return v;
}
// The mode is stored apart from the enable switch, so it can still be read after generation has
// been turned off for the coordinate.
template <GLenum Coordinate> std::vector<GLfloat> TextureGenMode()
{
    GLint mode = 0;
    glGetTexGeniv(Coordinate, GL_TEXTURE_GEN_MODE, &mode);
    return {static_cast<GLfloat>(mode)};
}
std::vector<GLfloat> TextureEnvMode()
{
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    return {static_cast<GLfloat>(mode)};
}
// An empty vector stands for blending being off. ExpectSame checks sizes first, so off against on
// fails as 0 against 2 values, and off against off passes whatever the factors are.
std::vector<GLfloat> BlendFunction()
{
    // The factors matter only while blending is on.
    if (glIsEnabled(GL_BLEND) != GL_TRUE)
        return {};
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    return {static_cast<GLfloat>(source), static_cast<GLfloat>(destination)};
}

// What the fragment is to set up, and what a frame sets up whatever it draws.
const Query LookQueries[] = {
    {"GL_LIGHT1 ambient", LightValue<GL_LIGHT1, GL_AMBIENT, 4>},
    {"GL_LIGHT1 diffuse", LightValue<GL_LIGHT1, GL_DIFFUSE, 4>},
    {"GL_LIGHT1 specular", LightValue<GL_LIGHT1, GL_SPECULAR, 4>},
    {"GL_LIGHT1 position, eye space", LightValue<GL_LIGHT1, GL_POSITION, 4>},
    {"GL_LIGHT1 spot direction", LightValue<GL_LIGHT1, GL_SPOT_DIRECTION, 3>},
    {"GL_LIGHT1 spot cut-off", LightValue<GL_LIGHT1, GL_SPOT_CUTOFF, 1>},
    {"GL_LIGHT1 spot exponent", LightValue<GL_LIGHT1, GL_SPOT_EXPONENT, 1>},
    {"GL_LIGHT1 constant attenuation", LightValue<GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1>},
    {"GL_LIGHT1 linear attenuation", LightValue<GL_LIGHT1, GL_LINEAR_ATTENUATION, 1>},
    {"GL_LIGHT1 quadratic attenuation", LightValue<GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 1>},
    {"front specular", MaterialValue<GL_FRONT, GL_SPECULAR, 4>},
    {"front shininess", MaterialValue<GL_FRONT, GL_SHININESS, 1>},
    {"front emission", MaterialValue<GL_FRONT, GL_EMISSION, 4>},
    {"back specular", MaterialValue<GL_BACK, GL_SPECULAR, 4>},
    {"back shininess", MaterialValue<GL_BACK, GL_SHININESS, 1>},
    {"back emission", MaterialValue<GL_BACK, GL_EMISSION, 4>},
    {"light model two-side", FloatValue<GL_LIGHT_MODEL_TWO_SIDE, 1>},
    {"light model ambient", FloatValue<GL_LIGHT_MODEL_AMBIENT, 4>},
    {"light model local viewer", FloatValue<GL_LIGHT_MODEL_LOCAL_VIEWER, 1>},
    {"colour material face", FloatValue<GL_COLOR_MATERIAL_FACE, 1>},
    {"colour material parameter", FloatValue<GL_COLOR_MATERIAL_PARAMETER, 1>},
    {"GL_COLOR_MATERIAL", Enabled<GL_COLOR_MATERIAL>},
    {"GL_LIGHTING", Enabled<GL_LIGHTING>},
    {"GL_LIGHT0", Enabled<GL_LIGHT0>},
    {"GL_LIGHT1", Enabled<GL_LIGHT1>},
    {"GL_DEPTH_TEST", Enabled<GL_DEPTH_TEST>},
    {"depth function", FloatValue<GL_DEPTH_FUNC, 1>},
    {"shade model", FloatValue<GL_SHADE_MODEL, 1>},
    {"GL_CULL_FACE", Enabled<GL_CULL_FACE>},
    {"culled face", FloatValue<GL_CULL_FACE_MODE, 1>},
    {"front face winding", FloatValue<GL_FRONT_FACE, 1>},
    {"GL_BLEND", Enabled<GL_BLEND>},
    {"blend function", BlendFunction},
    {"GL_ALPHA_TEST", Enabled<GL_ALPHA_TEST>},
    {"GL_FOG", Enabled<GL_FOG>},
    {"GL_NORMALIZE", Enabled<GL_NORMALIZE>},
    {"texture environment mode", TextureEnvMode},
};

// A frame draws the slab's sides after the face in the 3D view and turns
// texture generation off again after a reflecting face; these are left as
// the face was drawn with only by a sphere, or by a face in the 2D view
// without reflection.
const Query MaterialDrawQueries[] = {
    {"current colour", FloatValue<GL_CURRENT_COLOR, 4>},
    {"front ambient", MaterialValue<GL_FRONT, GL_AMBIENT, 4>},
    {"front diffuse", MaterialValue<GL_FRONT, GL_DIFFUSE, 4>},
    {"back ambient", MaterialValue<GL_BACK, GL_AMBIENT, 4>},
    {"back diffuse", MaterialValue<GL_BACK, GL_DIFFUSE, 4>},
    {"GL_TEXTURE_2D", Enabled<GL_TEXTURE_2D>},
    {"GL_TEXTURE_GEN_S", Enabled<GL_TEXTURE_GEN_S>},
    {"GL_TEXTURE_GEN_T", Enabled<GL_TEXTURE_GEN_T>},
};

// The sphere-map generation a reflecting face is drawn with.
const Query ReflectionQueries[] = {
    {"texture generation mode s", TextureGenMode<GL_S>},
    {"texture generation mode t", TextureGenMode<GL_T>},
};

using LookState = std::map<std::string, std::vector<GLfloat>>;

// Reads all three tables for any look; the test body decides later which of them to compare. The
// context must still be current here.
LookState ReadLookState()
{
    LookState state;
    // The tables are arrays of different lengths and so of different types; as spans they can
    // share one initializer list.
    for (const std::span<const Query> queries :
         {std::span<const Query>(LookQueries), std::span<const Query>(MaterialDrawQueries),
          std::span<const Query>(ReflectionQueries)})
        for (const Query& query : queries)
            state[query.Name] = query.Read();
    return state;
}

// Both maps must come from ReadLookState, since at() throws on a name that is not in the map. A
// size mismatch returns from this function and leaves the later queries of the table unchecked,
// while differing values are reported one by one.
void ExpectSame(const LookState& code, const LookState& frame, std::span<const Query> queries)
{
    for (const Query& query : queries) {
        const std::vector<GLfloat>& actual = code.at(query.Name);
        const std::vector<GLfloat>& expected = frame.at(query.Name);
        ASSERT_EQ(actual.size(), expected.size()) << query.Name;
        // The tolerance absorbs rounding of values that went through decimal text. Modes and
        // switches are whole numbers, so any change in them is far above it.
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << query.Name << " [" << i << "]";
    }
}

struct Case {
    const char* Name;
    Look Settings;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name for a failing
// parameter instead of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

// See MaterialDrawQueries.
bool EndsOnMaterial(const Look& look)
{
    // The sphere decides first: PictureSphere has EnvMapping and View3D set and still counts. A
    // slab needs both of these off, so PictureReflecting2D gives false.
    return look.SphereMode || (!look.View3D && !look.EnvMapping);
}

bool Reflects(const Look& look)
{
    // The switch alone is not enough: a single colour has no picture to reflect, and PictureSphere
    // has EnvMapping set but gives false because of its sphere.
    return look.MaterialItem == PictureItem && look.EnvMapping && !look.SphereMode;
}

// The four adjacent bools are in the order glass, sphere, env, view3D, and the compiler would not
// notice a swap. Fields not set here, such as the colours and TrackPosition, keep the defaults of
// Look.
Look LookWith(int item, bool glass, bool sphere, bool env, bool view3D)
{
    Look look;
    look.MaterialItem = item;
    look.Glass = glass;
    look.SphereMode = sphere;
    look.EnvMapping = env;
    look.View3D = view3D;
    return look;
}

// `look` with the whole material and light.
Look Whole(Look look, const SurfaceMaterial& surface, const SceneLight& light)
{
    // The look is a copy, so flat, sphere and dull can each serve several cases. A caller that
    // passes {} for the surface or the light gets the default one.
    look.Surface = surface;
    look.Light = light;
    return look;
}

// The first entries vary the switches; the later ones go through Whole to change the material or
// the light while the switches stay as in flat, sphere or dull.
std::vector<Case> Cases()
{
    Look coloured = LookWith(SingleColorItem, false, false, false, false);
    // Three different channel values, so exchanged channels would show up in the comparison.
    coloured.MaterialColor = {255, 0, 51};
    coloured.SpecularColor = {10, 200, 90};
    coloured.TrackPosition = 0;
    Look dull = LookWith(PictureItem, false, false, false, false);
    dull.TrackPosition = 127;
    // The whole material and light, in the 2D view or on the sphere, where
    // the frame ends on the material.
    const Look flat = LookWith(SingleColorItem, false, false, false, false);
    const Look sphere = LookWith(SingleColorItem, false, true, false, true);
    SurfaceMaterial ownColours;
    // While GL_COLOR_MATERIAL is on, the current colour overwrites the material parameters it
    // tracks, so ambient and diffuse colours of the material's own need it off.
    ownColours.ColorMaterial = false;
    ownColours.Front.Ambient = {0.3f, 0.1f, 0.1f, 1.0f};
    ownColours.Front.Diffuse = {0.2f, 0.5f, 0.7f, 0.75f};
    ownColours.Front.Emission = {0.05f, 0.1f, 0.0f, 1.0f};
    SurfaceMaterial ownBack;
    // Only the back side is changed in this material; the front keeps its defaults, so the back
    // queries check values set for that side alone.
    ownBack.Back.Specular = {0.5f, 0.5f, 0.25f, 1.0f};
    ownBack.Back.Shininess = 40.0f;
    ownBack.Back.Emission = {0.0f, 0.0f, 0.3f, 1.0f};
    SurfaceMaterial brass = WithPreset({}, MaterialPresets().front());
    SceneLight directional;
    // A w of 0 makes this a direction towards a light at infinity, so the translation in the
    // model-view matrix does not affect it, only the rotation.
    directional.Light.Position = {0.3f, -0.4f, 1.0f, 0.0f};
    directional.Light.Cutoff = NoSpotCutoff;
    SceneLight attenuated;
    // None of the three equals a GL default (1, 0 and 0), so a factor the fragment failed to set
    // would be noticed.
    attenuated.Light.Attenuation = {0.5f, 0.1f, 0.02f};
    attenuated.Light.Specular = {1.0f, 1.0f, 0.0f, 1.0f};
    attenuated.Light.Diffuse = {0.9f, 0.5f, 0.1f, 1.0f};
    attenuated.Model.GlobalAmbient = {0.5f, 0.1f, 0.3f, 1.0f};
    SceneLight localViewer;
    localViewer.Model.LocalViewer = true;
    localViewer.Model.TwoSided = false;
    localViewer.Light.Direction = {0.0f, 0.2f, -1.0f};
    return {
        {"StartUpSlab", Look{}},
        {"SingleColour2D", coloured},
        {"SingleColourGlass2D", LookWith(SingleColorItem, true, false, false, false)},
        {"SingleColourSphere", LookWith(SingleColorItem, false, true, false, true)},
        {"Picture2D", dull},
        {"PictureGlass3D", LookWith(PictureItem, true, false, false, true)},
        {"PictureReflecting2D", LookWith(PictureItem, false, false, true, false)},
        {"PictureReflectingGlass3D", LookWith(PictureItem, true, false, true, true)},
        {"PictureSphere", LookWith(PictureItem, false, true, true, true)},
        {"PictureGlassSphere", LookWith(PictureItem, true, true, false, true)},
        {"OwnAmbientDiffuseEmission2D", Whole(flat, ownColours, {})},
        {"BackFaceMaterial2D", Whole(flat, ownBack, {})},
        {"PresetOnBothSidesSphere", Whole(sphere, brass, {})},
        {"PresetPicture2D", Whole(dull, brass, {})},
        {"DirectionalLight2D", Whole(flat, {}, directional)},
        {"AttenuatedLightColours2D", Whole(flat, {}, attenuated)},
        {"LocalViewerOneSidedSphere", Whole(sphere, {}, localViewer)},
    };
}

// A fresh context over EGL with the view's projection and camera, and
// nothing else set.
struct FreshContext {
    // The steps depend on each other in this order, and the && chain stops at the first that
    // fails, so no later step runs without its surface, format or context.
    bool Open()
    {
        return Binding.AcquireSurface() && Binding.ChooseFormat() && Binding.ApplyFormat() &&
               Binding.CreateContext() && Binding.MakeCurrent();
    }
    EglBinding Binding{ViewSide, ViewSide};
};

// Owns one scratch directory and one loaded library per test. The function pointer from
// CompileFragment points into that library and must not be called after TearDown.
class GeneratedCodeStateTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velloria-generated-code-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends
        // in them. dir_ is assigned only after success; if this fails it stays empty and TearDown
        // removes nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        // TearDown also runs after a failed SetUp or an early return from the test, so either
        // member may be unset. The library is unloaded before its file is deleted.
        if (library_ != nullptr)
            dlclose(library_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // The state a frame of `look` leaves, drawn as the window draws it.
    LookState StateAfterFrame(const Look& look)
    {
        EglBinding binding(ViewSide, ViewSide);
        RecordingMessages messages;
        RenderContext context;
        // EXPECT is used because the ASSERT macros return without a value and so need a void
        // function. A failure is recorded and the steps after it still run.
        EXPECT_TRUE(SetupRenderContext(context, binding, messages));
        EnableLightingAndTexturing();
        ReshapeView(ViewSide, ViewSide);
        FrameInputs frame{look, {0, 0}, nullptr, {}};
        // An empty string means that the upload succeeded. Plain 4 by 4 pictures are enough, as
        // the test compares state and not pixels.
        EXPECT_EQ(
            UploadTextureSlot(frame.Textures, BackgroundSlot, SolidPicture(4, 4, {30, 60, 90})),
            "");
        EXPECT_EQ(
            UploadTextureSlot(frame.Textures, MaterialSlot, SolidPicture(4, 4, {200, 150, 100})),
            "");
        RenderFrame(frame, context);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The state is copied into the map before the context is released; the queries need it
        // current.
        LookState state = ReadLookState();
        ReleaseRenderContext(context, messages);
        EXPECT_TRUE(messages.Shown.empty());
        return state;
    }

    // The fragment for `look` compiled into a shared library; its function
    // ApplyMaterial, or null with the compiler's failure recorded.
    using Apply = void (*)();
    // Call it once per test: library_ holds a single handle, and a second call would overwrite the
    // first without closing it.
    Apply CompileFragment(const Look& look)
    {
        const std::filesystem::path source = dir_ / "fragment.c";
        const std::filesystem::path library = dir_ / "fragment.so";
        {
            // The inner scope closes the stream, so the whole text is on disk before the compiler
            // opens the file.
            std::ofstream out(source);
            out << "#include <GL/gl.h>\n\nvoid ApplyMaterial(void)\n{\n"
                << MaterialCodeFragment(look) << "}\n";
        }
        // With -pedantic and -Werror, anything outside C89, such as a declaration after a
        // statement, stops the build. The quotes keep paths with spaces whole, and -lGL comes
        // after the source that refers to its symbols.
        const std::string command = std::string(VELLORIA_C_COMPILER) +
                                    " -std=c89 -pedantic -Wall -Werror -shared -fPIC -o '" +
                                    library.string() + "' '" + source.string() + "' -lGL";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "did not compile: " << command;
            return nullptr;
        }
        // RTLD_NOW resolves the GL functions at load time, so an unknown name fails here and not
        // in the middle of apply(). RTLD_LOCAL keeps ApplyMaterial, a name each case defines, out
        // of the global symbols.
        library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr) {
            ADD_FAILURE() << dlerror();
            return nullptr;
        }
        // The source is compiled as C, so the symbol has its plain, unmangled name.
        return reinterpret_cast<Apply>(dlsym(library_, "ApplyMaterial"));
    }

    // The state the fragment leaves on a fresh context with the view's camera.
    LookState StateAfterFragment(Apply apply)
    {
        FreshContext fresh;
        EXPECT_TRUE(fresh.Open());
        // The camera must be in place before apply(), as glLightfv transforms position and spot
        // direction by the matrix current at that moment.
        ReshapeView(ViewSide, ViewSide);
        apply();
        // A rejected GL call leaves the state as it was, so the error flag can reveal a bad call
        // even where the default happens to match.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The map is filled before `fresh` is destroyed at the end of the function.
        return ReadLookState();
    }

private:
    std::filesystem::path dir_;
    void* library_ = nullptr;
};

TEST_P(GeneratedCodeStateTest, FragmentLeavesTheStateTheFrameLeaves)
{
    const Look& look = GetParam().Settings;
    // Compiling comes first, so a fragment that does not build ends the test before any context is
    // made.
    const Apply apply = CompileFragment(look);
    ASSERT_NE(apply, nullptr);
    const LookState frame = StateAfterFrame(look);
    const LookState code = StateAfterFragment(apply);

    ExpectSame(code, frame, LookQueries);
    if (EndsOnMaterial(look))
        ExpectSame(code, frame, MaterialDrawQueries);
    if (Reflects(look)) {
        ExpectSame(code, frame, ReflectionQueries);
        // The frame cannot serve as the reference for these switches, because it turns generation
        // off again after the face. They are checked against 1 directly.
        EXPECT_EQ(code.at("GL_TEXTURE_GEN_S"), std::vector<GLfloat>{1.0f});
        EXPECT_EQ(code.at("GL_TEXTURE_GEN_T"), std::vector<GLfloat>{1.0f});
    }
}

// Case names become the suffixes of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Looks, GeneratedCodeStateTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
