#pragma once

#include "pictures/files/PictureReaders.h"

// Adds the readers built on the codec libraries themselves (JPEG, PNG, GIF,
// TIFF, WebP) to `readers`. Added before any other reader of the same
// formats, they are the ones that read them.
void AddCodecReaders(PictureReaders& readers);
