// Every format and variant the program reads, each as one small file loaded
// through the program's readers: its size, its orientation and the colours
// at a few places; files named for another format go by their content; each
// refusal with its message.

#include <cstdint>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include "codecs/qt/QtPictureReaders.h"
#include "pictures/files/PictureFile.h"
#include "pictures/files/PictureReaders.h"
#include "tests/codecs/qt/FormatSamples.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/DecodedPixels.h"
#include "tests/support/RefusalPrinting.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using bmp_test::BmpBuilder;
using bmp_test::Rgb;
using namespace format_test;

std::vector<uint8_t> Bytes(const QByteArray& data)
{
    return {data.begin(), data.end()};
}

Rgb RgbOf(const QColor& c)
{
    return {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())};
}

// A place in the picture, counted from its top left as a person sees it,
// and the colour expected there.
struct Probe {
    int x;
    int y;
    Rgb colour;
};

// The centres of the four quarters of a 64 x 32 picture.
std::vector<Probe> QuadrantProbes(Rgb topLeft, Rgb topRight, Rgb bottomLeft, Rgb bottomRight)
{
    return {{16, 8, topLeft}, {48, 8, topRight}, {16, 24, bottomLeft}, {48, 24, bottomRight}};
}

std::vector<Probe> UprightProbes()
{
    return QuadrantProbes(RgbOf(TopLeft), RgbOf(TopRight), RgbOf(BottomLeft), RgbOf(BottomRight));
}

struct LoadCase {
    std::string name;
    std::string fileName;  // never consulted
    std::vector<uint8_t> bytes;
    std::string kind;
    int width;
    int height;
    std::vector<Probe> probes;
    int tolerance;  // per channel; lossy formats need some
};

std::ostream& operator<<(std::ostream& os, const LoadCase& c)
{
    return os << c.name;
}

// Quadrants() with its bottom right quarter transparent: the colour stays.
QImage TransparentCorner(QImage::Format format)
{
    QImage image = Quadrants().convertToFormat(QImage::Format_ARGB32);
    for (int y = 16; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            image.setPixel(x, y,
                           qRgba(qRed(BottomRight.rgb()), qGreen(BottomRight.rgb()),
                                 qBlue(BottomRight.rgb()), 0));
    return image.convertToFormat(format);
}

QImage Palette()
{
    return Quadrants().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

// A bitmap of Quadrants() as 24-bit rows, bottom-up or top-down.
std::vector<uint8_t> QuadrantBitmap(bool topDown)
{
    const QImage image = Quadrants();
    BmpBuilder builder = BmpBuilder::Info(64, topDown ? -32 : 32, 24);
    for (int i = 0; i < 32; ++i) {
        const int y = topDown ? i : 31 - i;
        std::vector<uint8_t> row;
        for (int x = 0; x < 64; ++x) {
            const QRgb p = image.pixel(x, y);
            row.insert(row.end(), {uint8_t(qBlue(p)), uint8_t(qGreen(p)), uint8_t(qRed(p))});
        }
        builder.Row(row);
    }
    return builder.Build();
}

// A 124-byte header, 32 bits with the channels in an order of its own
// (red lowest) and an alpha mask over bytes that are not opaque.
std::vector<uint8_t> QuadrantV5BitFields()
{
    const QImage image = Quadrants();
    BmpBuilder builder = BmpBuilder::V5(64, 32, 32)
                             .Compression(bmp_test::CompressionBitFields)
                             .Masks(0x000000FF, 0x0000FF00, 0x00FF0000)
                             .AlphaMask(0xFF000000);
    for (int y = 31; y >= 0; --y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 64; ++x) {
            const QRgb p = image.pixel(x, y);
            row.insert(row.end(),
                       {uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)), uint8_t(x)});
        }
        builder.Row(row);
    }
    return builder.Build();
}

std::vector<LoadCase> LoadCases()
{
    const QImage quadrants = Quadrants();
    const std::vector<Probe> upright = UprightProbes();
    // Grey as Qt's writer made it from the colours.
    const QImage greyQuadrants = quadrants.convertToFormat(QImage::Format_Grayscale8);
    const auto greyAt = [&](int x, int y) { return RgbOf(greyQuadrants.pixelColor(x, y)); };
    const std::vector<Probe> grey =
        QuadrantProbes(greyAt(16, 8), greyAt(48, 8), greyAt(16, 24), greyAt(48, 24));
    return {
        {"BitmapBottomUp", "q.bmp", QuadrantBitmap(false), "Bitmap", 64, 32, upright, 0},
        {"BitmapTopDown", "q.bmp", QuadrantBitmap(true), "Bitmap", 64, 32, upright, 0},
        {"BitmapV5BitFields", "q.bmp", QuadrantV5BitFields(), "Bitmap", 64, 32, upright, 0},
        {"Png8", "q.png", Bytes(Encoded(quadrants, "PNG")), "PNG", 64, 32, upright, 0},
        {"Png16", "q.png", Bytes(Encoded(quadrants.convertToFormat(QImage::Format_RGBX64), "PNG")),
         "PNG", 64, 32, upright, 0},
        {"PngPalette", "q.png", Bytes(Encoded(Palette(), "PNG")), "PNG", 64, 32, upright, 0},
        {"PngGrey", "q.png",
         Bytes(Encoded(quadrants.convertToFormat(QImage::Format_Grayscale8), "PNG")), "PNG", 64, 32,
         grey, 1},
        {"PngGrey16", "q.png",
         Bytes(Encoded(quadrants.convertToFormat(QImage::Format_Grayscale16), "PNG")), "PNG", 64,
         32, grey, 1},
        {"PngAlpha", "q.png", Bytes(Encoded(TransparentCorner(QImage::Format_ARGB32), "PNG")),
         "PNG", 64, 32, upright, 0},
        {"Png16Alpha", "q.png", Bytes(Encoded(TransparentCorner(QImage::Format_RGBA64), "PNG")),
         "PNG", 64, 32, upright, 0},
        {"JpegBaseline", "q.jpg", Bytes(Encoded(quadrants, "JPEG", 95)), "JPEG", 64, 32, upright,
         12},
        {"JpegProgressive", "q.jpeg", Bytes(Encoded(quadrants, "JPEG", 95, true)), "JPEG", 64, 32,
         upright, 12},
        {"JpegGrey", "q.jpg",
         Bytes(Encoded(quadrants.convertToFormat(QImage::Format_Grayscale8), "JPEG", 95)), "JPEG",
         64, 32, grey, 6},
        {"JpegCmyk", "q.jpg", Bytes(CmykJpeg()), "JPEG", 64, 32, upright, 12},
        // Stored as Quadrants(), shown a quarter turn clockwise: 32 wide, 64
        // high, the bottom left quarter now at the top left.
        {"JpegExifTurned",
         "q.jpg",
         Bytes(WithExifOrientation(Encoded(quadrants, "JPEG", 95), 6)),
         "JPEG",
         32,
         64,
         {{8, 16, RgbOf(BottomLeft)},
          {24, 16, RgbOf(TopLeft)},
          {8, 48, RgbOf(BottomRight)},
          {24, 48, RgbOf(TopRight)}},
         12},
        {"GifFirstFrame", "q.gif", Bytes(TwoFrameGif()), "GIF", 64, 32, upright, 0},
        {"WebpLossless", "q.webp", Bytes(Encoded(quadrants, "WEBP", 100)), "WebP", 64, 32, upright,
         0},
        {"WebpLossy", "q.webp", Bytes(Encoded(quadrants, "WEBP", 90)), "WebP", 64, 32, upright, 12},
        {"Tiff", "q.tif", Bytes(Encoded(quadrants, "TIFF")), "TIFF", 64, 32, upright, 0},
        // Named for another format: read by content.
        {"PngNamedBmp", "picture.bmp", Bytes(Encoded(quadrants, "PNG")), "PNG", 64, 32, upright, 0},
        {"JpegNamedPng", "picture.png", Bytes(Encoded(quadrants, "JPEG", 95)), "JPEG", 64, 32,
         upright, 12},
        {"BitmapNamedJpg", "picture.jpg", QuadrantBitmap(false), "Bitmap", 64, 32, upright, 0},
        {"TiffWithoutExtension", "picture", Bytes(Encoded(quadrants, "TIFF")), "TIFF", 64, 32,
         upright, 0},
    };
}

class PictureFormat : public testing::TestWithParam<LoadCase> {};

TEST_P(PictureFormat, LoadsUprightWithItsColours)
{
    const LoadCase& c = GetParam();
    const ScratchDirectory dir;
    const DecodedPicture decoded = LoadPictureFile(dir.Write(c.fileName, c.bytes));
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason) << ": " << decoded.Error;
    EXPECT_EQ(decoded.Kind, c.kind);
    ASSERT_EQ(decoded.Image.SizeX, c.width);
    ASSERT_EQ(decoded.Image.SizeY, c.height);
    for (const Probe& probe : c.probes) {
        // Rows are stored from the bottom up.
        const Rgb got = bmp_test::PixelAt(decoded.Image, probe.x, c.height - 1 - probe.y);
        EXPECT_NEAR(got.r, probe.colour.r, c.tolerance) << "red at " << probe.x << ", " << probe.y;
        EXPECT_NEAR(got.g, probe.colour.g, c.tolerance)
            << "green at " << probe.x << ", " << probe.y;
        EXPECT_NEAR(got.b, probe.colour.b, c.tolerance) << "blue at " << probe.x << ", " << probe.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFormat, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             return info.param.name;
                         });

struct RefusalCase {
    std::string name;
    std::string fileName;
    std::vector<uint8_t> bytes;
    Refusal reason;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c)
{
    return os << c.name;
}

std::vector<uint8_t> Cut(const QByteArray& data, double share)
{
    return Bytes(data.left(qsizetype(double(data.size()) * share)));
}

// A picture with detail everywhere, so that its compressed pixels are most
// of the file.
QImage Busy()
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    return image;
}

std::vector<RefusalCase> RefusalCases()
{
    const std::string unknown = UnknownFormatMessage;
    const std::string conversion = ConversionErrorMessage;
    const std::string memory = OutOfMemoryMessage;
    const QImage busy = Busy();
    // Qt reads these formats, but they have no signature to know them by.
    // An uncompressed 24-bit TGA of 2 x 2 grey pixels.
    QByteArray tga("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x18\0", 18);
    tga.append(QByteArray(12, char(0x80)));
    const QByteArray wbmp = Encoded(busy.convertToFormat(QImage::Format_Mono), "WBMP");
    return {
        {"TextNamedPng", "notes.png", Bytes("Shopping list: milk, bread."), Refusal::NotRecognised,
         unknown},
        {"TgaNotSniffed", "picture.tga", Bytes(tga), Refusal::NotRecognised, unknown},
        {"WbmpNotSniffed", "picture.wbmp", Bytes(wbmp), Refusal::NotRecognised, unknown},
        {"RiffButNotWebp", "sound.webp", Bytes(QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16)),
         Refusal::NotRecognised, unknown},
        {"PngCut", "cut.png", Cut(Encoded(busy, "PNG"), 0.5), Refusal::Undecodable, conversion},
        {"PngSignatureOnly", "cut.png", Bytes(QByteArray("\x89PNG\r\n\x1a\n", 8)),
         Refusal::Undecodable, conversion},
        {"JpegBaselineCut", "cut.jpg", Cut(Encoded(busy, "JPEG", 90), 0.6), Refusal::Undecodable,
         conversion},
        {"JpegProgressiveCut", "cut.jpg", Cut(Encoded(busy, "JPEG", 90, true), 0.6),
         Refusal::Undecodable, conversion},
        {"GifCut", "cut.gif", Cut(TwoFrameGif(), 0.2), Refusal::Undecodable, conversion},
        {"WebpCut", "cut.webp", Cut(Encoded(busy, "WEBP", 90), 0.5), Refusal::Undecodable,
         conversion},
        {"TiffCut", "cut.tif", Cut(Encoded(busy, "TIFF"), 0.5), Refusal::Undecodable, conversion},
        {"PngWide32769", "wide.png", Bytes(PngClaiming(32769, 1)), Refusal::TooLarge, memory},
        {"PngOverPixelLimit", "big.png", Bytes(PngClaiming(16385, 16385)), Refusal::TooLarge,
         memory},
    };
}

class PictureFormatRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PictureFormatRefusal, GivesItsMessage)
{
    const RefusalCase& c = GetParam();
    const ScratchDirectory dir;
    const std::string path = dir.Write(c.fileName, c.bytes);
    const DecodedPicture decoded = LoadPictureFile(path);
    EXPECT_EQ(decoded.Reason, c.reason);
    EXPECT_EQ(decoded.Error, c.message);
    EXPECT_EQ(decoded.Image.Data, nullptr);
    // The header-only step says the same, except for faults in the pixels.
    const PictureDescription described = DescribePictureFile(path);
    if (!described.Ok()) {
        EXPECT_EQ(described.Reason, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFormatRefusal, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return info.param.name;
                         });

// The checks made before Qt's readers are given a file, on files that are
// whole and files that are not.
struct WholeCase {
    const char* name;
    bool (*check)(std::span<const uint8_t>);
    QByteArray bytes;
    bool whole;
};

TEST(WholeFileChecks, TellWholeFilesFromBrokenOnes)
{
    const QByteArray png = PngClaiming(8, 8);
    QByteArray pngChunkPastEnd = png;
    // The IDAT chunk's length (after the signature and the 25-byte IHDR
    // chunk) claims a gigabyte.
    pngChunkPastEnd[33] = char(0x40);
    const QByteArray jpeg = Encoded(Busy(), "JPEG", 90);
    const QByteArray exifJpeg = WithExifOrientation(jpeg, 1);
    // A thumbnail's markers inside the EXIF block come before the picture's
    // own scan; cutting the picture still shows.
    QByteArray thumbnailCut = jpeg.left(2) + QByteArray("\xFF\xE1\x00\x08\xFF\xDA\xFF\xD9", 8) +
                              jpeg.mid(2, jpeg.size() / 2);
    const QByteArray gif = TwoFrameGif();
    const std::vector<WholeCase> cases = {
        {"PngWhole", PngChunksFit, png, true},
        {"PngChunkPastEnd", PngChunksFit, pngChunkPastEnd, false},
        {"PngWithoutEnd", PngChunksFit, png.left(png.size() - 12), false},
        {"JpegWhole", JpegHasEndOfImage, jpeg, true},
        {"JpegWithTrailingBytes", JpegHasEndOfImage, jpeg + QByteArray(100, 'x'), true},
        {"JpegWithExif", JpegHasEndOfImage, exifJpeg, true},
        {"JpegCut", JpegHasEndOfImage, jpeg.left(jpeg.size() - 3), false},
        {"JpegCutAfterThumbnail", JpegHasEndOfImage, thumbnailCut, false},
        {"GifWhole", GifHasFirstFrame, gif, true},
        {"GifSecondFrameCut", GifHasFirstFrame, gif.left(gif.size() - 40), true},
        {"GifFirstFrameCut", GifHasFirstFrame, gif.left(200), false},
        {"GifHeaderOnly", GifHasFirstFrame, gif.left(13), false},
    };
    for (const WholeCase& c : cases) {
        EXPECT_EQ(c.check({reinterpret_cast<const uint8_t*>(c.bytes.constData()),
                           size_t(c.bytes.size())}),
                  c.whole)
            << c.name;
    }
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 40000 x 40000 would be 4.8 GB of RGB: refused from the header, before any
// decoder allocates for it.
TEST(PictureFormatLimits, HugePngIsRefusedBeforeItIsDecoded)
{
    const ScratchDirectory dir;
    const std::string path = dir.Write("huge.png", Bytes(PngClaiming(40000, 40000)));
    const long before = PeakKilobytes();
    const DecodedPicture decoded = LoadPictureFile(path);
    const long grown = PeakKilobytes() - before;
    EXPECT_EQ(decoded.Reason, Refusal::TooLarge);
    EXPECT_EQ(decoded.Error, OutOfMemoryMessage);
    EXPECT_LT(grown, 32 * 1024) << "kilobytes";
}

// Qt's own allocation limit is set for what the limits allow, so that no
// reader of Qt's allocates beyond it whatever it is given.
TEST(PictureFormatLimits, QtAllocationLimitFollowsThePictureLimits)
{
    EXPECT_EQ(QImageReader::allocationLimit(), int((ProgramPictureLimits.MaxPixels * 8) >> 20));
}

// The pictures the dialog opens on, as committed: each loads, at its size.
TEST(SamplePictures, EachLoadsThroughItsOwnReader)
{
    struct Sample {
        const char* file;
        const char* kind;
        int side;
    };
    for (const Sample& sample :
         {Sample{"checker.bmp", "Bitmap", 256}, Sample{"wood-grain.jpg", "JPEG", 512},
          Sample{"marble.webp", "WebP", 512}, Sample{"uv-grid.png", "PNG", 1024}}) {
        const DecodedPicture decoded =
            LoadPictureFile(std::string(VELLORIA_SAMPLES_DIR) + "/" + sample.file);
        ASSERT_TRUE(decoded.Ok()) << sample.file << ": " << decoded.Error;
        EXPECT_EQ(decoded.Kind, sample.kind) << sample.file;
        EXPECT_EQ(decoded.Image.SizeX, sample.side) << sample.file;
        EXPECT_EQ(decoded.Image.SizeY, sample.side) << sample.file;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    RegisterQtPictureReaders();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
