#pragma once

#include <cstdint>
#include <memory>

#include <QImage>

#include "pictures/RgbImage.h"

// A Qt image as the picture the texture takes: red, green, blue bytes, rows
// from the bottom up, no padding. Alpha is dropped and the colour channels
// kept as stored (a transparent red pixel stays red); 16-bit channels are
// rounded to 8. Large images are converted on a few threads. Throws
// std::bad_alloc when there is no memory for the picture.
RgbImage RgbFromImage(const QImage& picture);

// The buffer a Qt reader may decode 32-bit pixels (0xAARRGGBB words, as
// QImage::Format_RGB32 and Format_ARGB32 hold them) into, top row first, no
// padding; once decoded, turned into the picture in the same memory, so that
// a large picture needs no second buffer of its size.
class ArgbBuffer {
public:
    // Throws std::bad_alloc when there is no memory for it.
    ArgbBuffer(int width, int height);

    // An image over the buffer, for the reader to decode into.
    QImage Image(QImage::Format format);
    const uchar* Bits() const { return data_.get(); }

    // The picture the buffer holds, alpha dropped; the buffer is used up.
    RgbImage TakePicture();

private:
    int width_;
    int height_;
    PictureBytes data_;
};
