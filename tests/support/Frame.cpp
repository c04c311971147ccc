/*
 * Holds a picture as packed RGB bytes, filled from the current OpenGL read buffer or from bytes
 * handed in, for tests to probe, count, save and hash. Both factories leave exactly width * height
 * * 3 bytes, which At and SavePng rely on when they work out offsets. Rows stay bottom first and
 * are turned over only for the PNG.
 */
#include "tests/support/Frame.h"

#include <cstdlib>
#include <utility>

#include "render/GL.h"
#include "tests/support/PngFile.h"

Frame Frame::ReadBack(int width, int height)
{
    Frame frame;
    frame.width_ = width;
    frame.height_ = height;
    frame.rgb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Rows of an RGB read are tightly packed only with alignment 1; the
    // renderer leaves the pack alignment alone, so it is set here each time.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb_.data());
    return frame;
}

Frame Frame::FromRgb(int width, int height, std::vector<uint8_t> rgb)
{
    Frame frame;
    frame.width_ = width;
    frame.height_ = height;
    frame.rgb_ = std::move(rgb);
    // Fits the bytes to the size whatever came in: missing ones become 0, surplus ones are cut
    // off.
    frame.rgb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    return frame;
}

std::vector<uint8_t> ReadAlphaBack(int width, int height)
{
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * static_cast<size_t>(height));
    // At the default alignment of 4, a row of 5 alpha bytes would take up 8 and the read would run
    // past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    return alpha;
}

Rgb Frame::At(int x, int y) const
{
    // x and y must lie inside the frame. In a frame 4 pixels wide, (1, 2) starts at byte (2 * 4 +
    // 1) * 3 = 27.
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

int Frame::Count(const Rgb& colour, int tolerance) const
{
    int count = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            count += Near(At(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

bool Frame::SavePng(const std::string& path) const
{
    // PNG rows go from the top down.
    std::vector<uint8_t> topFirst;
    topFirst.reserve(rgb_.size());
    const size_t rowBytes = static_cast<size_t>(width_) * 3;
    for (int y = height_ - 1; y >= 0; --y) {
        const auto row =
            rgb_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes);
        topFirst.insert(topFirst.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return WritePngFile(path, width_, height_, topFirst);
}

uint64_t Frame::Fingerprint() const
{
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    // The size goes in ahead of the pixels, four bytes a side, lowest first, so a 2 x 3 and a 3 x
    // 2 frame with the same bytes feed the hash differently.
    for (const int side : {width_, height_})
        for (int shift = 0; shift < 32; shift += 8)
            mix(static_cast<uint8_t>(static_cast<uint32_t>(side) >> shift));
    for (const uint8_t byte : rgb_)
        mix(byte);
    return hash;
}
