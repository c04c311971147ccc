#pragma once

#include "model/MaterialItem.h"

// The blend factors "Glass" draws with, by their OpenGL names; the renderer
// maps them to OpenGL's values and the code generator writes the names.
enum class BlendFactor { One, SourceAlpha, OneMinusSourceAlpha };

struct BlendFactors {
    BlendFactor Source = BlendFactor::SourceAlpha;
    BlendFactor Destination = BlendFactor::OneMinusSourceAlpha;

    bool operator==(const BlendFactors&) const = default;
};

// The blend for glass over a material item: a picture is added to what lies
// behind it; a single colour is half transparent.
constexpr BlendFactors GlassBlendFor(int materialItem)
{
    if (materialItem == PictureItem)
        return {BlendFactor::One, BlendFactor::One};
    return {BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha};
}

// A blend factor by its OpenGL name, as the generated code writes it.
constexpr const char* BlendFactorName(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::One:
        return "GL_ONE";
    case BlendFactor::SourceAlpha:
        return "GL_SRC_ALPHA";
    case BlendFactor::OneMinusSourceAlpha:
        return "GL_ONE_MINUS_SRC_ALPHA";
    }
    return "GL_ONE";
}
