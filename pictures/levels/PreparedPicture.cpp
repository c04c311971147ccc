/*
 * Turns a picture file into texture levels, with each outcome reported in a PreparedPicture.
 * PreparePicture puts a time budget around Prepare, which loads the file and hands the decoded
 * pixels to PrepareLevels. The shared LoadControl carries progress, cancellation and the timeout
 * through all the steps.
 */
#include "pictures/levels/PreparedPicture.h"

#include <new>

#include "pictures/Refusal.h"
#include "pictures/files/PictureFile.h"
#include "pictures/levels/LoadWork.h"

namespace {

PreparedPicture Prepare(const std::string& path, int32_t largest, LoadControl& control)
{
    PreparedPicture result;
    try {
        // Decoding, the levels and their upload, all counted once the
        // picture's size is known.
        control.SetPictureWork([largest](int32_t width, int32_t height) {
            return PictureLoadWork(width, height, largest);
        });
        DecodedPicture picture =
            LoadPictureFile(path, ProgramPictureReaders(), ProgramPictureLimits, &control);
        // The reader's own error is passed on before cancellation is looked at, so a load with
        // both reports the error.
        if (!picture.Ok()) {
            result.Error = picture.Error;
            result.Reason = picture.Reason;
            return result;
        }
        if (control.Cancelled()) {
            result.Cancelled = true;
            return result;
        }
        return PrepareLevels(std::move(picture.Image), largest, &control);
    } catch (const std::bad_alloc&) {
        result.Error = OutOfMemoryMessage;
        result.Reason = Refusal::NoMemory;
        return result;
    }
}

}  // namespace

PreparedPicture PrepareLevels(RgbImage image, int32_t largest, LoadControl* control)
{
    PreparedPicture result;
    try {
        // The size is taken first because the next statement moves the image away.
        const TextureSize size = TextureSizeFor(image.SizeX, image.SizeY, largest);
        result.Levels = BuildMipmapLevels(std::move(image), size, control);
    } catch (const std::bad_alloc&) {
        result.Levels.clear();
        result.Error = OutOfMemoryMessage;
        result.Reason = Refusal::NoMemory;
        return result;
    }
    // Read after the build, so a cancellation that arrives once the last level is done still
    // discards the levels.
    result.Cancelled = control != nullptr && control->Cancelled();
    if (result.Cancelled)
        result.Levels.clear();
    return result;
}

PreparedPicture PreparePicture(const std::string& path, int32_t largest, LoadControl& control)
{
    // Reading, decoding and the levels have the load's time budget; the
    // upload that follows is paced by the view and not counted.
    control.StartTimeBudget(LoadTimeBudget);
    PreparedPicture result = Prepare(path, largest, control);
    control.EndTimeBudget();
    // The timeout has the last word: it replaces whatever Prepare returned, be it a cancellation,
    // another error or finished levels.
    if (control.TimedOut()) {
        result.Levels.clear();
        result.Cancelled = false;
        result.Error = RefusalMessage(Refusal::TookTooLong);
        result.Reason = Refusal::TookTooLong;
    }
    return result;
}
