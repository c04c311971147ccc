#include "tests/model/shadercode/ShaderScene.h"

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
    look.MaterialColor.Red = 98;
    look.MaterialColor.Green = 190;
    look.MaterialColor.Blue = 221;
    look.SpecularColor.Red = 255;
    look.SpecularColor.Green = 208;
    look.SpecularColor.Blue = 96;
    return look;
}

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
    const ModelOrientation orientation = TurnedByDrag({}, turn.Dx, turn.Dy);
    LoadModelView(orientation);
    return orientation;
}
