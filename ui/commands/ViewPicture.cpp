// File, "Save Picture..." and "Copy Picture": the view as a picture, read
// back from a frame drawn for it, never grabbed from the screen, so a window
// over the view or a view off screen does not change it.
#include <new>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include "render/FramePixels.h"
#include "ui/commands/SafeSave.h"
#include "ui/dialogs/PicturePreview.h"
#include "ui/form/Unit1.h"

namespace {

const char* const PngFilter = "PNG pictures (*.png)|*.png";
const char* const ProposedPictureName = "velloria-view.png";

QString NoViewReason()
{
    return QStringLiteral("the view has no OpenGL context to draw it.");
}

QString OutOfMemoryReason()
{
    return QStringLiteral("out of memory.");
}

}  // namespace

QImage TForm1::ShownPicture()
{
    const QSize size = ViewPixelSize();
    RenderContext target = View;
    target.ContextHeld = MakeViewCurrent();
    if (target.ContextHeld && size != reshapedPixels_)
        ReshapeToView();
    return ImageFromRgb(
        RenderFrameAndReadBack(ViewFrameInputs(), target, size.width(), size.height()));
}

bool TForm1::SavePicture(const QString& path)
{
    const auto fail = [this, &path](const QString& reason) {
        dialogs_.ShowMessageBox(
            this, QStringLiteral("Error"),
            QStringLiteral("The picture could not be saved to %1: %2").arg(path, reason),
            MessageIcon::None);
        return false;
    };
    QImage picture;
    try {
        picture = ShownPicture();
    } catch (const std::bad_alloc&) {
        return fail(OutOfMemoryReason());
    }
    if (picture.isNull())
        return fail(NoViewReason());

    // Encoded whole first: the file is then written through the one way
    // every save goes, which keeps the old file when anything fails.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        return fail(writer.errorString() + QLatin1Char('.'));
    if (const SafeSaveResult saved = SaveFileSafely(path, encoded); !saved.Ok()) {
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"), SafeSaveFailureMessage(saved, path),
                                MessageIcon::None);
        return false;
    }
    lastPictureSaved_ = path;
    return true;
}

void TForm1::SavePicture1Click()
{
    const QString proposed =
        lastPictureSaved_.isEmpty()
            ? QDir(DialogFolder()).filePath(QString::fromLatin1(ProposedPictureName))
            : lastPictureSaved_;
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        this, QStringLiteral("Save Picture"), QString::fromLatin1(PngFilter), proposed);
    if (chosen)
        SavePicture(*chosen);
}

void TForm1::CopyPicture1Click()
{
    QString reason;
    QImage picture;
    try {
        picture = ShownPicture();
        if (picture.isNull())
            reason = NoViewReason();
    } catch (const std::bad_alloc&) {
        reason = OutOfMemoryReason();
    }
    if (!reason.isEmpty()) {
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"),
                                QStringLiteral("The picture could not be copied: %1").arg(reason),
                                MessageIcon::None);
        return;
    }
    QGuiApplication::clipboard()->setImage(picture);
}
