#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "model/Color.h"
#include "model/GlassBlend.h"
#include "model/LookModel.h"
#include "model/MaterialItem.h"
#include "model/SceneLight.h"
#include "model/Shininess.h"
#include "model/SurfaceMaterial.h"

// The swatches' colours when the window opens, as 0x00BBGGRR values: the
// material's is red 98, green 190, blue 221; the specular colour is white.
inline constexpr uint32_t MaterialSwatchStartColor = 0x00DDBE62;
inline constexpr uint32_t SpecularSwatchStartColor = 0x00FFFFFF;

// The "Specular factor" track's range and its position when the window opens.
inline constexpr int TrackMinimum = 0;
inline constexpr int TrackMaximum = 127;
inline constexpr int TrackStartPosition = 10;

// Every setting of the material's look, with the values the window opens
// with: what a frame draws (with the textures and the model's orientation
// beside it), what the report and the code generators write and what a look
// file keeps. The editor's controls show it.
struct Look {
    int MaterialItem = SingleColorItem;  // the "Material" radio group's item
    RgbColor MaterialColor = SplitColor(MaterialSwatchStartColor);
    RgbColor SpecularColor = SplitColor(SpecularSwatchStartColor);
    int TrackPosition = TrackStartPosition;  // "Specular factor"
    bool Glass = false;
    bool SphereMode = false;  // "Switch to sphere"
    bool EnvMapping = false;  // "Enviroment mapping"
    bool View3D = true;       // "3D/2D view"
    // The material picture last chosen, absolute; empty while none has been.
    // The report names it.
    std::string PictureFileName;
    // The picture the background slot holds, absolute: the start-up
    // background, then the last one chosen. The report does not name it.
    std::string BackgroundFileName;
    // The whole material and the light, beyond what the editor page's
    // controls set; their start values are the preview's own.
    SurfaceMaterial Surface;
    SceneLight Light;
    // What the look is drawn on in place of the slab; the slab (or, with
    // SphereMode, the sphere) by default. A look in sphere mode has none.
    LookModel Model;

    bool operator==(const Look&) const = default;
};

// How many settings a look has. SettingsOf binds each of them by name, so a
// setting added to Look fails to compile there until it is counted; the
// tests' table of one change per setting must then have its row.
inline constexpr int LookSettingCount = 13;

// The settings of `look` in their order, as references.
constexpr auto SettingsOf(const Look& look)
{
    const auto& [item, material, specular, track, glass, sphere, mapping, view3D, picture,
                 background, surface, light, model] = look;
    return std::tie(item, material, specular, track, glass, sphere, mapping, view3D, picture,
                    background, surface, light, model);
}
static_assert(std::tuple_size_v<decltype(SettingsOf(Look{}))> == LookSettingCount);

// The blend "Glass" draws the look with.
constexpr BlendFactors GlassBlendOf(const Look& look)
{
    return GlassBlendFor(look.MaterialItem);
}

// The specular swatch's colour as OpenGL takes it, alpha 1.
constexpr Rgba SwatchSpecularOf(const Look& look)
{
    return {ComponentFraction(look.SpecularColor.Red), ComponentFraction(look.SpecularColor.Green),
            ComponentFraction(look.SpecularColor.Blue), 1.0f};
}

// The material `look` is drawn with: its whole material, with the specular
// swatch's colour and the track's exponent where it follows them.
inline SurfaceMaterial MaterialInForce(const Look& look)
{
    return MaterialInForce(look.Surface, SwatchSpecularOf(look),
                           ShininessFromTrack(look.TrackPosition));
}

// The material as the material panel shows it: the material in force, with
// the current colour as ambient and diffuse under colour material (the
// single colour, or white under a picture).
inline SurfaceMaterial MaterialShown(const Look& look)
{
    SurfaceMaterial shown = MaterialInForce(look);
    if (shown.ColorMaterial) {
        const Rgba colour =
            look.MaterialItem == PictureItem
                ? Rgba{1.0f, 1.0f, 1.0f, 1.0f}
                : Rgba{ComponentFraction(look.MaterialColor.Red),
                       ComponentFraction(look.MaterialColor.Green),
                       ComponentFraction(look.MaterialColor.Blue), SingleColorAlpha};
        for (FaceMaterial* face : {&shown.Front, &shown.Back})
            face->Ambient = face->Diffuse = colour;
    }
    return shown;
}
