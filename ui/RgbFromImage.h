#pragma once

#include <QImage>

#include "render/RgbImage.h"

// A Qt image as the picture the texture takes: red, green, blue bytes, rows
// from the bottom up, no padding. Alpha is dropped and the colour channels
// kept as stored (a transparent red pixel stays red); 16-bit channels are
// rounded to 8. Large images are converted on a few threads. Throws
// std::bad_alloc when there is no memory for the picture.
RgbImage RgbFromImage(const QImage& image);
