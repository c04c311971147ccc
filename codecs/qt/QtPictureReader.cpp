/*
 * Reads pictures through Qt's image plug-ins and turns them into the program's RGB pictures or a
 * refusal with its reason. Describe and Read start alike: the bytes are wrapped in a QBuffer,
 * ReadHeader takes size and pixel format, Described holds them against the limits, and the
 * completeness check runs last. Only Read goes on to decode. Each call builds its own buffer and
 * reader, and the members are not changed after construction, so calls share no changing state.
 */
#include "codecs/qt/QtPictureReader.h"

#include <algorithm>
#include <new>
#include <optional>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "codecs/qt/RgbFromImage.h"

namespace {

// What a file's header tells Qt's reader, the EXIF orientation applied.
struct QtHeader {
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
};

// A reader over `bytes` without copying them. The buffer and the array must
// outlive the reader.
void OpenReader(QImageReader& reader, QBuffer& buffer, const QByteArray& format)
{
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setFormat(format);
    // Only the named format's plugin reads the file; Qt never guesses.
    reader.setDecideFormatFromContent(false);
    // The turn is applied by read(), not by size(), so ReadHeader has to swap the sides itself.
    reader.setAutoTransform(true);
}

QtHeader ReadHeader(QImageReader& reader)
{
    QtHeader header;
    header.size = reader.size();
    header.format = reader.imageFormat();
    // size() is the stored size; a quarter turn swaps its sides.
    if (header.size.isValid() &&
        (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0) {
        // The quarter-turn bit is also set in a 270 degree turn and in the mirrored quarter turns,
        // so one test covers them: a stored 4000 x 3000 becomes 3000 x 4000.
        header.size.transpose();
    }
    return header;
}

bool IsGrey(QImage::Format format)
{
    return format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
}

std::string PixelDepth(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Invalid:
        return {};
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return "palette";
    default:
        break;
    }
    const QPixelFormat pixel = QImage::toPixelFormat(format);
    // Grayscale16 is named because its 16 bits a pixel fall below the 48 that mark wide colour
    // formats; RGBA64 has 64 and gives 16, RGB32 has 32 and gives 8.
    const int channelBits =
        format == QImage::Format_Grayscale16 || pixel.bitsPerPixel() >= 48 ? 16 : 8;
    std::string depth = IsGrey(format) ? "grey, " : "";
    depth += std::to_string(channelBits) + " bits per channel";
    if (pixel.alphaUsage() == QPixelFormat::UsesAlpha)
        depth += ", with alpha";
    return depth;
}

int BitsPerPixel(QImage::Format format)
{
    return format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel();
}

PictureDescription Described(const QtHeader& header, const PictureLimits& limits)
{
    // An empty or unreadable size counts as damage, so the limits are only asked about positive
    // sides.
    if (!header.size.isValid() || header.size.isEmpty())
        return PictureDescription::Refused(Refusal::Undecodable);
    if (!limits.Allow(header.size.width(), header.size.height()))
        return PictureDescription::Refused(Refusal::TooLarge);
    PictureDescription description;
    description.Width = header.size.width();
    description.Height = header.size.height();
    description.BitsPerPixel = BitsPerPixel(header.format);
    description.PixelDepth = PixelDepth(header.format);
    return description;
}

}  // namespace

QtPictureReader::QtPictureReader(std::string kind, QByteArray qtFormat,
                                 std::vector<std::string> signatures,
                                 std::vector<std::string> extensions, CompletenessCheck complete)
    : kind_(std::move(kind)), qtFormat_(std::move(qtFormat)), signatures_(std::move(signatures)),
      extensions_(std::move(extensions)), complete_(complete)
{
    // Goes over the member, since the parameter has been moved from. The longest signature decides
    // how many bytes are needed to try them all.
    for (const std::string& signature : signatures_)
        signatureLength_ = std::max(signatureLength_, signature.size());
}

std::vector<std::string_view> QtPictureReader::FileExtensions() const
{
    // The views point into this reader's own strings and must not outlive it.
    return {extensions_.begin(), extensions_.end()};
}

bool QtPictureReader::Recognises(std::span<const uint8_t> head) const
{
    return std::any_of(signatures_.begin(), signatures_.end(), [head](const std::string& sig) {
        // A head too short for one signature may still match a shorter one.
        if (head.size() < sig.size())
            return false;
        for (size_t i = 0; i < sig.size(); ++i) {
            // The cast matters where char is signed: a stored 0x89 would otherwise compare as -119
            // against 137.
            if (sig[i] != '?' && static_cast<uint8_t>(sig[i]) != head[i])
                return false;
        }
        return true;
    });
}

PictureDescription QtPictureReader::Describe(std::span<const uint8_t> bytes,
                                             const PictureLimits& limits) const
{
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    qsizetype(bytes.size()));
    QBuffer buffer;
    // The data is set before OpenReader opens the buffer, because QBuffer ignores setData while
    // open.
    buffer.setData(data);
    QImageReader reader;
    OpenReader(reader, buffer, qtFormat_);
    PictureDescription description = Described(ReadHeader(reader), limits);
    // Runs only on an accepted header, so an oversized picture is reported as TooLarge even when
    // it is also cut short.
    if (description.Ok() && complete_ != nullptr && !complete_(bytes))
        return PictureDescription::Refused(Refusal::Undecodable);
    return description;
}

DecodedPicture QtPictureReader::Read(std::span<const uint8_t> bytes,
                                     const PictureLimits& limits) const
{
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader;
    OpenReader(reader, buffer, qtFormat_);
    const QtHeader header = ReadHeader(reader);
    // The header is checked again here: nothing is decoded beyond the limits
    // whoever calls.
    const PictureDescription description = Described(header, limits);
    if (!description.Ok())
        return DecodedPicture::Refused(description.Reason);
    if (complete_ != nullptr && !complete_(bytes))
        return DecodedPicture::Refused(Refusal::Undecodable);

    // 32-bit pictures the reader does not turn are decoded into memory of
    // our own and made into the picture there.
    std::optional<ArgbBuffer> own;
    QImage image;
    if ((header.format == QImage::Format_RGB32 || header.format == QImage::Format_ARGB32) &&
        reader.transformation() == QImageIOHandler::TransformationNone) {
        // Allocated only now that the size has passed the limits.
        own.emplace(header.size.width(), header.size.height());
        image = own->Image(header.format);
    }
    if (!reader.read(&image) || image.isNull())
        return DecodedPicture::Refused(Refusal::Undecodable);
    // A plug-in that makes a picture of another size than its header said
    // is not believed.
    if (image.size() != header.size)
        return DecodedPicture::Refused(Refusal::Undecodable);
    DecodedPicture decoded;
    // The plug-in may have put its own image in place of ours, so address and format are both
    // compared. constBits() is used because bits() could detach and copy.
    if (own && image.constBits() == own->Bits() && image.format() == header.format) {
        // Lets go of the view before TakePicture repacks the memory and hands it over.
        image = QImage();
        decoded.Image = own->TakePicture();
    } else {
        decoded.Image = RgbFromImage(image);
    }
    // The file's depth as its header gave it, not the 24 bits of the RGB result.
    decoded.BitsPerPixel = description.BitsPerPixel;
    return decoded;
}
