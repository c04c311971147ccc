#include "pictures/PictureReader.h"

#include "pictures/PictureSampling.h"

DecodedPicture PictureReader::ReadSampled(std::span<const uint8_t> bytes,
                                          const PictureLimits& limits, int32_t step) const
{
    DecodedPicture picture = Read(bytes, limits);
    if (!picture.Ok() || step <= 1 || picture.Image.Data == nullptr)
        return picture;
    // The sample is made before the whole picture is let go, so both are held
    // for a moment.
    picture.Image = SampleImage(picture.Image, step);
    return picture;
}
