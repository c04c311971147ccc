// File, "Save Picture..." and "Copy Picture": the view as a picture, read
// back from a frame drawn for it, never grabbed from the screen, so a window
// over the view or a view off screen does not change it.
#include "ui/commands/ViewPicture.h"

#include <new>
#include <utility>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include "ui/commands/SafeSave.h"
#include "ui/dialogs/Dialogs.h"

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

ViewPicture::ViewPicture(QWidget& window, Dialogs& dialogs, std::function<QImage()> picture,
                         std::function<QString()> folder)
    : window_(window), dialogs_(dialogs), picture_(std::move(picture)), folder_(std::move(folder))
{}

bool ViewPicture::Save(const QString& path)
{
    const auto fail = [this, &path](const QString& reason) {
        dialogs_.ShowMessageBox(
            &window_, QStringLiteral("Error"),
            QStringLiteral("The picture could not be saved to %1: %2").arg(path, reason),
            MessageIcon::None);
        return false;
    };
    QImage picture;
    try {
        picture = picture_();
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
        dialogs_.ShowMessageBox(&window_, QStringLiteral("Error"),
                                SafeSaveFailureMessage(saved, path), MessageIcon::None);
        return false;
    }
    lastSaved_ = path;
    return true;
}

void ViewPicture::SaveClick()
{
    const QString proposed =
        lastSaved_.isEmpty() ? QDir(folder_()).filePath(QString::fromLatin1(ProposedPictureName))
                             : lastSaved_;
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        &window_, QStringLiteral("Save Picture"), QString::fromLatin1(PngFilter), proposed);
    if (chosen)
        Save(*chosen);
}

void ViewPicture::CopyClick()
{
    QString reason;
    QImage picture;
    try {
        picture = picture_();
        if (picture.isNull())
            reason = NoViewReason();
    } catch (const std::bad_alloc&) {
        reason = OutOfMemoryReason();
    }
    if (!reason.isEmpty()) {
        dialogs_.ShowMessageBox(&window_, QStringLiteral("Error"),
                                QStringLiteral("The picture could not be copied: %1").arg(reason),
                                MessageIcon::None);
        return;
    }
    QGuiApplication::clipboard()->setImage(picture);
}
