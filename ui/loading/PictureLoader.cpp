#include "ui/loading/PictureLoader.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "pictures/Refusal.h"

namespace {

// The GUI thread uploads for about this long before it answers its other
// events again.
constexpr auto UploadSlice = std::chrono::milliseconds(8);

}  // namespace

PictureLoader::PictureLoader(std::unique_ptr<PictureUploads> uploads, QObject* parent)
    : QObject(parent), uploads_(std::move(uploads))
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
    if (loads_[slot] != nullptr) {
        loads_[slot]->Control->Cancel();
        uploads_->Drop(slot);
    }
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
        } else if (!picture->Cancelled) {
            switch (uploads_->Upload(
                slot, std::move(picture->Levels), load->Control,
                [this, id](PictureUploads::TextureName name, const std::string& error) {
                    Hand({id, nullptr, name, error, true});
                })) {
            case PictureUploads::Started::OffThisThread:
                break;
            case PictureUploads::Started::Stepped:
                uploadTimer_.start();
                break;
            case PictureUploads::Started::NoContext:
                End(slot, ConversionErrorMessage);
                break;
            }
        }
        return;
    }
    // A dropped load: its levels go with `picture`.
}

void PictureLoader::Uploaded(uint64_t id, PictureUploads::TextureName name,
                             const std::string& error)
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
    uploads_->Delete(name);
}

void PictureLoader::Finish(int slot, PictureUploads::TextureName name)
{
    uploads_->Put(slot, name);
    End(slot, {});
}

void PictureLoader::ReleaseRetired()
{
    uploads_->ReleaseRetired();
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
    if (std::optional<PictureUploads::SteppedEnd> end = uploads_->Step(UploadSlice)) {
        if (end->Error.empty())
            Finish(end->Slot, end->Name);
        else
            End(end->Slot, end->Error);
    }
    if (!uploads_->Stepping())
        uploadTimer_.stop();
}

void PictureLoader::End(int slot, const std::string& error, Refusal reason)
{
    const std::unique_ptr<Load> load = std::move(loads_[slot]);
    emit Finished(slot, load->Path, error, reason);
}

void PictureLoader::CancelAll()
{
    for (std::unique_ptr<Load>& load : loads_) {
        if (load != nullptr)
            load->Control->Cancel();
        load.reset();
    }
    // An upload on this thread deletes its texture name with it.
    uploads_->DropAll();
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
    // What was uploaded so far and retired goes; the uploads off this
    // thread, cancelled, end at their next strip.
    uploads_->Shutdown();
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
