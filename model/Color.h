#pragma once

#include <cstdint>

// Colours as the colour dialog and the swatches exchange them: 0x00BBGGRR,
// one byte a component.
constexpr int32_t RedOf(uint32_t color)
{
    return static_cast<int32_t>(color & 0xFF);
}
constexpr int32_t GreenOf(uint32_t color)
{
    return static_cast<int32_t>((color >> 8) & 0xFF);
}
constexpr int32_t BlueOf(uint32_t color)
{
    return static_cast<int32_t>((color >> 16) & 0xFF);
}

// A colour of the look: red, green and blue, each 0..255.
struct RgbColor {
    int32_t Red = 0;
    int32_t Green = 0;
    int32_t Blue = 0;

    bool operator==(const RgbColor&) const = default;
};

// Splits a 0x00BBGGRR colour into its components, each 0..255.
constexpr RgbColor SplitColor(uint32_t color)
{
    return {RedOf(color), GreenOf(color), BlueOf(color)};
}

// The 0x00BBGGRR colour of a look's colour.
constexpr uint32_t ColorOf(RgbColor color)
{
    return static_cast<uint32_t>(color.Red) | (static_cast<uint32_t>(color.Green) << 8) |
           (static_cast<uint32_t>(color.Blue) << 16);
}

// A component 0..255 as OpenGL takes it, 0..1. Worked in single precision,
// as the renderer hands it over, so the code generator writes the same value.
constexpr float ComponentFraction(int32_t component)
{
    return static_cast<float>(component) / 255.0f;
}
