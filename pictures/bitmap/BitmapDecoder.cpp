/*
 * Turns bitmap files held in memory into RGB pictures, whole or sampled, or into descriptions
 * without pixels. Each route starts with bitmap::Inspect, which checks the headers and fills a
 * Layout that the later steps rely on. Run-length streams are then decoded straight into a black
 * buffer, while plain rows go through a converter from PrepareRows and a RowJob. The entry points
 * tighten the caller's limits to LargestBitmap, and the decoding ones turn a failed allocation
 * into a refusal. BitmapReader forwards to them, and can also hand out stored rows to be converted
 * block by block.
 */
#include "pictures/bitmap/BitmapDecoder.h"

#include <algorithm>
#include <new>
#include <string>

#include "pictures/PictureBuffer.h"
#include "pictures/PictureSampling.h"
#include "pictures/bitmap/BitmapHeader.h"
#include "pictures/bitmap/BitmapRows.h"
#include "pictures/bitmap/BitmapRunLength.h"

namespace {

constexpr std::string_view BitmapKind = "Bitmap";

DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits,
                      LoadControl* control)
{
    bitmap::Layout layout;
    // Nothing of the layout may be used before this passes: it ensures a positive width, at least
    // one row, a size within the limits and, for uncompressed pictures, that every row lies in the
    // file.
    if (const Refusal refused = bitmap::Inspect(bytes, limits, layout); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    const bitmap::Header& header = layout.header;
    const int64_t rows = header.Rows();
    // Within the limits, so the size fits in size_t.
    const size_t outBytes = static_cast<size_t>(header.width * rows) * 3;

    DecodedPicture result;
    result.BitsPerPixel = static_cast<int>(header.bitCount);
    result.Image.SizeX = static_cast<int32_t>(header.width);
    result.Image.SizeY = static_cast<int32_t>(rows);

    if (header.RunLength()) {
        // Pixels the stream leaves out stay black.
        result.Image.Data = AllocatePictureBuffer(outBytes, true);
        // The stream is decoded in one go without looking at the control, so progress advances by
        // all rows at once afterwards, even when the stream is refused.
        const Refusal refused = bitmap::DecodeRunLength(layout, result.Image.Data.get());
        if (control != nullptr)
            control->AdvanceRows(static_cast<uint64_t>(rows));
        // The move is needed: inside a conditional expression a local is not moved implicitly, as
        // it would be in a plain return.
        return refused == Refusal::None ? std::move(result) : DecodedPicture::Refused(refused);
    }

    const bitmap::RowConverter convert = bitmap::PrepareRows(layout, layout.format);
    // Every output byte is written below, so no zero-fill.
    result.Image.Data = AllocatePictureBuffer(outBytes);
    // The job only points at the format, the stored pixels and the output, so layout, bytes and
    // result must stay in place until ConvertRows returns. Stored rows are padded to four bytes
    // but output rows are not: three 24-bit pixels take 12 bytes in the file and 9 here.
    const bitmap::RowJob job{convert,
                             &layout.format,
                             layout.pixels.data(),
                             layout.stride,
                             result.Image.Data.get(),
                             static_cast<size_t>(header.width),
                             static_cast<size_t>(rows),
                             header.TopDown(),
                             control};
    bitmap::ConvertRows(job);
    return result;
}

// Follows the same path as Decode, but with a buffer sized for the kept pixels only. The step must
// be at least 1, which DecodeBitmapSampled sees to.
DecodedPicture DecodeSampled(std::span<const uint8_t> bytes, const PictureLimits& limits,
                             int32_t step)
{
    bitmap::Layout layout;
    if (const Refusal refused = bitmap::Inspect(bytes, limits, layout); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    const bitmap::Header& header = layout.header;
    const int64_t rows = header.Rows();

    DecodedPicture result;
    result.BitsPerPixel = static_cast<int>(header.bitCount);
    result.Image.SizeX = SampledSide(header.width, step);
    result.Image.SizeY = SampledSide(rows, step);
    // No larger than the whole picture, which is within the limits.
    const size_t outBytes = size_t(result.Image.SizeX) * size_t(result.Image.SizeY) * 3;

    if (header.RunLength()) {
        result.Image.Data = AllocatePictureBuffer(outBytes, true);
        const Refusal refused =
            bitmap::DecodeRunLengthSampled(layout, result.Image.Data.get(), step);
        return refused == Refusal::None ? std::move(result) : DecodedPicture::Refused(refused);
    }

    const bitmap::RowConverter convert = bitmap::PrepareRows(layout, layout.format);
    result.Image.Data = AllocatePictureBuffer(outBytes);
    // Width and rows are those of the whole picture while the output holds only the sampled one,
    // so this job must go to ConvertSampledRows and not to ConvertRows. No control is given, so a
    // sampled decode reports no progress.
    const bitmap::RowJob job{convert,
                             &layout.format,
                             layout.pixels.data(),
                             layout.stride,
                             result.Image.Data.get(),
                             static_cast<size_t>(header.width),
                             static_cast<size_t>(rows),
                             header.TopDown()};
    bitmap::ConvertSampledRows(job, static_cast<size_t>(step));
    return result;
}

}  // namespace

DecodedPicture DecodeBitmapSampled(std::span<const uint8_t> bytes, int32_t step,
                                   const PictureLimits& limits)
{
    // Allocation failures anywhere in the decode end here, so the caller gets a refusal instead of
    // an exception. A zero or negative step counts as 1, which keeps every pixel.
    try {
        DecodedPicture decoded =
            DecodeSampled(bytes, PictureLimits::Tighter(limits, LargestBitmap), std::max(step, 1));
        if (decoded.Reason != Refusal::NotRecognised)
            decoded.Kind = BitmapKind;
        return decoded;
    } catch (const std::bad_alloc&) {
        return DecodedPicture::Refused(Refusal::NoMemory);
    }
}

DecodedPicture DecodeBitmap(std::span<const uint8_t> bytes, const PictureLimits& limits,
                            LoadControl* control)
{
    try {
        DecodedPicture decoded =
            Decode(bytes, PictureLimits::Tighter(limits, LargestBitmap), control);
        // A file that starts as a bitmap keeps its kind even when refused, so the message can name
        // it; without the signature it is not called a bitmap.
        if (decoded.Reason != Refusal::NotRecognised)
            decoded.Kind = BitmapKind;
        return decoded;
    } catch (const std::bad_alloc&) {
        return DecodedPicture::Refused(Refusal::NoMemory);
    }
}

namespace {

// What a bitmap's header says of its picture.
PictureDescription DescriptionOf(const bitmap::Header& header)
{
    PictureDescription description;
    description.Kind = BitmapKind;
    // The narrowing casts rely on Inspect having held the size to the limits, so only headers that
    // passed that check may come here.
    description.Width = static_cast<int32_t>(header.width);
    description.Height = static_cast<int32_t>(header.Rows());
    description.BitsPerPixel = static_cast<int>(header.bitCount);
    description.PixelDepth = std::to_string(header.bitCount) + " bits per pixel";
    return description;
}

// The rows of an uncompressed bitmap, converted as Decode converts them.
class BitmapStoredRows : public StoredRows {
public:
    explicit BitmapStoredRows(const bitmap::Layout& layout)
        : format_(layout.format), topDown_(layout.header.TopDown()),
          width_(static_cast<size_t>(layout.header.width))
    {
        // The converter is prepared on this object's own copy of the format, because the caller's
        // layout is gone by the time Convert runs.
        convert_ = bitmap::PrepareRows(layout, format_);
        Description = DescriptionOf(layout.header);
        Offset = layout.header.pixelOffset;
        Stride = layout.stride;
        Rows = static_cast<size_t>(layout.header.Rows());
    }

    void Convert(const uint8_t* stored, size_t first, size_t count, uint8_t* picture,
                 LoadControl* control) const override
    {
        // Stored rows [first, first + count) are the picture's rows from
        // `first` up or, top-down, the rows ending `first` rows below its top.
        const size_t bottom = topDown_ ? Rows - first - count : first;
        // The job treats the block as a small picture of `count` rows, so the top-down flip
        // happens within the block and `bottom` places the block as a whole. It lives on the stack
        // and the members are only read, which lets several threads convert different blocks at
        // once.
        const bitmap::RowJob job{
            convert_, &format_, stored,   Stride, picture + bottom * width_ * 3,
            width_,   count,    topDown_, control};
        job.Run(0, count);
    }

private:
    bitmap::PixelFormat format_;
    bitmap::RowConverter convert_ = nullptr;
    bool topDown_;
    size_t width_;
};

}  // namespace

PictureDescription DescribeBitmap(std::span<const uint8_t> bytes, const PictureLimits& limits)
{
    bitmap::Layout layout;
    PictureDescription description;
    if (const Refusal refused =
            bitmap::Inspect(bytes, PictureLimits::Tighter(limits, LargestBitmap), layout);
        refused != Refusal::None) {
        description = PictureDescription::Refused(refused);
        // The size field is read before it is refused, so it is valid here and can be shown to the
        // user.
        if (refused == Refusal::HeaderSize)
            description.HeaderBytes = layout.header.headerSize;
    } else {
        description = DescriptionOf(layout.header);
    }
    if (description.Reason != Refusal::NotRecognised)
        description.Kind = BitmapKind;
    return description;
}

std::string_view BitmapReader::Kind() const
{
    return BitmapKind;
}

bool BitmapReader::Recognises(std::span<const uint8_t> head) const
{
    return bitmap::HasSignature(head);
}

PictureDescription BitmapReader::Describe(std::span<const uint8_t> bytes,
                                          const PictureLimits& limits) const
{
    return DescribeBitmap(bytes, limits);
}

PictureDescription BitmapReader::DescribeHead(std::span<const uint8_t> head,
                                              const PictureLimits& limits) const
{
    // Rows past the end of the head are no fault of the file's: the header
    // passed every check before that one.
    bitmap::Layout layout;
    // Inspect takes the head's length for the file's size here. A 1000 by 1000 picture of 24 bits
    // needs 3,000,000 bytes of rows, so a head of 4096 bytes gives PixelsCut although the header
    // is sound. That is the last check Inspect makes, so the header is complete by then.
    if (bitmap::Inspect(head, PictureLimits::Tighter(limits, LargestBitmap), layout) ==
        Refusal::PixelsCut) {
        return DescriptionOf(layout.header);
    }
    return DescribeBitmap(head, limits);
}

DecodedPicture BitmapReader::Read(std::span<const uint8_t> bytes, const PictureLimits& limits) const
{
    return DecodeBitmap(bytes, limits);
}

DecodedPicture BitmapReader::ReadWatched(std::span<const uint8_t> bytes,
                                         const PictureLimits& limits, LoadControl& control) const
{
    return DecodeBitmap(bytes, limits, &control);
}

std::unique_ptr<const StoredRows> BitmapReader::FindStoredRows(std::span<const uint8_t> head,
                                                               uint64_t fileSize,
                                                               const PictureLimits& limits) const
{
    bitmap::Layout layout;
    // The real file size is passed along, so the pixel offset and the rows are checked against the
    // whole file, while the headers, colour table and masks must lie in `head`. Run-length
    // pictures get null because their rows have no fixed stride; the order of the two tests
    // matters, as the header is meaningful only once Inspect has passed.
    if (bitmap::Inspect(head, fileSize, PictureLimits::Tighter(limits, LargestBitmap), layout) !=
            Refusal::None ||
        layout.header.RunLength())
        return nullptr;
    return std::make_unique<BitmapStoredRows>(layout);
}

DecodedPicture BitmapReader::ReadSampled(std::span<const uint8_t> bytes,
                                         const PictureLimits& limits, int32_t step) const
{
    return DecodeBitmapSampled(bytes, step, limits);
}
