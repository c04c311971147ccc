#pragma once

#include <QImage>

#include "pictures/RgbImage.h"

// The picture as a Qt image, top row first; a null image when there is no
// memory for it.
QImage ImageFromRgb(const RgbImage& image);
