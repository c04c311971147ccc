#pragma once

#include <QImage>
#include <QString>

// The PNG file the view's picture is saved as, by "Save Picture..." and the
// command line's drawing alike (the picture itself is drawn by the view, see
// ui/view/FramePicture.h).

// Writes `picture` to `path` as a PNG through SaveFileSafely, so that a file
// there is never lost. Returns an empty string, or the "Error" box's words
// for what failed.
QString SavePng(const QImage& picture, const QString& path);
