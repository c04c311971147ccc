#include "ui/PictureLoader.h"

#include <chrono>
#include <system_error>

namespace {

// The GUI thread uploads for about this long before it answers its other
// events again, a strip of this many bytes at a time.
constexpr auto UploadSlice = std::chrono::milliseconds(8);
constexpr size_t StripBytes = size_t(2) << 20;
// The share of a load's progress that is the upload; the rest is the
// worker's rows.
constexpr double UploadShare = 0.4;

}  // namespace

PictureLoader::PictureLoader(TextureSlots& textures, QObject* parent)
    : QObject(parent), textures_(textures)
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
    const uint64_t id = load->Id;
    const std::shared_ptr<LoadControl> control = load->Control;
    loads_[slot] = std::move(load);

    auto work = [this, id, path, largest, control, prepare = preparer_] {
        auto picture = std::make_shared<PreparedPicture>(prepare(path, largest, *control));
        QMetaObject::invokeMethod(
            this, [this, id, picture] { Prepared(id, picture); }, Qt::QueuedConnection);
    };
    try {
        workers_.push_back({id, std::thread(work)});
    } catch (const std::system_error&) {
        // No thread to be had: the load runs here, its end still reported
        // from the event loop.
        work();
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
            End(slot, picture->Error);
        } else if (!picture->Cancelled) {
            load->Upload = std::make_unique<TextureUpload>(std::move(picture->Levels));
            uploadTimer_.start();
        }
        return;
    }
    // A dropped load: its levels go with `picture`.
}

void PictureLoader::JoinWorker(uint64_t id)
{
    for (auto it = workers_.begin(); it != workers_.end(); ++it) {
        if (it->Id != id)
            continue;
        // The worker has posted its result and is ending.
        if (it->Thread.joinable())
            it->Thread.join();
        workers_.erase(it);
        return;
    }
}

void PictureLoader::UploadSome()
{
    const auto until = std::chrono::steady_clock::now() + UploadSlice;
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
            load->Upload->Commit(textures_, slot);
        End(slot, load->Upload->Error());
        // End may have started other work; look again on the next turn.
        uploading = true;
        break;
    }
    if (!uploading)
        uploadTimer_.stop();
}

void PictureLoader::End(int slot, const std::string& error)
{
    const std::unique_ptr<Load> load = std::move(loads_[slot]);
    emit Finished(slot, load->Path, error);
}

void PictureLoader::CancelAll()
{
    for (std::unique_ptr<Load>& load : loads_) {
        if (load != nullptr)
            load->Control->Cancel();
        // An upload in progress deletes its texture name with it.
        load.reset();
    }
    uploadTimer_.stop();
}

void PictureLoader::Shutdown()
{
    CancelAll();
    for (Worker& worker : workers_)
        if (worker.Thread.joinable())
            worker.Thread.join();
    workers_.clear();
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
    double sum = 0.0;
    int count = 0;
    for (const std::unique_ptr<Load>& load : loads_) {
        if (load == nullptr)
            continue;
        const double upload = load->Upload != nullptr ? load->Upload->Fraction() : 0.0;
        const double prepared = load->Upload != nullptr ? 1.0 : load->Control->Fraction();
        sum += prepared * (1.0 - UploadShare) + upload * UploadShare;
        ++count;
    }
    return count == 0 ? 0.0 : sum / count;
}
