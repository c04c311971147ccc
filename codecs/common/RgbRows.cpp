/*
 * Places a codec's top-down RGB rows into a picture stored bottom-up, turning and sampling them on
 * the way. An upright, unsampled picture is filled by plain row copies. For other shapes the
 * constructor builds two lookup tables, from turned source column and row to sample column and
 * row, and Put sends each pixel through them. Take comes last, since it moves the picture out.
 */
#include "codecs/common/RgbRows.h"

#include <cstring>

#include "pictures/PictureBuffer.h"
#include "pictures/PictureSampling.h"

RgbRows::Shape RgbRows::Whole(int32_t width, int32_t height)
{
    return Sampled(width, height, 1);
}

RgbRows::Shape RgbRows::Sampled(int32_t width, int32_t height, int32_t step)
{
    // `den` keeps its default of 1, so the ratio num / den is the step itself.
    Shape shape;
    shape.sourceWidth = width;
    shape.sourceHeight = height;
    shape.sampleWidth = SampledSide(width, step);
    shape.sampleHeight = SampledSide(height, step);
    shape.num = step;
    return shape;
}

RgbRows::RgbRows(const Shape& shape, bool zeroed) : shape_(shape)
{
    image_.SizeX = shape.sampleWidth;
    image_.SizeY = shape.sampleHeight;
    image_.Data =
        AllocatePictureBuffer(size_t(shape.sampleWidth) * size_t(shape.sampleHeight) * 3, zeroed);
    // On the direct path the tables stay empty, so Wanted and Put must rule that case out before
    // indexing them.
    if (DirectRow(0) != nullptr)
        return;
    // The tables cover the source after turning: 6000 x 4000 stored with orientation 6 needs 4000
    // columns and 6000 rows.
    const int64_t turnedWidth = Transposed() ? shape.sourceHeight : shape.sourceWidth;
    const int64_t turnedHeight = Transposed() ? shape.sourceWidth : shape.sourceHeight;
    columns_ = SampleIndices(turnedWidth, shape.sampleWidth, shape.num, shape.den);
    rows_ = SampleIndices(turnedHeight, shape.sampleHeight, shape.num, shape.den);
}

std::vector<int32_t> RgbRows::SampleIndices(int64_t sourceSide, int32_t sampleSide, int64_t num,
                                            int64_t den)
{
    // The inverse of the sampling rule: a side of 10 sampled to 4 with ratio 3 / 1 sets entries 0,
    // 3, 6 and 9 to 0, 1, 2 and 3, and the rest stay -1. As num >= den, no two samples claim the
    // same entry.
    std::vector<int32_t> indices(size_t(sourceSide), -1);
    for (int64_t i = 0; i < sampleSide; ++i) {
        const int64_t at = i * num / den;
        if (at < sourceSide)
            indices[size_t(at)] = int32_t(i);
    }
    return indices;
}

uint8_t* RgbRows::DirectRow(int64_t y)
{
    if (shape_.orientation != 1 || shape_.num != shape_.den)
        return nullptr;
    return image_.Data.get() + size_t(image_.SizeY - 1 - y) * size_t(image_.SizeX) * 3;
}

bool RgbRows::Wanted(int64_t y) const
{
    if (shape_.orientation == 1 && shape_.num == shape_.den)
        return true;
    // A stored row becomes a column here, so it may cross sampled rows, and Put sorts out its
    // pixels singly.
    if (Transposed())
        return true;
    // Rows stay rows; orientations 3 and 4 turn them upside down.
    const int64_t turned =
        shape_.orientation == 3 || shape_.orientation == 4 ? shape_.sourceHeight - 1 - y : y;
    // `rows_` counts from the bottom: with height 10 and step 3, upright row 0 looks up entry 9
    // and is wanted, row 1 looks up entry 8 and is not.
    return rows_[size_t(shape_.sourceHeight - 1 - turned)] >= 0;
}

void RgbRows::Put(int64_t y, const uint8_t* rgb, int64_t first, int64_t count)
{
    if (uint8_t* direct = DirectRow(y); direct != nullptr) {
        std::memcpy(direct + size_t(first) * 3, rgb, size_t(count) * 3);
        return;
    }
    const int64_t w = shape_.sourceWidth;
    const int64_t h = shape_.sourceHeight;
    const size_t sampleRow = size_t(image_.SizeX) * 3;
    uint8_t* out = image_.Data.get();
    for (int64_t i = 0; i < count; ++i) {
        const int64_t x = first + i;
        // Where the stored pixel (x, y) is shown, as EXIF's orientations say.
        int64_t tx = x;
        int64_t ty = y;
        // With orientation 6 and a 3 x 2 source, stored (0, 0) goes to (1, 0), the top right, and
        // (2, 1) goes to (0, 2), the bottom left.
        switch (shape_.orientation) {
        case 2:
            tx = w - 1 - x;
            break;
        case 3:
            tx = w - 1 - x;
            ty = h - 1 - y;
            break;
        case 4:
            ty = h - 1 - y;
            break;
        case 5:
            tx = y;
            ty = x;
            break;
        case 6:
            tx = h - 1 - y;
            ty = x;
            break;
        case 7:
            tx = h - 1 - y;
            ty = w - 1 - x;
            break;
        case 8:
            tx = y;
            ty = w - 1 - x;
            break;
        default:
            break;
        }
        const int32_t column = columns_[size_t(tx)];
        const int32_t row = rows_[rows_.size() - 1 - size_t(ty)];
        if (column < 0 || row < 0)
            continue;
        std::memcpy(out + size_t(row) * sampleRow + size_t(column) * 3, rgb + size_t(i) * 3, 3);
    }
}

bool RgbRows::Fill(const uint8_t rgb[3], const LoadControl* control)
{
    constexpr int32_t RowsBetweenLooks = 256;
    // One row a pixel at a time, then copies of it.
    const size_t rowBytes = size_t(image_.SizeX) * 3;
    uint8_t* first = image_.Data.get();
    for (size_t x = 0; x < rowBytes; x += 3)
        std::memcpy(first + x, rgb, 3);
    for (int32_t y = 1; y < image_.SizeY; ++y) {
        std::memcpy(first + size_t(y) * rowBytes, first, rowBytes);
        // A picture of 256 rows or fewer is filled without a look at `control`.
        if (control != nullptr && y % RowsBetweenLooks == 0 && control->Cancelled())
            return false;
    }
    return true;
}

RgbImage RgbRows::Take()
{
    return std::move(image_);
}
