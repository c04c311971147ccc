#include "render/TextureUpload.h"

#include <algorithm>
#include <cstdint>

#include "pictures/bitmap/BitmapDecoder.h"

namespace {

size_t LevelBytes(const RgbImage& level)
{
    return static_cast<size_t>(level.SizeX) * static_cast<size_t>(level.SizeY) * 3;
}

// Leaves no earlier error to be taken for one of the upload's.
void ClearErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Keeps the texture the renderer or a test has bound while the upload binds
// its own.
class BoundTexture {
public:
    BoundTexture(GLuint name)
    {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
        glBindTexture(GL_TEXTURE_2D, name);
    }
    ~BoundTexture() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }
    BoundTexture(const BoundTexture&) = delete;
    BoundTexture& operator=(const BoundTexture&) = delete;

private:
    GLint previous_ = 0;
};

}  // namespace

TextureUpload::TextureUpload(MipmapLevels levels, LoadControl* control)
    : levels_(std::move(levels)), control_(control)
{
    ClearErrors();
    glGenTextures(1, &name_);
    const BoundTexture bound(name_);
    // The filters are set before the levels are given: with them known, the
    // driver keeps no second copy of level 0 until the first frame draws it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (levels_.empty())
        error_ = ConversionErrorMessage;
    else
        Failed(glGetError());
}

TextureUpload::~TextureUpload()
{
    if (name_ != 0)
        glDeleteTextures(1, &name_);
}

bool TextureUpload::Failed(GLenum error)
{
    if (error == GL_NO_ERROR)
        return false;
    error_ = error == GL_OUT_OF_MEMORY ? OutOfMemoryMessage : ConversionErrorMessage;
    // Nothing more is uploaded; what was given is freed with the name.
    levels_.clear();
    return true;
}

bool TextureUpload::Step(size_t bytes)
{
    if (Done())
        return true;
    const BoundTexture bound(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    RgbImage& level = levels_[level_];
    const GLint index = static_cast<GLint>(level_);
    const size_t rowBytes = static_cast<size_t>(level.SizeX) * 3;
    if (row_ == 0 && LevelBytes(level) <= std::max(bytes, rowBytes)) {
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGB, level.SizeX, level.SizeY, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, level.Data.get());
        if (Failed(glGetError()))
            return true;
        row_ = level.SizeY;
        if (control_ != nullptr)
            control_->Advance(static_cast<uint64_t>(level.SizeY));
    } else {
        if (row_ == 0) {
            // The level's storage first, then its rows strip by strip.
            glTexImage2D(GL_TEXTURE_2D, index, GL_RGB, level.SizeX, level.SizeY, 0, GL_RGB,
                         GL_UNSIGNED_BYTE, nullptr);
            if (Failed(glGetError()))
                return true;
        }
        const int32_t rows = static_cast<int32_t>(
            std::clamp<size_t>(bytes / rowBytes, 1, static_cast<size_t>(level.SizeY - row_)));
        glTexSubImage2D(GL_TEXTURE_2D, index, 0, row_, level.SizeX, rows, GL_RGB, GL_UNSIGNED_BYTE,
                        level.Data.get() + static_cast<size_t>(row_) * rowBytes);
        if (Failed(glGetError()))
            return true;
        row_ += rows;
        if (control_ != nullptr)
            control_->Advance(static_cast<uint64_t>(rows));
    }
    if (row_ >= level.SizeY) {
        level = RgbImage();
        ++level_;
        row_ = 0;
    }
    return Done();
}

GLuint TextureUpload::TakeName()
{
    const GLuint name = name_;
    name_ = 0;
    return name;
}

BuiltTexture BuildTexture(MipmapLevels levels, LoadControl* control, size_t stripBytes)
{
    TextureUpload upload(std::move(levels), control);
    while ((control == nullptr || !control->Cancelled()) && !upload.Step(stripBytes)) {
    }
    BuiltTexture built;
    built.Cancelled = !upload.Done();
    if (!built.Cancelled)
        built.Error = upload.Error();
    if (!built.Cancelled && built.Error.empty())
        built.Name = upload.TakeName();
    // What is not taken goes with the upload.
    return built;
}

std::string UploadLevels(TextureSlots& slots, int index, MipmapLevels levels)
{
    const BuiltTexture built = BuildTexture(std::move(levels));
    if (!built.Error.empty())
        return built.Error;
    // The slot's previous texture is no longer drawn; freeing it keeps
    // repeated loads from piling up texture memory.
    DeleteTexture(slots[index]);
    slots[index] = built.Name;
    return {};
}
