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
#include "ui/loading/LoadingView.h"
#include "ui/loading/ModelLoader.h"
#include "ui/loading/PictureLoader.h"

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

PictureLoads::PictureLoads(LoadingView& view, Dialogs& dialogs, QLabel& status,
                           QProgressBar& progress, QWidget& window, Shown shown)
    : QObject(&window), view_(view), dialogs_(dialogs), status_(status), progress_(progress),
      window_(window), shown_(std::move(shown))
{
    loader_ = new PictureLoader(view.Uploads(), this);
    models_ = new ModelLoader(
        [this](const std::string& path, std::shared_ptr<const Mesh> mesh,
               const std::string& error) { ModelFinished(path, std::move(mesh), error); },
        this);
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(ProgressIntervalMs);
    cancelKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    cancelKey_->setEnabled(false);
    stagedLoader_ = new PictureLoader(view.StagedUploads(), this);
    connect(loader_, &PictureLoader::Finished, this, &PictureLoads::Finished);
    connect(stagedLoader_, &PictureLoader::Finished, this, &PictureLoads::StagedFinished);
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

void PictureLoads::Load(const std::string& path, int slot, bool droppedMaterial)
{
    // The latest load of a slot wins, and with it what it was for.
    if (slot == MaterialSlot)
        materialDropPending_ = droppedMaterial;
    const bool first = !Busy();
    if (first)
        statusBefore_ = status_.text();
    // A set of pictures still loading for a command loses to this choice.
    EndStaged(StagedEnd::Of(StagedEnd::How::Dropped));
    // Said also while a load without a view is read here and now.
    status_.setText(QStringLiteral("Loading texture ..."));
    if (!view_.Ready()) {
        // Without a view there is nothing to upload, but the file is still
        // read and checked.
        LoadControl control;
        const std::string error = view_.LoadSlot(path, slot, control);
        Finished(slot, path, error, control.TimedOut() ? Refusal::TookTooLong : Refusal::None);
        return;
    }
    loader_->Start(slot, path, view_.LargestSide());
    Started(first);
}

void PictureLoads::LoadStaged(std::vector<StagedPicture> pictures, StagedDone done)
{
    const bool first = !Busy();
    if (first)
        statusBefore_ = status_.text();
    // The latest command wins for both slots, and for the model.
    loader_->CancelAll();
    DropModel();
    EndStaged(StagedEnd::Of(StagedEnd::How::Dropped));
    status_.setText(QStringLiteral("Loading texture ..."));
    if (!view_.Ready()) {
        // Nowhere to put textures, but every file is read and checked.
        for (const StagedPicture& picture : pictures) {
            if (picture.Path.empty())
                continue;
            LoadControl control;
            const std::string error = view_.LoadSlot(picture.Path, picture.Slot, control);
            if (!error.empty()) {
                status_.setText(statusBefore_);
                done({StagedEnd::How::Failed, picture.Slot, picture.Path, error,
                      control.TimedOut() ? Refusal::TookTooLong : Refusal::None});
                return;
            }
        }
        status_.setText(statusBefore_);
        done(StagedEnd::Of(StagedEnd::How::Loaded));
        return;
    }
    staged_ = StagedSet{std::move(pictures), 0, 0, std::move(done)};
    for (const StagedPicture& picture : staged_->Pictures) {
        if (picture.Path.empty())
            continue;
        ++staged_->Loading;
        stagedLoader_->Start(picture.Slot, picture.Path, view_.LargestSide());
    }
    if (staged_->Loading == 0) {
        PlaceStaged();
        return;
    }
    Started(first);
}

void PictureLoads::LoadModel(const std::string& path, const ModelLimits& limits, ModelShown shown)
{
    const bool first = !Busy();
    if (first)
        statusBefore_ = status_.text();
    status_.setText(QStringLiteral("Loading model ..."));
    modelShown_ = std::move(shown);
    models_->Start(path, limits);
    Started(first);
}

void PictureLoads::DropModel()
{
    if (!models_->Busy())
        return;
    models_->Cancel();
    modelShown_ = {};
    EndWhenIdle(false);
}

void PictureLoads::Started(bool first)
{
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
    return loader_->Busy() || staged_.has_value() || models_->Busy();
}

void PictureLoads::StagedFinished(int slot, const std::string& path, const std::string& error,
                                  Refusal reason)
{
    if (!staged_)
        return;
    if (!error.empty()) {
        EndStaged({StagedEnd::How::Failed, slot, path, error, reason});
        return;
    }
    staged_->In[static_cast<size_t>(slot)] = true;
    if (++staged_->Loaded == staged_->Loading)
        PlaceStaged();
}

void PictureLoads::PlaceStaged()
{
    StagedSet set = std::move(*staged_);
    staged_.reset();
    EndWhenIdle(true);
    // Both slots change in one step: the view never draws half of the set.
    PictureUploads& shown = loader_->Uploads();
    for (const StagedPicture& picture : set.Pictures)
        shown.Put(picture.Slot, stagedLoader_->Uploads().Take(picture.Slot));
    set.Done(StagedEnd::Of(StagedEnd::How::Loaded));
    // The view has drawn the set, no longer what it replaced.
    shown.ReleaseRetired();
}

void PictureLoads::EndStaged(const StagedEnd& end)
{
    if (!staged_)
        return;
    const StagedDone done = std::move(staged_->Done);
    staged_.reset();
    stagedLoader_->CancelAll();
    stagedLoader_->Uploads().Clear();
    EndWhenIdle(false);
    done(end);
}

void PictureLoads::ShowProgress()
{
    if (!Busy()) {
        progressTimer_->stop();
        progress_.hide();
        return;
    }
    // Each picture of a staged set counts alike: one that is in counts
    // whole, one still loading as far as its own load has come.
    double pictures = loader_->Progress();
    if (staged_) {
        double sum = 0.0;
        for (const StagedPicture& picture : staged_->Pictures)
            if (!picture.Path.empty())
                sum += staged_->In[static_cast<size_t>(picture.Slot)]
                           ? 1.0
                           : stagedLoader_->Progress(picture.Slot);
        pictures = sum / double(staged_->Loading);
    }
    // A picture and a model loading together count alike.
    const bool picturesLoading = loader_->Busy() || staged_.has_value();
    const double fraction = !models_->Busy()  ? pictures
                            : picturesLoading ? (pictures + models_->Progress()) / 2.0
                                              : models_->Progress();
    // Never back while loads run, though a load that joins them adds its
    // work to the whole.
    progress_.setValue(std::max(progress_.value(), int(fraction * 100.0)));
    if (started_.elapsed() >= ProgressDelayMs)
        progress_.show();
}

void PictureLoads::EndWhenIdle(bool whole)
{
    // The last load has ended: the status line says again what it said
    // before the first of them.
    if (!Busy()) {
        cancelKey_->setEnabled(false);
        // A bar in view shows the loads whole until its next tick takes it
        // away; one for loads that failed goes at once.
        if (whole && progress_.isVisible())
            progress_.setValue(100);
        else
            ShowProgress();
        status_.setText(statusBefore_);
    }
}

void PictureLoads::Finished(int slot, const std::string& path, const std::string& error,
                            Refusal reason)
{
    const bool dropped = slot == MaterialSlot && std::exchange(materialDropPending_, false);
    EndWhenIdle(error.empty());
    if (!error.empty()) {
        dialogs_.ShowDetailedMessageBox(
            QApplication::activeWindow(), QStringLiteral("Error"), QString::fromLocal8Bit(error),
            RefusalDetail(QFile::decodeName(path.c_str()), error, reason), MessageIcon::None);
        return;
    }
    shown_(slot, path, dropped);
    // The view draws the new texture now, no longer the one it replaced.
    loader_->ReleaseRetired();
}

void PictureLoads::ModelFinished(const std::string& path, std::shared_ptr<const Mesh> mesh,
                                 const std::string& error)
{
    EndWhenIdle(error.empty());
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
    EndStaged(StagedEnd::Of(StagedEnd::How::Dropped));
    models_->Cancel();
    cancelKey_->setEnabled(false);
    ShowProgress();
}

void PictureLoads::Shutdown()
{
    // A load still running ends here: its worker stops at its next row and
    // the texture it was uploading is deleted while the context exists.
    // Shutting down again finds nothing running.
    EndStaged(StagedEnd::Of(StagedEnd::How::Dropped));
    loader_->Shutdown();
    stagedLoader_->Shutdown();
    models_->Cancel();
}
