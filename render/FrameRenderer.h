#pragma once

#include "model/Look.h"
#include "model/SceneConstants.h"
#include "render/GL.h"
#include "render/ModelRotation.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "shapes/Mesh.h"

// Wraps the draw calls of the material, the slab's face or the sphere, for
// whoever wants them drawn another way, e.g. through a shader program in
// place of the fixed pipeline. The state they are drawn with is set before
// Begin; End comes before anything else is drawn.
class MaterialPass {
public:
    virtual ~MaterialPass() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

// Everything one frame needs: the material's look (its View3D chooses the 3D
// view or the 2D view; its picture names are not drawn, the textures are),
// the two textures, the pass the material is drawn in (none: the fixed
// pipeline), the model's orientation, the mesh drawn in place of the slab or
// the sphere (none: the slab, or the sphere in sphere mode; see DrawMesh)
// and the camera's distance from the model's centre (the background stays
// where it is). Two frames of the same inputs are the same picture,
// whatever was drawn before them.
struct FrameInputs {
    Look Settings;
    TextureSlots Textures = {0, 0};
    MaterialPass* Pass = nullptr;
    ModelOrientation Orientation;
    const Mesh* Shape = nullptr;
    float ViewingDistance = CameraDistance;
};

// Draws one complete preview into the back buffer, leaves alpha 1 in every
// pixel of it, flushes and swaps through the context's binding. Does nothing
// without a ready context.
void RenderFrame(const FrameInputs& frame, RenderContext& context);

// The GL work of RenderFrame without the flush and the swap: the frame is
// left in the back buffer, the model-view matrix holding the camera at its
// distance and the orientation. Needs a current context.
void DrawFrame(const FrameInputs& frame);

// The steps of a frame, in the order RenderFrame runs them.
void DrawBackground(const FrameInputs& frame);
void ApplyLighting(const FrameInputs& frame);
// The material part of ApplyLighting: colour material or the material's own
// ambient and diffuse, and the specular colour, exponent and emission of
// both sides.
void ApplyMaterial(const FrameInputs& frame);
void DrawSphere(const FrameInputs& frame);
void DrawSlabEdges(const FrameInputs& frame);
void DrawSlabSides(const FrameInputs& frame);
