// Feeds arbitrary bytes to the whole picture-format seam as the program has
// it: the sniffing of every registered reader's signature, the bitmap
// decoder, the codec readers (JPEG, PNG, GIF, WebP, TIFF) and whatever of
// Qt's readers is left, under limits small enough for the fuzzer's memory.
// Besides the sanitizers' checks: a refusal carries the message of its
// reason and no picture; a decoded picture is as large as the header-only
// description said, within the limits, from the same reader; the
// description refuses for the same reason as decoding unless the fault lies
// in the pixel data.

#include <cstdint>
#include <cstring>

#include <QGuiApplication>

#include "codecs/qt/QtPictureReaders.h"
#include "fuzz/TouchedPicture.h"
#include "pictures/files/PictureReaders.h"

namespace {

// 2048 on a side and 2^22 pixels in all: Qt's allocation limit follows, so
// that no reader allocates more than 32 MiB for a picture.
constexpr PictureLimits FuzzLimits{2048, int64_t(1) << 22};

// Refusals that only decoding the pixels can find.
bool FoundOnlyByDecoding(Refusal reason)
{
    return reason == Refusal::RunLengthCut || reason == Refusal::RunLengthOutside ||
           reason == Refusal::NoMemory || reason == Refusal::Undecodable;
}

}  // namespace

// The signature is libFuzzer's, which may let it change the arguments.
// NOLINTNEXTLINE(readability-non-const-parameter)
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's image plug-ins are found and loaded once, before the first input.
    static QGuiApplication* application = new QGuiApplication(*argc, *argv);
    (void)application;
    RegisterQtPictureReaders(ProgramPictureReaders(), FuzzLimits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const PictureDescription described =
        DescribePicture(bytes, ProgramPictureReaders(), FuzzLimits);
    const DecodedPicture decoded = DecodePicture(bytes, ProgramPictureReaders(), FuzzLimits);
    if (decoded.Error != RefusalMessage(decoded.Reason) ||
        described.Error != RefusalMessage(described.Reason) || decoded.Kind != described.Kind) {
        __builtin_trap();
    }
    if (!decoded.Ok()) {
        if (decoded.Image.Data != nullptr)
            __builtin_trap();
        if (described.Reason != decoded.Reason &&
            !(described.Ok() && FoundOnlyByDecoding(decoded.Reason))) {
            __builtin_trap();
        }
        return 0;
    }
    const RgbImage& image = decoded.Image;
    if (!described.Ok() || image.SizeX != described.Width || image.SizeY != described.Height ||
        image.Data == nullptr || !FuzzLimits.Allow(image.SizeX, image.SizeY)) {
        __builtin_trap();
    }
    TouchFirstAndLastByte(image);
    return 0;
}
