#pragma once

#include <cstdint>

#include "model/SceneConstants.h"
#include "render/ModelRotation.h"

// The GL state of the view. Each needs a current context. The view mode's
// culling and the model-view matrix are set by every frame from its inputs.

// The fixed state every frame relies on: smooth shading, the clear colour,
// back-face culling, depth testing, colour material, two-sided lighting and
// GL_LIGHT1's colours.
void InitSceneState();

// The switches the window turns on once its view is set up: lighting,
// GL_LIGHT1 and texturing.
void EnableLightingAndTexturing();

// Back faces are culled in the 3D view and drawn in the 2D view. Part of
// every frame.
void CullForViewMode(bool view3D);

// Selects the model-view matrix and loads the camera `distance` in front of
// the model times the model's orientation.
void LoadModelView(const ModelOrientation& orientation, float distance = CameraDistance);

// Viewport and projection for a view of the given size in pixels; resets the
// model-view matrix to the camera in front of the model, square-on. A height
// of 0 is taken as 1.
void ReshapeView(int32_t width, int32_t height);
