#pragma once

#include "render/GL.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "render/model/EditorState.h"

// Everything one frame needs: the material's look and the two textures.
struct FrameInputs : MaterialLook {
    TextureSlots Textures = {0, 0};
};

// Draws one complete preview into the back buffer, leaves alpha 1 in every
// pixel of it, flushes and swaps through the context's binding. Does nothing
// without a ready context.
void RenderFrame(const FrameInputs& frame, RenderContext& context);

// The GL work of RenderFrame without the flush and the swap: the frame is
// left in the back buffer. Needs a current context.
void DrawFrame(const FrameInputs& frame);

// The steps of a frame, in the order RenderFrame runs them.
void DrawBackground(const FrameInputs& frame);
void ApplyLighting(const FrameInputs& frame);
void DrawSphere(const FrameInputs& frame);
void DrawSlabEdges(const FrameInputs& frame);
void DrawSlabSides(const FrameInputs& frame);
