#pragma once

#include <QImage>
#include <QSize>

#include "render/FrameRenderer.h"

// Draws the frame of `frame` through `target` as the view draws it and reads
// it back as a picture, top row first, before it is swapped onto the screen:
// `size` is the viewport in device pixels that the projection was set for.
// The window's "Save Picture..." and "Copy Picture" and the command line's
// drawing alike take their pictures here. Null without a ready context or
// when the image does not fit in memory; throws std::bad_alloc when the
// frame's pixels do not.
QImage DrawPicture(const FrameInputs& frame, RenderContext& target, QSize size);
