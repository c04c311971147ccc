#include "render/SlotUploads.h"

#include <system_error>
#include <utility>

#include "pictures/Refusal.h"

namespace {

// An upload on the view's thread gives OpenGL a strip of this many bytes at
// a time.
constexpr size_t StripBytes = size_t(2) << 20;

}  // namespace

SlotUploads::SlotUploads(TextureSlots& slots, SharedContextSource sharedContext,
                         ViewActivation makeViewCurrent, FrameGate* frames)
    : slots_(slots), sharedContext_(std::move(sharedContext)),
      makeViewCurrent_(std::move(makeViewCurrent)), frames_(frames)
{}

SlotUploads::~SlotUploads()
{
    Shutdown();
}

SlotUploads::Started SlotUploads::Upload(int slot, MipmapLevels levels,
                                         std::shared_ptr<LoadControl> control,
                                         TextureThread::Uploaded done)
{
    if (TextureThread* thread = Thread()) {
        thread->Upload(std::move(levels), std::move(control), std::move(done));
        return Started::OnTextureThread;
    }
    // The view's context cannot be had (its box has been shown).
    if (!makeViewCurrent_())
        return Started::NoContext;
    Stepped& stepped = stepped_[static_cast<size_t>(slot)];
    stepped.Reset();
    stepped.Upload = std::make_unique<TextureUpload>(std::move(levels), control.get());
    stepped.Control = std::move(control);
    return Started::Stepped;
}

TextureThread* SlotUploads::Thread()
{
    if (!threadTried_) {
        threadTried_ = true;
        std::unique_ptr<SharedGLContext> context = sharedContext_ ? sharedContext_() : nullptr;
        if (context) {
            try {
                thread_ = std::make_unique<TextureThread>(std::move(context), frames_);
            } catch (const std::system_error&) {
                // No thread to be had: the view's thread uploads.
            }
        }
        if (thread_ && !thread_->Ready())
            thread_.reset();
    }
    return thread_.get();
}

std::optional<SlotUploads::SteppedEnd> SlotUploads::Step(std::chrono::milliseconds slice)
{
    const auto until = std::chrono::steady_clock::now() + slice;
    if (!makeViewCurrent_()) {
        // Nothing can be uploaded now; the uploads end with what they had.
        for (size_t slot = 0; slot < stepped_.size(); ++slot)
            if (stepped_[slot].Upload != nullptr) {
                stepped_[slot].Reset();
                return SteppedEnd{static_cast<int>(slot), 0, ConversionErrorMessage};
            }
        return std::nullopt;
    }
    for (size_t slot = 0; slot < stepped_.size(); ++slot) {
        TextureUpload* upload = stepped_[slot].Upload.get();
        if (upload == nullptr)
            continue;
        while (!upload->Step(StripBytes) && std::chrono::steady_clock::now() < until) {
        }
        if (!upload->Done())
            continue;
        SteppedEnd end{static_cast<int>(slot), 0, upload->Error()};
        if (end.Error.empty())
            end.Name = upload->TakeName();
        stepped_[slot].Reset();
        return end;
    }
    return std::nullopt;
}

bool SlotUploads::Stepping() const
{
    for (const Stepped& stepped : stepped_)
        if (stepped.Upload != nullptr)
            return true;
    return false;
}

void SlotUploads::Drop(int slot)
{
    Stepped& stepped = stepped_[static_cast<size_t>(slot)];
    if (stepped.Upload == nullptr)
        return;
    // An upload on this thread deletes its texture name as it goes.
    makeViewCurrent_();
    stepped.Reset();
}

void SlotUploads::DropAll()
{
    if (!Stepping())
        return;
    makeViewCurrent_();
    for (Stepped& stepped : stepped_)
        stepped.Reset();
}

void SlotUploads::Put(int slot, GLuint name)
{
    GLuint& held = slots_[static_cast<size_t>(slot)];
    if (held != 0)
        retired_.push_back(held);
    held = name;
}

GLuint SlotUploads::Take(int slot)
{
    return std::exchange(slots_[static_cast<size_t>(slot)], 0);
}

void SlotUploads::Delete(GLuint name)
{
    // Only the texture thread finishes a texture that no slot takes.
    if (name != 0 && thread_)
        thread_->Delete(name);
}

void SlotUploads::ReleaseRetired()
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

void SlotUploads::Clear()
{
    if ((slots_[0] != 0 || slots_[1] != 0) && makeViewCurrent_())
        DeleteTextureSlots(slots_);
    slots_ = {0, 0};
}

void SlotUploads::Shutdown()
{
    DropAll();
    ReleaseRetired();
    // Its cancelled uploads end at their next strip.
    thread_.reset();
}
