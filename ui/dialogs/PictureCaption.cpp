#include "ui/dialogs/PictureCaption.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "pictures/LoadControl.h"
#include "pictures/files/PictureFile.h"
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

// Enough of a file's start to tell text from other files.
constexpr qint64 HeadBytes = 64;
// The detail's read decodes no more than a sample this long on a side: the
// reason is what it is after.
constexpr int32_t DetailSample = 64;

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
    if (description.Reason == Refusal::None)
        return {};
    if (description.Reason == Refusal::NotRecognised && LooksLikeText(head))
        return QStringLiteral("Not a picture: the file starts with text");
    const std::string_view sentence = RefusalRowOf(description.Reason).Sentence;
    if (sentence.empty())
        return QString::fromStdString(description.Error);
    const QString kind = description.Kind.empty() ? QStringLiteral("picture")
                                                  : QString::fromStdString(description.Kind);
    return QString::fromUtf8(sentence.data(), qsizetype(sentence.size()))
        .replace(QStringLiteral("{kinds}"), KindNames())
        .replace(QStringLiteral("{kind}"), kind)
        .replace(QStringLiteral("{header-bytes}"), QString::number(description.HeaderBytes))
        .replace(QStringLiteral("{max-side}"), QString::number(ProgramPictureLimits.MaxSide))
        .replace(QStringLiteral("{max-millions}"),
                 QString::number(ProgramPictureLimits.MaxPixels / 1000000))
        .replace(QStringLiteral("{time-budget}"), QString::number(LoadTimeBudget.count()));
}

QString RefusalSentenceOfFile(const QString& path, const PictureDescription& refused)
{
    QFile file(path);
    QByteArray head;
    // Only a regular file is opened: opening a named pipe would wait for
    // its writer for good.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        head = file.read(HeadBytes);
    return RefusalSentence(
        refused, {reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size())});
}

PictureDescription SampledRefusal(const SampledPicture& picture, const std::string& path)
{
    if (!picture.Whole.Ok())
        return picture.Whole;
    if (picture.Ok())
        return {};
    PictureDescription refused = PictureDescription::Refused(picture.Sample.Reason, path);
    refused.Kind = picture.Sample.Kind;
    return refused;
}

QString RefusalDetail(const QString& path, const std::string& message, Refusal reason)
{
    const std::string file = QFile::encodeName(path).toStdString();
    // A load stopped by its time budget: the file itself reads the same
    // again, and decoding it again here could take as long; its header
    // gives the kind.
    if (reason == Refusal::TookTooLong) {
        PictureDescription refused = PictureDescription::Refused(reason, file);
        if (QFileInfo(path).isFile())
            refused.Kind = DescribePictureFile(file).Kind;
        return path + QStringLiteral(": ") + RefusalSentenceOfFile(path, refused) +
               QLatin1Char('.');
    }
    PictureDescription refused =
        QFileInfo(path).isFile() ? SampledRefusal(LoadSampledPictureFile(file, DetailSample), file)
                                 : PictureDescription::Refused(Refusal::CannotOpen, file);
    // The file reads well now: what failed was the memory for its texture,
    // or the file as it was then.
    if (refused.Reason == Refusal::None)
        refused = PictureDescription::Refused(
            message == OutOfMemoryMessage ? Refusal::NoMemory : Refusal::FileChanged, file);
    return path + QStringLiteral(": ") + RefusalSentenceOfFile(path, refused) + QLatin1Char('.');
}
