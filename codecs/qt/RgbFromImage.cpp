#include "codecs/qt/RgbFromImage.h"

#include <cstring>
#include <vector>

#include <QColor>
#include <QRgba64>

#include "pictures/PictureBuffer.h"
#include "pictures/RowBands.h"

namespace {

// Pictures of less than this many bytes of output (a million pixels) are
// converted on the calling thread; the fuzzer's and the thread-checked
// builds take the bands from a few bytes on.
#ifdef VELLORIA_THREADED_ROWS_FROM
constexpr size_t ParallelOutputBytes = VELLORIA_THREADED_ROWS_FROM;
#else
constexpr size_t ParallelOutputBytes = size_t(3) << 20;
#endif
constexpr unsigned MostBands = 8;

using RowConverter = void (*)(const QImage& image, int y, uint8_t* out);

// 0xAARRGGBB words, whatever the alpha.
void Argb32Row(const QImage& image, int y, uint8_t* out)
{
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x, out += 3) {
        out[0] = uint8_t(qRed(in[x]));
        out[1] = uint8_t(qGreen(in[x]));
        out[2] = uint8_t(qBlue(in[x]));
    }
}

void Rgb888Row(const QImage& image, int y, uint8_t* out)
{
    std::memcpy(out, image.constScanLine(y), size_t(image.width()) * 3);
}

void Rgba64Row(const QImage& image, int y, uint8_t* out)
{
    const auto* in = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x, out += 3) {
        out[0] = in[x].red8();
        out[1] = in[x].green8();
        out[2] = in[x].blue8();
    }
}

void Grey8Row(const QImage& image, int y, uint8_t* out)
{
    const uchar* in = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x, out += 3)
        out[0] = out[1] = out[2] = in[x];
}

void Grey16Row(const QImage& image, int y, uint8_t* out)
{
    const auto* in = reinterpret_cast<const quint16*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x, out += 3)
        out[0] = out[1] = out[2] = uint8_t((uint32_t(in[x]) * 255 + 32767) / 65535);
}

// Colour table entries as stored; indices past the table are black.
void Indexed8Row(const QImage& image, int y, uint8_t* out)
{
    const uchar* in = image.constScanLine(y);
    const QList<QRgb> table = image.colorTable();
    for (int x = 0; x < image.width(); ++x, out += 3) {
        const QRgb entry = in[x] < table.size() ? table[in[x]] : qRgb(0, 0, 0);
        out[0] = uint8_t(qRed(entry));
        out[1] = uint8_t(qGreen(entry));
        out[2] = uint8_t(qBlue(entry));
    }
}

RowConverter ConverterFor(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return Argb32Row;
    case QImage::Format_RGB888:
        return Rgb888Row;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        return Rgba64Row;
    case QImage::Format_Grayscale8:
        return Grey8Row;
    case QImage::Format_Grayscale16:
        return Grey16Row;
    case QImage::Format_Indexed8:
        return Indexed8Row;
    default:
        return nullptr;
    }
}

// Images whose pixels cannot be read directly, in one that can. Alpha that
// was premultiplied is taken out first, so that colours stay as they were
// before it was applied.
QImage Readable(const QImage& image)
{
    if (ConverterFor(image.format()) != nullptr)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

void ConvertRows(const QImage& image, RowConverter convert, uint8_t* out, int begin, int end)
{
    const size_t rowBytes = size_t(image.width()) * 3;
    const int height = image.height();
    for (int y = begin; y < end; ++y)
        convert(image, y, out + size_t(height - 1 - y) * rowBytes);
}

// Swaps rows [begin, end) of the top half with their mirror rows.
void MirrorRows(uint8_t* data, size_t rowBytes, int height, int begin, int end)
{
    std::vector<uint8_t> row(rowBytes);
    for (int y = begin; y < end; ++y) {
        uint8_t* top = data + size_t(y) * rowBytes;
        uint8_t* bottom = data + size_t(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
}

// Runs work(begin, end) over the rows [0, count) in the picture library's
// row bands, for a picture of `pixels` pixels.
template <typename Work> void InBands(qsizetype pixels, int count, const Work& work)
{
    const unsigned bands = BandsFor(size_t(pixels) * 3, ParallelOutputBytes, MostBands);
    RunRowBands(size_t(count), bands,
                [&work](size_t begin, size_t end) { work(int(begin), int(end)); });
}

}  // namespace

// The picture library's buffer: large pictures get large pages, since the
// reader writes all of it and providing it page by page costs the kernel
// more than converting it.
ArgbBuffer::ArgbBuffer(int width, int height)
    : width_(width), height_(height),
      data_(AllocatePictureBuffer(size_t(width) * size_t(height) * 4))
{}

QImage ArgbBuffer::Image(QImage::Format format)
{
    return QImage(data_.get(), width_, height_, qsizetype(width_) * 4, format);
}

RgbImage ArgbBuffer::TakePicture()
{
    uint8_t* data = data_.get();
    const size_t inRow = size_t(width_) * 4;
    const size_t outRow = size_t(width_) * 3;
    const qsizetype pixels = qsizetype(width_) * height_;
    // Each row packed to three bytes a pixel at the start of its own place,
    // the rows side by side: pixel x's bytes go to 3x, never past the four
    // it was read from, so nothing is overwritten before it is read.
    InBands(pixels, height_, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uint8_t* row = data + size_t(y) * inRow;
            for (int x = 0; x < width_; ++x) {
                QRgb pixel;
                std::memcpy(&pixel, row + 4 * size_t(x), 4);
                row[3 * size_t(x) + 0] = uint8_t(qRed(pixel));
                row[3 * size_t(x) + 1] = uint8_t(qGreen(pixel));
                row[3 * size_t(x) + 2] = uint8_t(qBlue(pixel));
            }
        }
    });
    // Then the rows closed up, in order, each onto places already read.
    for (int y = 1; y < height_; ++y)
        std::memmove(data + size_t(y) * outRow, data + size_t(y) * inRow, outRow);
    // And turned bottom-up.
    InBands(pixels, height_ / 2,
            [&](int begin, int end) { MirrorRows(data, outRow, height_, begin, end); });
    RgbImage picture;
    picture.SizeX = width_;
    picture.SizeY = height_;
    picture.Data = std::move(data_);
    return picture;
}

RgbImage RgbFromImage(const QImage& picture)
{
    const QImage image = Readable(picture);
    if (image.isNull())
        throw std::bad_alloc();
    const RowConverter convert = ConverterFor(image.format());
    RgbImage result;
    result.SizeX = image.width();
    result.SizeY = image.height();
    result.Data = AllocatePictureBuffer(size_t(image.width()) * size_t(image.height()) * 3);
    uint8_t* out = result.Data.get();

    InBands(qsizetype(image.width()) * image.height(), image.height(),
            [&](int begin, int end) { ConvertRows(image, convert, out, begin, end); });
    return result;
}
