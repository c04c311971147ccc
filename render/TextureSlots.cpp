#include "render/TextureSlots.h"

#include "render/PictureScale.h"
#include "render/model/TextureSide.h"
#include "render/pictures/PictureFile.h"
#include "render/pictures/Refusal.h"

#include <new>

namespace {

// Reads off the errors that earlier calls left, so that the next glGetError
// speaks of what follows. GL keeps one flag per kind of error, so a few reads
// take them all; the bound keeps a lost context, which reports an error on
// every read, from holding the loop.
void DropGLErrors()
{
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

std::string UploadTextureSlot(TextureSlots& slots, int index, const RgbImage& image)
{
    // GLU's mipmap builder scales a picture whose sides are not powers of
    // two itself, but its scaling leaves the last row black; the picture is
    // brought to the size GLU would pick first, so GLU only halves it.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const int32_t width = TextureSide(image.SizeX, std::max<GLint>(largest, 1));
    const int32_t height = TextureSide(image.SizeY, std::max<GLint>(largest, 1));
    if (width != image.SizeX || height != image.SizeY) {
        RgbImage scaled;
        try {
            scaled = ScalePicture(image, width, height);
        } catch (const std::bad_alloc&) {
            return OutOfMemoryMessage;
        }
        return UploadTextureSlot(slots, index, scaled);
    }

    // Errors left by earlier calls are not this build's.
    DropGLErrors();
    GLuint name = 0;
    // Each step that makes or fills the new texture is checked as it is made:
    // a driver out of memory may report it only through glGetError, and a
    // texture it could not fill must not take the place of the slot's.
    auto failure = [&](GLint gluError = 0) -> std::string {
        const GLenum glError = glGetError();
        if (gluError == 0 && glError == GL_NO_ERROR && name != 0)
            return std::string();
        if (name != 0)
            glDeleteTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, slots[index]);
        DropGLErrors();
        // Whatever the driver says, the texture could not be made; GLU's own
        // refusals other than memory are of the picture.
        return gluError != 0 && gluError != GLU_OUT_OF_MEMORY ? std::string(ConversionErrorMessage)
                                                              : std::string(OutOfMemoryMessage);
    };
    glGenTextures(1, &name);
    if (std::string error = failure(); !error.empty())
        return error;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    if (std::string error = failure(); !error.empty())
        return error;
    // The filters are set before the levels are given: with them known, the
    // driver keeps no second copy of level 0 until the first frame draws it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (std::string error = failure(); !error.empty())
        return error;
    const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.SizeX, image.SizeY, GL_RGB,
                                          GL_UNSIGNED_BYTE, image.Data.get());
    // On failure the slot keeps the picture it had.
    if (std::string error = failure(built); !error.empty())
        return error;

    // The slot's previous texture is no longer drawn; freeing it keeps
    // repeated loads from piling up texture memory.
    if (slots[index] != 0)
        glDeleteTextures(1, &slots[index]);
    slots[index] = name;
    return {};
}

std::string LoadTextureSlot(TextureSlots& slots, const std::string& path, int index,
                            const RenderContext& context)
{
    DecodedPicture picture = LoadPictureFile(path);
    if (!picture.Ok())
        return picture.Error;
    if (!context.Ready())
        return {};
    // The decoded pixels are freed as soon as the texture is built, when
    // `picture` goes out of scope.
    return UploadTextureSlot(slots, index, picture.Image);
}

void MoveTextureSlot(TextureSlots& staged, TextureSlots& slots, int index)
{
    if (slots[index] != 0 && slots[index] != staged[index])
        glDeleteTextures(1, &slots[index]);
    slots[index] = staged[index];
    staged[index] = 0;
}

void DeleteTextureSlots(TextureSlots& slots)
{
    for (GLuint& name : slots) {
        if (name != 0)
            glDeleteTextures(1, &name);
        name = 0;
    }
}
