#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "pictures/DecodedPicture.h"
#include "pictures/PictureLimits.h"
#include "pictures/PictureReader.h"

// The picture readers the loader chooses from, in the order they were added:
// the first whose Recognises accepts a file's first bytes reads it.
//
// A new kind of picture is one PictureReader and one call of Add on
// ProgramPictureReaders(), made once at start-up (ui/ adds Qt's readers so
// that render/ needs no Qt). Adding and finding may happen on different
// threads.
class PictureReaders {
public:
    PictureReaders() = default;
    PictureReaders(const PictureReaders&) = delete;
    PictureReaders& operator=(const PictureReaders&) = delete;

    void Add(std::shared_ptr<const PictureReader> reader);

    // The reader for a file that starts with `head`, or null when none
    // recognises it. `head` should hold SignatureLength() bytes, or the
    // whole file when it is shorter.
    std::shared_ptr<const PictureReader> Find(std::span<const uint8_t> head) const;

    // Every reader, in the order they were added.
    std::vector<std::shared_ptr<const PictureReader>> All() const;

    // The most leading bytes any reader looks at.
    size_t SignatureLength() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const PictureReader>> readers_;
};

// The readers the program loads pictures with; the bitmap reader is there
// from the start.
PictureReaders& ProgramPictureReaders();

// The program's limits on what is decoded.
inline constexpr PictureLimits ProgramPictureLimits{};

// Reads a picture file held in memory with the reader its first bytes call
// for: NotRecognised when there is none; TooLarge from the header when the
// picture is beyond `limits` (narrowed to the reader's own), before any
// pixel is decoded; NoMemory when an allocation fails; otherwise what the
// reader says.
DecodedPicture DecodePicture(std::span<const uint8_t> bytes,
                             const PictureReaders& readers = ProgramPictureReaders(),
                             const PictureLimits& limits = ProgramPictureLimits);

// The header-only step of DecodePicture: kind, size and bits, or why the
// picture would be refused.
PictureDescription DescribePicture(std::span<const uint8_t> bytes,
                                   const PictureReaders& readers = ProgramPictureReaders(),
                                   const PictureLimits& limits = ProgramPictureLimits);

// A picture decoded for a preview: what its header says of the whole
// picture, and a sample of it (PictureSampling.h) with at most `longest`
// pixels on its longer side.
struct SampledPicture {
    PictureDescription Whole;
    // The sample, or why there is none; its BitsPerPixel and Kind are the
    // whole picture's.
    DecodedPicture Sample;
    int32_t Step = 1;

    bool Ok() const { return Sample.Ok(); }
};

// DecodePicture for a preview: the same refusals, from the header before
// anything is decoded and against the same limits for the whole picture,
// but only the sample is allocated where the reader can decode it alone.
SampledPicture DecodeSampledPicture(std::span<const uint8_t> bytes, int32_t longest,
                                    const PictureReaders& readers = ProgramPictureReaders(),
                                    const PictureLimits& limits = ProgramPictureLimits);

// The two steps with a reader already chosen, for the file loader, which
// picks the reader from the first bytes before reading the rest.
// With a `control`, the picture's size is given to it (ExpectPicture) once
// the header is accepted, and the reader reads watched by it.
DecodedPicture DecodeWithReader(const PictureReader& reader, std::span<const uint8_t> bytes,
                                const PictureLimits& limits, LoadControl* control = nullptr);
PictureDescription DescribeWithReader(const PictureReader& reader, std::span<const uint8_t> bytes,
                                      const PictureLimits& limits);
SampledPicture DecodeSampledWithReader(const PictureReader& reader, std::span<const uint8_t> bytes,
                                       const PictureLimits& limits, int32_t longest);
