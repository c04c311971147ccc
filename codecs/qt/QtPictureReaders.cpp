#include "codecs/qt/QtPictureReaders.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <QImageReader>

#include "codecs/CodecReaders.h"
#include "codecs/qt/QtPictureReader.h"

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

bool ReadsKind(const PictureReaders& readers, std::string_view kind)
{
    const auto all = readers.All();
    return std::any_of(all.begin(), all.end(),
                       [kind](const auto& reader) { return reader->Kind() == kind; });
}

}  // namespace

bool JpegHasEndOfImage(std::span<const uint8_t> bytes)
{
    // Entropy-coded data never holds 0xFF 0xD9 or 0xFF 0xDA (a 0xFF there
    // is followed by 0 or a restart marker), so the picture is whole when,
    // going back from the end, an end of image comes before any start of
    // scan. In a whole file that is at once: the end of image closes it.
    // An EXIF thumbnail's markers all come before the picture's own scans.
    for (size_t end = bytes.size(); end >= 2;) {
        const void* found = memrchr(bytes.data(), 0xFF, end - 1);
        if (found == nullptr)
            return false;
        const size_t at = size_t(static_cast<const uint8_t*>(found) - bytes.data());
        if (bytes[at + 1] == 0xD9)
            return true;
        if (bytes[at + 1] == 0xDA)
            return false;
        end = at + 1;
    }
    return false;
}

bool PngChunksFit(std::span<const uint8_t> bytes)
{
    constexpr size_t SignatureBytes = 8;
    constexpr size_t ChunkFrameBytes = 12;  // length, type and CRC
    size_t at = SignatureBytes;
    while (at + ChunkFrameBytes <= bytes.size()) {
        const uint64_t length = uint64_t(bytes[at]) << 24 | uint64_t(bytes[at + 1]) << 16 |
                                uint64_t(bytes[at + 2]) << 8 | uint64_t(bytes[at + 3]);
        if (length > bytes.size() - at - ChunkFrameBytes)
            return false;
        const bool end = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
        at += ChunkFrameBytes + size_t(length);
        if (end)
            return true;
    }
    return false;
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
    // The codecs' own readers come first and read their formats; Qt's are
    // added only for kinds none of them reads.
    AddCodecReaders(readers);
    const int64_t limitBytes = limits.MaxPixels * LargestPixelBytes;
    QImageReader::setAllocationLimit(int(std::min<int64_t>(limitBytes >> 20, INT32_MAX)));

    // Asking Qt which formats it reads loads every one of its image plug-ins;
    // that is left until a kind no codec reader reads calls for it.
    std::optional<QList<QByteArray>> available;
    const auto add = [&](const char* kind, const char* format, std::vector<std::string> signatures,
                         std::vector<std::string> extensions,
                         QtPictureReader::CompletenessCheck complete = nullptr) {
        if (ReadsKind(readers, kind))
            return;
        if (!available)
            available = QImageReader::supportedImageFormats();
        if (!available->contains(QByteArray(format)))
            return;
        readers.Add(std::make_shared<QtPictureReader>(kind, format, std::move(signatures),
                                                      std::move(extensions), complete));
    };
    add("PNG", "png", {"\x89PNG\r\n\x1a\n"}, {"png"}, PngChunksFit);
    add("JPEG", "jpeg", {"\xFF\xD8\xFF"}, {"jpg", "jpeg"}, JpegHasEndOfImage);
    add("GIF", "gif", {"GIF87a", "GIF89a"}, {"gif"}, GifHasFirstFrame);
    add("WebP", "webp", {"RIFF????WEBP"}, {"webp"});
    add("TIFF", "tiff", {std::string("II*\0", 4), std::string("MM\0*", 4)}, {"tif", "tiff"});
}
