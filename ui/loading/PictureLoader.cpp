#include "ui/loading/PictureLoader.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "pictures/Refusal.h"

namespace {

// The GUI thread uploads for about this long before it answers its other
// events again, a strip of this many bytes at a time.
constexpr auto UploadSlice = std::chrono::milliseconds(8);
constexpr size_t StripBytes = size_t(2) << 20;

}  // namespace

PictureLoader::PictureLoader(TextureSlots& textures, SharedContextSource sharedContext,
                             ViewActivation makeViewCurrent, QObject* parent)
    : QObject(parent), textures_(textures), sharedContext_(std::move(sharedContext)),
      makeViewCurrent_(std::move(makeViewCurrent))
{
    uploadTimer_.setInterval(0);
    connect(&uploadTimer_, &QTimer::timeout, this, &PictureLoader::UploadSome);
}

PictureLoader::~PictureLoader()
{
    Shutdown();
}

void PictureLoader::Start(int slot, const std::string& path, int32_t largest)
{
    // The latest choice for a slot wins.
    if (loads_[slot] != nullptr)
        loads_[slot]->Control->Cancel();
    auto load = std::make_unique<Load>();
    load->Id = nextId_++;
    load->Path = path;
    load->Control = std::make_shared<LoadControl>();
    Waiting start{load->Id, path, largest, load->Control};
    loads_[slot] = std::move(load);
    // The dropped load's worker is still on its way out: this load takes
    // the slot's worker once it has gone (JoinWorker), in place of any load
    // that waited before it.
    if (SlotHasWorker(slot)) {
        waiting_[slot] = std::move(start);
        return;
    }
    RunWorker(slot, std::move(start));
}

bool PictureLoader::SlotHasWorker(int slot) const
{
    for (const Worker& worker : workers_)
        if (worker.Slot == slot)
            return true;
    return false;
}

void PictureLoader::RunWorker(int slot, Waiting load)
{
    auto work = [this, id = load.Id, path = std::move(load.Path), largest = load.Largest,
                 control = std::move(load.Control), prepare = preparer_] {
        Hand({id,
              std::make_shared<PreparedPicture>(prepare(path, largest, *control)),
              0,
              {},
              false});
    };
    const uint64_t id = load.Id;
    try {
        workers_.push_back({id, slot, std::thread(work)});
    } catch (const std::system_error&) {
        // No thread to be had: the load runs here, its end still reported
        // from the event loop.
        work();
    }
}

void PictureLoader::Hand(Handed result)
{
    {
        const std::lock_guard<std::mutex> lock(handedMutex_);
        handed_.push_back(std::move(result));
    }
    // Woken by name: the result itself goes through the mutex, which a
    // thread checker sees, not through the event queue, which it cannot.
    QMetaObject::invokeMethod(this, "TakeHanded", Qt::QueuedConnection);
}

void PictureLoader::TakeHanded()
{
    std::vector<Handed> taken;
    {
        const std::lock_guard<std::mutex> lock(handedMutex_);
        taken.swap(handed_);
    }
    for (Handed& result : taken) {
        if (result.Uploaded)
            Uploaded(result.Id, result.Name, result.Error);
        else
            Prepared(result.Id, result.Picture);
    }
}

void PictureLoader::Prepared(uint64_t id, const std::shared_ptr<PreparedPicture>& picture)
{
    JoinWorker(id);
    for (int slot = 0; slot < int(loads_.size()); ++slot) {
        Load* load = loads_[slot].get();
        if (load == nullptr || load->Id != id)
            continue;
        if (!picture->Error.empty()) {
            End(slot, picture->Error, picture->Reason);
        } else if (picture->Cancelled) {
        } else if (TextureThread* thread = Thread()) {
            thread->Upload(std::move(picture->Levels), load->Control,
                           [this, id](GLuint name, const std::string& error) {
                               Hand({id, nullptr, name, error, true});
                           });
        } else if (!makeViewCurrent_()) {
            // The view's context cannot be had (its box has been shown).
            End(slot, ConversionErrorMessage);
        } else {
            load->Upload =
                std::make_unique<TextureUpload>(std::move(picture->Levels), load->Control.get());
            uploadTimer_.start();
        }
        return;
    }
    // A dropped load: its levels go with `picture`.
}

TextureThread* PictureLoader::Thread()
{
    if (!threadTried_) {
        threadTried_ = true;
        std::unique_ptr<SharedGLContext> context = sharedContext_ ? sharedContext_() : nullptr;
        if (context) {
            try {
                thread_ = std::make_unique<TextureThread>(std::move(context), frames_);
            } catch (const std::system_error&) {
                // No thread to be had: the GUI thread uploads.
            }
        }
        if (thread_ && !thread_->Ready())
            thread_.reset();
    }
    return thread_.get();
}

void PictureLoader::Uploaded(uint64_t id, GLuint name, const std::string& error)
{
    for (int slot = 0; slot < int(loads_.size()); ++slot) {
        Load* load = loads_[slot].get();
        if (load == nullptr || load->Id != id)
            continue;
        if (!error.empty())
            End(slot, error);
        else if (name != 0)
            Finish(slot, name);
        return;
    }
    // A dropped load's texture, finished before the drop reached it.
    if (name != 0 && thread_)
        thread_->Delete(name);
}

void PictureLoader::Finish(int slot, GLuint name)
{
    if (textures_[slot] != 0)
        retired_.push_back(textures_[slot]);
    textures_[slot] = name;
    End(slot, {});
}

void PictureLoader::ReleaseRetired()
{
    if (retired_.empty())
        return;
    // The texture thread frees them in its context, which shares the view's;
    // without it, the view's context does.
    if (thread_) {
        for (const GLuint name : retired_)
            thread_->Delete(name);
    } else if (makeViewCurrent_()) {
        for (const GLuint name : retired_)
            DeleteTexture(name);
    }
    retired_.clear();
}

void PictureLoader::JoinWorker(uint64_t id)
{
    for (auto it = workers_.begin(); it != workers_.end(); ++it) {
        if (it->Id != id)
            continue;
        // The worker has posted its result and is ending.
        if (it->Thread.joinable())
            it->Thread.join();
        const int slot = it->Slot;
        workers_.erase(it);
        // The slot's latest load, if it waited for this worker.
        if (std::optional<Waiting> next = std::exchange(waiting_[slot], std::nullopt))
            if (loads_[slot] != nullptr && loads_[slot]->Id == next->Id)
                RunWorker(slot, std::move(*next));
        return;
    }
}

void PictureLoader::UploadSome()
{
    const auto until = std::chrono::steady_clock::now() + UploadSlice;
    if (!makeViewCurrent_()) {
        // Nothing can be uploaded now; the uploads end with what they had.
        for (int slot = 0; slot < int(loads_.size()); ++slot)
            if (loads_[slot] != nullptr && loads_[slot]->Upload != nullptr) {
                End(slot, ConversionErrorMessage);
                break;
            }
        return;
    }
    bool uploading = false;
    for (int slot = 0; slot < int(loads_.size()); ++slot) {
        Load* load = loads_[slot].get();
        if (load == nullptr || load->Upload == nullptr)
            continue;
        while (!load->Upload->Step(StripBytes) && std::chrono::steady_clock::now() < until) {
        }
        if (!load->Upload->Done()) {
            uploading = true;
            continue;
        }
        if (load->Upload->Error().empty())
            Finish(slot, load->Upload->TakeName());
        else
            End(slot, load->Upload->Error());
        // End may have started other work; look again on the next turn.
        uploading = true;
        break;
    }
    if (!uploading)
        uploadTimer_.stop();
}

void PictureLoader::End(int slot, const std::string& error, Refusal reason)
{
    const std::unique_ptr<Load> load = std::move(loads_[slot]);
    emit Finished(slot, load->Path, error, reason);
}

void PictureLoader::CancelAll()
{
    // An upload on this thread deletes its texture name as it goes.
    bool uploading = false;
    for (const std::unique_ptr<Load>& load : loads_)
        uploading = uploading || (load != nullptr && load->Upload != nullptr);
    if (uploading)
        makeViewCurrent_();
    for (std::unique_ptr<Load>& load : loads_) {
        if (load != nullptr)
            load->Control->Cancel();
        // An upload in progress deletes its texture name with it.
        load.reset();
    }
    for (std::optional<Waiting>& waiting : waiting_)
        waiting.reset();
    uploadTimer_.stop();
}

void PictureLoader::Shutdown()
{
    CancelAll();
    for (Worker& worker : workers_)
        if (worker.Thread.joinable())
            worker.Thread.join();
    workers_.clear();
    ReleaseRetired();
    // Its cancelled uploads end at their next strip.
    thread_.reset();
}

bool PictureLoader::Busy() const
{
    for (const std::unique_ptr<Load>& load : loads_)
        if (load != nullptr)
            return true;
    return false;
}

double PictureLoader::Progress() const
{
    // Each load counts for its work: a large picture's for more than a
    // small one's.
    uint64_t done = 0;
    uint64_t total = 0;
    for (const std::unique_ptr<Load>& load : loads_) {
        if (load == nullptr)
            continue;
        done += load->Control->Done();
        total += load->Control->Total();
    }
    return total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total);
}

double PictureLoader::Progress(int slot) const
{
    const std::unique_ptr<Load>& load = loads_[static_cast<size_t>(slot)];
    if (load == nullptr || load->Control->Total() == 0)
        return 0.0;
    return static_cast<double>(load->Control->Done()) / static_cast<double>(load->Control->Total());
}
