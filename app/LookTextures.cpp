/*
 * Loads a look and then its pictures one after another, stopping at the first that fails; the
 * caller gets either the whole look or a refusal.
 */
#include "app/LookTextures.h"

OpenedLook OpenLookFile(const QString& path, TextureSlots& staged, const RenderContext& target,
                        const std::string& defaultBackground)
{
    OpenedLook opened = ReadLook(path, defaultBackground);
    if (!opened.look)
        return opened;
    for (const SlotPicture& picture : LookPicturesToRead(*opened.look, nullptr)) {
        if (picture.Path.empty())
            continue;
        // A new control for each picture, so that TimedOut() below speaks of this one alone.
        LoadControl control;
        const std::string error =
            LoadTextureSlot(staged, picture.Path, picture.Slot, target, control);
        if (!error.empty()) {
            // Without a ready context no texture was made, so there is none to delete.
            if (target.Ready())
                DeleteTextureSlots(staged);
            const LookPictures refused =
                LookPictureRefused(picture.Slot, picture.Path, error,
                                   control.TimedOut() ? Refusal::TookTooLong : Refusal::None);
            return RefusedLook(path, refused.error, refused.detail);
        }
    }
    return opened;
}
