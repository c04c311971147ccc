#pragma once

#include <string>

#include <QString>

#include "render/RenderContext.h"
#include "render/TextureSlots.h"
#include "ui/commands/OpenedLook.h"

// Reads the look file at `path` as "Open Look..." does (ReadLook) and its
// pictures here and now, each into staged[slot] of its own, so that whoever
// shows the look changes its slots only once both have loaded: what the
// command line does, which has no view and no event loop to wait in. Without
// a ready `target` the pictures are still read and checked, but no texture
// is made. A picture that cannot be read refuses the look with the window's
// words (LookPictureRefused, RefusedLook); the textures staged so far are
// then deleted.
OpenedLook OpenLookFile(const QString& path, TextureSlots& staged, const RenderContext& target,
                        const std::string& defaultBackground);
