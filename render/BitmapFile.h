#pragma once

#include <string>

#include "render/BitmapDecoder.h"

// Maps the file at `path` read-only and decodes it. A file that cannot be
// opened or mapped (missing, unreadable, empty) fails with
// OpenFailedMessage(path); otherwise as DecodeBitmap.
DecodedBitmap LoadBitmapFile(const std::string& path);
