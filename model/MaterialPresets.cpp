/*
 * Holds the table of named materials, built at compile time, and applies an entry to a material.
 * Each entry goes through Preset, which packs the three colours and the exponent into one face;
 * WithPreset later copies that face to both sides and clears the flags that would let other
 * controls override it. The table's order is what callers of MaterialPresets see.
 */
#include "model/MaterialPresets.h"

#include <array>

namespace {

// For the metals, plastics and rubbers, whose colours all have alpha 1.
constexpr Rgba Opaque(float r, float g, float b)
{
    return {r, g, b, 1.0f};
}

// For the stones, which carry one alpha through all three colours, such as 0.55 for ruby. OpenGL
// takes a lit vertex's alpha from the diffuse colour, so that is the one blending uses.
constexpr Rgba Clear(float r, float g, float b, float alpha)
{
    return {r, g, b, alpha};
}

// The three colours share a type, so swapping two of them compiles without complaint; keep the
// order ambient, diffuse, specular. The name is held as a view and not copied, so it must outlive
// the preset, as a string literal does.
constexpr MaterialPreset Preset(std::string_view name, Rgba ambient, Rgba diffuse, Rgba specular,
                                float shininess)
{
    return {name, {ambient, diffuse, specular, MaterialEmission, shininess}};
}

// The metals and the stones with their alphas: "Parameters for common
// materials", in McReynolds and Blythe, "Advanced Graphics Programming
// Techniques Using OpenGL", SIGGRAPH '98 course notes (exponents given there
// as 0..128). The coloured plastics and rubbers: Mark J. Kilgard's teapots.c
// demo (Silicon Graphics, 1994), as tabled in Frederic Devernay's
// "OpenGL/VRML Materials", which gives the exponent as a fraction of 128;
// its black plastic and black rubber are the course's.
constexpr float Rubber = 0.078125f * 128.0f;
// Exponents are written as a fraction of 128, the largest that glMaterial accepts: 0.25 * 128 = 32
// here, and 0.078125 * 128 = 10 for rubber.
constexpr float Plastic = 0.25f * 128.0f;

constexpr std::array Presets = {
    Preset("Brass", Opaque(0.329412f, 0.223529f, 0.027451f),
           Opaque(0.780392f, 0.568627f, 0.113725f), Opaque(0.992157f, 0.941176f, 0.807843f),
           0.21794872f * 128.0f),
    Preset("Bronze", Opaque(0.2125f, 0.1275f, 0.054f), Opaque(0.714f, 0.4284f, 0.18144f),
           Opaque(0.393548f, 0.271906f, 0.166721f), 0.2f * 128.0f),
    Preset("Polished bronze", Opaque(0.25f, 0.148f, 0.06475f), Opaque(0.4f, 0.2368f, 0.1036f),
           Opaque(0.774597f, 0.458561f, 0.200621f), 0.6f * 128.0f),
    Preset("Chrome", Opaque(0.25f, 0.25f, 0.25f), Opaque(0.4f, 0.4f, 0.4f),
           Opaque(0.774597f, 0.774597f, 0.774597f), 0.6f * 128.0f),
    Preset("Copper", Opaque(0.19125f, 0.0735f, 0.0225f), Opaque(0.7038f, 0.27048f, 0.0828f),
           Opaque(0.256777f, 0.137622f, 0.086014f), 0.1f * 128.0f),
    Preset("Polished copper", Opaque(0.2295f, 0.08825f, 0.0275f), Opaque(0.5508f, 0.2118f, 0.066f),
           Opaque(0.580594f, 0.223257f, 0.0695701f), 0.4f * 128.0f),
    Preset("Gold", Opaque(0.24725f, 0.1995f, 0.0745f), Opaque(0.75164f, 0.60648f, 0.22648f),
           Opaque(0.628281f, 0.555802f, 0.366065f), 0.4f * 128.0f),
    Preset("Polished gold", Opaque(0.24725f, 0.2245f, 0.0645f), Opaque(0.34615f, 0.3143f, 0.0903f),
           Opaque(0.797357f, 0.723991f, 0.208006f), 0.65f * 128.0f),
    Preset("Pewter", Opaque(0.105882f, 0.058824f, 0.113725f),
           Opaque(0.427451f, 0.470588f, 0.541176f), Opaque(0.333333f, 0.333333f, 0.521569f),
           9.84615f),
    Preset("Silver", Opaque(0.19225f, 0.19225f, 0.19225f), Opaque(0.50754f, 0.50754f, 0.50754f),
           Opaque(0.508273f, 0.508273f, 0.508273f), 0.4f * 128.0f),
    Preset("Polished silver", Opaque(0.23125f, 0.23125f, 0.23125f),
           Opaque(0.2775f, 0.2775f, 0.2775f), Opaque(0.773911f, 0.773911f, 0.773911f),
           0.7f * 128.0f),
    Preset("Emerald", Clear(0.0215f, 0.1745f, 0.0215f, 0.55f),
           Clear(0.07568f, 0.61424f, 0.07568f, 0.55f), Clear(0.633f, 0.727811f, 0.633f, 0.55f),
           0.6f * 128.0f),
    Preset("Jade", Clear(0.135f, 0.2225f, 0.1575f, 0.95f), Clear(0.54f, 0.89f, 0.63f, 0.95f),
           Clear(0.316228f, 0.316228f, 0.316228f, 0.95f), 0.1f * 128.0f),
    Preset("Obsidian", Clear(0.05375f, 0.05f, 0.06625f, 0.82f),
           Clear(0.18275f, 0.17f, 0.22525f, 0.82f), Clear(0.332741f, 0.328634f, 0.346435f, 0.82f),
           0.3f * 128.0f),
    Preset("Pearl", Clear(0.25f, 0.20725f, 0.20725f, 0.922f), Clear(1.0f, 0.829f, 0.829f, 0.922f),
           Clear(0.296648f, 0.296648f, 0.296648f, 0.922f), 0.088f * 128.0f),
    Preset("Ruby", Clear(0.1745f, 0.01175f, 0.01175f, 0.55f),
           Clear(0.61424f, 0.04136f, 0.04136f, 0.55f),
           Clear(0.727811f, 0.626959f, 0.626959f, 0.55f), 0.6f * 128.0f),
    Preset("Turquoise", Clear(0.1f, 0.18725f, 0.1745f, 0.8f),
           Clear(0.396f, 0.74151f, 0.69102f, 0.8f), Clear(0.297254f, 0.30829f, 0.306678f, 0.8f),
           0.1f * 128.0f),
    Preset("Black plastic", Opaque(0.0f, 0.0f, 0.0f), Opaque(0.01f, 0.01f, 0.01f),
           Opaque(0.5f, 0.5f, 0.5f), Plastic),
    Preset("Cyan plastic", Opaque(0.0f, 0.1f, 0.06f), Opaque(0.0f, 0.50980392f, 0.50980392f),
           Opaque(0.50196078f, 0.50196078f, 0.50196078f), Plastic),
    Preset("Green plastic", Opaque(0.0f, 0.0f, 0.0f), Opaque(0.1f, 0.35f, 0.1f),
           Opaque(0.45f, 0.55f, 0.45f), Plastic),
    Preset("Red plastic", Opaque(0.0f, 0.0f, 0.0f), Opaque(0.5f, 0.0f, 0.0f),
           Opaque(0.7f, 0.6f, 0.6f), Plastic),
    Preset("White plastic", Opaque(0.0f, 0.0f, 0.0f), Opaque(0.55f, 0.55f, 0.55f),
           Opaque(0.7f, 0.7f, 0.7f), Plastic),
    Preset("Yellow plastic", Opaque(0.0f, 0.0f, 0.0f), Opaque(0.5f, 0.5f, 0.0f),
           Opaque(0.6f, 0.6f, 0.5f), Plastic),
    Preset("Black rubber", Opaque(0.02f, 0.02f, 0.02f), Opaque(0.01f, 0.01f, 0.01f),
           Opaque(0.4f, 0.4f, 0.4f), Rubber),
    Preset("Cyan rubber", Opaque(0.0f, 0.05f, 0.05f), Opaque(0.4f, 0.5f, 0.5f),
           Opaque(0.04f, 0.7f, 0.7f), Rubber),
    Preset("Green rubber", Opaque(0.0f, 0.05f, 0.0f), Opaque(0.4f, 0.5f, 0.4f),
           Opaque(0.04f, 0.7f, 0.04f), Rubber),
    Preset("Red rubber", Opaque(0.05f, 0.0f, 0.0f), Opaque(0.5f, 0.4f, 0.4f),
           Opaque(0.7f, 0.04f, 0.04f), Rubber),
    Preset("White rubber", Opaque(0.05f, 0.05f, 0.05f), Opaque(0.5f, 0.5f, 0.5f),
           Opaque(0.7f, 0.7f, 0.7f), Rubber),
    Preset("Yellow rubber", Opaque(0.05f, 0.05f, 0.0f), Opaque(0.5f, 0.5f, 0.4f),
           Opaque(0.7f, 0.7f, 0.04f), Rubber),
};

}  // namespace

// The span points into a table with static storage, so it stays valid for the whole run and
// callers need not copy it.
std::span<const MaterialPreset> MaterialPresets()
{
    return Presets;
}

// Works on a copy, so the caller's material changes only when the result is assigned back. Members
// not set here keep their values.
SurfaceMaterial WithPreset(SurfaceMaterial material, const MaterialPreset& preset)
{
    // With colour material left on, the current colour would take the place of the preset's
    // ambient and diffuse.
    material.ColorMaterial = false;
    // Cleared so that the preset's own specular colour and exponent count, not those of the swatch
    // and the track.
    material.SwatchSpecular = false;
    material.SeparateBack = false;
    material.Front = preset.Face;
    // The back gets the preset too, though it is not separate, so that it does not keep values
    // from an earlier material.
    material.Back = preset.Face;
    return material;
}
