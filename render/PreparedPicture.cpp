/*
 * Loads a bitmap and builds its mipmap levels, checking for cancellation between and after the two
 * steps. A result that carries the out-of-memory error or is cancelled holds no levels.
 */
#include "render/PreparedPicture.h"

#include <new>

#include "render/BitmapDecoder.h"
#include "render/BitmapFile.h"

PreparedPicture PreparePicture(const std::string& path, int32_t largest, LoadControl& control)
{
    PreparedPicture result;
    try {
        DecodedBitmap bitmap = LoadBitmapFile(path);
        if (!bitmap.Ok()) {
            result.Error = bitmap.Error;
            return result;
        }
        if (control.Cancelled()) {
            result.Cancelled = true;
            return result;
        }
        const TextureSize size = TextureSizeFor(bitmap.Image.SizeX, bitmap.Image.SizeY, largest);
        // The upload that follows counts a unit a row of every level.
        control.AddTotal(LevelRows(size));
        // The image is moved from here, so its dimensions have to be read before this call.
        result.Levels = BuildMipmapLevels(std::move(bitmap.Image), size, &control);
    } catch (const std::bad_alloc&) {
        result.Levels.clear();
        result.Error = OutOfMemoryMessage;
        return result;
    }
    // Asked again because cancelling may have cut the building short, leaving levels that must not
    // be used.
    result.Cancelled = control.Cancelled();
    if (result.Cancelled)
        result.Levels.clear();
    return result;
}
