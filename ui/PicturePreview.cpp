/*
 * Shows a small preview of the file selected in a Qt file dialog. Each change of selection reaches
 * ShowFile through a signal; it clears the last result, decodes the file on the calling thread,
 * and fills a picture label and a caption label. Those two labels hold the only state, so Caption
 * and HasPicture answer from them.
 */
#include "ui/PicturePreview.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "render/pictures/PictureFile.h"

namespace {

constexpr int ThumbnailSide = 160;
// Larger files would stall the dialog while the selection moves over them.
constexpr qint64 LargestPreviewedFile = qint64(64) * 1024 * 1024;

}  // namespace

QImage ImageFromRgb(const RgbImage& image)
{
    QImage result(image.SizeX, image.SizeY, QImage::Format_RGB888);
    const qsizetype rowBytes = qsizetype(image.SizeX) * 3;
    for (int y = 0; y < image.SizeY; ++y) {
        // The picture's rows run bottom-up; the image's top-down.
        const uint8_t* row = image.Data.get() + qsizetype(image.SizeY - 1 - y) * rowBytes;
        // Copied row by row because QImage pads each scan line to a multiple of four bytes: a row
        // 5 pixels wide has 15 bytes here but takes 16 there.
        std::copy(row, row + rowBytes, result.scanLine(y));
    }
    return result;
}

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
    // Cleared before any early return, so a folder or a refused file does not leave the previous
    // thumbnail standing.
    picture_->clear();
    caption_->clear();
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    if (info.size() > LargestPreviewedFile) {
        caption_->setText(tr("Too large to preview"));
        return;
    }
    const DecodedPicture picture = LoadPictureFile(QFile::encodeName(path).toStdString());
    if (!picture.Ok()) {
        caption_->setText(QString::fromLocal8Bit(picture.Error).trimmed());
        return;
    }
    const QImage image = ImageFromRgb(picture.Image);
    // The picture is fitted to a 156 pixel square inside the 160 pixel label, so 640 x 480 becomes
    // 156 x 117; smaller pictures are enlarged.
    picture_->setPixmap(QPixmap::fromImage(image.scaled(
        ThumbnailSide - 4, ThumbnailSide - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    caption_->setText(QStringLiteral("%1 x %2, %3 bits")
                          .arg(picture.Image.SizeX)
                          .arg(picture.Image.SizeY)
                          .arg(picture.BitsPerPixel));
}

QString PicturePreview::Caption() const
{
    return caption_->text();
}

bool PicturePreview::HasPicture() const
{
    return !picture_->pixmap().isNull();
}

void AttachPicturePreview(QFileDialog& dialog)
{
    auto* preview = new PicturePreview(&dialog);
    // columnCount() is one past the last column, so the preview gets a new column spanning every
    // row.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::ShowFile);
}
