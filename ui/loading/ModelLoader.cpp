/*
 * Each load runs on its own thread and is known by an id. Start gives the thread copies of what it
 * needs; the result is queued to Ended on the GUI thread, which joins the thread and reports only
 * if the id is still runningId_. Cancel clears that id without waiting, leaving the thread in
 * workers_ for Ended or the destructor to join.
 */
#include "ui/loading/ModelLoader.h"

#include <algorithm>
#include <utility>

ModelLoader::ModelLoader(Done done, QObject* parent)
    : QObject(parent), done_(std::move(done)),
      reader_([](const std::string& path, const ModelLimits& limits, LoadControl& control) {
          return LoadModelFile(path, limits, &control);
      })
{}

ModelLoader::~ModelLoader()
{
    Cancel();
    // What the workers hand over after this is dropped with the object.
    for (Worker& worker : workers_)
        worker.Thread.join();
}

void ModelLoader::Start(const std::string& path, const ModelLimits& limits)
{
    Cancel();
    // Ids start at 1, so the 0 left by Cancel matches no load. If load 2 replaces load 1, Ended(1)
    // finds runningId_ at 2 and drops the result.
    const uint64_t id = nextId_++;
    running_ = std::make_shared<LoadControl>();
    runningId_ = id;
    workers_.push_back(
        {id, std::thread([this, id, path, limits, control = running_, reader = reader_] {
             auto model = std::make_shared<LoadedModel>(reader(path, limits, *control));
             // Back on the GUI thread, unless the loader has gone.
             QMetaObject::invokeMethod(
                 this, [this, id, path, model] { Ended(id, path, model); }, Qt::QueuedConnection);
         })});
}

void ModelLoader::Cancel()
{
    if (running_)
        running_->Cancel();
    running_.reset();
    runningId_ = 0;
}

void ModelLoader::Ended(uint64_t id, const std::string& path,
                        const std::shared_ptr<LoadedModel>& model)
{
    // Joined before the id check, so a cancelled load's thread leaves workers_ too.
    Join(id);
    if (id != runningId_)
        return;
    // Cleared before done_ runs, so Busy() is already false there.
    running_.reset();
    runningId_ = 0;
    if (model->Cancelled)
        return;
    if (model->Ok())
        done_(path, std::shared_ptr<const Mesh>(model, &model->Model), {});
    else
        done_(path, nullptr, model->Error);
}

void ModelLoader::Join(uint64_t id)
{
    const auto worker = std::find_if(workers_.begin(), workers_.end(),
                                     [id](const Worker& w) { return w.Id == id; });
    if (worker == workers_.end())
        return;
    worker->Thread.join();
    workers_.erase(worker);
}
