#pragma once

#include <cstdint>

#include "pictures/RgbImage.h"
#include "render/FrameRenderer.h"

// Draws one frame as RenderFrame does and reads its pixels back from the
// buffer it was drawn into before that buffer is swapped onto the screen, so
// the picture is exactly the frame the view then shows. `width` x `height`
// is the view's size in device pixels, the viewport ReshapeView was given.
// Returns an empty image (0 x 0) without a ready context; throws
// std::bad_alloc when the pixels do not fit in memory.
RgbImage RenderFrameAndReadBack(const FrameInputs& frame, RenderContext& context, int32_t width,
                                int32_t height);
