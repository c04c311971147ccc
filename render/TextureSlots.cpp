#include "render/TextureSlots.h"

#include "render/PictureScale.h"
#include "render/model/TextureSide.h"
#include "render/pictures/PictureFile.h"
#include "render/pictures/Refusal.h"

#include <new>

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

    GLuint name = 0;
    glGenTextures(1, &name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    // The filters are set before the levels are given: with them known, the
    // driver keeps no second copy of level 0 until the first frame draws it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.SizeX, image.SizeY, GL_RGB,
                                          GL_UNSIGNED_BYTE, image.Data.get());
    if (built != 0) {
        // The slot keeps the picture it had.
        glDeleteTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, slots[index]);
        return built == GLU_OUT_OF_MEMORY ? OutOfMemoryMessage : ConversionErrorMessage;
    }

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
