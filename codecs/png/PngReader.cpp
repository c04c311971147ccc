#include "codecs/png/PngReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include <png.h>

#include "codecs/common/RgbRows.h"
#include "pictures/PictureSampling.h"

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The most libpng may allocate for one chunk; no chunk it keeps comes near.
constexpr png_alloc_size_t ChunkBytes = png_alloc_size_t(1) << 20;

// libpng's state and what its callbacks need: the bytes read from, and
// where its errors jump back to. The functions that call libpng set the
// jump to themselves first and keep nothing that needs destroying in their
// own frame.
struct Decoder {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    std::jmp_buf jump{};
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    std::optional<RgbRows> rows;
    std::vector<uint8_t> scratch;

    Decoder() = default;
    ~Decoder()
    {
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

[[noreturn]] void Fail(png_structp png, png_const_charp /*message*/)
{
    auto* decoder = static_cast<Decoder*>(png_get_error_ptr(png));
    std::longjmp(decoder->jump, 1);
}

void Warn(png_structp /*png*/, png_const_charp /*message*/) {}

void ReadBytes(png_structp png, png_bytep out, size_t count)
{
    auto* decoder = static_cast<Decoder*>(png_get_io_ptr(png));
    if (count > decoder->bytes.size() - decoder->at)
        png_error(png, "the file ends early");
    std::memcpy(out, decoder->bytes.data() + decoder->at, count);
    decoder->at += count;
}

// Reads the chunks up to the image data. Refuses nothing but what libpng
// does; the caller checks the size.
Refusal ReadHeader(Decoder& decoder, std::span<const uint8_t> bytes)
{
    decoder.bytes = bytes;
    decoder.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoder, Fail, Warn);
    if (decoder.png == nullptr)
        return Refusal::NoMemory;
    decoder.info = png_create_info_struct(decoder.png);
    if (decoder.info == nullptr)
        return Refusal::NoMemory;
    if (setjmp(decoder.jump) != 0)
        return Refusal::Undecodable;
    png_set_read_fn(decoder.png, &decoder, ReadBytes);
    // The sides are checked against the limits here, not by libpng.
    png_set_user_limits(decoder.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(decoder.png, ChunkBytes);
    // Every chunk but the header, palette, transparency and image data is
    // stepped over: none of them changes the pixels as they are shown.
    png_set_keep_unknown_chunks(decoder.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // Nor are their CRCs computed; the critical chunks' are.
    png_set_crc_action(decoder.png, PNG_CRC_DEFAULT, PNG_CRC_QUIET_USE);
    png_read_info(decoder.png, decoder.info);
    png_get_IHDR(decoder.png, decoder.info, &decoder.width, &decoder.height, &decoder.bitDepth,
                 &decoder.colourType, &decoder.interlace, nullptr, nullptr);
    return Refusal::None;
}

Refusal Inspect(Decoder& decoder, std::span<const uint8_t> bytes, const PictureLimits& limits)
{
    if (const Refusal refused = ReadHeader(decoder, bytes); refused != Refusal::None)
        return refused;
    if (decoder.width == 0 || decoder.height == 0)
        return Refusal::BadSize;
    if (!limits.Allow(decoder.width, decoder.height))
        return Refusal::TooLarge;
    return Refusal::None;
}

// Sets libpng to give RGB rows of 8-bit channels; the number of passes
// over the rows.
int SetRgbRows(Decoder& decoder)
{
    png_structp png = decoder.png;
    if (decoder.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if ((decoder.colourType & PNG_COLOR_MASK_COLOR) == 0) {
        if (decoder.bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (decoder.bitDepth == 16)
        png_set_scale_16(png);
    // Transparency expanded with the palette or grey is dropped with alpha.
    png_set_strip_alpha(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, decoder.info);
    return passes;
}

Refusal Decode(Decoder& decoder, int32_t step, LoadControl* control)
{
    if (setjmp(decoder.jump) != 0)
        return Refusal::Undecodable;
    const int passes = SetRgbRows(decoder);
    if (png_get_rowbytes(decoder.png, decoder.info) != size_t(decoder.width) * 3)
        return Refusal::Undecodable;
    const auto width = int32_t(decoder.width);
    const auto height = int32_t(decoder.height);
    decoder.rows.emplace(step == 1 ? RgbRows::Whole(width, height)
                                   : RgbRows::Sampled(width, height, step));
    RgbRows& rows = *decoder.rows;
    const bool direct = rows.DirectRow(0) != nullptr;
    // An interlaced preview gathers its passes in the whole rows it keeps.
    const size_t rowBytes = size_t(width) * 3;
    const size_t kept = passes > 1 && !direct ? size_t(SampledSide(height, step)) : 0;
    decoder.scratch.resize(direct ? 0 : rowBytes * (kept + 1));
    // Rows are sampled from the bottom up: kept row i is row height-1-i*step.
    const auto keptRow = [&](size_t i) { return decoder.scratch.data() + rowBytes * (1 + i); };
    const auto rowFor = [&](int32_t y) -> uint8_t* {
        if (direct)
            return rows.DirectRow(y);
        const auto fromBottom = size_t(height - 1 - y);
        if (kept > 0 && fromBottom % size_t(step) == 0)
            return keptRow(fromBottom / size_t(step));
        return decoder.scratch.data();
    };

    // Progress counts the rows of the last pass; every pass reads them all.
    const int64_t reads = int64_t(passes) * height;
    int64_t advanced = 0;
    for (int64_t read = 0; read < reads; ++read) {
        const auto y = int32_t(read % height);
        uint8_t* row = rowFor(y);
        png_read_row(decoder.png, row, nullptr);
        if (passes == 1 && !direct && rows.Wanted(y))
            rows.Put(y, row);
        if (control != nullptr) {
            const int64_t done = (read + 1) * height / reads;
            control->AdvanceRows(uint64_t(done - advanced));
            advanced = done;
            if (control->Cancelled())
                return Refusal::Undecodable;
        }
    }
    for (size_t i = 0; i < kept; ++i)
        rows.Put(height - 1 - int64_t(i) * step, keptRow(i));
    return Refusal::None;
}

std::string PixelDepth(const Decoder& decoder)
{
    if (decoder.colourType == PNG_COLOR_TYPE_PALETTE)
        return "palette";
    std::string depth = (decoder.colourType & PNG_COLOR_MASK_COLOR) == 0 ? "grey, " : "";
    depth += std::to_string(decoder.bitDepth) +
             (decoder.bitDepth == 1 ? " bit per channel" : " bits per channel");
    if ((decoder.colourType & PNG_COLOR_MASK_ALPHA) != 0)
        depth += ", with alpha";
    return depth;
}

DecodedPicture ReadPng(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                       LoadControl* control)
{
    Decoder decoder;
    if (const Refusal refused = Inspect(decoder, bytes, limits); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    const int bitsPerPixel = png_get_channels(decoder.png, decoder.info) * decoder.bitDepth;
    if (const Refusal refused = Decode(decoder, step, control); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    DecodedPicture decoded;
    decoded.Image = decoder.rows->Take();
    decoded.BitsPerPixel = bitsPerPixel;
    return decoded;
}

}  // namespace

bool PngReader::Recognises(std::span<const uint8_t> head) const
{
    return head.size() >= sizeof(Signature) &&
           std::memcmp(head.data(), Signature, sizeof(Signature)) == 0;
}

PictureDescription PngReader::Describe(std::span<const uint8_t> bytes,
                                       const PictureLimits& limits) const
{
    Decoder decoder;
    if (const Refusal refused = Inspect(decoder, bytes, limits); refused != Refusal::None)
        return PictureDescription::Refused(refused);
    PictureDescription description;
    description.Width = int32_t(decoder.width);
    description.Height = int32_t(decoder.height);
    description.BitsPerPixel = png_get_channels(decoder.png, decoder.info) * decoder.bitDepth;
    description.PixelDepth = PixelDepth(decoder);
    return description;
}

DecodedPicture PngReader::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                 int32_t step, LoadControl* control) const
{
    return ReadPng(bytes, limits, step, control);
}
