#include "ui/form/Unit1.h"

#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>

#include "ui/dialogs/PictureCaption.h"
#include "ui/dialogs/PictureDialogSetup.h"
#include "ui/loading/PictureLoader.h"

// The form's picture loads: choosing the file, the status text and
// progress bar while they run, Esc, and what a finished load changes.

namespace {

// A picture load that lasts longer than this shows its progress.
constexpr int LoadProgressDelayMs = 300;

}  // namespace

bool TForm1::ChoosePictureFile(const QString& title, std::string& path)
{
    // The folder of the picture chosen last in this run, while it is there.
    const QString lastFolder =
        lastPictureChosen_.isEmpty() ? QString() : QFileInfo(lastPictureChosen_).absolutePath();
    const QString folder =
        !lastFolder.isEmpty() && QDir(lastFolder).exists() ? lastFolder : PictureDialogDirectory();
    const std::optional<QString> chosen =
        dialogs_.ChoosePicture(this, title, PictureDialogFilter(), folder);
    if (!chosen)
        return false;
    lastPictureChosen_ = *chosen;
    path = QFile::encodeName(*chosen).toStdString();
    return true;
}

void TForm1::LoadPicture(const std::string& path, int slot, bool droppedMaterial)
{
    // The latest load of a slot wins, and with it what it was for.
    if (slot == MaterialSlot)
        materialDropPending_ = droppedMaterial;
    if (!PictureLoading())
        statusBeforeLoads_ = Label2->text();
    // Said also while a load without a view is read here and now.
    Label2->setText(QStringLiteral("Loading texture ..."));
    if (!View.Ready()) {
        // Without a view there is nothing to upload, but the file is still
        // read and checked.
        PictureLoaded(slot, path, LoadTextureSlot(Slots, path, slot, View));
        return;
    }
    Loader->Start(slot, path, LargestTextureSide());
    cancelLoads_->setEnabled(true);
    if (!progressTimer_->isActive()) {
        LoadProgress->setValue(0);
        progressTimer_->start();
    }
    loadStarted_.start();
}

bool TForm1::PictureLoading() const
{
    return Loader->Busy();
}

void TForm1::ShowLoadProgress()
{
    if (!PictureLoading()) {
        progressTimer_->stop();
        LoadProgress->hide();
        return;
    }
    LoadProgress->setValue(int(Loader->Progress() * 100.0));
    if (loadStarted_.elapsed() >= LoadProgressDelayMs)
        LoadProgress->show();
}

void TForm1::PictureLoaded(int slot, const std::string& path, const std::string& error)
{
    const bool dropped = slot == MaterialSlot && std::exchange(materialDropPending_, false);
    // The last load has ended: the status line says again what it said
    // before the first of them.
    if (!PictureLoading()) {
        cancelLoads_->setEnabled(false);
        ShowLoadProgress();
        Label2->setText(statusBeforeLoads_);
    }
    if (!error.empty()) {
        ShowLoadError(path, error);
        return;
    }
    // Named in the report only once it is the picture shown.
    if (slot == MaterialSlot)
        Settings.PictureFileName = path;
    // Whichever command loaded it, a look saved now names this background.
    if (slot == BackgroundSlot)
        Settings.BackgroundFileName = path;
    // As the first choice of "Picture" but with the picture already given:
    // no dialog now, nor on a later choice.
    if (dropped)
        FirstPictureChoice = false;
    if (dropped && MaterialItemIndex() != PictureItem)
        materialItems->button(PictureItem)->setChecked(true);  // materialClick redraws
    else
        RenderFrame();
    // The view draws the new texture now, no longer the one it replaced.
    Loader->ReleaseRetired();
}

void TForm1::ShowLoadError(const std::string& path, const std::string& error)
{
    dialogs_.ShowDetailedMessageBox(
        QApplication::activeWindow(), QStringLiteral("Error"), QString::fromLocal8Bit(error),
        RefusalDetail(QFile::decodeName(path.c_str()), error), MessageIcon::None);
}

void TForm1::CancelPictureLoads()
{
    if (!PictureLoading())
        return;
    DropPictureLoads();
    Label2->setText(statusBeforeLoads_);
}

void TForm1::DropPictureLoads()
{
    Loader->CancelAll();
    cancelLoads_->setEnabled(false);
    ShowLoadProgress();
}
