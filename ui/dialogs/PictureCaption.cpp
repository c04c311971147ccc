#include "ui/dialogs/PictureCaption.h"

#include <algorithm>

#include <QStringList>

#include "pictures/files/PictureReaders.h"

namespace {

// Whether the bytes look like words: printable ASCII, line breaks, tabs, and
// the bytes of UTF-8 letters. A file of nothing but such bytes is text.
bool LooksLikeText(std::span<const uint8_t> head)
{
    if (head.empty())
        return false;
    return std::all_of(head.begin(), head.end(), [](uint8_t byte) {
        return byte == '\t' || byte == '\n' || byte == '\r' || (byte >= 0x20 && byte < 0x7F) ||
               byte >= 0x80;
    });
}

QString KindNames()
{
    QStringList kinds;
    for (const auto& reader : ProgramPictureReaders().All())
        kinds << QString::fromUtf8(reader->Kind().data(), qsizetype(reader->Kind().size()));
    return kinds.join(QStringLiteral(", "));
}

}  // namespace

QString PictureCaption(const PictureDescription& description)
{
    QString caption = QString::fromStdString(description.Kind) + QStringLiteral(", ") +
                      QString::number(description.Width) + QStringLiteral(" x ") +
                      QString::number(description.Height);
    if (!description.PixelDepth.empty())
        caption += QStringLiteral(", ") + QString::fromStdString(description.PixelDepth);
    return caption;
}

QString RefusalSentence(const PictureDescription& description, std::span<const uint8_t> head)
{
    const QString kind = description.Kind.empty() ? QStringLiteral("picture")
                                                  : QString::fromStdString(description.Kind);
    switch (description.Reason) {
    case Refusal::None:
        return {};
    case Refusal::CannotOpen:
        return QStringLiteral("The file cannot be opened, or is empty");
    case Refusal::NotRecognised:
        if (LooksLikeText(head))
            return QStringLiteral("Not a picture: the file starts with text");
        return QStringLiteral("Not a picture of a kind read here (%1)").arg(KindNames());
    case Refusal::HeaderSize:
        return QStringLiteral("A bitmap with a %1-byte header, which is not read")
            .arg(description.HeaderBytes);
    case Refusal::TooLarge:
        return QStringLiteral("Too large: more than %1 pixels on a side or %2 million in all")
            .arg(ProgramPictureLimits.MaxSide)
            .arg(ProgramPictureLimits.MaxPixels / 1000000);
    case Refusal::NoMemory:
        return QStringLiteral("Not enough memory to read it");
    case Refusal::ReadFailed:
        return QStringLiteral("The file could not be read to its end");
    case Refusal::FileChanged:
        return QStringLiteral("The file changed while it was being read");
    case Refusal::HeaderCut:
        return QStringLiteral("A bitmap that ends inside its header");
    case Refusal::BadSize:
        return QStringLiteral("A bitmap with no pixels: its width or height is zero or negative");
    case Refusal::BitCount:
        return QStringLiteral("A bitmap with a number of bits per pixel that is not read");
    case Refusal::Compression:
        return QStringLiteral("A bitmap compressed in a way that is not read");
    case Refusal::TopDownRunLength:
        return QStringLiteral("A run-length bitmap stored top-down, which is not read");
    case Refusal::PaletteCut:
        return QStringLiteral("A bitmap whose colour table runs past the end of the file");
    case Refusal::MasksCut:
        return QStringLiteral("A bitmap whose colour masks run past the end of the file");
    case Refusal::BadMask:
        return QStringLiteral("A bitmap with an empty or split colour mask");
    case Refusal::PixelOffset:
        return QStringLiteral("A bitmap whose pixels would start past the end of the file");
    case Refusal::PixelsCut:
        return QStringLiteral("A bitmap cut short: the file ends before its last row");
    case Refusal::RunLengthCut:
        return QStringLiteral("A bitmap cut short: its compressed pixels end early");
    case Refusal::RunLengthOutside:
        return QStringLiteral("A bitmap whose compressed pixels fall outside the picture");
    case Refusal::Undecodable:
        return QStringLiteral("A %1 file that cannot be decoded: it is damaged or cut short")
            .arg(kind);
    }
    return QString::fromStdString(description.Error);
}
