/*
 * Takes a picture from its file to mipmap levels ready for upload; a failed read or a lack of
 * memory comes back as a message, a cancelled load as a flag, both without levels.
 */
#include "render/pictures/PreparedPicture.h"

#include <new>

#include "render/pictures/PictureFile.h"
#include "render/pictures/Refusal.h"

PreparedPicture PreparePicture(const std::string& path, int32_t largest, LoadControl& control)
{
    PreparedPicture result;
    try {
        DecodedPicture picture = LoadPictureFile(path);
        if (!picture.Ok()) {
            result.Error = picture.Error;
            return result;
        }
        if (control.Cancelled()) {
            result.Cancelled = true;
            return result;
        }
        const TextureSize size = TextureSizeFor(picture.Image.SizeX, picture.Image.SizeY, largest);
        // The upload that follows counts a unit a row of every level.
        control.AddTotal(LevelRows(size));
        result.Levels = BuildMipmapLevels(std::move(picture.Image), size, &control);
    } catch (const std::bad_alloc&) {
        result.Levels.clear();
        result.Error = OutOfMemoryMessage;
        return result;
    }
    // Cancelling may come while the levels are built, so it is asked about again and no levels are
    // handed on.
    result.Cancelled = control.Cancelled();
    if (result.Cancelled)
        result.Levels.clear();
    return result;
}
