#pragma once

#include <cstdint>
#include <string>

#include "pictures/LoadControl.h"
#include "pictures/Refusal.h"
#include "pictures/levels/MipmapChain.h"

// A picture file made ready for its texture: read, decoded, brought to its
// texture size and made into levels. Error is empty exactly when Levels
// holds the texture's levels, or when the load was cancelled; Reason says
// why the file was refused (None when it was not, or the reason is not the
// file's).
struct PreparedPicture {
    MipmapLevels Levels;
    std::string Error;
    Refusal Reason = Refusal::None;
    bool Cancelled = false;
};

// Everything of a picture load that needs no OpenGL, so it can run on any
// thread: reads the file at `path`, decodes it and builds the levels of a
// texture whose sides are at most `largest` (the context's
// LargestTextureSide()). Reports its work to `control` (rows decoded, rows
// of levels built, weighted as LoadWork.h says), with the upload that is to
// follow in its total (UploadWork), and stops between rows once `control` is
// cancelled. The file's bytes and the decoded pixels
// are given back as soon as the levels no longer need them. Failures are
// the loader's messages; no memory for the levels is OutOfMemoryMessage.
// Reading, decoding and the levels have LoadTimeBudget on `control`'s
// clock: a load stopped by it fails with the message of
// Refusal::TookTooLong, and is not Cancelled.
PreparedPicture PreparePicture(const std::string& path, int32_t largest, LoadControl& control);

// The second half of PreparePicture, for a picture already decoded: brings
// `image` to its texture size for sides of at most `largest` and builds its
// levels, freeing the pixels once they are no longer needed. Reports the
// levels built to `control` (LevelWork), when given, and stops between rows once
// it is cancelled.
PreparedPicture PrepareLevels(RgbImage image, int32_t largest, LoadControl* control = nullptr);
