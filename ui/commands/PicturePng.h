#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "render/FrameRenderer.h"

// The view as a picture, for "Save Picture...", "Copy Picture" and the
// command line's drawing alike: one frame drawn and read back, and the PNG
// file it is saved as.

// Draws `frame` through `target` at `size` device pixels (the viewport the
// projection was set for) and reads it back, top row first. Null without a
// ready context; throws std::bad_alloc when the pixels do not fit in memory.
QImage ReadBackPicture(const FrameInputs& frame, RenderContext& target, QSize size);

// Writes `picture` to `path` as a PNG through SaveFileSafely, so that a file
// there is never lost. Returns an empty string, or the "Error" box's words
// for what failed.
QString SavePng(const QImage& picture, const QString& path);
