#pragma once

#include <cstddef>
#include <string>

#include "pictures/LoadControl.h"
#include "pictures/levels/MipmapChain.h"
#include "render/GL.h"
#include "render/TextureSlots.h"

// Gives a texture's ready levels to OpenGL under a new texture name, a
// strip of rows at a time, so that the thread doing it can answer other
// events between steps. Each level's pixels are freed as soon as they are
// uploaded. The texture is the caller's only once TakeName is called; until
// then, or when the upload fails or is dropped, the new name is deleted with
// the upload. Needs the context current on the calling thread for every
// call.
class TextureUpload {
public:
    // Advances `control`, when given, by a unit a row uploaded.
    explicit TextureUpload(MipmapLevels levels, LoadControl* control = nullptr);
    ~TextureUpload();

    TextureUpload(const TextureUpload&) = delete;
    TextureUpload& operator=(const TextureUpload&) = delete;

    // Uploads about `bytes` more pixel bytes (at least one row, and a whole
    // level when it is no larger). Returns true once nothing is left to do:
    // every level is in, or a step failed and Error() says why.
    bool Step(size_t bytes);
    bool Done() const { return !error_.empty() || level_ >= levels_.size(); }
    // Empty, or the loader's message for a texture that could not be built.
    const std::string& Error() const { return error_; }

    // The finished texture's name, which the caller now owns. Only after
    // Step has returned true with no error.
    GLuint TakeName();

private:
    bool Failed(GLenum error);

    MipmapLevels levels_;
    LoadControl* control_ = nullptr;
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
// cancelled. A failed or cancelled texture is deleted before this returns.
BuiltTexture BuildTexture(MipmapLevels levels, LoadControl* control = nullptr,
                          size_t stripBytes = SIZE_MAX);

// Uploads every level at once (BuildTexture) into slots[index], deleting the
// name the slot held. Returns the upload's error; the slot then keeps its
// texture.
std::string UploadLevels(TextureSlots& slots, int index, MipmapLevels levels);
