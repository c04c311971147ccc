#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "pictures/LoadControl.h"
#include "pictures/levels/MipmapChain.h"
#include "render/GL.h"
#include "render/TextureSlots.h"

// How a texture's storage is made: for every level at once before any
// pixels are given (glTexStorage2D), or level by level as each comes
// (glTexImage2D). Mesa makes a texture's whole storage with its first
// level either way, but only the second holds the lock every context
// sharing the texture needs to draw while it does (a second and more for a
// 16384 x 16384 texture).
enum class TextureStorage { Whole, PerLevel };

// Whole where the current context has glTexStorage2D (OpenGL 4.2 or
// ARB_texture_storage), else PerLevel.
TextureStorage StorageForCurrentContext();

// Gives a texture's ready levels to OpenGL under a new texture name, a
// strip of rows at a time, so that the thread doing it can answer other
// events between steps. Each level's pixels are freed as soon as they are
// uploaded. The texture is the caller's only once TakeName is called; until
// then, or when the upload fails or is dropped, the new name is deleted with
// the upload. Needs the context current on the calling thread for every
// call.
class TextureUpload {
public:
    // Advances `control`, when given, by what each step cost (UploadWork in
    // all, LoadWork.h): the storage when it is made, each strip's texels.
    explicit TextureUpload(MipmapLevels levels, LoadControl* control = nullptr,
                           TextureStorage storage = StorageForCurrentContext());
    ~TextureUpload();

    TextureUpload(const TextureUpload&) = delete;
    TextureUpload& operator=(const TextureUpload&) = delete;

    // Makes the storage (the whole texture's, or a level's when it is too
    // large to come in one step), or else uploads about `bytes` more pixel
    // bytes (at least one row, and a whole level when it is no larger).
    // Returns true once nothing is left to do: every level is in, or a step
    // failed and Error() says why.
    bool Step(size_t bytes);
    bool Done() const { return !error_.empty() || level_ >= levels_.size(); }
    // Empty, or the loader's message for a texture that could not be built.
    const std::string& Error() const { return error_; }

    // The finished texture's name, which the caller now owns. Only after
    // Step has returned true with no error.
    GLuint TakeName();

private:
    bool Failed(GLenum error);
    void Advance(uint64_t texels, uint64_t unitsPerTexel);
    // Around one call to the driver that makes the storage of `texels`:
    // `control` counts it as the driver makes it (StorageProgress).
    void BeginStorage(uint64_t texels);
    void EndStorage();

    MipmapLevels levels_;
    LoadControl* control_ = nullptr;
    TextureStorage storage_ = TextureStorage::Whole;
    bool storageMade_ = false;  // of the whole texture, or of levels_[level_]
    GLuint name_ = 0;
    size_t level_ = 0;
    int32_t row_ = 0;  // rows of levels_[level_] uploaded
    std::string error_;
};

// What a texture built whole came to: its name (which the caller owns), or
// 0 with the loader's message, or 0 and no message when it was cancelled.
struct BuiltTexture {
    GLuint Name = 0;
    std::string Error;
    bool Cancelled = false;
};

// Every texture is built here or by a TextureUpload stepped by its owner:
// a TextureUpload of `levels` run to its end, `stripBytes` at a time,
// advancing `control` (when given) and stopping between strips once it is
// cancelled; `between`, when given, runs between two steps. A failed or
// cancelled texture is deleted before this returns.
BuiltTexture BuildTexture(MipmapLevels levels, LoadControl* control = nullptr,
                          size_t stripBytes = SIZE_MAX, const std::function<void()>& between = {});

// Uploads every level at once (BuildTexture) into slots[index], deleting the
// name the slot held. Returns the upload's error; the slot then keeps its
// texture.
std::string UploadLevels(TextureSlots& slots, int index, MipmapLevels levels);
