#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "model/PictureSlots.h"
#include "modelfile/ModelFile.h"
#include "pictures/Refusal.h"

class Dialogs;
class LoadingView;
class ModelLoader;
class PictureLoader;
class QLabel;
class QProgressBar;
class QShortcut;
class QTimer;
class QWidget;

// The window's picture loads, from the chosen file to the texture in the
// view: the status line says "Loading texture ..." while any runs and then
// what it said before them, a progress bar shows how far they have come once
// they take longer than a moment, Esc drops them all, and the latest load of
// a slot wins, together with what it was for (a dropped material picture
// also chooses "Picture"). A load that fails shows the loader's "Error" box
// and changes nothing. A staged set (a look's pictures) loads the same way
// into slots of its own and is placed whole or not at all. Model files load
// the same way beside them ("Loading model ..."), one at a time: the latest
// wins, Esc drops it too, and a model that cannot be read shows the reader's
// message in the "Error" box. Every call is made on the GUI thread.
class PictureLoads : public QObject {
    Q_OBJECT
public:
    // Tells the window that a load has put its picture into the view's
    // slot: the window names it and draws the view, before the texture the
    // slot held is deleted. `dropped` for a dropped material picture.
    using Shown = std::function<void(int slot, const std::string& path, bool dropped)>;

    // Tells the window that the model file at `path` has been read.
    using ModelShown = std::function<void(const std::string& path, std::shared_ptr<const Mesh>)>;

    // `status` and `progress` are the status line's text and the bar beside
    // it; Esc is taken on `window`, which owns the dialogs.
    PictureLoads(LoadingView& view, Dialogs& dialogs, QLabel& status, QProgressBar& progress,
                 QWidget& window, Shown shown);

    // The picture dialog titled `title`, opening in the folder of the
    // picture chosen last in this run while it is there; the chosen path, or
    // nothing when it is cancelled.
    std::optional<std::string> Choose(const QString& title);
    // Starts loading `path` into the view's slot `slot`; without a view the
    // file is read and checked here and now.
    void Load(const std::string& path, int slot, bool droppedMaterial = false);
    // A picture of a set that is shown whole or not at all: the view's slot
    // and the file; an empty path leaves the slot without a picture.
    struct StagedPicture {
        int Slot = 0;
        std::string Path;
    };
    // How a staged set ended. Loaded: its textures are in the view's slots
    // (the textures they replace go once the receiver has drawn). Failed:
    // nothing changed; the picture at fault, the loader's message and why
    // the file was refused. Dropped: by Esc, a newer load or command, or
    // the window's end; nothing changed.
    struct StagedEnd {
        enum class How { Loaded, Failed, Dropped };
        How Outcome = How::Loaded;
        int Slot = 0;
        std::string Path;
        std::string Error;
        Refusal Reason = Refusal::None;
        static StagedEnd Of(How outcome)
        {
            StagedEnd end;
            end.Outcome = outcome;
            return end;
        }
    };
    using StagedDone = std::function<void(const StagedEnd&)>;
    // Loads `pictures` off the GUI thread into slots of their own, not the
    // view's, dropping every load under way (the latest wins, for both
    // slots). Once all have loaded they are moved into the view's slots in
    // one step and `done` is told, before the textures they replace are
    // deleted; a failure of any drops those loaded so far. Counted in the
    // status line and the progress bar as any load, and dropped by Esc or a
    // later Load or LoadStaged. Without a view the files are read and
    // checked here and now. `done` is called exactly once, also for a drop.
    void LoadStaged(std::vector<StagedPicture> pictures, StagedDone done);
    // The model dialog, opening in the folder of the model chosen last in
    // this run while it is there, else in `firstFolder`; the chosen path, or
    // nothing when it is cancelled.
    std::optional<std::string> ChooseModel(const QString& firstFolder);
    // Starts reading the model file at `path` within `limits`, in place of
    // a model still loading; `shown` gets it once it has been read.
    void LoadModel(const std::string& path, const ModelLimits& limits, ModelShown shown);
    // Another model has been chosen: the model load under way, if any, is
    // dropped.
    void DropModel();
    // True while a load runs, of a picture, a staged set or a model.
    bool Busy() const;
    // Esc: the loads are dropped and the status line says what it said
    // before them; the slots keep their textures.
    void Cancel();
    // A command has filled both slots itself: the running loads are dropped
    // and the status line says what it said before them, or `status` when
    // none ran.
    void DropAll(const QString& status);
    // The window ends: the loads stop and their textures go while the view's
    // context is still there. The loader does it itself at the latest when it
    // is destroyed.
    void Shutdown();

    PictureLoader& Loader() { return *loader_; }
    // The loader of the staged sets, into slots of its own.
    PictureLoader& StagedLoader() { return *stagedLoader_; }
    ModelLoader& Models() { return *models_; }

private:
    // A staged set under way: its pictures, how many have loaded, and whom
    // to tell.
    struct StagedSet {
        std::vector<StagedPicture> Pictures;
        size_t Loading = 0;
        size_t Loaded = 0;
        StagedDone Done;
        // The slots whose pictures are in.
        std::array<bool, 2> In{};
    };

    void Finished(int slot, const std::string& path, const std::string& error, Refusal reason);
    void ModelFinished(const std::string& path, std::shared_ptr<const Mesh> mesh,
                       const std::string& error);
    void StagedFinished(int slot, const std::string& path, const std::string& error,
                        Refusal reason);
    // Every staged picture is in: into the view's slots, and the set ends.
    void PlaceStaged();
    // Ends the staged set, if any, with `end`; what it staged is deleted.
    void EndStaged(const StagedEnd& end);
    // Starts the loads' progress bar and Esc, as a load begins (`first`:
    // when no other was running).
    void Started(bool first);
    // After a load's end: once none runs, the status line says again what
    // it said before the first of them, and the bar shows the loads whole
    // for a moment when they ended `whole` (else it goes at once).
    void EndWhenIdle(bool whole);
    void ShowProgress();
    void Drop();

    LoadingView& view_;
    Dialogs& dialogs_;
    QLabel& status_;
    QProgressBar& progress_;
    QWidget& window_;
    Shown shown_;
    PictureLoader* loader_ = nullptr;
    ModelLoader* models_ = nullptr;
    ModelShown modelShown_;
    PictureLoader* stagedLoader_ = nullptr;
    // The staged set under way, in the staged loader's slots.
    std::optional<StagedSet> staged_;
    QShortcut* cancelKey_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QElapsedTimer started_;
    // The status text from before the loads that are running.
    QString statusBefore_;
    // The material load under way came from a drop.
    bool materialDropPending_ = false;
    // The picture last chosen in a picture dialog: the next one opens in its
    // folder.
    QString lastChosen_;
    QString lastModelChosen_;
};
