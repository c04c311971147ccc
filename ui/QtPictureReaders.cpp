#include "ui/QtPictureReaders.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

#include <QImageReader>

#include "ui/QtPictureReader.h"

namespace {

// Bytes of the largest picture a Qt reader may make: 16-bit channels with
// alpha, 8 bytes a pixel.
constexpr int64_t LargestPixelBytes = 8;

std::mutex registeredMutex;
std::set<const PictureReaders*>& RegisteredSets()
{
    static std::set<const PictureReaders*> sets;
    return sets;
}

}  // namespace

bool JpegHasEndOfImage(std::span<const uint8_t> bytes)
{
    // Entropy-coded data never holds 0xFF 0xD9 (a 0xFF there is followed by
    // 0 or a restart marker), so the image is whole when the last start of
    // scan is followed by an end of image. An EXIF thumbnail's markers come
    // before the picture's own.
    const auto marker = [&](uint8_t code) {
        for (size_t i = bytes.size(); i >= 2; --i) {
            if (bytes[i - 2] == 0xFF && bytes[i - 1] == code)
                return static_cast<ptrdiff_t>(i - 2);
        }
        return ptrdiff_t(-1);
    };
    const ptrdiff_t lastScan = marker(0xDA);
    const ptrdiff_t end = marker(0xD9);
    return lastScan >= 0 && end > lastScan;
}

bool GifHasFirstFrame(std::span<const uint8_t> bytes)
{
    constexpr size_t HeaderBytes = 13;  // signature and screen descriptor
    constexpr size_t ImageDescriptorBytes = 10;
    // The size of a colour table a packed field announces, when it has one.
    const auto tableBytes = [](uint8_t packed) {
        return (packed & 0x80) != 0 ? size_t(3) << ((packed & 0x07) + 1) : size_t(0);
    };
    // Steps over sub-blocks up to their terminator; false when the file ends
    // first.
    const auto skipBlocks = [&](size_t& at) {
        while (at < bytes.size()) {
            const size_t length = bytes[at];
            ++at;
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    if (bytes.size() < HeaderBytes)
        return false;
    size_t at = HeaderBytes + tableBytes(bytes[10]);
    while (at < bytes.size()) {
        const uint8_t introducer = bytes[at];
        if (introducer == 0x21) {  // an extension: label, then sub-blocks
            at += 2;
            if (!skipBlocks(at))
                return false;
        } else if (introducer == 0x2C) {
            if (at + ImageDescriptorBytes > bytes.size())
                return false;
            at += ImageDescriptorBytes + tableBytes(bytes[at + 9]);
            ++at;  // the code size
            return at <= bytes.size() && skipBlocks(at);
        } else {
            // The trailer, or something else, before any frame.
            return false;
        }
    }
    return false;
}

void RegisterQtPictureReaders(PictureReaders& readers, const PictureLimits& limits)
{
    {
        const std::lock_guard lock(registeredMutex);
        if (!RegisteredSets().insert(&readers).second)
            return;
    }
    const int64_t limitBytes = limits.MaxPixels * LargestPixelBytes;
    QImageReader::setAllocationLimit(int(std::min<int64_t>(limitBytes >> 20, INT32_MAX)));

    const QList<QByteArray> available = QImageReader::supportedImageFormats();
    const auto add = [&](const char* kind, const char* format, std::vector<std::string> signatures,
                         std::vector<std::string> extensions,
                         QtPictureReader::CompletenessCheck complete = nullptr) {
        if (!available.contains(QByteArray(format)))
            return;
        readers.Add(std::make_shared<QtPictureReader>(kind, format, std::move(signatures),
                                                      std::move(extensions), complete));
    };
    add("PNG", "png", {"\x89PNG\r\n\x1a\n"}, {"png"});
    add("JPEG", "jpeg", {"\xFF\xD8\xFF"}, {"jpg", "jpeg"}, JpegHasEndOfImage);
    add("GIF", "gif", {"GIF87a", "GIF89a"}, {"gif"}, GifHasFirstFrame);
    add("WebP", "webp", {"RIFF????WEBP"}, {"webp"});
    add("TIFF", "tiff", {std::string("II*\0", 4), std::string("MM\0*", 4)}, {"tif", "tiff"});
}
