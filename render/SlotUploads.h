#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictures/LoadControl.h"
#include "pictures/levels/MipmapChain.h"
#include "render/FrameGate.h"
#include "render/GL.h"
#include "render/GLBinding.h"
#include "render/TextureSlots.h"
#include "render/TextureThread.h"
#include "render/TextureUpload.h"

// The OpenGL side of the picture loads into a pair of texture slots: the
// prepared levels of a load become a texture on a TextureThread whose
// context shares the view's textures, made on the first upload; where no
// shared context can be had, the view's thread uploads them itself, a strip
// at a time each time Step is called. A finished texture is put into its
// slot, and the texture the slot held is kept until the view has drawn
// without it (ReleaseRetired). Every call is made on the view's thread,
// which this makes the view's context current on itself where it needs it.
class SlotUploads {
public:
    // Makes the shared context for the texture thread, on the first upload;
    // null for none.
    using SharedContextSource = std::function<std::unique_ptr<SharedGLContext>()>;
    // Makes the view's context current on the calling thread; false when it
    // cannot be.
    using ViewActivation = std::function<bool()>;

    // Where an upload went: to the texture thread (`done` tells its end), to
    // this thread (Step ends it), or nowhere, the view's context not being
    // to be had (the upload has been dropped).
    enum class Started { OnTextureThread, Stepped, NoContext };

    // An upload on this thread that Step has ended: its finished texture,
    // which the caller now owns, or 0 and the loader's message.
    struct SteppedEnd {
        int Slot = 0;
        GLuint Name = 0;
        std::string Error;
    };

    SlotUploads(TextureSlots& slots, SharedContextSource sharedContext,
                ViewActivation makeViewCurrent, FrameGate* frames = nullptr);
    // Shutdown.
    ~SlotUploads();

    SlotUploads(const SlotUploads&) = delete;
    SlotUploads& operator=(const SlotUploads&) = delete;

    // Starts building a texture for slots[slot] from `levels`, advancing
    // `control` as TextureUpload does. On the texture thread, `done` runs
    // there once the texture is finished (TextureThread::Upload), and the
    // caller puts it into the slot (Put); on this thread, the upload takes
    // the place of the one of that slot, if any, and Step goes on with it.
    Started Upload(int slot, MipmapLevels levels, std::shared_ptr<LoadControl> control,
                   TextureThread::Uploaded done);
    // Goes on with the uploads on this thread for about `slice`, a strip at
    // a time, and returns the first of them to end; nothing while none has.
    // When the view's context cannot be made current, the first of them ends
    // with ConversionErrorMessage.
    std::optional<SteppedEnd> Step(std::chrono::milliseconds slice);
    // True while an upload on this thread has not ended.
    bool Stepping() const;
    // Drops the upload on this thread into slots[slot], if any: its texture
    // is deleted.
    void Drop(int slot);
    // Drops every upload on this thread.
    void DropAll();

    // Puts `name` (0 for none) into slots[slot] and retires the texture the
    // slot held: it goes at the next ReleaseRetired.
    void Put(int slot, GLuint name);
    // Takes the texture out of slots[slot], leaving 0 there; the caller now
    // owns it.
    GLuint Take(int slot);
    // Deletes a finished texture that no slot holds (a dropped load's).
    void Delete(GLuint name);
    // The view has drawn without the textures Put retired: they are deleted,
    // on the texture thread when there is one.
    void ReleaseRetired();
    // Deletes the textures the slots hold, leaving both 0.
    void Clear();
    // For the view's end, before its context goes, once the uploads have
    // been cancelled through their controls: drops the uploads on this
    // thread, deletes the retired textures and ends the texture thread,
    // whose cancelled uploads end at their next strip. Safe to call again.
    void Shutdown();

private:
    // The texture thread, made on the first call; null where none can be.
    TextureThread* Thread();

    // An upload on this thread and the control it advances.
    struct Stepped {
        std::shared_ptr<LoadControl> Control;
        std::unique_ptr<TextureUpload> Upload;
        // Drops the upload, which deletes its texture, before its control.
        void Reset()
        {
            Upload.reset();
            Control.reset();
        }
    };

    TextureSlots& slots_;
    SharedContextSource sharedContext_;
    ViewActivation makeViewCurrent_;
    FrameGate* frames_ = nullptr;
    std::unique_ptr<TextureThread> thread_;
    bool threadTried_ = false;
    std::array<Stepped, 2> stepped_;
    // Textures the slots held before Put, which the view may still be
    // drawing.
    std::vector<GLuint> retired_;
};
