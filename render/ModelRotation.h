#pragma once

// Turns the model by a mouse movement of (dx, dy) pixels: half a degree per
// pixel about the screen's vertical axis for dx and its horizontal axis for
// dy, both through the model's centre, whatever rotation came before. The
// rotations accumulate in the model-view matrix. Needs a current context.
void RotateModelView(int dx, int dy);
