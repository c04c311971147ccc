#include "render/FramePixels.h"

#include <cstddef>

RgbImage RenderFrameAndReadBack(const FrameInputs& frame, RenderContext& context, int32_t width,
                                int32_t height)
{
    RgbImage pixels;
    if (!context.Ready() || width <= 0 || height <= 0)
        return pixels;
    pixels.Data =
        std::make_unique<uint8_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    pixels.SizeX = width;
    pixels.SizeY = height;

    DrawFrame(frame);
    // The read buffer is left at its default, the buffer the frame was drawn
    // into; after the swap the back buffer's contents are undefined.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.Data.get());
    glFlush();
    context.ViewWindow->SwapBuffers();
    return pixels;
}
