// File, "Save Picture..." and "Copy Picture": the view as a picture, read
// back from a frame drawn for it, never grabbed from the screen, so a window
// over the view or a view off screen does not change it.
#include "ui/commands/ViewPicture.h"

#include <new>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "ui/commands/PicturePng.h"
#include "ui/dialogs/Dialogs.h"

namespace {

const char* const PngFilter = "PNG pictures (*.png)|*.png";
const char* const ProposedPictureName = "velloria-view.png";

// Both reasons are worded to follow a colon, as the end of the messages in Save and CopyClick.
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
    // With no frame drawn, or none for lack of memory, there is no size to state.
    if (picture.isNull())
        return QStringLiteral("%1: the picture of the view was not saved.").arg(file);
    return QStringLiteral("%1: the picture of the view, %2 x %3 as PNG, was not saved.")
        .arg(file)
        .arg(picture.width())
        .arg(picture.height());
}

}  // namespace

// The window and the dialogs are held by reference, so both must outlive this object.
ViewPicture::ViewPicture(QWidget& window, Dialogs& dialogs, std::function<QImage()> picture,
                         std::function<QString()> folder)
    : window_(window), dialogs_(dialogs), picture_(std::move(picture)), folder_(std::move(folder))
{}

bool ViewPicture::Save(const QString& path)
{
    // Declared ahead of the lambdas, which hold it by reference: a box shown after the drawing
    // succeeded gives the picture's size, one shown before leaves it out.
    QImage picture;
    const auto show = [this, &path, &picture](const QString& message) {
        dialogs_.ShowDetailedMessageBox(&window_, QStringLiteral("Error"), message,
                                        SaveFailureDetail(path, picture), MessageIcon::None);
        // The result lets a failing path show its box and leave Save in one statement.
        return false;
    };
    const auto fail = [&show, &path](const QString& reason) {
        return show(QStringLiteral("The picture could not be saved to %1: %2").arg(path, reason));
    };
    try {
        picture = picture_();
    } catch (const std::bad_alloc&) {
        return fail(OutOfMemoryReason());
    }
    if (picture.isNull())
        return fail(NoViewReason());

    // SavePng's text is already a whole sentence naming the path, so it goes straight to show;
    // fail would put a second lead-in before it.
    if (const QString error = SavePng(picture, path); !error.isEmpty())
        return show(error);
    // Set only once the file is written, so a failed save leaves the next proposal as it was.
    lastSaved_ = path;
    return true;
}

void ViewPicture::SaveClick()
{
    // The folder is asked for on every click, but counts only until a save has succeeded.
    const QString proposed = ProposedFile(lastSaved_, folder_(), ProposedPictureName);
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        &window_, QStringLiteral("Save Picture"), QString::fromLatin1(PngFilter), proposed);
    if (chosen)
        Save(*chosen);
}

void ViewPicture::CopyClick()
{
    // Stays empty on success; both kinds of failure fill it, so one box serves them.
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
        // Leaving here keeps whatever the clipboard held before.
        return;
    }
    QGuiApplication::clipboard()->setImage(picture);
}
