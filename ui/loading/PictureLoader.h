#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QTimer>

#include "pictures/LoadControl.h"
#include "pictures/Refusal.h"
#include "pictures/levels/PreparedPicture.h"
#include "ui/loading/PictureUploads.h"

// Loads pictures into the texture slots without holding up the GUI thread.
// A worker thread reads, decodes and builds the levels (PreparePicture).
// The view's uploads (PictureUploads) then make them a texture: off the GUI
// thread, which only puts the finished texture into the slot, or, where the
// view cannot upload off it, on the GUI thread a strip at a time between
// its other events. One load runs per slot, on at most one worker thread of
// that slot: a new load into a slot drops the one running there, whose
// worker stops at its next row and frees what it held, and starts once that
// worker has ended; a load that is dropped before its worker started never
// starts one. Every call is made on the GUI thread.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(std::unique_ptr<PictureUploads> uploads, QObject* parent = nullptr);
    ~PictureLoader() override;

    // The uploads into the loader's slots.
    PictureUploads& Uploads() { return *uploads_; }

    // Starts loading `path` into slots[slot] for a context whose textures
    // are at most `largest` on a side.
    void Start(int slot, const std::string& path, int32_t largest);
    // Drops every running load; the slots keep their textures and no
    // Finished is emitted for them.
    void CancelAll();
    // CancelAll, then waits for the workers to stop and deletes what was
    // uploaded so far and what ReleaseRetired has not. For the window's end,
    // before its context goes.
    void Shutdown();

    // A finished load leaves the texture its slot held before for the
    // receiver of Finished to call this once the view has drawn without it:
    // the textures the slots no longer hold are then deleted.
    void ReleaseRetired();

    // What a worker runs; PreparePicture unless a test puts a step of its
    // own around it.
    using Preparer = std::function<PreparedPicture(const std::string& path, int32_t largest,
                                                   LoadControl& control)>;
    void SetPreparer(Preparer preparer) { preparer_ = std::move(preparer); }

    // True while a load runs: from Start until Finished, CancelAll or
    // Shutdown.
    bool Busy() const;
    // Worker threads not yet ended, dropped loads' included: at most one a
    // slot.
    size_t WorkerCount() const { return workers_.size(); }
    // How far the running loads have come together, 0 to 1: the work done
    // of all of them, out of their whole work.
    double Progress() const;
    // How far the load of `slot` has come, 0 to 1; 0 when none runs there.
    double Progress(int slot) const;

signals:
    // A load has ended: slots[slot] holds the new texture when `error` is
    // empty, and is unchanged otherwise (`error` is the loader's message,
    // `reason` why the file was refused: None when the failure was not the
    // file's, or the reason is not known).
    void Finished(int slot, const std::string& path, const std::string& error, Refusal reason);

private:
    struct Load {
        uint64_t Id = 0;
        std::string Path;
        std::shared_ptr<LoadControl> Control;
    };
    struct Worker {
        uint64_t Id = 0;
        int Slot = 0;
        std::thread Thread;
    };
    // A load waiting for its slot's worker to end.
    struct Waiting {
        uint64_t Id = 0;
        std::string Path;
        int32_t Largest = 0;
        std::shared_ptr<LoadControl> Control;
    };

    // What a worker or the texture thread hands to the GUI thread: a
    // prepared picture, or an uploaded texture (or the upload's error).
    struct Handed {
        uint64_t Id = 0;
        std::shared_ptr<PreparedPicture> Picture;
        PictureUploads::TextureName Name = 0;
        std::string Error;
        bool Uploaded = false;
    };
    // From any thread: keeps `result` and wakes the GUI thread for it.
    void Hand(Handed result);
    // On the GUI thread: whatever has been handed, in its order.
    Q_INVOKABLE void TakeHanded();

    bool SlotHasWorker(int slot) const;
    void RunWorker(int slot, Waiting load);
    void Prepared(uint64_t id, const std::shared_ptr<PreparedPicture>& picture);
    void Uploaded(uint64_t id, PictureUploads::TextureName name, const std::string& error);
    // Puts `name` into slots[slot], retires the texture the slot held and
    // ends the load.
    void Finish(int slot, PictureUploads::TextureName name);
    void JoinWorker(uint64_t id);
    void UploadSome();
    void End(int slot, const std::string& error, Refusal reason = Refusal::None);

    std::unique_ptr<PictureUploads> uploads_;
    std::array<std::unique_ptr<Load>, 2> loads_;
    std::vector<Worker> workers_;
    std::array<std::optional<Waiting>, 2> waiting_;
    uint64_t nextId_ = 1;
    std::mutex handedMutex_;
    std::vector<Handed> handed_;
    Preparer preparer_ = PreparePicture;
    QTimer uploadTimer_;
};
