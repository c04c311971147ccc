#include "ui/loading/PictureLoads.h"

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
#include "ui/loading/ModelLoader.h"
#include "ui/loading/PictureLoader.h"
#include "ui/view/PreviewView.h"

namespace {

// A picture load that lasts longer than this shows its progress, this often.
constexpr int ProgressDelayMs = 300;
constexpr int ProgressIntervalMs = 50;

// Where a dialog opens: in the folder of the file chosen last in it while
// that folder is there, else in `otherwise`.
QString DialogFolder(const QString& lastChosen, const QString& otherwise)
{
    const QString lastFolder =
        lastChosen.isEmpty() ? QString() : QFileInfo(lastChosen).absolutePath();
    return !lastFolder.isEmpty() && QDir(lastFolder).exists() ? lastFolder : otherwise;
}

}  // namespace

PictureLoads::PictureLoads(PreviewView& view, Dialogs& dialogs, QLabel& status,
                           QProgressBar& progress, QWidget& window, Shown shown)
    : QObject(&window), view_(view), dialogs_(dialogs), status_(status), progress_(progress),
      window_(window), shown_(std::move(shown))
{
    loader_ = new PictureLoader(
        view.Slots(), [&view] { return view.SharedContext(); },
        [&view] { return view.MakeCurrent(); }, this);
    models_ = new ModelLoader(
        [this](const std::string& path, std::shared_ptr<const Mesh> mesh,
               const std::string& error) { ModelFinished(path, std::move(mesh), error); },
        this);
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
    const std::optional<QString> chosen =
        dialogs_.ChoosePicture(&window_, title, PictureDialogFilter(),
                               DialogFolder(lastChosen_, PictureDialogDirectory()));
    if (!chosen)
        return std::nullopt;
    lastChosen_ = *chosen;
    return QFile::encodeName(*chosen).toStdString();
}

std::optional<std::string> PictureLoads::ChooseModel(const QString& firstFolder)
{
    const QString patterns = QString::fromStdString(ModelFilePatterns());
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        &window_, QStringLiteral("Open Model"), QStringLiteral("Models (%1)|%1").arg(patterns),
        DialogFolder(lastModelChosen_, firstFolder));
    if (!chosen)
        return std::nullopt;
    lastModelChosen_ = *chosen;
    return QFile::encodeName(*chosen).toStdString();
}

void PictureLoads::Starting(const QString& status)
{
    if (!Busy())
        statusBefore_ = status_.text();
    status_.setText(status);
}

void PictureLoads::Load(const std::string& path, int slot, bool droppedMaterial)
{
    // The latest load of a slot wins, and with it what it was for.
    if (slot == MaterialSlot)
        materialDropPending_ = droppedMaterial;
    // Said also while a load without a view is read here and now.
    Starting(QStringLiteral("Loading texture ..."));
    if (!view_.Ready()) {
        // Without a view there is nothing to upload, but the file is still
        // read and checked.
        Finished(slot, path, view_.LoadSlot(path, slot));
        return;
    }
    loader_->Start(slot, path, view_.LargestSide());
    ShowLoading();
}

void PictureLoads::LoadModel(const std::string& path, const ModelLimits& limits, ModelShown shown)
{
    Starting(QStringLiteral("Loading model ..."));
    modelShown_ = std::move(shown);
    models_->Start(path, limits);
    ShowLoading();
}

void PictureLoads::DropModel()
{
    if (!models_->Busy())
        return;
    models_->Cancel();
    modelShown_ = {};
    Ended();
}

void PictureLoads::ShowLoading()
{
    cancelKey_->setEnabled(true);
    if (!progressTimer_->isActive()) {
        progress_.setValue(0);
        progressTimer_->start();
    }
    started_.start();
}

bool PictureLoads::Busy() const
{
    return loader_->Busy() || models_->Busy();
}

void PictureLoads::ShowProgress()
{
    if (!Busy()) {
        progressTimer_->stop();
        progress_.hide();
        return;
    }
    // A picture and a model loading together count alike.
    const double progress = loader_->Busy() && models_->Busy()
                                ? (loader_->Progress() + models_->Progress()) / 2.0
                            : loader_->Busy() ? loader_->Progress()
                                              : models_->Progress();
    progress_.setValue(int(progress * 100.0));
    if (started_.elapsed() >= ProgressDelayMs)
        progress_.show();
}

void PictureLoads::Finished(int slot, const std::string& path, const std::string& error)
{
    const bool dropped = slot == MaterialSlot && std::exchange(materialDropPending_, false);
    Ended();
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

void PictureLoads::ModelFinished(const std::string& path, std::shared_ptr<const Mesh> mesh,
                                 const std::string& error)
{
    Ended();
    const ModelShown shown = std::exchange(modelShown_, {});
    if (!error.empty()) {
        dialogs_.ShowDetailedMessageBox(
            QApplication::activeWindow(), QStringLiteral("Error"), QString::fromLocal8Bit(error),
            QStringLiteral("%1 was not opened.").arg(QFile::decodeName(path.c_str())),
            MessageIcon::None);
        return;
    }
    if (shown)
        shown(path, std::move(mesh));
}

void PictureLoads::Ended()
{
    // The last load has ended: the status line says again what it said
    // before the first of them.
    if (Busy())
        return;
    cancelKey_->setEnabled(false);
    ShowProgress();
    status_.setText(statusBefore_);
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
    models_->Cancel();
    cancelKey_->setEnabled(false);
    ShowProgress();
}

void PictureLoads::Shutdown()
{
    // A load still running ends here: its worker stops at its next row and
    // the texture it was uploading is deleted while the context exists.
    // Shutting down again finds nothing running.
    loader_->Shutdown();
    models_->Cancel();
}
