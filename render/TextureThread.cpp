#include "render/TextureThread.h"

#include <chrono>

#include "render/TextureUpload.h"

namespace {

// Each strip holds the lock the view's context needs to draw for a few
// milliseconds at most; between strips the upload looks for its cancel and
// waits out a frame the view is drawing (or, with no frames to go by, steps
// aside for a moment), so that the driver does not give the lock straight
// back to this thread.
constexpr size_t StripBytes = size_t(4) << 20;
constexpr auto StepAside = std::chrono::microseconds(500);
// However long a frame takes, the upload goes on after this.
constexpr auto LongestFrameWait = std::chrono::milliseconds(100);

}  // namespace

TextureThread::TextureThread(std::unique_ptr<SharedGLContext> context, FrameGate* frames)
    : context_(std::move(context)), frames_(frames)
{
    if (!context_)
        return;
    thread_ = std::thread([this] { Run(); });
    // The thread says once whether it has its context.
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return started_; });
}

TextureThread::~TextureThread()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TextureThread::Run()
{
    const bool current = context_->MakeCurrent();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ready_ = current;
        started_ = true;
    }
    changed_.notify_all();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (current)
            job();
    }
    if (current) {
        glFinish();
        context_->ReleaseCurrent();
    }
}

void TextureThread::Upload(MipmapLevels levels, std::shared_ptr<LoadControl> control, Uploaded done)
{
    auto shared = std::make_shared<MipmapLevels>(std::move(levels));
    auto job = [this, shared, control = std::move(control), done = std::move(done)] {
        const BuiltTexture built = BuildTexture(std::move(*shared), control.get(), StripBytes,
                                                [this] { BetweenStrips(); });
        // What `done` is told is over: a failed or cancelled upload's
        // texture is gone by then, a finished one is complete.
        glFinish();
        done(built.Name, built.Error);
    };
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void TextureThread::BetweenStrips()
{
    glFlush();
    if (frames_ != nullptr)
        frames_->WaitOutFrame(LongestFrameWait);
    else
        std::this_thread::sleep_for(StepAside);
}

void TextureThread::Delete(GLuint name)
{
    if (name == 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back([name] {
            glDeleteTextures(1, &name);
            // The storage is freed here, not on whichever thread flushes next.
            glFlush();
        });
    }
    changed_.notify_all();
}
