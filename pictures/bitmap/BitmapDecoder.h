#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pictures/DecodedPicture.h"
#include "pictures/PictureLimits.h"
#include "pictures/PictureReader.h"

// The largest bitmap the decoder makes, whatever it is asked for.
inline constexpr PictureLimits LargestBitmap{};

// Decodes a Windows bitmap file held in memory. Never reads outside `bytes`.
// Fails with UnknownFormatMessage, OutOfMemoryMessage or
// ConversionErrorMessage, and the Refusal that says which check it was:
// - UnknownFormatMessage: the bytes do not start with "BM", or the info header
//   is neither the 12-byte core header nor the 40-, 108- or 124-byte info
//   header (the last two have their colour masks inside; their alpha mask,
//   colour space and profile are not used);
// - OutOfMemoryMessage: more than `limits` allow (by default 32768 pixels on
//   a side or 2^28 in all; refused before anything is allocated), or no
//   memory for the picture;
// - ConversionErrorMessage: the file is shorter than its headers, colour table
//   or pixels announce, has a zero or negative size, a bit count other than 1,
//   4, 8, 16, 24 or 32, a compression that does not fit the bit count, a zero
//   or split colour mask, or a run-length stream that ends early or leaves the
//   picture.
// Pixels a run-length stream leaves out are black. Large pictures are
// converted on a few threads. With a `control`, advances it a row at a time
// and stops between rows once it is cancelled.
DecodedPicture DecodeBitmap(std::span<const uint8_t> bytes, const PictureLimits& limits = {},
                            LoadControl* control = nullptr);

// DecodeBitmap keeping every step-th pixel of every step-th row (see
// PictureSampling.h), with the same refusals; allocates only for the pixels
// kept, so a preview of the largest picture takes little memory.
DecodedPicture DecodeBitmapSampled(std::span<const uint8_t> bytes, int32_t step,
                                   const PictureLimits& limits = {});

// The checks of DecodeBitmap that need no pixel decoded: every refusal but
// those of a run-length stream's contents and of memory.
PictureDescription DescribeBitmap(std::span<const uint8_t> bytes, const PictureLimits& limits = {});

// DecodeBitmap on the picture-format seam: files that start with "BM".
class BitmapReader : public PictureReader {
public:
    std::string_view Kind() const override;
    std::vector<std::string_view> FileExtensions() const override { return {"bmp"}; }
    size_t SignatureLength() const override { return 2; }
    bool Recognises(std::span<const uint8_t> head) const override;
    PictureLimits Largest() const override { return LargestBitmap; }
    PictureDescription Describe(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const override;
    PictureDescription DescribeHead(std::span<const uint8_t> head,
                                    const PictureLimits& limits) const override;
    DecodedPicture Read(std::span<const uint8_t> bytes, const PictureLimits& limits) const override;
    DecodedPicture ReadWatched(std::span<const uint8_t> bytes, const PictureLimits& limits,
                               LoadControl& control) const override;
    DecodedPicture ReadSampled(std::span<const uint8_t> bytes, const PictureLimits& limits,
                               int32_t step) const override;
    // Uncompressed pictures whose headers and colour table lie in `head`.
    std::unique_ptr<const StoredRows> FindStoredRows(std::span<const uint8_t> head,
                                                     uint64_t fileSize,
                                                     const PictureLimits& limits) const override;
};
