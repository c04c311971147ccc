/*
 * Builds what the shader tests draw: a look decoded from a bit mask of switches, a name for the
 * case, two pictures, and the matrices for a turn. LookOf and SwitchesName read the same five
 * bits, so a change to a bit's meaning has to be made in both. WholeLooks lists cases that add a
 * full material and light, and the second LookOf lays those over the look that the switches give.
 */
#include "tests/model/shadercode/ShaderScene.h"

#include "model/MaterialPresets.h"

#include "model/Shininess.h"
#include "render/ModelRotation.h"
#include "render/SceneState.h"
#include "tests/support/Pictures.h"

Look LookOf(int switches, int trackPosition)
{
    Look look;
    look.MaterialItem = (switches & 1) != 0 ? PictureItem : SingleColorItem;
    look.Glass = (switches & 2) != 0;
    look.SphereMode = (switches & 4) != 0;
    look.EnvMapping = (switches & 8) != 0;
    look.View3D = (switches & 16) != 0;
    look.TrackPosition = trackPosition;
    look.MaterialColor = {98, 190, 221};
    look.SpecularColor = {255, 208, 96};
    return look;
}

// Each bit changes its own part of the name, so the 32 masks give 32 names: 21, which is 1 + 4 +
// 16, gives "picture_sphere_3D".
std::string SwitchesName(int switches)
{
    std::string name = (switches & 1) != 0 ? "picture" : "colour";
    if ((switches & 2) != 0)
        name += "_glass";
    name += (switches & 4) != 0 ? "_sphere" : "_slab";
    if ((switches & 8) != 0)
        name += "_mapping";
    name += (switches & 16) != 0 ? "_3D" : "_2D";
    return name;
}

std::string CaseName(int switches, int trackPosition, const Turn& turn)
{
    // The cast drops the fraction, so two track positions whose exponents share a whole part would
    // share a name.
    return SwitchesName(switches) + "_exponent" +
           std::to_string(static_cast<int>(ShininessFromTrack(trackPosition))) + "_" + turn.Name;
}

RgbImage MaterialPicture()
{
    return QuarteredPicture(16, {200, 120, 60}, {90, 170, 230}, {230, 220, 140}, {60, 90, 120});
}

RgbImage BackgroundPicture()
{
    return QuarteredPicture(8, {220, 40, 40}, {40, 200, 40}, {40, 40, 220}, {220, 220, 40});
}

ModelOrientation SetUpModelView(const Turn& turn)
{
    ReshapeView(ShaderViewWidth, ShaderViewHeight);
    // The drag is applied to a default orientation, not to the one an earlier case ended with.
    const ModelOrientation orientation = TurnedByDrag({}, turn.Dx, turn.Dy);
    LoadModelView(orientation);
    return orientation;
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// bytes.
void PrintTo(const WholeLook& look, std::ostream* out)
{
    *out << look.Name;
}

std::vector<WholeLook> WholeLooks()
{
    constexpr int Colour2D = 0;
    constexpr int Glass2D = 2;
    constexpr int Sphere = 4;
    constexpr int PictureSphere = 1 | 4;
    SurfaceMaterial own;
    own.ColorMaterial = false;
    own.Front.Ambient = {0.3f, 0.1f, 0.1f, 1.0f};
    own.Front.Diffuse = {0.2f, 0.5f, 0.7f, 1.0f};
    own.Front.Emission = {0.1f, 0.15f, 0.0f, 1.0f};
    // Copies the front and the ColorMaterial setting, so this case differs from `own` in the back
    // material alone.
    SurfaceMaterial back = own;
    back.Back = {{0.1f, 0.3f, 0.1f, 1.0f},
                 {0.7f, 0.2f, 0.2f, 1.0f},
                 {0.6f, 0.6f, 0.3f, 1.0f},
                 {0.0f, 0.0f, 0.2f, 1.0f},
                 20.0f};
    SceneLight directional;
    directional.Light.Position = {0.3f, -0.4f, 1.0f, 0.0f};
    SceneLight noCone = directional;
    noCone.Light.Cutoff = NoSpotCutoff;
    SceneLight attenuated;
    attenuated.Light.Attenuation = {0.5f, 0.1f, 0.02f};
    attenuated.Light.Diffuse = {0.9f, 0.5f, 0.1f, 1.0f};
    attenuated.Light.Specular = {1.0f, 1.0f, 0.0f, 1.0f};
    attenuated.Model.GlobalAmbient = {0.4f, 0.1f, 0.3f, 1.0f};
    SceneLight localViewer;
    localViewer.Model.LocalViewer = true;
    SceneLight oneSided;
    oneSided.Model.TwoSided = false;
    // Presets are picked by index, so reordering them changes what the two preset cases draw.
    const MaterialPreset& brass = MaterialPresets()[0];
    const MaterialPreset& ruby = MaterialPresets()[15];
    return {
        {"own_ambient_diffuse_emission", Colour2D, 89, Turned, own, {}},
        {"back_face_material", Colour2D, 89, Over, back, {}},
        {"preset_picture_sphere", PictureSphere, 89, Turned, WithPreset({}, brass), {}},
        {"preset_glass", Glass2D, 89, Turned, WithPreset({}, ruby), {}},
        {"directional_light", Colour2D, 89, Turned, {}, directional},
        {"directional_light_without_cone", Sphere, 89, SquareOn, {}, noCone},
        {"attenuation_and_light_colours", Colour2D, 89, Turned, {}, attenuated},
        {"local_viewer", Sphere, 118, Turned, {}, localViewer},
        {"one_sided", Colour2D, 89, Over, own, oneSided},
    };
}

Look LookOf(const WholeLook& whole)
{
    // The switches still supply the material colour and the specular colour; only the surface and
    // the light are replaced, each as a whole.
    Look look = LookOf(whole.Switches, whole.TrackPosition);
    look.Surface = whole.Surface;
    look.Light = whole.Light;
    return look;
}
