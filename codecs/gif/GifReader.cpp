/*
 * Decodes the first frame of a GIF held in memory, using giflib, and draws it at its place on the
 * GIF's screen. Constructing a GifFile opens the data and walks its records up to the first
 * frame's descriptor, keeping any failure for Inspect to report. Inspect must return None before
 * the sizes are asked for or Draw is called, because the giflib handle may be null until then.
 * Describe stops after that check, while Decode goes on to allocate the rows and draw into them.
 * Draw uses up the frame's lines from the stream, so it works once per GifFile.
 */
#include "codecs/gif/GifReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include <gif_lib.h>

#include "codecs/common/RgbRows.h"

namespace {

constexpr int GraphicsControl = 0xF9;

// The read position in the bytes; `at` never passes their end, so the subtraction in ReadBytes
// cannot wrap.
struct Source {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// The callback giflib pulls its input through. Near the end it returns fewer bytes than asked for,
// which giflib takes as a read failure.
int ReadBytes(GifFileType* gif, GifByteType* out, int count)
{
    auto* source = static_cast<Source*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(count, 0)), source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
    return int(n);
}

Refusal FromGifError(int error)
{
    return error == D_GIF_ERR_NOT_ENOUGH_MEM ? Refusal::NoMemory : Refusal::Undecodable;
}

// A file opened with giflib, read up to its first frame's descriptor.
class GifFile {
public:
    explicit GifFile(std::span<const uint8_t> bytes) : source_{bytes, 0}
    {
        int error = 0;
        // giflib keeps the address of `source_` for later reads, so this object has to stay where
        // it is.
        gif_ = DGifOpen(&source_, ReadBytes, &error);
        if (gif_ == nullptr)
            refused_ = FromGifError(error);
        else
            refused_ = FindFirstFrame();
    }
    ~GifFile()
    {
        if (gif_ != nullptr)
            DGifCloseFile(gif_, nullptr);
    }
    // A copy would close the same handle twice and leave giflib reading through the first object's
    // `source_`.
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;

    // Why the file cannot be read, from its screen and frame descriptors.
    Refusal Inspect(const PictureLimits& limits) const
    {
        // Comes first, since `gif_` is null when opening failed.
        if (refused_ != Refusal::None)
            return refused_;
        const GifImageDesc& frame = gif_->Image;
        if (gif_->SWidth <= 0 || gif_->SHeight <= 0 || frame.Width <= 0 || frame.Height <= 0)
            return Refusal::Undecodable;
        if (!limits.Allow(gif_->SWidth, gif_->SHeight) || !limits.Allow(frame.Width, frame.Height))
            return Refusal::TooLarge;
        // Draw relies on this to write from frame.Left without leaving the row. On a screen 10
        // wide, Left 5 with Width 6 ends at 11 and is refused. The sums are 64-bit so that they
        // cannot overflow.
        if (frame.Left < 0 || frame.Top < 0 || int64_t(frame.Left) + frame.Width > gif_->SWidth ||
            int64_t(frame.Top) + frame.Height > gif_->SHeight) {
            return Refusal::Undecodable;
        }
        return Refusal::None;
    }

    int32_t Width() const { return gif_->SWidth; }
    int32_t Height() const { return gif_->SHeight; }
    int ColourBits() const
    {
        const ColorMapObject* map = Colours();
        // Without a table the 8 matches the 256 grey levels Palette makes.
        return map != nullptr ? map->BitsPerPixel : 8;
    }

    // Draws the first frame on its screen in `rows`; the screen was
    // inspected.
    Refusal Draw(RgbRows& rows, LoadControl* control)
    {
        const GifImageDesc& frame = gif_->Image;
        const uint8_t background[3] = {Background()[0], Background()[1], Background()[2]};
        // A frame that covers the screen writes each of its pixels itself. A smaller one leaves a
        // border, which must be filled because the rows were not asked to be zeroed.
        if (frame.Left != 0 || frame.Top != 0 || frame.Width != gif_->SWidth ||
            frame.Height != gif_->SHeight) {
            // Fill fails only on cancelling, which is reported as Undecodable, as it is in the row
            // loop below.
            if (!rows.Fill(background, control))
                return Refusal::Undecodable;
        }
        const std::vector<uint8_t> palette = Palette(background);
        std::vector<GifPixelType> indices(size_t(frame.Width));
        std::vector<uint8_t> rgb(size_t(frame.Width) * 3);
        for (int i = 0; i < frame.Height; ++i) {
            const int y = frame.Top + (frame.Interlace ? InterlacedRow(i, frame.Height) : i);
            // Every line is decoded, even one the sample skips, because the compressed stream can
            // only be read in order.
            if (DGifGetLine(gif_, indices.data(), frame.Width) == GIF_ERROR)
                return FromGifError(gif_->Error);
            if (rows.Wanted(y)) {
                uint8_t* direct = rows.DirectRow(y);
                // Colours go straight into the picture when rows map one to one; otherwise they
                // are gathered in `rgb` for Put to turn or sample.
                uint8_t* out = direct != nullptr ? direct + size_t(frame.Left) * 3 : rgb.data();
                for (size_t x = 0; x < indices.size(); ++x)
                    std::memcpy(out + x * 3, palette.data() + size_t(indices[x]) * 3, 3);
                if (direct == nullptr)
                    rows.Put(y, rgb.data(), frame.Left, frame.Width);
            }
            if (control != nullptr) {
                control->AdvanceRows(1);
                if (control->Cancelled())
                    return Refusal::Undecodable;
            }
        }
        // Screen rows outside the frame count as done too: for a frame of 60 rows on a screen of
        // 100, the loop advances 60 and this adds 40.
        if (control != nullptr)
            control->AdvanceRows(uint64_t(gif_->SHeight - frame.Height));
        return Refusal::None;
    }

private:
    Refusal FindFirstFrame()
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        while (true) {
            if (DGifGetRecordType(gif_, &record) == GIF_ERROR)
                return FromGifError(gif_->Error);
            // Stops with the stream at the frame's pixel data, where Draw's first DGifGetLine
            // picks up.
            if (record == IMAGE_DESC_RECORD_TYPE)
                return DGifGetImageDesc(gif_) == GIF_ERROR ? FromGifError(gif_->Error)
                                                           : Refusal::None;
            if (record != EXTENSION_RECORD_TYPE)
                return Refusal::Undecodable;  // the trailer, or nothing known
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR)
                return FromGifError(gif_->Error);
            // An extension is a chain of blocks, ended by a null one, and has to be read through
            // before the next record.
            while (block != nullptr) {
                // block[0] is the block's length and its data starts at block + 1. If several such
                // extensions precede the frame, the last one's values stay.
                if (code == GraphicsControl &&
                    DGifExtensionToGCB(block[0], block + 1, &control_) == GIF_ERROR) {
                    return Refusal::Undecodable;
                }
                // Only the first block of an extension is parsed as graphics control; clearing the
                // code keeps later blocks from overwriting `control_`.
                code = 0;
                if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR)
                    return FromGifError(gif_->Error);
            }
        }
    }

    // The frame's own colour table, or the screen's.
    const ColorMapObject* Colours() const
    {
        return gif_->Image.ColorMap != nullptr ? gif_->Image.ColorMap : gif_->SColorMap;
    }

    std::array<uint8_t, 3> Background() const
    {
        const ColorMapObject* map = gif_->SColorMap;
        // The background index refers to the screen's table, even when the frame has its own, and
        // may lie past its end.
        if (map == nullptr || gif_->SBackGroundColor >= map->ColorCount)
            return {0, 0, 0};
        const GifColorType& c = map->Colors[gif_->SBackGroundColor];
        return {c.Red, c.Green, c.Blue};
    }

    // RGB for every index: the colour table's, black past its end (grey
    // levels without a table), the background for the transparent index.
    std::vector<uint8_t> Palette(const uint8_t background[3]) const
    {
        // All 256 entries exist, so any 8-bit pixel index can be looked up unchecked. With a table
        // of 4 colours, entries 4 to 255 stay black.
        std::vector<uint8_t> palette(size_t(256) * 3, 0);
        const ColorMapObject* map = Colours();
        for (int i = 0; i < 256; ++i) {
            uint8_t* entry = palette.data() + size_t(i) * 3;
            // Tested before the table, so a transparent index loses its own colour.
            // NO_TRANSPARENT_COLOR is -1 and matches no entry.
            if (i == control_.TransparentColor) {
                std::memcpy(entry, background, 3);
            } else if (map == nullptr) {
                entry[0] = entry[1] = entry[2] = uint8_t(i);
            } else if (i < map->ColorCount) {
                entry[0] = map->Colors[i].Red;
                entry[1] = map->Colors[i].Green;
                entry[2] = map->Colors[i].Blue;
            }
        }
        return palette;
    }

    // The frame row the i-th row of an interlaced frame is: every eighth
    // from 0, every eighth from 4, every fourth from 2, every second from 1.
    static int InterlacedRow(int i, int height)
    {
        // The number of rows in each of the first three passes, rounded up. Height 10 gives 2
        // (rows 0, 8), 1 (row 4) and 2 (rows 2, 6), leaving 1, 3, 5, 7 and 9 for the last. So i =
        // 4 becomes 1 within the third pass, which is row 6.
        const int pass1 = (height + 7) / 8;
        const int pass2 = (height + 3) / 8;
        const int pass3 = (height + 1) / 4;
        if (i < pass1)
            return i * 8;
        i -= pass1;
        if (i < pass2)
            return 4 + i * 8;
        i -= pass2;
        if (i < pass3)
            return 2 + i * 4;
        return 1 + (i - pass3) * 2;
    }

    Source source_;
    GifFileType* gif_ = nullptr;
    // Starts without a transparent colour, for files with no graphics control extension before the
    // frame.
    GraphicsControlBlock control_{0, false, 0, NO_TRANSPARENT_COLOR};
    Refusal refused_ = Refusal::None;
};

DecodedPicture ReadGif(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                       LoadControl* control)
{
    GifFile file(bytes);
    if (const Refusal refused = file.Inspect(limits); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    // Sized by the screen, not the frame, and only after Inspect has held both to the limits.
    RgbRows rows(RgbRows::Sampled(file.Width(), file.Height(), step));
    if (const Refusal refused = file.Draw(rows, control); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    DecodedPicture decoded;
    decoded.Image = rows.Take();
    decoded.BitsPerPixel = file.ColourBits();
    return decoded;
}

}  // namespace

bool GifReader::Recognises(std::span<const uint8_t> head) const
{
    // The size is tested first, so a shorter head is not read past its end.
    return head.size() >= 6 && (std::memcmp(head.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(head.data(), "GIF89a", 6) == 0);
}

PictureDescription GifReader::Describe(std::span<const uint8_t> bytes,
                                       const PictureLimits& limits) const
{
    // No pixel data is read here, so a file described without trouble can still be refused by
    // Decode.
    const GifFile file(bytes);
    if (const Refusal refused = file.Inspect(limits); refused != Refusal::None)
        return PictureDescription::Refused(refused);
    PictureDescription description;
    description.Width = file.Width();
    description.Height = file.Height();
    description.BitsPerPixel = file.ColourBits();
    description.PixelDepth = "palette";
    return description;
}

DecodedPicture GifReader::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                 int32_t step, LoadControl* control) const
{
    return ReadGif(bytes, limits, step, control);
}
