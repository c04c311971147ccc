/*
 * Builds small picture files in memory for tests to load. Most show the same 64 x 32 picture of
 * four coloured quarters, so a reader's result can be checked at a few known places. Qt's writers
 * and libjpeg encode some of them; the GIF, the PNG and the EXIF block are put together byte by
 * byte, with helpers that differ in byte order because the formats do. The EXIF step works on a
 * finished JPEG, so encoding comes first. No state is kept between calls.
 */
#include "tests/codecs/qt/FormatSamples.h"

#include <cstdio>
#include <stdexcept>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <jpeglib.h>
#include <zlib.h>

namespace format_test {

namespace {

// Low byte first, as GIF and an EXIF block marked "II" require: 0x0112 becomes 12 01.
void Put16(QByteArray& out, uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

// High byte first, as PNG requires: 40000 becomes 00 00 9C 40.
void PutBig32(QByteArray& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

void PngChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    PutBig32(out, uint32_t(data.size()));
    // A chunk's checksum covers its type and data but not its length, while the length counts the
    // data alone. Without data, as in IEND, the length is 0 and the checksum is that of the type.
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    PutBig32(out, uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(typed.constData()),
                                 uInt(typed.size()))));
}

// Indices into the GIF's four-colour table.
int QuadrantIndex(int x, int y, int width, int height)
{
    // The result must match the order in which TwoFrameGif writes its colour table: (48, 24) of 64
    // x 32 gives 2 + 1 = 3, the bottom right.
    return (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1);
}

// LZW with a clear code before every two pixels, so that the code width
// stays at three bits and no table entry is ever used.
QByteArray GifPixels(const std::vector<uint8_t>& indices)
{
    // With a minimum code size of 2, codes 0 to 3 are colours and the next two are clear and end.
    // An index above 3 would therefore be read as a control code.
    constexpr unsigned Clear = 4;
    constexpr unsigned End = 5;
    QByteArray packed;
    uint32_t bits = 0;
    int count = 0;
    // Codes fill each byte from its lowest bit. Clear, 3, 3 makes 4 + (3 << 3) + (3 << 6) = 220,
    // so 0xDC goes out and one bit waits for the next code.
    const auto put = [&](unsigned code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            put(Clear);
        put(indices[i]);
    }
    put(End);
    if (count > 0)
        packed.append(char(bits & 0xFF));
    QByteArray blocks;
    blocks.append(char(2));  // minimum code size
    // A block's length is a single byte, hence at most 255. The 2048 pixels of a 64 x 32 frame
    // take 3073 codes, 1153 bytes, which is four full blocks and one of 133; the zero after them
    // ends the list.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        blocks.append(char(block.size()));
        blocks.append(block);
    }
    blocks.append(char(0));
    return blocks;
}

}  // namespace

QImage Quadrants()
{
    QImage image(64, 32, QImage::Format_RGB32);
    QPainter painter(&image);
    // The borders at 32 and 16 fall on the edges of JPEG's 8 x 8 and 16 x 16 blocks, so no block
    // mixes two colours.
    painter.fillRect(0, 0, 32, 16, TopLeft);
    painter.fillRect(32, 0, 32, 16, TopRight);
    painter.fillRect(0, 16, 32, 16, BottomLeft);
    painter.fillRect(32, 16, 32, 16, BottomRight);
    return image;
}

QByteArray Encoded(const QImage& image, const char* format, int quality, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    // Stops here when Qt lacks a writer for the format, rather than handing on an empty file.
    if (!writer.write(image))
        throw std::runtime_error("Qt could not write a " + std::string(format));
    return bytes;
}

QByteArray WithExifOrientation(const QByteArray& jpeg, uint16_t orientation)
{
    // The lengths are given because the literals contain zero bytes, at which a plain string would
    // end. Offsets inside the block count from "II", not from "Exif".
    QByteArray exif("Exif\0\0", 6);
    exif.append("II*\0", 4);
    exif.append(QByteArray("\x08\0\0\0", 4));  // the first directory at 8
    Put16(exif, 1);                            // one entry
    Put16(exif, 0x0112);                       // orientation
    Put16(exif, 3);                            // SHORT
    exif.append(QByteArray("\x01\0\0\0", 4));  // one value
    Put16(exif, orientation);
    Put16(exif, 0);
    exif.append(QByteArray(4, '\0'));  // no next directory
    QByteArray segment("\xFF\xE1", 2);
    // The length counts its own two bytes but not the marker: 32 + 2 = 34, written high byte first
    // although the block inside is low byte first.
    const uint16_t length = uint16_t(exif.size() + 2);
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    segment.append(exif);
    // Right after the start of image.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray CmykJpeg()
{
    const QImage image = Quadrants();
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    // Starting from null and 0 makes libjpeg allocate the buffer itself, so it has to be freed
    // here once its bytes are copied.
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &memory, &size);
    compress.image_width = JDIMENSION(image.width());
    compress.image_height = JDIMENSION(image.height());
    compress.input_components = 4;
    compress.in_color_space = JCS_CMYK;
    // Takes the file's colour space from in_color_space, so that must be set before; quality is
    // set after, or the defaults would replace it.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 95, TRUE);
    jpeg_start_compress(&compress, TRUE);
    std::vector<uint8_t> row(size_t(image.width()) * 4);
    while (compress.next_scanline < compress.image_height) {
        const int y = int(compress.next_scanline);
        for (int x = 0; x < image.width(); ++x) {
            // Inverted CMYK as Adobe stores it: with no black, the colour
            // itself.
            const QRgb pixel = image.pixel(x, y);
            row[size_t(x) * 4 + 0] = uint8_t(qRed(pixel));
            row[size_t(x) * 4 + 1] = uint8_t(qGreen(pixel));
            row[size_t(x) * 4 + 2] = uint8_t(qBlue(pixel));
            row[size_t(x) * 4 + 3] = 255;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    // Flushes the last data and settles `memory` and `size`, which are not to be read earlier.
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    QByteArray bytes(reinterpret_cast<const char*>(memory), qsizetype(size));
    std::free(memory);
    return bytes;
}

QByteArray TwoFrameGif()
{
    const int width = 64;
    const int height = 32;
    QByteArray gif("GIF89a");
    Put16(gif, width);
    Put16(gif, height);
    gif.append(char(0xF1));  // a global table of four colours, 8 bits each
    gif.append(char(0));
    gif.append(char(0));
    for (const QColor& c : {TopLeft, TopRight, BottomLeft, BottomRight}) {
        gif.append(char(c.red()));
        gif.append(char(c.green()));
        gif.append(char(c.blue()));
    }
    for (int frame = 0; frame < 2; ++frame) {
        gif.append(char(0x2C));
        Put16(gif, 0);
        Put16(gif, 0);
        Put16(gif, width);
        Put16(gif, height);
        gif.append(char(0));
        std::vector<uint8_t> indices;
        // The second frame is BottomRight throughout, so a reader that shows it instead of the
        // first is wrong in three quarters.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                indices.push_back(uint8_t(frame == 0 ? QuadrantIndex(x, y, width, height) : 3));
        gif.append(GifPixels(indices));
    }
    gif.append(char(0x3B));
    return gif;
}

QByteArray PngClaiming(uint32_t width, uint32_t height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.append(char(8));  // bits per channel
    header.append(char(2));  // RGB
    header.append(QByteArray(3, '\0'));
    // The header's 13 bytes make a chunk of 25, so IDAT starts at byte 33, where a test alters its
    // length. The checksums are right whatever size is claimed.
    PngChunk(png, "IHDR", header);
    PngChunk(png, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    PngChunk(png, "IEND", {});
    return png;
}

}  // namespace format_test
