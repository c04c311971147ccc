#include "codecs/jpeg/JpegReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <optional>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "codecs/common/RgbRows.h"
#include "codecs/jpeg/JpegCoefficients.h"
#include "codecs/jpeg/JpegStructure.h"
#include "pictures/PictureSampling.h"

namespace {

// Rows read a call when they go straight into the picture.
constexpr JDIMENSION DirectRows = 16;

// libjpeg's error manager first, so that the pointer libjpeg holds is ours.
struct Failure {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    Refusal reason = Refusal::Undecodable;
};

struct Progress {
    jpeg_progress_mgr manager{};
    LoadControl* control = nullptr;
};

[[noreturn]] void Stop(j_common_ptr common, Refusal reason)
{
    auto* failure = reinterpret_cast<Failure*>(common->err);
    failure->reason = reason;
    std::longjmp(failure->jump, 1);
}

void ErrorExit(j_common_ptr common)
{
    switch (common->err->msg_code) {
    case JERR_OUT_OF_MEMORY:
        Stop(common, Refusal::NoMemory);
    case JERR_NO_BACKING_STORE:  // past the memory the decoder was given
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        Stop(common, Refusal::TooLarge);
    default:
        Stop(common, Refusal::Undecodable);
    }
}

// Warnings that mean pixels were made up: the decoder goes on with grey or
// garbage, the picture is not whole. Other warnings and all trace messages
// are dropped; nothing is printed.
void EmitMessage(j_common_ptr common, int level)
{
    if (level >= 0)
        return;
    switch (common->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        Stop(common, Refusal::Undecodable);
    default:
        break;
    }
}

void OutputMessage(j_common_ptr /*common*/) {}

// Called between the rows of every scan a progressive file's input goes
// through, and between output rows.
void Monitor(j_common_ptr common)
{
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > MaxJpegScans)
        Stop(common, Refusal::TooLarge);
    const auto* progress = reinterpret_cast<const Progress*>(common->progress);
    if (progress->control != nullptr && progress->control->Cancelled())
        Stop(common, Refusal::Undecodable);
}

// What is decoded beside the picture: the libjpeg state and its buffers. The
// functions that call libjpeg set the jump back to themselves first, and
// keep nothing that needs destroying in their own frame.
struct Decoder {
    jpeg_decompress_struct info{};
    Failure failure;
    // Destroyed after the decompressor, which may still hold its arrays.
    JpegCoefficients coefficients;
    Progress progress;
    bool created = false;
    int orientation = 1;
    std::optional<RgbRows> rows;
    std::vector<uint8_t> scratch;

    Decoder()
    {
        info.err = jpeg_std_error(&failure.manager);
        failure.manager.error_exit = ErrorExit;
        failure.manager.emit_message = EmitMessage;
        failure.manager.output_message = OutputMessage;
        progress.manager.progress_monitor = Monitor;
    }
    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool Transposed() const { return orientation >= 5; }
    int64_t ShownWidth() const { return Transposed() ? info.image_height : info.image_width; }
    int64_t ShownHeight() const { return Transposed() ? info.image_width : info.image_height; }
};

// Blocks of 8 x 8 samples the frame declares, over all components.
int64_t FrameBlocks(const jpeg_decompress_struct& info)
{
    int64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        blocks += int64_t(component.width_in_blocks) * int64_t(component.height_in_blocks);
    }
    return blocks;
}

// Bytes of the coefficients a multi-scan picture is held in while its scans
// come in: 64 of 2 bytes a block, blocks padded to whole MCUs.
int64_t CoefficientBytes(const jpeg_decompress_struct& info)
{
    int64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto padded = [](int64_t blocks, int64_t factor) {
            return (blocks + factor - 1) / factor * factor;
        };
        bytes += padded(component.width_in_blocks, component.h_samp_factor) *
                 padded(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 *
                 int64_t(sizeof(JCOEF));
    }
    return bytes;
}

// Opens the file and reads its headers up to the first scan.
Refusal ReadHeaders(Decoder& decoder, std::span<const uint8_t> bytes)
{
    if (setjmp(decoder.failure.jump) != 0)
        return decoder.failure.reason;
    jpeg_create_decompress(&decoder.info);
    decoder.created = true;
    decoder.coefficients.Install(decoder.info);
    decoder.info.progress = &decoder.progress.manager;
    jpeg_mem_src(&decoder.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&decoder.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&decoder.info, TRUE);
    for (jpeg_saved_marker_ptr marker = decoder.info.marker_list; marker != nullptr;
         marker = marker->next) {
        const int orientation = ExifOrientation({marker->data, marker->data_length});
        if (orientation != 1) {
            decoder.orientation = orientation;
            break;
        }
    }
    return Refusal::None;
}

// The checks made from the headers and, when `walk`, a walk over the
// markers (the scan count and the entropy-coded data), before anything is
// allocated for the picture. Reading after Describe has accepted the file
// leaves the walk out: the scan count is watched while decoding too.
Refusal Inspect(Decoder& decoder, std::span<const uint8_t> bytes, const PictureLimits& limits,
                bool walk)
{
    if (const Refusal refused = ReadHeaders(decoder, bytes); refused != Refusal::None)
        return refused;
    const jpeg_decompress_struct& info = decoder.info;
    if (info.image_width == 0 || info.image_height == 0)
        return Refusal::BadSize;
    if (!limits.Allow(decoder.ShownWidth(), decoder.ShownHeight()))
        return Refusal::TooLarge;
    if (info.data_precision != 8)
        return Refusal::Undecodable;
    // A multi-scan picture is held as coefficients while its scans come in;
    // they may take no more than the largest picture's pixels.
    if (jpeg_has_multiple_scans(&decoder.info) != FALSE &&
        CoefficientBytes(info) > limits.MaxPixels * 3) {
        return Refusal::TooLarge;
    }
    if (!walk)
        return Refusal::None;
    const JpegStructure structure = WalkJpeg(bytes);
    if (structure.scans > MaxJpegScans)
        return Refusal::TooLarge;
    // Huffman codes are at least a bit long, and every block takes at least
    // one (its DC difference); arithmetic coding has no such floor.
    if (info.arith_code == FALSE && int64_t(structure.entropyBytes) * 8 < FrameBlocks(info))
        return Refusal::Undecodable;
    return Refusal::None;
}

bool Cmyk(const jpeg_decompress_struct& info)
{
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Adobe's inverted CMYK, as its writers store it: the colour is each
// channel times black.
void RgbFromCmyk(const uint8_t* cmyk, uint8_t* rgb, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x, cmyk += 4, rgb += 3) {
        const unsigned k = cmyk[3];
        rgb[0] = uint8_t(cmyk[0] * k / 255);
        rgb[1] = uint8_t(cmyk[1] * k / 255);
        rgb[2] = uint8_t(cmyk[2] * k / 255);
    }
}

// Whether every coefficient of every component of a progressive picture
// came in at its full precision; a file cut after a scan leaves some
// unsent or coarse.
bool CoefficientsComplete(const jpeg_decompress_struct& info)
{
    if (info.progressive_mode == FALSE || info.coef_bits == nullptr)
        return true;
    for (int c = 0; c < info.num_components; ++c) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (info.coef_bits[c][k] != 0)
                return false;
        }
    }
    return true;
}

// Decodes the picture, or its sample with `step`, into decoder.rows. The
// headers were inspected.
Refusal Decode(Decoder& decoder, int32_t step, LoadControl* control)
{
    jpeg_decompress_struct& info = decoder.info;
    if (setjmp(decoder.failure.jump) != 0)
        return decoder.failure.reason;
    decoder.progress.control = control;
    info.out_color_space = Cmyk(info) ? JCS_CMYK : JCS_RGB;
    // The DCT scaled down as far as it goes while every sampled pixel still
    // has a decoded one: scale / 8 >= 1 / step.
    const int scale = std::clamp((DCTSIZE + step - 1) / step, 1, DCTSIZE);
    info.scale_num = unsigned(scale);
    info.scale_denom = DCTSIZE;
    jpeg_calc_output_dimensions(&info);
    // libjpeg's own buffers: rows; past this it fails rather than grows. A
    // multi-scan picture's coefficients, checked against the limits, are
    // held in decoder.coefficients.
    constexpr int64_t RowBuffers = int64_t(64) << 20;
    info.mem->max_memory_to_use = long(RowBuffers);

    RgbRows::Shape shape;
    shape.sourceWidth = int32_t(info.output_width);
    shape.sourceHeight = int32_t(info.output_height);
    shape.sampleWidth = SampledSide(decoder.ShownWidth(), step);
    shape.sampleHeight = SampledSide(decoder.ShownHeight(), step);
    shape.num = int64_t(step) * scale;
    shape.den = DCTSIZE;
    shape.orientation = decoder.orientation;
    // The rows are allocated before the decoder's own buffers: with what
    // little is left, libjpeg fails cleanly where the picture could not.
    decoder.rows.emplace(shape);
    const size_t width = info.output_width;
    const bool direct = decoder.rows->DirectRow(0) != nullptr && !Cmyk(info);
    if (!direct)
        decoder.scratch.resize(width * (Cmyk(info) ? 7 : 3));

    jpeg_start_decompress(&info);
    // A multi-scan file's input has all been taken in by now.
    if (!CoefficientsComplete(info))
        return Refusal::Undecodable;
    decoder.coefficients.StartOutputPass();
    while (info.output_scanline < info.output_height) {
        const int64_t y = info.output_scanline;
        JDIMENSION read = 0;
        if (direct) {
            // Several rows a call, each straight to its place.
            JSAMPROW batch[DirectRows];
            const JDIMENSION count = std::min<JDIMENSION>(DirectRows, info.output_height - y);
            for (JDIMENSION i = 0; i < count; ++i)
                batch[i] = decoder.rows->DirectRow(y + i);
            read = jpeg_read_scanlines(&info, batch, count);
        } else {
            JSAMPROW row = decoder.scratch.data();
            read = jpeg_read_scanlines(&info, &row, 1);
            if (decoder.rows->Wanted(y)) {
                const uint8_t* rgb = row;
                if (Cmyk(info)) {
                    RgbFromCmyk(row, row + width * 4, width);
                    rgb = row + width * 4;
                }
                decoder.rows->Put(y, rgb);
            }
        }
        if (control != nullptr) {
            control->AdvanceRows(read);
            if (control->Cancelled())
                return Refusal::Undecodable;
        }
    }
    return Refusal::None;
}

DecodedPicture ReadJpeg(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                        LoadControl* control)
{
    Decoder decoder;
    if (const Refusal refused = Inspect(decoder, bytes, limits, false); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    if (const Refusal refused = Decode(decoder, step, control); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    DecodedPicture decoded;
    decoded.Image = decoder.rows->Take();
    decoded.BitsPerPixel = decoder.info.num_components * 8;
    return decoded;
}

}  // namespace

bool JpegReader::Recognises(std::span<const uint8_t> head) const
{
    return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

namespace {

// The headers' description; `walk` as Inspect.
PictureDescription DescribeJpeg(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                bool walk)
{
    Decoder decoder;
    if (const Refusal refused = Inspect(decoder, bytes, limits, walk); refused != Refusal::None)
        return PictureDescription::Refused(refused);
    PictureDescription description;
    description.Width = int32_t(decoder.ShownWidth());
    description.Height = int32_t(decoder.ShownHeight());
    description.BitsPerPixel = decoder.info.num_components * 8;
    if (decoder.info.num_components == 1)
        description.PixelDepth = "grey, 8 bits per channel";
    else if (Cmyk(decoder.info))
        description.PixelDepth = "CMYK, 8 bits per channel";
    else
        description.PixelDepth = "8 bits per channel";
    return description;
}

}  // namespace

PictureDescription JpegReader::Describe(std::span<const uint8_t> bytes,
                                        const PictureLimits& limits) const
{
    return DescribeJpeg(bytes, limits, true);
}

PictureDescription JpegReader::DescribeHead(std::span<const uint8_t> head,
                                            const PictureLimits& limits) const
{
    // The headers up to the first scan; the scans are not there to walk.
    return DescribeJpeg(head, limits, false);
}

DecodedPicture JpegReader::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                  int32_t step, LoadControl* control) const
{
    return ReadJpeg(bytes, limits, step, control);
}
