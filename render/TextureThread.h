#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pictures/LoadControl.h"
#include "pictures/levels/MipmapChain.h"
#include "render/FrameGate.h"
#include "render/GL.h"
#include "render/GLBinding.h"

// A thread with an OpenGL context of its own that shares its textures with
// the view's. It builds textures from ready levels and deletes textures, so
// that neither the driver's allocation of a large texture nor the freeing
// of one holds up the view's thread. Jobs run one after another in the
// order given.
class TextureThread {
public:
    // What an upload ends with: a finished texture's name, or 0 with the
    // loader's message (or with none when the upload was cancelled).
    using Uploaded = std::function<void(GLuint name, const std::string& error)>;

    // Starts the thread and makes `context` current on it; Ready() says
    // whether that worked. Uploads wait out the frames `frames` marks, when
    // given, between their strips.
    explicit TextureThread(std::unique_ptr<SharedGLContext> context, FrameGate* frames = nullptr);
    // Runs the jobs still queued (uploads see their cancel), then gives the
    // context back and ends the thread.
    ~TextureThread();

    TextureThread(const TextureThread&) = delete;
    TextureThread& operator=(const TextureThread&) = delete;

    bool Ready() const { return ready_; }

    // Builds a texture from `levels`, freeing each level as it is uploaded
    // and advancing `control` by what each step cost (PreparePicture has
    // counted it in its total); `done` runs on this thread
    // once the texture is finished for any context to draw. A cancelled
    // upload deletes what it made and reports name 0 and no error.
    void Upload(MipmapLevels levels, std::shared_ptr<LoadControl> control, Uploaded done);
    // Deletes a texture no context draws any longer.
    void Delete(GLuint name);

private:
    void Run();
    void BetweenStrips();

    std::unique_ptr<SharedGLContext> context_;
    FrameGate* frames_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    bool started_ = false;
    bool ready_ = false;
    std::thread thread_;
};
