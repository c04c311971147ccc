#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "model/Look.h"
#include "pictures/Refusal.h"
#include "ui/looks/LookFile.h"

// A look file read as "Open Look..." reads it, for the window and for the
// command line alike: the file (a regular file no larger than a look, opened
// without waiting), its settings, which of its pictures to read and what is
// said when one cannot be. The pictures themselves are read by whoever shows
// the look: the window's picture loads (PictureLoads::LoadStaged), the
// command line's OpenLookFile (app/LookTextures).
struct OpenedLook {
    // The look, its pictures named where they were read from (LookFromFile);
    // none when the look was refused.
    std::optional<Look> look;
    // The "Error" box's text when the look was refused: "The look PATH was
    // not opened: " and why.
    QString error;
    // The line under it naming the file at fault: the look with the
    // reader's reason, or the picture with the reason in the preview's words.
    QString detail;
    // The background picture the look names when it was not there and the
    // default background stands in for it; empty otherwise.
    QString missingBackground;
};

// Why a picture of a look read for showing it could not be.
struct LookPictures {
    // Why the picture could not be read ("its material picture PATH could
    // not be read." and the reason), and the line naming the file and the
    // reason in the preview's words.
    QString error;
    QString detail;
};

// Reads the look file at `path` at once, without its pictures: the file (a
// regular file no larger than a look, opened without waiting, so that this
// never blocks) and its settings. A look that names the default background,
// or whose background picture is no longer there, gets `defaultBackground`.
OpenedLook ReadLook(const QString& path, const std::string& defaultBackground);

// The look at `path` refused: the "Error" box's text for `why`, and its
// detail line.
OpenedLook RefusedLook(const QString& path, const QString& why, const QString& detail);

// A picture of a look, by the slot it goes into; an empty path for a look
// without that picture.
struct SlotPicture {
    int Slot = 0;
    std::string Path;
};

// The pictures of `look` that `shown` (null: none) does not hold already,
// the material picture first.
std::vector<SlotPicture> LookPicturesToRead(const Look& look, const Look* shown);

// Why the look's picture `path` for `slot` was refused, in LookPictures'
// words, from the loader's message `error` and its `reason`.
LookPictures LookPictureRefused(int slot, const std::string& path, const std::string& error,
                                Refusal reason);
