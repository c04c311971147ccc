#include "ui/dialogs/PicturePreview.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <new>
#include <span>

#include "codecs/qt/ImageFromRgb.h"
#include "pictures/Refusal.h"
#include "pictures/files/PictureFile.h"
#include "pictures/files/PictureReaders.h"
#include "ui/dialogs/PictureCaption.h"

namespace {

constexpr int ThumbnailSide = 160;
// The file is read whole into memory to be previewed; larger files would
// stall the dialog while the selection moves over them.
constexpr qint64 LargestPreviewedFile = qint64(64) * 1024 * 1024;
// Of a larger file only this much of its start is read, for what its
// headers say.
constexpr qint64 HeadOfLargeFile = qint64(1) << 20;
// Larger pictures are previewed from a sample of their pixels, which the
// thumbnail is then smoothed from: a few times its side keeps it sharp.
constexpr int32_t LongestSample = 4 * ThumbnailSide;
// The reason, then the box's message, so both are seen before the file is
// chosen.
QString RefusalCaption(const QString& path, const PictureDescription& refused)
{
    return RefusalSentenceOfFile(path, refused) + QStringLiteral("\n\n") +
           QString::fromLocal8Bit(refused.Error).trimmed();
}

// What the caption says of a file too large to preview: its kind, size and
// depth as its first bytes give them, when they do, and the file's size.
QString TooLargeCaption(const QString& path, qint64 size)
{
    QString tooLarge =
        PicturePreview::tr("Too large to preview (%1 MiB)").arg((size + (1 << 19)) >> 20);
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(HeadOfLargeFile);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(head.constData()),
                                         size_t(head.size()));
    const auto reader = ProgramPictureReaders().Find(bytes);
    if (reader == nullptr)
        return tooLarge;
    PictureDescription description;
    try {
        description = reader->DescribeHead(
            bytes, PictureLimits::Tighter(ProgramPictureLimits, reader->Largest()));
    } catch (const std::bad_alloc&) {
        description = PictureDescription::Refused(Refusal::NoMemory);
    }
    description.Kind = std::string(reader->Kind());
    if (!description.Ok() || description.Width <= 0 || description.Height <= 0)
        return QString::fromStdString(description.Kind) + QStringLiteral("\n\n") + tooLarge;
    return PictureCaption(description) + QStringLiteral("\n\n") + tooLarge;
}

}  // namespace

PicturePreview::PicturePreview(QWidget* parent)
    : QWidget(parent), picture_(new QLabel(this)), caption_(new QLabel(this))
{
    setObjectName(QStringLiteral("PicturePreview"));
    picture_->setFixedSize(ThumbnailSide, ThumbnailSide);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    caption_->setWordWrap(true);
    caption_->setFixedWidth(ThumbnailSide);
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_);
    layout->addWidget(caption_);
    layout->addStretch();
}

void PicturePreview::ShowFile(const QString& path)
{
    picture_->clear();
    caption_->clear();
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    if (info.size() > LargestPreviewedFile) {
        caption_->setText(TooLargeCaption(path, info.size()));
        return;
    }
    try {
        ShowPicture(path);
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
    }
}

void PicturePreview::ShowOutOfMemory()
{
    picture_->clear();
    caption_->setText(RefusalSentence(PictureDescription::Refused(Refusal::NoMemory), {}) +
                      QStringLiteral("\n\n") + QString::fromLatin1(OutOfMemoryMessage));
}

void PicturePreview::ShowPicture(const QString& path)
{
    // The limits are the loader's, checked from the header: a picture the
    // loader would refuse is refused here with its message, and one it takes
    // is shown from a sample, so that a small file declaring a huge picture
    // costs no more than a small picture.
    const std::string file = QFile::encodeName(path).toStdString();
    const SampledPicture picture = LoadSampledPictureFile(file, LongestSample);
    const PictureDescription refused = SampledRefusal(picture, file);
    if (!refused.Ok()) {
        caption_->setText(RefusalCaption(path, refused));
        return;
    }
    const QImage image = ImageFromRgb(picture.Sample.Image);
    const QImage thumbnail = image.isNull()
                                 ? QImage()
                                 : image.scaled(ThumbnailSide - 4, ThumbnailSide - 4,
                                                Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPixmap pixmap = thumbnail.isNull() ? QPixmap() : QPixmap::fromImage(thumbnail);
    if (pixmap.isNull()) {
        ShowOutOfMemory();
        return;
    }
    picture_->setPixmap(pixmap);
    caption_->setText(PictureCaption(picture.Whole));
}

QString PicturePreview::Caption() const
{
    return caption_->text();
}

bool PicturePreview::HasPicture() const
{
    return !picture_->pixmap().isNull();
}

QImage PicturePreview::Thumbnail() const
{
    return picture_->pixmap().toImage();
}

void AttachPicturePreview(QFileDialog& dialog)
{
    auto* preview = new PicturePreview(&dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::ShowFile);
}
