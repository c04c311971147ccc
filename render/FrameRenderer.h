#pragma once

#include <cstdint>

#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"

// Source and destination blend factors.
struct BlendFactors {
    GLenum Source = GL_SRC_ALPHA;
    GLenum Destination = GL_ONE_MINUS_SRC_ALPHA;
};

// The "Material" radio group's items.
inline constexpr int PictureItem = 0;
inline constexpr int SingleColorItem = 1;

// Everything one frame needs, read from the editor and its controls.
struct FrameInputs {
    float HalfWidth = 1.0f;
    float HalfHeight = 1.0f;
    float HalfDepth = 0.1f;
    int32_t MaterialRed = 98, MaterialGreen = 190, MaterialBlue = 221;
    int32_t SpecularRed = 255, SpecularGreen = 255, SpecularBlue = 255;
    bool SphereMode = false;
    bool EnvMapping = false;
    bool DrawEdges = true;
    bool Glass = false;  // "Glass" ticked
    bool View3D = true;  // "3D/2D view" ticked
    int MaterialItem = SingleColorItem;
    int TrackPosition = 10;  // "Specular factor", 0..127
    BlendFactors GlassBlend;
    TextureSlots Textures = {0, 0};
};

// GL_SHININESS for a "Specular factor" position: 128 - position.
float ShininessFromTrack(int position);

// Draws one complete preview into the back buffer, leaves alpha 1 in every
// pixel of it, flushes and swaps through the context's binding. Does nothing
// without a ready context.
void RenderFrame(const FrameInputs& frame, RenderContext& context);

// The steps of a frame, in the order RenderFrame runs them.
void DrawBackground(const FrameInputs& frame);
void ApplyLighting(const FrameInputs& frame);
void DrawSphere(const FrameInputs& frame);
void DrawSlabEdges(const FrameInputs& frame);
void DrawSlabSides(const FrameInputs& frame);
