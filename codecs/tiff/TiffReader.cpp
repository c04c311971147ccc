#include "codecs/tiff/TiffReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <vector>

#include <tiffio.h>

#include "codecs/common/RgbRows.h"
#include "pictures/PictureSampling.h"
#include "pictures/RowBands.h"

namespace {

constexpr int64_t LeastPieceBytes = int64_t(16) << 20;
// What libtiff may allocate at once beside the pieces: its directory's
// arrays and the RGBA reader's band.
constexpr int64_t LibraryBytes = int64_t(64) << 20;
constexpr int64_t BandBytes = int64_t(8) << 20;
// The most threads a picture's strips or tiles are decoded on.
constexpr unsigned MostBands = 8;

struct Memory {
    std::span<const uint8_t> bytes;
    toff_t at = 0;
};

tmsize_t ReadMemory(thandle_t handle, void* out, tmsize_t size)
{
    auto* memory = static_cast<Memory*>(handle);
    if (size < 0 || memory->at >= memory->bytes.size())
        return 0;
    const auto n = std::min<toff_t>(toff_t(size), memory->bytes.size() - memory->at);
    std::memcpy(out, memory->bytes.data() + memory->at, n);
    memory->at += n;
    return tmsize_t(n);
}

tmsize_t WriteNothing(thandle_t /*handle*/, void* /*data*/, tmsize_t /*size*/)
{
    return -1;
}

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* memory = static_cast<Memory*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = memory->at;
    else if (whence == SEEK_END)
        base = memory->bytes.size();
    memory->at = base + offset;
    return memory->at;
}

int CloseNothing(thandle_t /*handle*/)
{
    return 0;
}

toff_t MemorySize(thandle_t handle)
{
    return static_cast<Memory*>(handle)->bytes.size();
}

int MapMemory(thandle_t handle, void** base, toff_t* size)
{
    auto* memory = static_cast<Memory*>(handle);
    *base = const_cast<uint8_t*>(memory->bytes.data());
    *size = memory->bytes.size();
    return 1;
}

void UnmapNothing(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

// libtiff's messages are dropped; its errors are seen in what its calls
// return.
int Quiet(TIFF* /*tif*/, void* /*user*/, const char* /*module*/, const char* /*format*/,
          va_list /*arguments*/)
{
    return 1;
}

// How the samples of a picture converted here are stored.
enum class Samples { Other, Uint8, Uint16, Float32 };

class TiffFile {
public:
    // The file's image `directory` (0: the first, the picture itself).
    TiffFile(std::span<const uint8_t> bytes, int64_t maxAllocation, tdir_t directory = 0)
        : memory_{bytes, 0}, maxAllocation_(maxAllocation), directory_(directory)
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr)
            return;
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(maxAllocation));
        TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
        tif_ = TIFFClientOpenExt("picture", "r", &memory_, ReadMemory, WriteNothing, SeekMemory,
                                 CloseNothing, MemorySize, MapMemory, UnmapNothing, options);
        TIFFOpenOptionsFree(options);
        if (tif_ == nullptr)
            return;
        if (directory != 0 && TIFFSetDirectory(tif_, directory) == 0) {
            TIFFClose(tif_);
            tif_ = nullptr;
            return;
        }
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SUBFILETYPE, &subfileType_);
        TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width_);
        TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height_);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel_);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bitsPerSample_);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLEFORMAT, &sampleFormat_);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar_);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_EXTRASAMPLES, &extraSamples_, &extraKinds_);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation_);
        if (TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric_) == 0)
            photometric_ = samplesPerPixel_ >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
        if (orientation_ < 1 || orientation_ > 8)
            orientation_ = 1;
    }
    ~TiffFile()
    {
        if (tif_ != nullptr)
            TIFFClose(tif_);
    }
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    bool Transposed() const { return orientation_ >= 5; }
    int64_t ShownWidth() const { return Transposed() ? height_ : width_; }
    int64_t ShownHeight() const { return Transposed() ? width_ : height_; }
    int BitsPerPixel() const { return int(samplesPerPixel_) * int(bitsPerSample_); }
    tdir_t Directories() const { return tif_ == nullptr ? 0 : TIFFNumberOfDirectories(tif_); }

    Refusal Inspect(const PictureLimits& limits, int64_t pieceBytes) const
    {
        if (tif_ == nullptr)
            return Refusal::Undecodable;
        if (width_ == 0 || height_ == 0 || samplesPerPixel_ == 0)
            return Refusal::Undecodable;
        if (!limits.Allow(ShownWidth(), ShownHeight()))
            return Refusal::TooLarge;
        if (Kind() != Samples::Other && PieceBytes() > pieceBytes)
            return Refusal::TooLarge;
        if (Kind() == Samples::Other) {
            char message[1024] = {};
            if (TIFFRGBAImageOK(tif_, message) == 0)
                return Refusal::Undecodable;
        }
        return Refusal::None;
    }

    std::string PixelDepth() const
    {
        if (photometric_ == PHOTOMETRIC_PALETTE)
            return "palette";
        std::string depth = Grey() ? "grey, " : "";
        depth += std::to_string(bitsPerSample_) +
                 (bitsPerSample_ == 1 ? " bit per channel" : " bits per channel");
        if (sampleFormat_ == SAMPLEFORMAT_IEEEFP)
            depth += ", floating point";
        if (extraSamples_ > 0)
            depth += ", with alpha";
        return depth;
    }

    // The shape of the sample with `step` of the picture `whole` when it is
    // made from this file, a smaller copy of it (a reduced-resolution
    // image): the sample's pixel i is this one's floor(i * step * its
    // width / whole's width), which must be there on both sides. False when
    // this is no such copy, or one too small for the sample.
    bool ReducedShape(const TiffFile& whole, int32_t step, RgbRows::Shape& shape) const
    {
        if (tif_ == nullptr || (subfileType_ & FILETYPE_REDUCEDIMAGE) == 0 ||
            orientation_ != whole.orientation_ || width_ == 0 || height_ == 0 ||
            width_ >= whole.width_) {
            return false;
        }
        shape = whole.Shape(step);
        shape.sourceWidth = int32_t(width_);
        shape.sourceHeight = int32_t(height_);
        shape.num = int64_t(step) * width_;
        shape.den = whole.width_;
        const int64_t acrossWidth = Transposed() ? shape.sampleHeight : shape.sampleWidth;
        const int64_t acrossHeight = Transposed() ? shape.sampleWidth : shape.sampleHeight;
        return shape.num >= shape.den && (acrossWidth - 1) * shape.num / shape.den < width_ &&
               (acrossHeight - 1) * shape.num / shape.den < height_;
    }

    RgbRows::Shape Shape(int32_t step) const
    {
        RgbRows::Shape shape;
        shape.sourceWidth = int32_t(width_);
        shape.sourceHeight = int32_t(height_);
        shape.sampleWidth = SampledSide(ShownWidth(), step);
        shape.sampleHeight = SampledSide(ShownHeight(), step);
        shape.num = step;
        shape.orientation = int(orientation_);
        return shape;
    }

    Refusal Decode(RgbRows& rows, LoadControl* control)
    {
        if (Kind() == Samples::Other)
            return DecodeRgba(rows, control);
        return DecodePieces(rows, control);
    }

private:
    bool Grey() const
    {
        return photometric_ == PHOTOMETRIC_MINISBLACK || photometric_ == PHOTOMETRIC_MINISWHITE;
    }

    // Whether the samples are converted here, and how they are stored.
    Samples Kind() const
    {
        if (planar_ != PLANARCONFIG_CONTIG)
            return Samples::Other;
        if (!(photometric_ == PHOTOMETRIC_RGB && samplesPerPixel_ >= 3) &&
            !(Grey() && samplesPerPixel_ >= 1)) {
            return Samples::Other;
        }
        if (sampleFormat_ == SAMPLEFORMAT_UINT && bitsPerSample_ == 8)
            return Samples::Uint8;
        if (sampleFormat_ == SAMPLEFORMAT_UINT && bitsPerSample_ == 16)
            return Samples::Uint16;
        if (sampleFormat_ == SAMPLEFORMAT_IEEEFP && bitsPerSample_ == 32)
            return Samples::Float32;
        return Samples::Other;
    }

    int64_t PieceBytes() const
    {
        return TIFFIsTiled(tif_) != 0 ? int64_t(TIFFTileSize64(tif_))
                                      : int64_t(TIFFStripSize64(tif_));
    }

    // One sample as 8 bits.
    uint8_t Sample(const uint8_t* at) const
    {
        switch (Kind()) {
        case Samples::Uint8:
            return *at;
        case Samples::Uint16: {
            uint16_t value = 0;
            std::memcpy(&value, at, 2);
            return uint8_t((uint32_t(value) * 255 + 32767) / 65535);
        }
        case Samples::Float32: {
            float value = 0;
            std::memcpy(&value, at, 4);
            if (!(value > 0.0F))  // NaN too
                return 0;
            return value >= 1.0F ? 255 : uint8_t(std::lround(value * 255.0F));
        }
        case Samples::Other:
            break;
        }
        return 0;
    }

    // `count` pixels of stored samples as RGB.
    void ConvertPixels(const uint8_t* in, size_t count, uint8_t* out) const
    {
        const size_t sampleBytes = bitsPerSample_ / 8;
        const size_t pixelBytes = sampleBytes * samplesPerPixel_;
        const bool invert = photometric_ == PHOTOMETRIC_MINISWHITE;
        for (size_t x = 0; x < count; ++x, in += pixelBytes, out += 3) {
            if (Grey()) {
                const uint8_t grey = Sample(in);
                out[0] = out[1] = out[2] = invert ? uint8_t(255 - grey) : grey;
            } else {
                out[0] = Sample(in);
                out[1] = Sample(in + sampleBytes);
                out[2] = Sample(in + 2 * sampleBytes);
            }
        }
    }

    static bool Stopped(LoadControl* control, uint64_t rows)
    {
        if (control == nullptr)
            return false;
        control->AdvanceRows(rows);
        return control->Cancelled();
    }

    // The strips, or the tiles, in bands of their rows read side by side,
    // each band by a thread with a libtiff handle of its own over the same
    // bytes. A row of pieces with no row the picture keeps (a preview's
    // sample) is not read at all.
    Refusal DecodePieces(RgbRows& rows, LoadControl* control)
    {
        const uint32_t pieceHeight = PieceHeight();
        if (pieceHeight == 0 || (TIFFIsTiled(tif_) != 0 && PieceWidth() == 0))
            return Refusal::Undecodable;
        const size_t pieceRows = (size_t(height_) + pieceHeight - 1) / pieceHeight;
        // Each band decodes at least this much, or it is not worth a thread.
        constexpr size_t ParallelBytes = size_t(8) << 20;
        const auto decodedBytes = size_t(TIFFScanlineSize64(tif_)) * height_;
        unsigned bands = std::min<size_t>(BandsFor(decodedBytes, ParallelBytes, MostBands),
                                          std::max<size_t>(pieceRows, 1));
        // A band of its own costs a libtiff handle and its piece buffers:
        // for a whole picture each band makes at least this much of it, so
        // that cost stays within the picture's own size's slack. A
        // preview's small sample is made from as much decoding as the
        // whole picture, so there the decoded bytes alone decide.
        constexpr size_t PictureBytesPerBand = size_t(16) << 20;
        if (!rows.Sampled())
            bands = std::min(bands, BandsFor(rows.PictureBytes(), PictureBytesPerBand, MostBands));
        std::atomic<Refusal> refused{Refusal::None};
        std::atomic<bool> stop{false};
        RunRowBands(pieceRows, bands, [&](size_t begin, size_t end) {
            Refusal band = Refusal::None;
            if (begin == 0) {
                band = DecodePieceRows(rows, begin, end, control, stop);
            } else {
                TiffFile own(memory_.bytes, maxAllocation_, directory_);
                band = own.tif_ == nullptr ? Refusal::Undecodable
                                           : own.DecodePieceRows(rows, begin, end, control, stop);
            }
            if (band != Refusal::None) {
                stop = true;
                Refusal none = Refusal::None;
                refused.compare_exchange_strong(none, band);
            }
        });
        return refused.load();
    }

    uint32_t PieceHeight() const
    {
        uint32_t height = 0;
        if (TIFFIsTiled(tif_) != 0) {
            TIFFGetField(tif_, TIFFTAG_TILELENGTH, &height);
            return height;
        }
        height = height_;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &height);
        return std::clamp<uint32_t>(height, 1, height_);
    }

    uint32_t PieceWidth() const
    {
        uint32_t width = width_;
        if (TIFFIsTiled(tif_) != 0)
            TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &width);
        return width;
    }

    // Decodes the rows of pieces [begin, end), top first, stopping when
    // `stop` is set by another band.
    Refusal DecodePieceRows(RgbRows& rows, size_t begin, size_t end, LoadControl* control,
                            const std::atomic<bool>& stop)
    {
        const bool tiled = TIFFIsTiled(tif_) != 0;
        const uint32_t pieceHeight = PieceHeight();
        const uint32_t pieceWidth = PieceWidth();
        const auto pieceRow = size_t(tiled ? TIFFTileRowSize64(tif_) : TIFFScanlineSize64(tif_));
        std::vector<uint8_t> piece(
            static_cast<size_t>(tiled ? TIFFTileSize64(tif_) : TIFFStripSize64(tif_)));
        std::vector<uint8_t> rgb(size_t(pieceWidth) * 3);
        for (size_t index = begin; index < end; ++index) {
            if (stop)
                return Refusal::None;
            const auto top = uint32_t(index * pieceHeight);
            const uint32_t count = std::min(pieceHeight, height_ - top);
            // The pieces are decoded as far as their last row kept.
            uint32_t needed = 0;
            for (uint32_t i = 0; i < count; ++i)
                if (rows.Wanted(int64_t(top) + i))
                    needed = i + 1;
            const auto want = tmsize_t(pieceRow * needed);
            for (uint32_t left = 0; needed > 0 && left < width_; left += pieceWidth) {
                const tmsize_t read =
                    tiled ? TIFFReadEncodedTile(tif_, TIFFComputeTile(tif_, left, top, 0, 0),
                                                piece.data(), want)
                          : TIFFReadEncodedStrip(tif_, TIFFComputeStrip(tif_, top, 0), piece.data(),
                                                 want);
                if (read != want)
                    return Refusal::Undecodable;
                const uint32_t across = std::min(pieceWidth, width_ - left);
                for (uint32_t i = 0; i < needed; ++i) {
                    const int64_t y = int64_t(top) + i;
                    if (!rows.Wanted(y))
                        continue;
                    uint8_t* direct = tiled ? nullptr : rows.DirectRow(y);
                    ConvertPixels(piece.data() + pieceRow * i, across,
                                  direct != nullptr ? direct : rgb.data());
                    if (direct == nullptr)
                        rows.Put(y, rgb.data(), left, across);
                }
            }
            if (Stopped(control, count))
                return Refusal::Undecodable;
        }
        return Refusal::None;
    }

    // libtiff's RGBA reader, a band of rows at a time, in the stored order.
    Refusal DecodeRgba(RgbRows& rows, LoadControl* control)
    {
        char message[1024] = {};
        TIFFRGBAImage image{};
        if (TIFFRGBAImageBegin(&image, tif_, 1, message) == 0)
            return Refusal::Undecodable;
        image.req_orientation = image.orientation;
        uint32_t band = 0;
        if (TIFFIsTiled(tif_) != 0)
            TIFFGetField(tif_, TIFFTAG_TILELENGTH, &band);
        else
            TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &band);
        const auto most = uint32_t(std::max<int64_t>(BandBytes / (int64_t(width_) * 4), 1));
        band = std::clamp<uint32_t>(band, 1, std::min(most, height_));
        Refusal refused = Refusal::None;
        try {
            std::vector<uint32_t> raster(size_t(width_) * band);
            std::vector<uint8_t> rgb(size_t(width_) * 3);
            for (uint32_t top = 0; top < height_ && refused == Refusal::None; top += band) {
                const uint32_t count = std::min(band, height_ - top);
                image.row_offset = int(top);
                image.col_offset = 0;
                if (TIFFRGBAImageGet(&image, raster.data(), width_, count) == 0) {
                    refused = Refusal::Undecodable;
                    break;
                }
                for (uint32_t i = 0; i < count; ++i) {
                    const int64_t y = top + i;
                    if (!rows.Wanted(y))
                        continue;
                    const uint32_t* in = raster.data() + size_t(i) * width_;
                    for (uint32_t x = 0; x < width_; ++x) {
                        rgb[size_t(x) * 3] = uint8_t(TIFFGetR(in[x]));
                        rgb[size_t(x) * 3 + 1] = uint8_t(TIFFGetG(in[x]));
                        rgb[size_t(x) * 3 + 2] = uint8_t(TIFFGetB(in[x]));
                    }
                    rows.Put(y, rgb.data());
                }
                if (Stopped(control, count))
                    refused = Refusal::Undecodable;
            }
        } catch (...) {
            TIFFRGBAImageEnd(&image);
            throw;
        }
        TIFFRGBAImageEnd(&image);
        return refused;
    }

    Memory memory_;
    int64_t maxAllocation_ = 0;
    tdir_t directory_ = 0;
    TIFF* tif_ = nullptr;
    uint32_t subfileType_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint16_t samplesPerPixel_ = 1;
    uint16_t bitsPerSample_ = 1;
    uint16_t sampleFormat_ = SAMPLEFORMAT_UINT;
    uint16_t planar_ = PLANARCONFIG_CONTIG;
    uint16_t photometric_ = PHOTOMETRIC_MINISBLACK;
    uint16_t extraSamples_ = 0;
    uint16_t* extraKinds_ = nullptr;
    uint16_t orientation_ = ORIENTATION_TOPLEFT;
};

// A strip or tile may take a quarter of the largest picture `limits` allow,
// and at least LeastPieceBytes.
int64_t PieceLimit(const PictureLimits& limits)
{
    return std::max(LeastPieceBytes, limits.MaxPixels * 3 / 4);
}

// The most image directories looked through for a smaller copy of the
// picture.
constexpr tdir_t MostDirectories = 32;

// The sample with `step` of the picture `whole` (inspected), made from the
// smallest reduced-resolution copy in the file that has a pixel for each of
// the sample's; none when there is no such copy or it cannot be decoded.
std::optional<RgbImage> SampleFromReduced(const TiffFile& whole, std::span<const uint8_t> bytes,
                                          const PictureLimits& limits, int32_t step,
                                          LoadControl* control)
{
    const int64_t allocation = PieceLimit(limits) + LibraryBytes;
    const tdir_t directories = std::min<tdir_t>(whole.Directories(), MostDirectories);
    tdir_t best = 0;
    RgbRows::Shape bestShape;
    for (tdir_t directory = 1; directory < directories; ++directory) {
        const TiffFile reduced(bytes, allocation, directory);
        RgbRows::Shape shape;
        if (reduced.ReducedShape(whole, step, shape) &&
            reduced.Inspect(limits, PieceLimit(limits)) == Refusal::None &&
            (best == 0 || shape.sourceWidth < bestShape.sourceWidth)) {
            best = directory;
            bestShape = shape;
        }
    }
    if (best == 0)
        return std::nullopt;
    TiffFile reduced(bytes, allocation, best);
    RgbRows rows(bestShape);
    if (reduced.Decode(rows, control) != Refusal::None)
        return std::nullopt;
    return rows.Take();
}

DecodedPicture ReadTiff(std::span<const uint8_t> bytes, const PictureLimits& limits, int32_t step,
                        LoadControl* control)
{
    TiffFile file(bytes, PieceLimit(limits) + LibraryBytes);
    if (const Refusal refused = file.Inspect(limits, PieceLimit(limits));
        refused != Refusal::None) {
        return DecodedPicture::Refused(refused);
    }
    // A preview is made from a smaller copy of the picture where the file
    // has one.
    if (step > 1) {
        if (std::optional<RgbImage> sample =
                SampleFromReduced(file, bytes, limits, step, control)) {
            DecodedPicture decoded;
            decoded.Image = std::move(*sample);
            decoded.BitsPerPixel = file.BitsPerPixel();
            return decoded;
        }
    }
    RgbRows rows(file.Shape(step));
    if (const Refusal refused = file.Decode(rows, control); refused != Refusal::None)
        return DecodedPicture::Refused(refused);
    DecodedPicture decoded;
    decoded.Image = rows.Take();
    decoded.BitsPerPixel = file.BitsPerPixel();
    return decoded;
}

}  // namespace

bool TiffReader::Recognises(std::span<const uint8_t> head) const
{
    return head.size() >= 4 &&
           (std::memcmp(head.data(), "II*\0", 4) == 0 || std::memcmp(head.data(), "MM\0*", 4) == 0);
}

PictureDescription TiffReader::Describe(std::span<const uint8_t> bytes,
                                        const PictureLimits& limits) const
{
    const TiffFile file(bytes, PieceLimit(limits) + LibraryBytes);
    if (const Refusal refused = file.Inspect(limits, PieceLimit(limits));
        refused != Refusal::None) {
        return PictureDescription::Refused(refused);
    }
    PictureDescription description;
    description.Width = int32_t(file.ShownWidth());
    description.Height = int32_t(file.ShownHeight());
    description.BitsPerPixel = file.BitsPerPixel();
    description.PixelDepth = file.PixelDepth();
    return description;
}

DecodedPicture TiffReader::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits,
                                  int32_t step, LoadControl* control) const
{
    return ReadTiff(bytes, limits, step, control);
}
