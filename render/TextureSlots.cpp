/*
 * Takes a picture from a file or from memory to a mipmapped texture in a slot, and moves or
 * deletes slot textures. Loading decodes the file, then hands the pixels to the upload overloads,
 * which prepare the levels and pass them to UploadLevels. Errors travel back as strings, and a
 * load changes the slot only in its last step.
 */
#include "render/TextureSlots.h"

#include "pictures/Refusal.h"
#include "pictures/files/PictureFile.h"
#include "pictures/levels/MipmapChain.h"
#include "pictures/levels/PreparedPicture.h"
#include "render/TextureUpload.h"

#include <new>

int32_t LargestTextureSide()
{
    // Stays 0 when the query fails; the result is then raised to 1.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return std::max<GLint>(largest, 1);
}

std::string UploadTextureSlot(TextureSlots& slots, int index, RgbImage&& image)
{
    PreparedPicture prepared = PrepareLevels(std::move(image), LargestTextureSide());
    if (!prepared.Error.empty())
        return prepared.Error;
    return UploadLevels(slots, index, std::move(prepared.Levels));
}

std::string UploadTextureSlot(TextureSlots& slots, int index, const RgbImage& image)
{
    RgbImage copy;
    try {
        // Widened before multiplying: 30000 by 30000 pixels take 2,700,000,000 bytes, more than a
        // signed 32-bit integer holds.
        const size_t bytes =
            static_cast<size_t>(image.SizeX) * static_cast<size_t>(image.SizeY) * 3;
        copy.SizeX = image.SizeX;
        copy.SizeY = image.SizeY;
        copy.Data.reset(new uint8_t[bytes]);
        std::copy(image.Data.get(), image.Data.get() + bytes, copy.Data.get());
    } catch (const std::bad_alloc&) {
        return OutOfMemoryMessage;
    }
    return UploadTextureSlot(slots, index, std::move(copy));
}

std::string LoadTextureSlot(TextureSlots& slots, const std::string& path, int index,
                            const RenderContext& context, LoadControl& control)
{
    // Reading and decoding have the load's time budget, as on the loader's
    // workers; the upload is not counted.
    control.StartTimeBudget(LoadTimeBudget);
    DecodedPicture picture =
        LoadPictureFile(path, ProgramPictureReaders(), ProgramPictureLimits, &control);
    control.EndTimeBudget();
    // Asked before Ok so that a timeout gives its own message, whatever error the stopped decode
    // returned.
    if (control.TimedOut())
        return RefusalMessage(Refusal::TookTooLong);
    if (!picture.Ok())
        return picture.Error;
    if (!context.Ready())
        return {};
    // The decoded pixels become level 0, or are freed once scaled; each
    // level is freed as soon as it is uploaded.
    return UploadTextureSlot(slots, index, std::move(picture.Image));
}

std::string LoadTextureSlot(TextureSlots& slots, const std::string& path, int index,
                            const RenderContext& context)
{
    LoadControl control;
    return LoadTextureSlot(slots, path, index, context, control);
}

void MoveTextureSlot(TextureSlots& staged, TextureSlots& slots, int index)
{
    // With 7 staged over 5, texture 5 is deleted and the slot gets 7. An equal name is not
    // deleted, since the slot goes on holding it; a staged 0 empties the slot.
    if (slots[index] != 0 && slots[index] != staged[index])
        glDeleteTextures(1, &slots[index]);
    slots[index] = staged[index];
    staged[index] = 0;
}

void DeleteTexture(GLuint name)
{
    if (name != 0)
        glDeleteTextures(1, &name);
}

void DeleteTextureSlots(TextureSlots& slots)
{
    for (GLuint& name : slots) {
        if (name != 0)
            glDeleteTextures(1, &name);
        // Zeroed so that a second call finds nothing to delete.
        name = 0;
    }
}
