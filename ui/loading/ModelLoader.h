#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QObject>

#include "modelfile/ModelFile.h"
#include "pictures/LoadControl.h"

// Reads model files without holding up the GUI thread: each load runs
// LoadModelFile on a worker thread of its own, and its mesh comes back to
// the GUI thread. One load counts at a time: a new one cancels the one
// running, whose worker stops at its next step and whose result is dropped.
// Every call is made on the GUI thread.
class ModelLoader : public QObject {
public:
    // A load has ended (never a cancelled one): the mesh read, or null and
    // the reader's message.
    using Done = std::function<void(const std::string& path, std::shared_ptr<const Mesh> mesh,
                                    const std::string& error)>;
    // What a worker runs: LoadModelFile, unless a test puts a step of its
    // own around it.
    using Reader = std::function<LoadedModel(const std::string& path, const ModelLimits& limits,
                                             LoadControl& control)>;

    explicit ModelLoader(Done done, QObject* parent = nullptr);
    // Cancels the running load and waits for every worker to end.
    ~ModelLoader() override;
    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;

    // Reads the model file at `path` within `limits`.
    void Start(const std::string& path, const ModelLimits& limits);
    // The running load is dropped: nothing of it is reported.
    void Cancel();
    bool Busy() const { return running_ != nullptr; }
    // How far the running load has come, 0 to 1.
    double Progress() const { return running_ ? running_->Fraction() : 0.0; }
    // Worker threads not yet ended, cancelled loads' included.
    size_t WorkerCount() const { return workers_.size(); }

    void SetReader(Reader reader) { reader_ = std::move(reader); }

private:
    struct Worker {
        uint64_t Id = 0;
        std::thread Thread;
    };
    void Ended(uint64_t id, const std::string& path, const std::shared_ptr<LoadedModel>& model);
    void Join(uint64_t id);

    Done done_;
    Reader reader_;
    std::shared_ptr<LoadControl> running_;
    uint64_t runningId_ = 0;
    uint64_t nextId_ = 1;
    std::vector<Worker> workers_;
};
