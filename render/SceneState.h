#pragma once

#include <cstdint>

// The GL state of the view outside a frame. Each needs a current context.

// The fixed state every frame relies on: smooth shading, the clear colour,
// back-face culling, depth testing, colour material, two-sided lighting and
// GL_LIGHT1's colours.
void InitSceneState();

// The switches the window turns on once its view is set up: lighting,
// GL_LIGHT1 and texturing.
void EnableLightingAndTexturing();

// Back faces are culled in the 3D view and drawn in the 2D view.
void CullForViewMode(bool view3D);

// Viewport and projection for a view of the given size in pixels; resets the
// model-view matrix to the camera in front of the model. A height of 0 is
// taken as 1.
void ReshapeView(int32_t width, int32_t height);
