#pragma once

// Small picture files in each format the program reads, made in memory for
// tests: with Qt's writers where Qt writes the variant, by hand where it
// does not (GIF, a CMYK JPEG, an EXIF orientation, a header that lies).

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace format_test {

// The four colours of Quadrants(), top left, top right, bottom left, bottom
// right: no two alike, so a picture turned or flipped shows it.
inline const QColor TopLeft(220, 30, 30);
inline const QColor TopRight(30, 200, 60);
inline const QColor BottomLeft(40, 60, 210);
inline const QColor BottomRight(240, 230, 120);

// 64 x 32, each quarter in its colour, opaque.
QImage Quadrants();

// `image` written by Qt's writer for `format`; `quality` as QImageWriter
// takes it (-1: the writer's default).
QByteArray Encoded(const QImage& image, const char* format, int quality = -1,
                   bool progressive = false);

// A JPEG of `image` with an EXIF block saying it is stored turned:
// orientation 6 means it is shown after a quarter turn clockwise.
QByteArray WithExifOrientation(const QByteArray& jpeg, uint16_t orientation);

// A CMYK JPEG (with the Adobe marker libjpeg writes, so inverted values) of
// Quadrants().
QByteArray CmykJpeg();

// A GIF of two frames, Quadrants() then all of BottomRight.
QByteArray TwoFrameGif();

// A PNG whose header announces width x height but which holds a few bytes
// of pixel data only.
QByteArray PngClaiming(uint32_t width, uint32_t height);

}  // namespace format_test
