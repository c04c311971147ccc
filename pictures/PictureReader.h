#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "pictures/DecodedPicture.h"
#include "pictures/LoadControl.h"
#include "pictures/PictureLimits.h"
#include "pictures/StoredRows.h"

// One kind of picture file. A reader is picked by the file's first bytes,
// never by its name; see PictureReaders for how a reader is registered.
//
// Readers are called from any thread, several at once: they keep no state
// of their own between calls.
class PictureReader {
public:
    virtual ~PictureReader() = default;

    // The kind as a person reads it ("Bitmap", "PNG").
    virtual std::string_view Kind() const = 0;

    // The file name endings pictures of this kind usually have, without the
    // dot, for the picture dialog's filter; never used to choose a reader.
    virtual std::vector<std::string_view> FileExtensions() const { return {}; }

    // How many leading bytes Recognises looks at. A shorter file is offered
    // all it has.
    virtual size_t SignatureLength() const = 0;

    // Whether `head` (the file's first SignatureLength() bytes, or fewer)
    // starts a file of this kind. Looks at nothing else.
    virtual bool Recognises(std::span<const uint8_t> head) const = 0;

    // The largest picture this reader makes. The loader narrows its own
    // limits to these.
    virtual PictureLimits Largest() const { return {}; }

    // Reads the header only: the size and bits of the picture, or the
    // reason it would be refused. Decodes no pixel and allocates nothing in
    // proportion to the picture. A picture beyond `limits` is TooLarge.
    virtual PictureDescription Describe(std::span<const uint8_t> bytes,
                                        const PictureLimits& limits) const = 0;

    // What the first bytes of a file too large to be read just to look at
    // say of its picture: kind, size and depth as Describe gives them, from
    // `head` (the file's first bytes, not all of them). The checks that need
    // the rest of the file are left out; a header that does not fit in
    // `head` is refused. The default is Describe of `head`, for readers whose
    // Describe looks at nothing past the header.
    virtual PictureDescription DescribeHead(std::span<const uint8_t> head,
                                            const PictureLimits& limits) const
    {
        return Describe(head, limits);
    }

    // Decodes the whole file. Called only after Describe has accepted the
    // same bytes under the same limits; must still never read outside
    // `bytes` nor allocate past `limits`. May throw std::bad_alloc.
    virtual DecodedPicture Read(std::span<const uint8_t> bytes,
                                const PictureLimits& limits) const = 0;

    // Read, advancing `control` a row at a time (AdvanceRows) and stopping between
    // rows once it is cancelled (what it gives then is to be dropped). A
    // reader that cannot tell as it goes counts the rows once it is done.
    virtual DecodedPicture ReadWatched(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                       LoadControl& control) const
    {
        DecodedPicture decoded = Read(bytes, limits);
        if (decoded.Ok())
            control.AdvanceRows(static_cast<uint64_t>(decoded.Image.SizeY));
        return decoded;
    }

    // For a file of `fileSize` bytes that starts with `head`: where its
    // pixels lie as rows the file loader may convert as it reads them (see
    // StoredRows), when this kind stores them so and `head` holds all that
    // is needed to tell. The file must pass every check Describe would make
    // of the whole of it under `limits`. Null otherwise, and by default:
    // the loader then reads the whole file and calls Read.
    virtual std::unique_ptr<const StoredRows> FindStoredRows(std::span<const uint8_t> /*head*/,
                                                             uint64_t /*fileSize*/,
                                                             const PictureLimits& /*limits*/) const
    {
        return nullptr;
    }

    // Decodes the picture sampled with `step` (see PictureSampling.h): every
    // step-th pixel of every step-th row, for a preview. Called, like Read,
    // only after Describe has accepted the bytes; `limits` bound the whole
    // picture. The default reads the whole picture and samples it; a reader
    // that can decode only the pixels kept, and so allocate only for them,
    // overrides it.
    virtual DecodedPicture ReadSampled(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                       int32_t step) const;
};
