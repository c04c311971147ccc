// glTexStorage2D's prototype; it is called only where the context has it.
#define GL_GLEXT_PROTOTYPES 1

#include "render/TextureUpload.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pictures/bitmap/BitmapDecoder.h"
#include "pictures/levels/LoadWork.h"
#include "render/StorageProgress.h"

namespace {

size_t LevelBytes(const RgbImage& level)
{
    return static_cast<size_t>(level.SizeX) * static_cast<size_t>(level.SizeY) * 3;
}

// Whether the space-separated `list` holds `name`.
bool ListHolds(const char* list, const char* name)
{
    const size_t length = std::strlen(name);
    for (const char* at = list; at != nullptr && *at != '\0';) {
        const char* end = std::strchr(at, ' ');
        const size_t word = end == nullptr ? std::strlen(at) : static_cast<size_t>(end - at);
        if (word == length && std::strncmp(at, name, length) == 0)
            return true;
        at = end == nullptr ? nullptr : end + 1;
    }
    return false;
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

TextureStorage StorageForCurrentContext()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version != nullptr) {
        // Desktop OpenGL's version string starts with its number.
        char* end = nullptr;
        const long major = std::strtol(version, &end, 10);
        const long minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
        if (major > 4 || (major == 4 && minor >= 2))
            return TextureStorage::Whole;
    }
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Asking for the list where it is no longer given leaves an error.
    ClearErrors();
    return ListHolds(extensions, "GL_ARB_texture_storage") ? TextureStorage::Whole
                                                           : TextureStorage::PerLevel;
}

TextureUpload::TextureUpload(MipmapLevels levels, LoadControl* control, TextureStorage storage)
    : levels_(std::move(levels)), control_(control), storage_(storage)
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

void TextureUpload::Advance(uint64_t texels, uint64_t unitsPerTexel)
{
    if (control_ != nullptr)
        control_->Advance(texels * unitsPerTexel);
}

void TextureUpload::BeginStorage(uint64_t texels)
{
    if (control_ == nullptr)
        return;
    control_->BeginLongStep(texels * load_work::StoredTexel,
                            [storage = StorageProgress(texels)] { return storage.Fraction(); });
}

void TextureUpload::EndStorage()
{
    if (control_ != nullptr)
        control_->EndLongStep();
}

bool TextureUpload::Step(size_t bytes)
{
    if (Done())
        return true;
    const BoundTexture bound(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    RgbImage& level = levels_[level_];
    const GLint index = static_cast<GLint>(level_);
    const uint64_t texels = static_cast<uint64_t>(level.SizeX) * static_cast<uint64_t>(level.SizeY);
    const size_t rowBytes = static_cast<size_t>(level.SizeX) * 3;
    const bool whole = row_ == 0 && LevelBytes(level) <= std::max(bytes, rowBytes);
    if (storage_ == TextureStorage::Whole && !storageMade_) {
        // Every level's storage, a step of its own and one long call.
        const uint64_t stored = TextureTexels({level.SizeX, level.SizeY});
        BeginStorage(stored);
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels_.size()), GL_RGB8, level.SizeX,
                       level.SizeY);
        EndStorage();
        if (Failed(glGetError()))
            return true;
        storageMade_ = true;
        Advance(stored, load_work::StoredTexel);
        return Done();
    }
    if (storage_ == TextureStorage::PerLevel && whole) {
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGB, level.SizeX, level.SizeY, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, level.Data.get());
        if (Failed(glGetError()))
            return true;
        row_ = level.SizeY;
        Advance(texels, load_work::StoredTexel + load_work::UploadedTexel);
    } else if (storage_ == TextureStorage::PerLevel && !storageMade_) {
        // The level's storage, a step of its own; then its rows strip by
        // strip.
        BeginStorage(texels);
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGB, level.SizeX, level.SizeY, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
        EndStorage();
        if (Failed(glGetError()))
            return true;
        storageMade_ = true;
        Advance(texels, load_work::StoredTexel);
        return Done();
    } else {
        const int32_t rows = static_cast<int32_t>(
            std::clamp<size_t>(bytes / rowBytes, 1, static_cast<size_t>(level.SizeY - row_)));
        glTexSubImage2D(GL_TEXTURE_2D, index, 0, row_, level.SizeX, rows, GL_RGB, GL_UNSIGNED_BYTE,
                        level.Data.get() + static_cast<size_t>(row_) * rowBytes);
        if (Failed(glGetError()))
            return true;
        row_ += rows;
        Advance(static_cast<uint64_t>(rows) * static_cast<uint64_t>(level.SizeX),
                load_work::UploadedTexel);
    }
    if (row_ >= level.SizeY) {
        level = RgbImage();
        ++level_;
        row_ = 0;
        if (storage_ == TextureStorage::PerLevel)
            storageMade_ = false;
    }
    return Done();
}

GLuint TextureUpload::TakeName()
{
    const GLuint name = name_;
    name_ = 0;
    return name;
}

BuiltTexture BuildTexture(MipmapLevels levels, LoadControl* control, size_t stripBytes,
                          const std::function<void()>& between)
{
    TextureUpload upload(std::move(levels), control);
    while ((control == nullptr || !control->Cancelled()) && !upload.Step(stripBytes)) {
        if (between)
            between();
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
