#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "model/Look.h"
#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "ui/looks/LookFile.h"

// A look file read as "Open Look..." reads it, for the window and for the
// command line alike: the file (a regular file no larger than a look, opened
// without waiting), its settings, and both of its pictures.
struct OpenedLook {
    // The look, its pictures named where they were read from (LookFromFile);
    // none when the look was refused.
    std::optional<Look> look;
    // The "Error" box's text when the look was refused: "The look PATH was
    // not opened: " and why.
    QString error;
};

// Reads the look file at `path` and its pictures, each into staged[slot] of
// its own, so that whoever shows the look changes its slots only once both
// have loaded. Without a ready `target` the pictures are still read and
// checked, but no texture is made. `beforePicture`, when given, runs before
// each picture is read. On a refusal the textures staged so far are deleted.
OpenedLook OpenLookFile(const QString& path, TextureSlots& staged, const RenderContext& target,
                        const std::function<void()>& beforePicture = {});
