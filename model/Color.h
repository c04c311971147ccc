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

// Splits a 0x00BBGGRR colour into its components, each 0..255.
constexpr void SplitColor(uint32_t color, int32_t& red, int32_t& green, int32_t& blue)
{
    red = RedOf(color);
    green = GreenOf(color);
    blue = BlueOf(color);
}

// The 0x00BBGGRR colour of three components, each 0..255.
constexpr uint32_t ColorOf(int32_t red, int32_t green, int32_t blue)
{
    return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
           (static_cast<uint32_t>(blue) << 16);
}

// A component 0..255 as OpenGL takes it, 0..1. Worked in single precision,
// as the renderer hands it over, so the code generator writes the same value.
constexpr float ComponentFraction(int32_t component)
{
    return static_cast<float>(component) / 255.0f;
}
