// The JPEG reader: pictures decoded as libjpeg-turbo's own API decodes them,
// turned as their EXIF says, sampled for a preview with the DCT scaled down;
// files cut short, damaged or declaring more than they hold refused.

#include <cstring>
#include <string>
#include <vector>

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include "codecs/jpeg/JpegReader.h"
#include "codecs/jpeg/JpegStructure.h"
#include "pictures/PictureSampling.h"
#include "tests/codecs/CodecTesting.h"
#include "tests/support/RefusalPrinting.h"

namespace {

using namespace codec_test;

// The whole picture as TurboJPEG decodes it, rows bottom-up.
std::vector<uint8_t> TurboJpegDecode(const Bytes& jpeg, int& width, int& height)
{
    // Decoding here goes straight to the library and not through the reader under test, so the
    // result can stand as an independent reference. Width and height are handed back from the
    // file's own header, not from what the encoder was asked for.
    tjhandle handle = tjInitDecompress();
    int subsampling = 0;
    int colourspace = 0;
    EXPECT_EQ(tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                                  &colourspace),
              0)
        << tjGetErrorStr2(handle);
    // Sized only once the header has filled in width and height: three bytes a pixel with no
    // padding, which makes 203 x 61 x 3 = 37149 bytes for the picture DecodesAsTurboJpegDoes
    // compares.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    // A pitch of 0 packs the rows with no gap between them, which is what the buffer above has
    // room for. The bottom-up flag gives the row order that Shown assumes of an RgbImage, so the
    // two buffers can be compared byte for byte.
    EXPECT_EQ(tjDecompress2(handle, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height,
                            TJPF_RGB, TJFLAG_BOTTOMUP),
              0)
        << tjGetErrorStr2(handle);
    tjDestroy(handle);
    return pixels;
}

Pattern QuartersOf(int width, int height)
{
    // The size is captured by value because the returned pattern is called after this function has
    // ended, and a Pattern is given only x and y.
    return [width, height](int x, int y) { return Quarters(x, y, width, height); };
}

// The quarters, or their red as grey.
void ExpectQuarters(const RgbImage& image, int tolerance, bool grey = false)
{
    // The image's own size is used, not the encoded one, so the same check serves a whole picture
    // and a preview of any size.
    const int w = image.SizeX;
    const int h = image.SizeY;
    // The four points are the middles of the quarters, as far as they can be from the edges where
    // chroma and sampling blend neighbouring colours. In a 500 x 300 picture they are (125, 75),
    // (375, 75), (125, 225) and (375, 225).
    for (const auto& [x, y] : {std::pair{w / 4, h / 4}, std::pair{3 * w / 4, h / 4},
                               std::pair{w / 4, 3 * h / 4}, std::pair{3 * w / 4, 3 * h / 4}}) {
        Colour want = Quarters(x, y, w, h);
        if (grey)
            want = {want.r, want.r, want.r};
        const Colour got = Shown(image, x, y);
        EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << ", " << y;
        EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << ", " << y;
        EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << ", " << y;
    }
}

// Width and height set in the options have no effect, since both tests of JpegVariant overwrite
// them; a variant only chooses how the picture is encoded.
struct Variant {
    const char* name;
    JpegOptions options;
};

class JpegVariant : public testing::TestWithParam<Variant> {};

TEST_P(JpegVariant, DecodesAsTurboJpegDoes)
{
    JpegOptions options = GetParam().options;
    // 203 is 25 blocks of 8 and 3 pixels over, and 61 is 7 blocks and 5 over, so the last blocks
    // hold padding that must not reach the picture.
    options.width = 203;  // neither side a whole number of blocks
    options.height = 61;
    const Bytes jpeg = Jpeg(options, Busy);
    const DecodedPicture decoded = DecodePicture(Span(jpeg), CodecReaders());
    ASSERT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
    EXPECT_EQ(decoded.Kind, "JPEG");
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> reference = TurboJpegDecode(jpeg, width, height);
    ASSERT_EQ(decoded.Image.SizeX, width);
    ASSERT_EQ(decoded.Image.SizeY, height);
    // The comparison is exact, with no tolerance, because both sides come from the same family of
    // decoder: a different choice of DCT or chroma upsampling in the reader would show here. The
    // two size assertions come first so that both buffers are known to be as long as the
    // reference.
    EXPECT_EQ(std::memcmp(decoded.Image.Data.get(), reference.data(), reference.size()), 0);
}

TEST_P(JpegVariant, PreviewKeepsTheQuartersAtTheSampleSize)
{
    JpegOptions options = GetParam().options;
    options.width = 1000;
    options.height = 600;
    const Bytes jpeg = Jpeg(options, QuartersOf(1000, 600));
    // The lengths run from half the width down to a handful of pixels, so that different sample
    // steps are asked of the same file.
    for (const int longest : {500, 256, 100, 7}) {
        const SampledPicture sampled = DecodeSampledPicture(Span(jpeg), longest, CodecReaders());
        ASSERT_TRUE(sampled.Ok()) << RefusalCode(sampled.Sample.Reason);
        // The expected size is worked out from the shared sampling rule, so a preview made by
        // scaling the DCT has to come out at the same size as one made by picking pixels.
        const int32_t step = SampleStep(1000, 600, longest);
        EXPECT_EQ(sampled.Sample.Image.SizeX, SampledSide(1000, step));
        EXPECT_EQ(sampled.Sample.Image.SizeY, SampledSide(600, step));
        // At 7 only the size is checked: the points a quarter of the way in lie next to the
        // borders between colours there, and blending would reach them. The tolerance of 16 for
        // the larger ones leaves room for pixels that are averages and not picked from the whole
        // picture.
        if (longest > 7) {
            ExpectQuarters(sampled.Sample.Image, 16, options.components == 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JpegVariant,
    testing::Values(Variant{"Baseline", {}}, Variant{"Progressive", {.progressive = true}},
                    Variant{"Grey", {.components = 1}},
                    Variant{"Whole chroma", {.subsampled = false}},
                    Variant{"GreyProgressive", {.components = 1, .progressive = true}}),
    [](const testing::TestParamInfo<Variant>& info) {
        // Test names may hold only letters, digits and underscores, so the spaces are taken out:
        // "Whole chroma" becomes "Wholechroma". Without this the suite could not be registered.
        std::string name = info.param.name;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

// The first scan (the DC coefficients' first bits, which set them afresh
// each time) repeated until the file has `scans` scans; libjpeg lets each
// repeat pass.
Bytes WithScans(const Bytes& progressive, int scans)
{
    // Scans are counted from 0. The stretch from the first scan's marker up to the second's also
    // carries any tables written between them, so a repeat is a complete piece of the file.
    const size_t first = MarkerAt(progressive, 0xDA, 0);
    const size_t second = MarkerAt(progressive, 0xDA, 1);
    Bytes out(progressive.begin(), progressive.begin() + ptrdiff_t(second));
    const Bytes repeat(progressive.begin() + ptrdiff_t(first),
                       progressive.begin() + ptrdiff_t(second));
    // Counting starts from the scans already present: a file of 10 asked for 13 gets three
    // repeats, and one that already has enough gets none. The repeats go in before the second
    // scan, so the later scans still refine what the last repeat has set.
    for (int i = WalkJpeg(Span(progressive)).scans; i < scans; ++i)
        out.insert(out.end(), repeat.begin(), repeat.end());
    out.insert(out.end(), progressive.begin() + ptrdiff_t(second), progressive.end());
    return out;
}

Bytes Cut(const Bytes& bytes, size_t length, bool endMarker)
{
    Bytes out(bytes.begin(), bytes.begin() + ptrdiff_t(length));
    // With the end marker the file closes properly, so the loss can be noticed only from the image
    // data itself and not from the file running out. The length must not exceed that of the input.
    if (endMarker)
        out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// One scan's bytes changed inside its entropy-coded data.
Bytes Scrambled(Bytes jpeg)
{
    // Starting 20 bytes after the marker leaves the scan header whole, which takes 14 bytes with
    // its marker for three components, and the last 40 bytes are kept too. Every third byte b
    // becomes b * 31 + 7 modulo 256, so 0x00 turns into 0x07 and 0x10 into 0xF7, while 0xFF stays.
    // The input must be longer than 40 bytes, as the subtraction is unsigned.
    const size_t scan = MarkerAt(jpeg, 0xDA, 0);
    for (size_t at = scan + 20; at < jpeg.size() - 40; at += 3)
        jpeg[at] = jpeg[at] == 0xFF ? 0xFF : uint8_t(jpeg[at] * 31 + 7);
    return jpeg;
}

std::vector<Crafted> CraftedCases()
{
    // The large pictures are for cutting and scrambling, where the damage has to fall inside the
    // scans; the 16 x 16 ones are for declaring sizes or scans far beyond what so small a file can
    // hold.
    const Bytes busy = Jpeg({.width = 256, .height = 256, .quality = 90}, Busy);
    const Bytes progressive =
        Jpeg({.width = 256, .height = 256, .progressive = true, .quality = 90}, Busy);
    const Bytes tiny = Jpeg({.width = 16, .height = 16}, Busy);
    // Whole chroma matters to the coefficient case: at 16384 x 16384 it needs 3 samples of 2 bytes
    // a pixel, 1.5 GiB, where 4:2:0 would need half of that.
    const Bytes tinyProgressive =
        Jpeg({.width = 16, .height = 16, .progressive = true, .subsampled = false}, Busy);
    // Too large is the answer for a file that asks for more than the limits, undecodable for one
    // that lacks or garbles its data. The same 16384 x 16384 gets both: the baseline file is
    // within the limits but has too little data, while the progressive one is over them for its
    // coefficients. Cutting at scan marker 5 keeps five scans, 0 to 4.
    return {
        {"FrameDeclaresFarMoreThanItsData", WithFrameSize(tiny, 16384, 16384),
         Refusal::Undecodable},
        {"CutInItsScan", Cut(busy, busy.size() * 6 / 10, false), Refusal::Undecodable},
        {"CutWithAnEndMarkerAppended", Cut(busy, busy.size() * 6 / 10, true), Refusal::Undecodable},
        {"ProgressiveCutInAScan", Cut(progressive, progressive.size() * 6 / 10, true),
         Refusal::Undecodable},
        {"ProgressiveWithOnlyItsFirstScan", Cut(progressive, MarkerAt(progressive, 0xDA, 1), true),
         Refusal::Undecodable},
        {"ProgressiveWithHalfItsScans", Cut(progressive, MarkerAt(progressive, 0xDA, 5), true),
         Refusal::Undecodable},
        {"ScrambledScan", Scrambled(busy), Refusal::Undecodable},
        {"HeadersOnly", Cut(busy, MarkerAt(busy, 0xDA, 0), false), Refusal::Undecodable},
        {"TooManyScans", WithScans(tinyProgressive, MaxJpegScans + 1), Refusal::TooLarge},
        // 16384^2 in 4:4:4 would take 1.5 GiB of coefficients while its
        // scans come in: more than the largest picture.
        {"ProgressiveCoefficientsBeyondTheLimits", WithFrameSize(tinyProgressive, 16384, 16384),
         Refusal::TooLarge},
        {"WiderThanTheLimits", WithFrameSize(tiny, 40000, 8), Refusal::TooLarge},
        {"NoWidth", WithFrameSize(tiny, 0, 16), Refusal::Undecodable},
    };
}

class CraftedJpeg : public testing::TestWithParam<Crafted> {};

TEST_P(CraftedJpeg, IsRefusedForItsReason)
{
    ExpectRefused(GetParam().bytes, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, CraftedJpeg, testing::ValuesIn(CraftedCases()), CraftedName);

TEST(JpegLimits, FrameBeyondItsDataIsRefusedFromTheHeader)
{
    const Bytes bomb = WithFrameSize(Jpeg({.width = 16, .height = 16}, Busy), 16384, 16384);
    // ExpectRefused accepts a description that succeeds when only decoding finds the fault. Here
    // the description itself has to refuse, which shows that the declared size is weighed against
    // the file's length without decoding.
    const PictureDescription described = DescribePicture(Span(bomb), CodecReaders());
    EXPECT_EQ(described.Reason, Refusal::Undecodable);
}

TEST(JpegLimits, ManyScansAreRefusedFromTheHeader)
{
    const Bytes many =
        WithScans(Jpeg({.width = 16, .height = 16, .progressive = true}, Busy), MaxJpegScans + 1);
    // This checks the crafted file before the reader: it must be exactly one scan over the limit,
    // or the refusal below would say nothing about where the limit lies.
    EXPECT_EQ(WalkJpeg(Span(many)).scans, MaxJpegScans + 1);
    EXPECT_EQ(DescribePicture(Span(many), CodecReaders()).Reason, Refusal::TooLarge);
    // At the limit, the same repeats load.
    const Bytes most =
        WithScans(Jpeg({.width = 16, .height = 16, .progressive = true}, Busy), MaxJpegScans);
    const DecodedPicture decoded = DecodePicture(Span(most), CodecReaders());
    EXPECT_TRUE(decoded.Ok()) << RefusalCode(decoded.Reason);
}

TEST(JpegMemory, WholePictureTakesLittleMoreThanItsPixels)
{
    const Bytes jpeg = Jpeg({.width = 4096, .height = 2048, .quality = 50}, QuartersOf(4096, 2048));
    const double pixelBytes = 4096.0 * 2048.0 * 3.0;
    DecodedPicture decoded;
    // The encoded file already exists when the measurement starts, so its bytes are not part of
    // the growth. The bound is 30 MiB for 24 MiB of pixels, leaving 6 MiB for everything else the
    // decoder holds.
    const double grown = PeakGrowth([&] { decoded = DecodePicture(Span(jpeg), CodecReaders()); });
    ASSERT_TRUE(decoded.Ok());
    EXPECT_LE(grown, pixelBytes * 1.25) << "bytes";
}

TEST(JpegMemory, ProgressivePictureTakesLittleMoreThanItsPixels)
{
    // Its coefficients (4:2:0: as many bytes as its pixels) are held until
    // the last scan is in, then given back row by row as the pixels are made.
    const Bytes jpeg = Jpeg({.width = 4096, .height = 2048, .progressive = true, .quality = 50},
                            QuartersOf(4096, 2048));
    const double pixelBytes = 4096.0 * 2048.0 * 3.0;
    DecodedPicture decoded;
    const double grown = PeakGrowth([&] { decoded = DecodePicture(Span(jpeg), CodecReaders()); });
    ASSERT_TRUE(decoded.Ok());
    // Giving coefficients back early must not cost any picture: a row released before its pixels
    // were made would show here, where the tolerance is 1.
    ExpectQuarters(decoded.Image, 1);
    // The coefficients take 1.5 samples of 2 bytes a pixel, 24 MiB, the same as the pixels.
    // Holding both in full would come to 48 MiB, well past the 30 MiB allowed.
    EXPECT_LE(grown, pixelBytes * 1.25) << "bytes";
}

TEST(JpegMemory, PreviewAllocatesForItsSampleOnly)
{
    const Bytes jpeg = Jpeg({.width = 4096, .height = 4096, .quality = 50}, QuartersOf(4096, 4096));
    SampledPicture sampled;
    const double grown =
        PeakGrowth([&] { sampled = DecodeSampledPicture(Span(jpeg), 256, CodecReaders()); });
    ASSERT_TRUE(sampled.Ok());
    // 4096 sampled at every 16th pixel gives 256. The sample is then 256 x 256 x 3 bytes, 192 KiB,
    // and the rest of the 4 MiB allowed below is for the decoder's working rows.
    EXPECT_EQ(sampled.Sample.Image.SizeX, 256);
    ExpectQuarters(sampled.Sample.Image, 16);
    // The whole picture would be 48 MiB.
    EXPECT_LT(grown, 4.0 * 1024 * 1024) << "bytes";
}

TEST(JpegControl, AdvancesARowAtATime)
{
    const Bytes jpeg = Jpeg({.width = 64, .height = 40}, Busy);
    LoadControl control;
    control.ExpectPicture(64, 40);
    const DecodedPicture decoded = JpegReader().ReadWatched(Span(jpeg), {}, control);
    ASSERT_TRUE(decoded.Ok());
    // 40 rows are two and a half of the 16-row units that 4:2:0 is decoded in, so the last,
    // shorter batch has to be counted too for the fraction to reach 1.
    EXPECT_DOUBLE_EQ(control.Fraction(), 1.0);
}

TEST(JpegControl, CancelStopsAProgressiveFileWhileItsScansComeIn)
{
    const Bytes jpeg = Jpeg({.width = 512, .height = 512, .progressive = true}, Busy);
    LoadControl control;
    control.ExpectPicture(512, 512);
    // Cancelled before the read begins, so the reader has to look at the control while it takes in
    // the scans; one that looked only between rows would first read all of them.
    control.Cancel();
    const DecodedPicture decoded = JpegReader().ReadWatched(Span(jpeg), {}, control);
    EXPECT_FALSE(decoded.Ok());
    // Not a row was given out: the stop came before the first.
    EXPECT_DOUBLE_EQ(control.Fraction(), 0.0);
}

TEST(JpegControl, ADecodePastItsTimeBudgetIsStoppedPartWay)
{
    // Each look at the control takes a second of the clock's; the budget
    // runs out after a few dozen batches of rows, well before the last.
    const Bytes jpeg = Jpeg({.width = 64, .height = 1024}, Busy);
    TickingClock clock;
    LoadControl control(clock.Clock());
    control.ExpectPicture(64, 1024);
    control.StartTimeBudget(std::chrono::seconds(50));
    // Going through DecodeWithReader matters, as the reason for the stop is checked on what it
    // returns, together with the absence of a half-made picture.
    const DecodedPicture decoded = DecodeWithReader(JpegReader(), Span(jpeg), {}, &control);
    EXPECT_EQ(decoded.Reason, Refusal::TookTooLong);
    EXPECT_EQ(decoded.Image.Data, nullptr);
    EXPECT_TRUE(control.TimedOut());
    // Both bounds are needed: above 0 shows that rows were given out before the budget ended,
    // below 0.9 that the stop did not wait for the end.
    EXPECT_GT(control.Fraction(), 0.0);
    EXPECT_LT(control.Fraction(), 0.9);
    // With the budget ended, the same clock stops nothing.
    LoadControl unbounded(clock.Clock());
    unbounded.StartTimeBudget(std::chrono::seconds(50));
    unbounded.EndTimeBudget();
    EXPECT_TRUE(DecodeWithReader(JpegReader(), Span(jpeg), {}, &unbounded).Ok());
    EXPECT_FALSE(unbounded.TimedOut());
}

TEST(JpegControl, AProgressiveFileOutOfTimeStopsWhileItsScansComeIn)
{
    const Bytes jpeg = Jpeg({.width = 512, .height = 512, .progressive = true}, Busy);
    TickingClock clock;
    LoadControl control(clock.Clock());
    control.ExpectPicture(512, 512);
    // Twenty looks at the control have to be too few to take in all the scans. If the reader came
    // to look less often, rows could come out before the stop and the fraction below would no
    // longer be 0.
    control.StartTimeBudget(std::chrono::seconds(20));
    EXPECT_EQ(DecodeWithReader(JpegReader(), Span(jpeg), {}, &control).Reason,
              Refusal::TookTooLong);
    // Not a row was given out: the scans had not all come in.
    EXPECT_DOUBLE_EQ(control.Fraction(), 0.0);
}

TEST(JpegOrientation, ExifOrientationIsFoundInEitherByteOrder)
{
    // "Exif\0\0", a TIFF header, one entry: orientation 6.
    const Bytes little = {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                          0x12, 0x01, 3,   0,   1, 0, 0,   0,   6,  0, 0, 0, 0, 0, 0, 0};
    // The big-endian entry holds 8, not 6, so the two answers cannot be mixed up. A short value
    // sits in the first two of the field's four bytes, hence 0, 8, 0, 0 here and 6, 0, 0, 0 above.
    const Bytes big = {'E',  'x',  'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                       0x01, 0x12, 0,   3,   0, 0, 0,   1,   0, 8,  0, 0, 0, 0, 0, 0};
    // The cut further down keeps 20 bytes: 6 of the Exif mark, 8 of the TIFF header, 2 of the
    // entry count, then the tag and the type. The value is missing, so the default of 1 has to be
    // returned.
    EXPECT_EQ(ExifOrientation(Span(little)), 6);
    EXPECT_EQ(ExifOrientation(Span(big)), 8);
    // Cut inside its entry: upright.
    EXPECT_EQ(ExifOrientation(Span(Bytes(little.begin(), little.begin() + 20))), 1);
}

}  // namespace
