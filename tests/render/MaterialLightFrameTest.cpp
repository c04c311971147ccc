// Frames drawn with presets, materials of their own and other lights,
// against the lighting equation worked out per vertex: the colour at each
// probed vertex of the single-colour face is what OpenGL's fixed pipeline
// gives for the material and light the case sets.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "model/MaterialPresets.h"
#include "tests/render/PreviewScene.h"
#include "tests/render/SpotLighting.h"

namespace {

Vec3 Rgb3(const Rgba& c)
{
    return {c[0], c[1], c[2]};
}

const MaterialPreset& Preset(std::string_view name)
{
    for (const MaterialPreset& preset : MaterialPresets())
        if (preset.Name == name)
            return preset;
    ADD_FAILURE() << "no preset " << name;
    return MaterialPresets().front();
}

LitMaterial Lit(const FaceMaterial& face)
{
    return {Rgb3(face.Ambient), Rgb3(face.Diffuse), Rgb3(face.Specular), Rgb3(face.Emission),
            face.Shininess};
}

// The start-up look: colour material with the swatch's colour, a white
// specular colour, exponent 118.
LitMaterial StartMaterial()
{
    const Vec3 swatch = {98 / 255.0, 190 / 255.0, 221 / 255.0};
    return {swatch, swatch, {1, 1, 1}, {}, 118.0};
}

// The scene as the case expects it lit, in model coordinates: the light's
// position (or its direction when directional), the cone's axis and the
// face's normal are taken into eye space by the test.
struct Case {
    const char* Name;
    void (*Set)(FrameInputs&);
    LitScene Expected;
    bool SeenFromBehind = false;  // the model turned half round, the face's back in view
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.Name;
}

LitScene StartScene()
{
    LitScene scene;
    scene.Material = StartMaterial();
    scene.Light.Position = {LightPosition[0], LightPosition[1], LightPosition[2]};
    return scene;
}

LitScene With(const LitMaterial& material)
{
    LitScene scene = StartScene();
    scene.Material = material;
    return scene;
}

template <class Change> LitScene Changed(Change change)
{
    LitScene scene = StartScene();
    change(scene);
    return scene;
}

// A light behind the model's face, shining at it, for the cases that look
// at the face's back: turned half round, it stands on the camera's side.
constexpr std::array<float, 4> BehindLight = {0.5f, -1.0f, -5.0f, 1.0f};
constexpr std::array<float, 3> BehindDirection = {0.0f, 0.0f, 1.0f};

void LightBehind(FrameInputs& inputs)
{
    inputs.Settings.View3D = false;  // no culling: the face's back is drawn
    inputs.Settings.Light.Light.Position = BehindLight;
    inputs.Settings.Light.Light.Direction = BehindDirection;
}

LitScene BehindScene(const FaceMaterial& face, bool flippedNormal)
{
    LitScene scene = With(Lit(face));
    scene.Light.Position = {BehindLight[0], BehindLight[1], BehindLight[2]};
    scene.Light.SpotDirection = {BehindDirection[0], BehindDirection[1], BehindDirection[2]};
    scene.NormalEye = {0, 0, flippedNormal ? -1.0 : 1.0};
    return scene;
}

std::vector<Case> Cases()
{
    const auto preset = [](std::string_view name) { return Preset(name).Face; };
    return {
        {"Brass",
         [](FrameInputs& f) {
             f.Settings.Surface = WithPreset(f.Settings.Surface, Preset("Brass"));
         },
         With(Lit(preset("Brass")))},
        {"Ruby",
         [](FrameInputs& f) {
             f.Settings.Surface = WithPreset(f.Settings.Surface, Preset("Ruby"));
         },
         With(Lit(preset("Ruby")))},
        {"Chrome",
         [](FrameInputs& f) {
             f.Settings.Surface = WithPreset(f.Settings.Surface, Preset("Chrome"));
         },
         With(Lit(preset("Chrome")))},
        {"CyanRubber",
         [](FrameInputs& f) {
             f.Settings.Surface = WithPreset(f.Settings.Surface, Preset("Cyan rubber"));
         },
         With(Lit(preset("Cyan rubber")))},
        {"Emission",
         [](FrameInputs& f) {
             f.Settings.Surface.Front.Emission = {0.3f, 0.05f, 0.1f, 1.0f};
         },
         Changed([](LitScene& s) {
             s.Material.Emission = {0.3f, 0.05f, 0.1f};
         })},
        {"SeparateAmbientAndDiffuse",
         [](FrameInputs& f) {
             f.Settings.Surface.ColorMaterial = false;
             f.Settings.Surface.Front.Ambient = {0.5f, 0.1f, 0.1f, 1.0f};
             f.Settings.Surface.Front.Diffuse = {0.1f, 0.4f, 0.6f, 1.0f};
         },
         Changed([](LitScene& s) {
             s.Material.Ambient = {0.5f, 0.1f, 0.1f};
             s.Material.Diffuse = {0.1f, 0.4f, 0.6f};
         })},
        {"OwnSpecularAndExponent",
         [](FrameInputs& f) {
             f.Settings.Surface.SwatchSpecular = false;
             f.Settings.Surface.Front.Specular = {0.9f, 0.6f, 0.2f, 1.0f};
             f.Settings.Surface.Front.Shininess = 20.0f;
         },
         Changed([](LitScene& s) {
             s.Material.Specular = {0.9f, 0.6f, 0.2f};
             s.Material.Shininess = 20.0;
         })},
        {"DirectionalLightWithoutCone",
         [](FrameInputs& f) {
             f.Settings.Light.Light.Position = {0.3f, -0.4f, 1.0f, 0.0f};
             f.Settings.Light.Light.Cutoff = NoSpotCutoff;
             f.Settings.TrackPosition = 98;  // exponent 30: a highlight the face can show
         },
         Changed([](LitScene& s) {
             s.Light.Position = {0.3f, -0.4f, 1.0f};
             s.Light.Directional = true;
             s.Light.Cutoff = 180.0;
             s.Material.Shininess = 30.0;
         })},
        // The cone applies to a directional light as well, about the
        // direction the light shines in.
        {"DirectionalLightInItsCone",
         [](FrameInputs& f) {
             f.Settings.Light.Light.Position = {0.3f, -0.4f, 1.0f, 0.0f};
         },
         Changed([](LitScene& s) {
             s.Light.Position = {0.3f, -0.4f, 1.0f};
             s.Light.Directional = true;
         })},
        {"Attenuation",
         [](FrameInputs& f) {
             f.Settings.Light.Light.Attenuation = {0.5f, 0.1f, 0.02f};
         },
         Changed([](LitScene& s) {
             s.Light.Constant = 0.5;
             s.Light.Linear = 0.1;
             s.Light.Quadratic = 0.02;
         })},
        {"LocalViewer",
         [](FrameInputs& f) {
             f.Settings.Light.Model.LocalViewer = true;
             f.Settings.TrackPosition =
                 118;  // exponent 10: a wide highlight, where the viewer shows
         },
         Changed([](LitScene& s) {
             s.LocalViewer = true;
             s.Material.Shininess = 10.0;
         })},
        {"LightColours",
         [](FrameInputs& f) {
             f.Settings.Light.Light.Ambient = {0.1f, 0.2f, 0.3f, 1.0f};
             f.Settings.Light.Light.Diffuse = {0.9f, 0.5f, 0.1f, 1.0f};
             f.Settings.Light.Light.Specular = {1.0f, 1.0f, 0.0f, 1.0f};
         },
         Changed([](LitScene& s) {
             s.Light.Ambient = {0.1f, 0.2f, 0.3f};
             s.Light.Diffuse = {0.9f, 0.5f, 0.1f};
             s.Light.Specular = {1.0f, 1.0f, 0.0f};
         })},
        {"GlobalAmbient",
         [](FrameInputs& f) {
             f.Settings.Light.Model.GlobalAmbient = {0.5f, 0.1f, 0.3f, 1.0f};
         },
         Changed([](LitScene& s) {
             s.GlobalAmbient = {0.5f, 0.1f, 0.3f};
         })},
        {"NarrowCone",
         [](FrameInputs& f) {
             f.Settings.Light.Light.Cutoff = 22.0f;
             f.Settings.Light.Light.Exponent = 10.0f;
         },
         Changed([](LitScene& s) {
             s.Light.Cutoff = 22.0;
             s.Light.Exponent = 10.0;
         })},
        {"BackFaceOwnMaterial",
         [](FrameInputs& f) {
             LightBehind(f);
             f.Settings.Surface = WithPreset(f.Settings.Surface, Preset("Brass"));
             f.Settings.Surface.SeparateBack = true;
             f.Settings.Surface.Back = Preset("Ruby").Face;
         },
         BehindScene(preset("Ruby"), true), true},
        {"BackFaceAsFront",
         [](FrameInputs& f) {
             LightBehind(f);
             f.Settings.Surface = WithPreset(f.Settings.Surface, Preset("Gold"));
         },
         BehindScene(preset("Gold"), true), true},
        // One-sided, the back is lit as the front with the normal turned away
        // from the light: the ambient terms alone.
        {"BackFaceOneSided",
         [](FrameInputs& f) {
             LightBehind(f);
             f.Settings.Surface = WithPreset(f.Settings.Surface, Preset("Gold"));
             f.Settings.Light.Model.TwoSided = false;
         },
         BehindScene(preset("Gold"), false), true},
    };
}

class MaterialLightFrameTest : public WithPreview<::testing::TestWithParam<Case>> {};

TEST_P(MaterialLightFrameTest, VerticesHaveTheLitColourOfTheirMaterialAndLight)
{
    const Case& c = GetParam();
    c.Set(Inputs);
    if (c.SeenFromBehind)
        TurnModel(360, 0);  // half a degree a pixel
    const ModelView m = CurrentMatrix<GL_MODELVIEW_MATRIX>();
    const Frame frame = Render(Inputs, c.Name);

    LitScene scene = c.Expected;
    scene.Light.Position = ToEye(m, scene.Light.Position, scene.Light.Directional ? 0.0 : 1.0);
    scene.Light.SpotDirection = ToEye(m, scene.Light.SpotDirection, 0.0);
    scene.NormalEye = ToEye(m, scene.NormalEye, 0.0);
    ExpectFaceVerticesLit(frame, m,
                          [&scene](const Vec3& eye) { return LitVertexColour(scene, eye); });
}

INSTANTIATE_TEST_SUITE_P(Settings, MaterialLightFrameTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
