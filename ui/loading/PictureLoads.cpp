#include "ui/loading/PictureLoads.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>

#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/PictureCaption.h"
#include "ui/dialogs/PictureDialogSetup.h"
#include "ui/loading/PictureLoader.h"
#include "ui/view/PreviewView.h"

namespace {

// A picture load that lasts longer than this shows its progress, this often.
constexpr int ProgressDelayMs = 300;
constexpr int ProgressIntervalMs = 50;

}  // namespace

PictureLoads::PictureLoads(PreviewView& view, Dialogs& dialogs, QLabel& status,
                           QProgressBar& progress, QWidget& window, Shown shown)
    : QObject(&window), view_(view), dialogs_(dialogs), status_(status), progress_(progress),
      window_(window), shown_(std::move(shown))
{
    loader_ = new PictureLoader(
        view.Slots(), [&view] { return view.SharedContext(); },
        [&view] { return view.MakeCurrent(); }, this);
    loader_->SetFrameGate(&view.Frames());
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(ProgressIntervalMs);
    cancelKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    cancelKey_->setEnabled(false);
    connect(loader_, &PictureLoader::Finished, this, &PictureLoads::Finished);
    connect(progressTimer_, &QTimer::timeout, this, &PictureLoads::ShowProgress);
    connect(cancelKey_, &QShortcut::activated, this, &PictureLoads::Cancel);
}

std::optional<std::string> PictureLoads::Choose(const QString& title)
{
    const QString lastFolder =
        lastChosen_.isEmpty() ? QString() : QFileInfo(lastChosen_).absolutePath();
    const QString folder =
        !lastFolder.isEmpty() && QDir(lastFolder).exists() ? lastFolder : PictureDialogDirectory();
    const std::optional<QString> chosen =
        dialogs_.ChoosePicture(&window_, title, PictureDialogFilter(), folder);
    if (!chosen)
        return std::nullopt;
    lastChosen_ = *chosen;
    return QFile::encodeName(*chosen).toStdString();
}

void PictureLoads::Load(const std::string& path, int slot, bool droppedMaterial)
{
    // The latest load of a slot wins, and with it what it was for.
    if (slot == MaterialSlot)
        materialDropPending_ = droppedMaterial;
    const bool first = !Busy();
    if (first)
        statusBefore_ = status_.text();
    // Said also while a load without a view is read here and now.
    status_.setText(QStringLiteral("Loading texture ..."));
    if (!view_.Ready()) {
        // Without a view there is nothing to upload, but the file is still
        // read and checked.
        Finished(slot, path, view_.LoadSlot(path, slot));
        return;
    }
    loader_->Start(slot, path, view_.LargestSide());
    cancelKey_->setEnabled(true);
    // The bar may still show the last loads whole for a moment.
    if (first)
        progress_.setValue(0);
    if (!progressTimer_->isActive())
        progressTimer_->start();
    started_.start();
}

bool PictureLoads::Busy() const
{
    return loader_->Busy();
}

void PictureLoads::ShowProgress()
{
    if (!Busy()) {
        progressTimer_->stop();
        progress_.hide();
        return;
    }
    // Never back while loads run, though a load that joins them adds its
    // work to the whole.
    progress_.setValue(std::max(progress_.value(), int(loader_->Progress() * 100.0)));
    if (started_.elapsed() >= ProgressDelayMs)
        progress_.show();
}

void PictureLoads::Finished(int slot, const std::string& path, const std::string& error)
{
    const bool dropped = slot == MaterialSlot && std::exchange(materialDropPending_, false);
    // The last load has ended: the status line says again what it said
    // before the first of them.
    if (!Busy()) {
        cancelKey_->setEnabled(false);
        // A bar in view shows the loads whole until its next tick takes it
        // away; one for loads that failed goes at once.
        if (error.empty() && progress_.isVisible())
            progress_.setValue(100);
        else
            ShowProgress();
        status_.setText(statusBefore_);
    }
    if (!error.empty()) {
        dialogs_.ShowDetailedMessageBox(
            QApplication::activeWindow(), QStringLiteral("Error"), QString::fromLocal8Bit(error),
            RefusalDetail(QFile::decodeName(path.c_str()), error), MessageIcon::None);
        return;
    }
    shown_(slot, path, dropped);
    // The view draws the new texture now, no longer the one it replaced.
    loader_->ReleaseRetired();
}

void PictureLoads::Cancel()
{
    if (!Busy())
        return;
    Drop();
    status_.setText(statusBefore_);
}

void PictureLoads::DropAll(const QString& status)
{
    status_.setText(Busy() ? statusBefore_ : status);
    Drop();
}

void PictureLoads::Drop()
{
    loader_->CancelAll();
    cancelKey_->setEnabled(false);
    ShowProgress();
}

void PictureLoads::Shutdown()
{
    // A load still running ends here: its worker stops at its next row and
    // the texture it was uploading is deleted while the context exists.
    // Shutting down again finds nothing running.
    loader_->Shutdown();
}
