// File, "Save Picture..." and "Copy Picture": the view as a picture, read
// back from a frame drawn for it, never grabbed from the screen, so a window
// over the view or a view off screen does not change it.
#include <new>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "ui/commands/PicturePng.h"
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

// The line under a failed save's message: the file in full, and what was
// not saved in it.
QString SaveFailureDetail(const QString& path, const QImage& picture)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (picture.isNull())
        return QStringLiteral("%1: the picture of the view was not saved.").arg(file);
    return QStringLiteral("%1: the picture of the view, %2 x %3 as PNG, was not saved.")
        .arg(file)
        .arg(picture.width())
        .arg(picture.height());
}

}  // namespace

QImage TForm1::ShownPicture()
{
    const QSize size = ViewPixelSize();
    RenderContext target = View;
    target.ContextHeld = MakeViewCurrent();
    if (target.ContextHeld && size != reshapedPixels_)
        ReshapeToView();
    return ReadBackPicture(ViewFrameInputs(), target, size);
}

bool TForm1::SavePicture(const QString& path)
{
    QImage picture;
    const auto show = [this, &path, &picture](const QString& message) {
        dialogs_.ShowDetailedMessageBox(this, QStringLiteral("Error"), message,
                                        SaveFailureDetail(path, picture), MessageIcon::None);
        return false;
    };
    const auto fail = [&show, &path](const QString& reason) {
        return show(QStringLiteral("The picture could not be saved to %1: %2").arg(path, reason));
    };
    try {
        picture = ShownPicture();
    } catch (const std::bad_alloc&) {
        return fail(OutOfMemoryReason());
    }
    if (picture.isNull())
        return fail(NoViewReason());

    if (const QString error = SavePng(picture, path); !error.isEmpty())
        return show(error);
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
