// File, "Save Look..." and "Open Look...": every setting of the editor in a
// look file (LookFile.h), and the look of a file shown whole or not at all.
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>

#include "ui/commands/OpenedLook.h"
#include "ui/commands/SafeSave.h"
#include "ui/dialogs/PictureCaption.h"
#include "ui/form/Unit1.h"
#include "ui/loading/PictureLoads.h"
#include "ui/looks/LookFile.h"
#include "ui/view/PreviewView.h"

namespace {

const char* const LookFilter = "Velloria looks (*.json)|*.json";
const char* const ProposedLookName = "velloria-look.json";

// The first of `places` that is there, else the working directory.
QString FirstFolderOf(std::initializer_list<QStandardPaths::StandardLocation> places)
{
    for (const QStandardPaths::StandardLocation place : places) {
        QString folder = QStandardPaths::writableLocation(place);
        if (!folder.isEmpty() && QDir(folder).exists())
            return folder;
    }
    return QDir::currentPath();
}

// Where the look dialogs start in a run that has not saved or opened a
// look: a look is a document, not a picture.
QString LookDialogFolder()
{
    return FirstFolderOf({QStandardPaths::DocumentsLocation, QStandardPaths::HomeLocation});
}

}  // namespace

QString TForm1::DialogFolder() const
{
    return FirstFolderOf({QStandardPaths::PicturesLocation, QStandardPaths::HomeLocation});
}

bool TForm1::SaveLook(const QString& path)
{
    const QByteArray text =
        WriteLookFile(LookFileFor(Settings, QFileInfo(path).absolutePath(), defaultBackground_));
    if (const SafeSaveResult saved = SaveFileSafely(path, text); !saved.Ok()) {
        dialogs_.ShowDetailedMessageBox(
            this, QStringLiteral("Error"), SafeSaveFailureMessage(saved, path),
            path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(saved.errorNumber)) +
                QLatin1Char('.'),
            MessageIcon::None);
        return false;
    }
    lastLookFile_ = path;
    return true;
}

void TForm1::SaveLook1Click()
{
    const QString proposed =
        lastLookFile_.isEmpty()
            ? QDir(LookDialogFolder()).filePath(QString::fromLatin1(ProposedLookName))
            : lastLookFile_;
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        this, QStringLiteral("Save Look"), QString::fromLatin1(LookFilter), proposed);
    if (chosen)
        SaveLook(*chosen);
}

void TForm1::OpenLook1Click()
{
    const QString folder =
        lastLookFile_.isEmpty() ? LookDialogFolder() : QFileInfo(lastLookFile_).absolutePath();
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, QStringLiteral("Open Look"), QString::fromLatin1(LookFilter), folder);
    if (chosen)
        OpenLook(*chosen);
}

bool TForm1::OpenLook(const QString& path)
{
    // While its pictures are read the status line says so; a refused look
    // leaves it as it was.
    const QString statusBefore = Label2->text();
    TextureSlots staged = {0, 0};
    // Without a current context the pictures are still read, so that a bad
    // one is reported, but there is nowhere to put their textures.
    RenderContext target = Preview().Context();
    target.ContextHeld = Preview().MakeCurrent();
    const OpenedLook opened = OpenLookFile(path, staged, target, defaultBackground_, [this] {
        Label2->setText(QStringLiteral("Loading texture ..."));
    });
    if (!opened.look) {
        Label2->setText(statusBefore);
        dialogs_.ShowDetailedMessageBox(this, QStringLiteral("Error"), opened.error, opened.detail,
                                        MessageIcon::None);
        return false;
    }
    // Its model file is read here and now, as its pictures are.
    if (!HaveModelMesh(*opened.look, QStringLiteral("The look %1 was not opened: ").arg(path))) {
        Label2->setText(statusBefore);
        if (target.Ready())
            DeleteTextureSlots(staged);
        return false;
    }

    // The look is the latest choice for both slots: a picture still loading
    // from an earlier command must not replace its pictures afterwards.
    loads_->DropAll(statusBefore);
    if (target.Ready()) {
        MoveTextureSlot(staged, Preview().Slots(), MaterialSlot);
        MoveTextureSlot(staged, Preview().Slots(), BackgroundSlot);
    }
    lastLookFile_ = path;
    ShowLook(*opened.look);
    if (!opened.missingBackground.isEmpty())
        dialogs_.ShowDetailedMessageBox(
            this, QStringLiteral("Error"),
            QStringLiteral("The look %1 was opened with the default background: its background "
                           "picture is missing.")
                .arg(path),
            QStringLiteral("%1: there is no such file.").arg(opened.missingBackground),
            MessageIcon::None);
    return true;
}

LookPictures TForm1::LoadLookPictures(const Look& look, const Look* shown)
{
    // Both pictures are read into slots of their own first, as Open Look
    // reads them; the view's slots change only once both have loaded.
    TextureSlots staged = {0, 0};
    RenderContext target = Preview().Context();
    target.ContextHeld = Preview().MakeCurrent();
    LookPictures pictures = ReadLookPictures(look, shown, staged, target);
    if (pictures.error.isEmpty() && target.Ready()) {
        for (const int slot : {MaterialSlot, BackgroundSlot})
            if (pictures.changed[static_cast<size_t>(slot)])
                MoveTextureSlot(staged, Preview().Slots(), slot);
    }
    return pictures;
}

void TForm1::ShowLook(const Look& look)
{
    // The material item's own handler enables the controls that go with it;
    // the dialog it opens on the first choice of "Picture" has no place here.
    const bool firstPictureChoice = FirstPictureChoice;
    FirstPictureChoice = false;
    Settings = look;
    ShowOnControls(look);
    // Moving the track gives it the exponent back; the look's own stays.
    Settings.Surface = look.Surface;
    // The first choice of "Picture" opens the dialog once a run: a look
    // never brings that back, and one that has a picture, or has "Picture"
    // chosen, spends it.
    FirstPictureChoice =
        firstPictureChoice && look.PictureFileName.empty() && look.MaterialItem == SingleColorItem;
    RenderFrame();
}
