/*
 * Draws a frame, reads its pixels back and hands them on as a QImage.
 */
#include "ui/view/FramePicture.h"

#include "codecs/qt/ImageFromRgb.h"
#include "render/FramePixels.h"

QImage DrawPicture(const FrameInputs& frame, RenderContext& target, QSize size)
{
    return ImageFromRgb(RenderFrameAndReadBack(frame, target, size.width(), size.height()));
}
