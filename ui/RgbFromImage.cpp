/*
 * Turns a QImage into tightly packed 8-bit RGB with the bottom row first. RgbFromImage gets the
 * image into a readable format, picks one row function for it and runs that over the rows through
 * ConvertRows. Large images are split into bands, the first done by the caller and the others by
 * threads. The threads share the source image, which they only read, and one output buffer, in
 * which each band has rows of its own, so no lock is needed.
 */
#include "ui/RgbFromImage.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <QColor>
#include <QRgba64>

namespace {

// Pictures below this many pixels are converted on the calling thread.
constexpr qsizetype ThreadedPixels = qsizetype(1) << 20;
constexpr unsigned MostThreads = 8;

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
    // Copies only the pixel bytes, leaving out the padding Qt may put at the end of a scan line.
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
    // Adding half the divisor rounds to nearest: 128 gives 0, 129 gives 1 and 65535 gives 255. The
    // sum stays below 2^24, well inside 32 bits.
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

// Null means that no row function reads the format and Readable has to convert it first. The
// formats Readable converts to must stay listed here, since RgbFromImage calls the result
// unchecked.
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

}  // namespace

RgbImage RgbFromImage(const QImage& original)
{
    const QImage image = Readable(original);
    // Null when the conversion could not get memory, and also when the original was null.
    if (image.isNull())
        throw std::bad_alloc();
    const RowConverter convert = ConverterFor(image.format());
    RgbImage result;
    result.SizeX = image.width();
    result.SizeY = image.height();
    result.Data.reset(new uint8_t[size_t(image.width()) * size_t(image.height()) * 3]);
    uint8_t* out = result.Data.get();

    // hardware_concurrency() may return 0, which the clamp raises to 1.
    const unsigned threads = qsizetype(image.width()) * image.height() < ThreadedPixels
                                 ? 1
                                 : std::clamp(std::thread::hardware_concurrency(), 1u, MostThreads);
    if (threads <= 1) {
        ConvertRows(image, convert, out, 0, image.height());
        return result;
    }
    std::vector<std::thread> workers;
    // Rounded up so that the bands cover every row: 10 rows on 4 threads give bands of 3, the
    // caller taking rows 0 to 2 and three workers 3 to 5, 6 to 8 and 9.
    const int band = (image.height() + int(threads) - 1) / int(threads);
    int done = 0;
    try {
        for (int begin = band; begin < image.height(); begin += band) {
            const int end = std::min(begin + band, image.height());
            workers.emplace_back(ConvertRows, std::cref(image), convert, out, begin, end);
        }
    } catch (const std::system_error&) {
        // No more threads: the rows no worker took are done here.
        done = band * int(workers.size() + 1);
    }
    ConvertRows(image, convert, out, 0, std::min(band, image.height()));
    // Still 0 when every worker started. With bands of 3 and only one worker started, done is 6,
    // so rows 6 onwards are converted here.
    if (done > 0)
        ConvertRows(image, convert, out, std::min(done, image.height()), image.height());
    // The workers hold a reference to the local image and a raw pointer into the result, so they
    // must end before this returns.
    for (std::thread& worker : workers)
        worker.join();
    return result;
}
