#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pictures/LoadControl.h"
#include "pictures/RgbImage.h"

// The picture a codec's rows are decoded into: RGB bytes, rows from the
// bottom up, as the texture takes them.
//
// The codec gives its rows top-down as they are stored, `source` pixels on a
// side; they are shown turned by an EXIF orientation and, for a preview,
// sampled: pixel i of a side of the sample is pixel floor(i * num / den) of
// the turned source, counted from its bottom left as PictureSampling.h
// samples. A codec that scales itself (a JPEG's DCT scaling) gives
// a smaller source and a smaller ratio. Only the sample is allocated.
class RgbRows {
public:
    struct Shape {
        int32_t sourceWidth = 0;
        int32_t sourceHeight = 0;
        int32_t sampleWidth = 0;
        int32_t sampleHeight = 0;
        // The sample's pixel i is the turned source's floor(i * num / den);
        // num >= den.
        int64_t num = 1;
        int64_t den = 1;
        // 1 to 8 as EXIF counts them: 1 upright, 6 a quarter turn clockwise.
        int orientation = 1;
    };

    // The whole picture, upright.
    static Shape Whole(int32_t width, int32_t height);
    // The picture sampled with `step` (PictureSampling.h), upright.
    static Shape Sampled(int32_t width, int32_t height, int32_t step);

    // Allocates the sample, zeroed when `zeroed`. Throws std::bad_alloc.
    explicit RgbRows(const Shape& shape, bool zeroed = false);

    // Where stored row y goes when the rows go straight into the picture
    // (upright and not sampled); null otherwise, when rows are given to Put.
    uint8_t* DirectRow(int64_t y);
    // Whether Put uses stored row y at all.
    bool Wanted(int64_t y) const;
    // Takes `count` RGB pixels of stored row y from its pixel `first` on.
    void Put(int64_t y, const uint8_t* rgb, int64_t first, int64_t count);
    void Put(int64_t y, const uint8_t* rgb) { Put(y, rgb, 0, shape_.sourceWidth); }
    // Sets every pixel of the picture to one colour; false when `control`
    // is cancelled first.
    bool Fill(const uint8_t rgb[3], const LoadControl* control = nullptr);

    RgbImage Take();

    // Whether the rows are sampled for a preview rather than kept whole.
    bool Sampled() const { return shape_.num != shape_.den; }
    // The bytes of the picture the rows make.
    size_t PictureBytes() const
    {
        return size_t(shape_.sampleWidth) * size_t(shape_.sampleHeight) * 3;
    }

private:
    // The sample's pixel a pixel of the turned source lands on along a side,
    // or -1.
    static std::vector<int32_t> SampleIndices(int64_t sourceSide, int32_t sampleSide, int64_t num,
                                              int64_t den);
    bool Transposed() const { return shape_.orientation >= 5; }

    Shape shape_;
    RgbImage image_;
    // Along the turned source's width, and its height from the bottom.
    std::vector<int32_t> columns_;
    std::vector<int32_t> rows_;
};
