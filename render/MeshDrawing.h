#pragma once

#include "shapes/Mesh.h"

struct FrameInputs;

// Draws the frame's mesh in place of the slab, carrying the material as the
// slab's face does: the material picture at the mesh's texture coordinates
// (sphere-map coordinates with "Enviroment mapping") in white, or the single
// colour at its alpha, lit by the spotlight through the mesh's normals. One
// glDrawElements over client-side vertex arrays (OpenGL 1.1) that point into
// the mesh, which is built once and kept by whoever chose it; nothing is
// copied per frame. Leaves texture generation off and no client array
// enabled.
void DrawMesh(const FrameInputs& frame, const Mesh& mesh);
