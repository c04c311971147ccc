#pragma once

#include <string>

#include "render/BitmapDecoder.h"

// Maps the file at `path` read-only and decodes it. A file that cannot be
// opened or mapped (missing, unreadable, empty, a directory or anything else
// that is not a regular file) fails with OpenFailedMessage(path); otherwise as
// DecodeBitmap. Never blocks on a FIFO or device.
DecodedBitmap LoadBitmapFile(const std::string& path);
