#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pictures/LoadControl.h"
#include "pictures/levels/MipmapChain.h"

// Where a PictureLoader's prepared levels become textures in a pair of the
// view's texture slots; the view makes it (LoadingView) and does the
// OpenGL. A texture is named as OpenGL names it, 0 naming none. Every call
// is made on the GUI thread.
class PictureUploads {
public:
    using TextureName = uint32_t;
    // What an upload off the GUI thread ends with, told on the thread that
    // did it: the finished texture, or 0 with the loader's message (with
    // none when it was cancelled).
    using Uploaded = std::function<void(TextureName name, const std::string& error)>;

    // Where an upload went: off the GUI thread (`done` tells its end), to
    // the GUI thread (Step ends it), or nowhere, the view's context not being
    // to be had (its box has been shown; the upload has been dropped).
    enum class Started { OffThisThread, Stepped, NoContext };

    // An upload on the GUI thread that Step has ended: its finished
    // texture, which the caller now owns, or 0 and the loader's message.
    struct SteppedEnd {
        int Slot = 0;
        TextureName Name = 0;
        std::string Error;
    };

    virtual ~PictureUploads() = default;

    // Starts building a texture for slot `slot` from `levels`, advancing
    // `control` by what each step costs; a cancel of `control` stops it at
    // its next strip. An upload on the GUI thread takes the place of that
    // slot's, if any.
    virtual Started Upload(int slot, MipmapLevels levels, std::shared_ptr<LoadControl> control,
                           Uploaded done) = 0;
    // Goes on with the uploads on the GUI thread for about `slice` and
    // returns the first of them to end, if one has.
    virtual std::optional<SteppedEnd> Step(std::chrono::milliseconds slice) = 0;
    // True while an upload on the GUI thread has not ended.
    virtual bool Stepping() const = 0;
    // Drops the upload on the GUI thread into `slot`, if any, or all of
    // them; their textures are deleted.
    virtual void Drop(int slot) = 0;
    virtual void DropAll() = 0;

    // Puts `name` (0 for none) into `slot` and retires the texture the slot
    // held, which goes at the next ReleaseRetired.
    virtual void Put(int slot, TextureName name) = 0;
    // Takes the texture out of `slot`, leaving none there; the caller owns
    // it.
    virtual TextureName Take(int slot) = 0;
    // Deletes a finished texture that no slot holds.
    virtual void Delete(TextureName name) = 0;
    // The view has drawn without the retired textures: they are deleted.
    virtual void ReleaseRetired() = 0;
    // Deletes the textures the slots hold, leaving both without one.
    virtual void Clear() = 0;
    // For the view's end, once the uploads have been cancelled through their
    // controls: drops the uploads on the GUI thread, deletes the retired
    // textures and ends the uploads off it. Safe to call again.
    virtual void Shutdown() = 0;
};
