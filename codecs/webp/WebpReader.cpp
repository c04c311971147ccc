/*
 * Turns the first frame of a WebP file into a bottom-up RGB picture or a smaller sample of it, and
 * reports size and depth without decoding. WebpFile parses the chunks once in its constructor and
 * keeps any failure for Inspect, which has to pass before the sizes are used or Decode is called.
 * ReadWebp then allocates the picture, fills it with the background when the frame is smaller than
 * the canvas, and has libwebp write straight into that memory. Data is fed in pieces so that
 * cancelling and progress are handled between them. DescribeHead works from the leading bytes
 * alone, without a demuxer.
 */
#include "codecs/webp/WebpReader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <webp/decode.h>
#include <webp/demux.h>

#include "codecs/common/RgbRows.h"
#include "pictures/PictureSampling.h"

namespace {

// How much of the file the decoder is given between looks at the control:
// lossy data decodes in little time a byte; lossless data is taken up again
// from its last whole block of rows each time, so it gets larger pieces.
constexpr size_t LossyPiece = size_t(16) << 10;
constexpr size_t LosslessPiece = size_t(1) << 20;
constexpr int LosslessBytesPerPixel = 4;

// The file's chunks, and its first frame on the canvas.
class WebpFile {
public:
    // The demuxer and the frame's fragment point into `bytes` rather than copying them, so the
    // caller's data must outlive this object.
    explicit WebpFile(std::span<const uint8_t> bytes)
    {
        const WebPData data{bytes.data(), bytes.size()};
        demux_ = WebPDemux(&data);
        // Frames count from 1. The order matters: the features are read from the fragment that the
        // frame lookup has just filled in.
        if (demux_ == nullptr || WebPDemuxGetFrame(demux_, 1, &frame_) == 0 ||
            frame_.complete == 0 ||
            WebPGetFeatures(frame_.fragment.bytes, frame_.fragment.size, &features_) !=
                VP8_STATUS_OK) {
            refused_ = Refusal::Undecodable;
        }
    }
    ~WebpFile()
    {
        if (demux_ != nullptr) {
            WebPDemuxReleaseIterator(&frame_);
            WebPDemuxDelete(demux_);
        }
    }
    WebpFile(const WebpFile&) = delete;
    WebpFile& operator=(const WebpFile&) = delete;

    Refusal Inspect(const PictureLimits& limits) const
    {
        // A failed constructor can leave the demuxer null and the features unset, so this comes
        // before anything that reads them.
        if (refused_ != Refusal::None)
            return refused_;
        // Decode sizes its output rectangle from the container's frame, so the bitstream's own
        // header has to agree with it.
        if (Width() <= 0 || Height() <= 0 || features_.width != frame_.width ||
            features_.height != frame_.height) {
            return Refusal::Undecodable;
        }
        if (!limits.Allow(Width(), Height()))
            return Refusal::TooLarge;
        // Lossless decoding holds the whole frame at four bytes a pixel beside the RGB output, so
        // it is held to the bytes of the largest picture allowed: with MaxPixels at 100 million, a
        // lossless frame may have at most 75 million pixels.
        if (Lossless() &&
            int64_t(frame_.width) * frame_.height * LosslessBytesPerPixel > limits.MaxPixels * 3) {
            return Refusal::TooLarge;
        }
        return Refusal::None;
    }

    int32_t Width() const { return int32_t(WebPDemuxGetI(demux_, WEBP_FF_CANVAS_WIDTH)); }
    int32_t Height() const { return int32_t(WebPDemuxGetI(demux_, WEBP_FF_CANVAS_HEIGHT)); }
    bool Alpha() const { return features_.has_alpha != 0; }
    bool Lossless() const { return features_.format == 2; }
    bool CoversCanvas() const
    {
        return frame_.x_offset == 0 && frame_.y_offset == 0 && frame_.width == Width() &&
               frame_.height == Height();
    }

    // An animation's background colour, stored blue, green, red, alpha from
    // the highest byte down.
    std::array<uint8_t, 3> Background() const
    {
        const uint32_t colour = WebPDemuxGetI(demux_, WEBP_FF_BACKGROUND_COLOR);
        // Returned as red, green, blue: 0x10203040 gives 0x30, 0x20, 0x10, and the alpha 0x40 is
        // dropped.
        return {uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
    }

    // Decodes the first frame into `image` (the canvas, or its sample with
    // `step`), whose pixels around the frame are already set.
    Refusal Decode(RgbImage& image, int32_t step, LoadControl* control) const
    {
        WebPDecoderConfig config;
        if (WebPInitDecoderConfig(&config) == 0)
            return Refusal::Undecodable;
        const int32_t left = frame_.x_offset / step;
        const int32_t top = frame_.y_offset / step;
        const int32_t width = SampledSide(frame_.width, step);
        const int32_t height = SampledSide(frame_.height, step);
        if (step > 1) {
            config.options.use_scaling = 1;
            config.options.scaled_width = width;
            config.options.scaled_height = height;
        }
        // Bottom-up rows: the frame's rectangle in the picture, which
        // libwebp fills from its last row up.
        const size_t rowBytes = size_t(image.SizeX) * 3;
        // With flip set, libwebp still takes the rectangle's lowest address, which here is the
        // frame's bottom row. In a 100 by 80 picture, a 20 by 30 frame at left 5, top 10 starts at
        // (80 - 10 - 30) * 300 + 15 = byte 12015.
        config.options.flip = 1;
        config.output.colorspace = MODE_RGB;
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba =
            image.Data.get() + size_t(image.SizeY - top - height) * rowBytes + size_t(left) * 3;
        config.output.u.RGBA.stride = int(rowBytes);
        // The last row counts only its own pixels, not a full stride, as the rectangle may end
        // where the picture does: 29 * 300 + 60 = 8760 bytes in that example.
        config.output.u.RGBA.size = size_t(height - 1) * rowBytes + size_t(width) * 3;

        const uint8_t* data = frame_.fragment.bytes;
        const size_t size = frame_.fragment.size;
        // The decoder keeps using `config` and its output buffer, so both must live until
        // WebPIDelete.
        WebPIDecoder* decoder = WebPIDecode(nullptr, 0, &config);
        if (decoder == nullptr)
            return Refusal::NoMemory;
        const size_t piece = Lossless() ? LosslessPiece : LossyPiece;
        VP8StatusCode status = VP8_STATUS_SUSPENDED;
        int64_t advanced = 0;
        // Each update passes the data from its start with a growing length, not just the new
        // piece: 40000 lossy bytes go in as 16384, 32768, then 40000. Data that runs out while the
        // decoder is still suspended, or an empty fragment, ends as Undecodable below.
        for (size_t given = 0; given < size && status == VP8_STATUS_SUSPENDED;) {
            if (control != nullptr && control->Cancelled()) {
                WebPIDelete(decoder);
                return Refusal::Undecodable;
            }
            given = std::min(size, given + piece);
            status = WebPIUpdate(decoder, data, given);
            if (control != nullptr) {
                int lastRow = 0;
                WebPIDecGetRGB(decoder, &lastRow, nullptr, nullptr, nullptr);
                // lastRow is a running total, so only the difference is reported: totals of 40 and
                // then 96 advance by 40 and 56.
                control->AdvanceRows(uint64_t(std::max<int64_t>(lastRow - advanced, 0)));
                advanced = std::max<int64_t>(lastRow, advanced);
            }
        }
        WebPIDelete(decoder);
        if (status != VP8_STATUS_OK)
            return status == VP8_STATUS_OUT_OF_MEMORY ? Refusal::NoMemory : Refusal::Undecodable;
        // Rows outside the frame, or lost to scaling, are added here so that a finished picture
        // has advanced by the full canvas height.
        if (control != nullptr)
            control->AdvanceRows(uint64_t(std::max<int64_t>(Height() - advanced, 0)));
        return Refusal::None;
    }

private:
    WebPDemuxer* demux_ = nullptr;
    WebPIterator frame_{};
    WebPBitstreamFeatures features_{};
    Refusal refused_ = Refusal::None;
};

DecodedPicture ReadWebp(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                        LoadControl* control)
{
    const WebpFile file(bytes);
    if (const Refusal refused = file.Inspect(limits); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    RgbRows rows(RgbRows::Sampled(file.Width(), file.Height(), step));
    // This must precede Decode, which writes only the frame's rectangle. Inside it alpha is
    // dropped, not blended with this background.
    if (!file.CoversCanvas())
        rows.Fill(file.Background().data());
    RgbImage image = rows.Take();
    if (const Refusal refused = file.Decode(image, step, control); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    DecodedPicture decoded;
    decoded.Image = std::move(image);
    decoded.BitsPerPixel = file.Alpha() ? 32 : 24;
    return decoded;
}

}  // namespace

bool WebpReader::Recognises(std::span<const uint8_t> head) const
{
    // Bytes 4 to 7 hold the RIFF size and are not compared.
    return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
           std::memcmp(head.data() + 8, "WEBP", 4) == 0;
}

PictureDescription WebpReader::Describe(std::span<const uint8_t> bytes,
                                        const PictureLimits& limits) const
{
    const WebpFile file(bytes);
    if (const Refusal refused = file.Inspect(limits); refused != Refusal::None)
        return PictureDescription::Refused(refused);
    PictureDescription description;
    description.Width = file.Width();
    description.Height = file.Height();
    description.BitsPerPixel = file.Alpha() ? 32 : 24;
    description.PixelDepth = file.Alpha() ? "8 bits per channel, with alpha" : "8 bits per channel";
    return description;
}

PictureDescription WebpReader::DescribeHead(std::span<const uint8_t> head,
                                            const PictureLimits& limits) const
{
    // The canvas and its alpha, from the file's header chunks.
    WebPBitstreamFeatures features{};
    // A head too short to hold the headers also fails here. Inspect's lossless limit is not
    // applied, so Describe can still refuse a picture accepted from its head.
    if (WebPGetFeatures(head.data(), head.size(), &features) != VP8_STATUS_OK ||
        features.width <= 0 || features.height <= 0) {
        return PictureDescription::Refused(Refusal::Undecodable);
    }
    if (!limits.Allow(features.width, features.height))
        return PictureDescription::Refused(Refusal::TooLarge);
    PictureDescription description;
    description.Width = features.width;
    description.Height = features.height;
    description.BitsPerPixel = features.has_alpha != 0 ? 32 : 24;
    description.PixelDepth =
        features.has_alpha != 0 ? "8 bits per channel, with alpha" : "8 bits per channel";
    return description;
}

DecodedPicture WebpReader::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                  int32_t step, LoadControl* control) const
{
    return ReadWebp(bytes, limits, step, control);
}
