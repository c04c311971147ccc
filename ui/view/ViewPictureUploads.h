#pragma once

#include "render/SlotUploads.h"
#include "render/TextureSlots.h"
#include "ui/loading/PictureUploads.h"

// A picture loader's uploads as the view does them (SlotUploads), into the
// view's slots or into a pair of slots of its own.
class ViewPictureUploads final : public PictureUploads {
public:
    // Into `slots`.
    ViewPictureUploads(TextureSlots& slots, SlotUploads::SharedContextSource sharedContext,
                       SlotUploads::ViewActivation makeViewCurrent, FrameGate* frames = nullptr);
    // Into slots of its own.
    ViewPictureUploads(SlotUploads::SharedContextSource sharedContext,
                       SlotUploads::ViewActivation makeViewCurrent, FrameGate* frames = nullptr);

    Started Upload(int slot, MipmapLevels levels, std::shared_ptr<LoadControl> control,
                   Uploaded done) override;
    std::optional<SteppedEnd> Step(std::chrono::milliseconds slice) override;
    bool Stepping() const override { return uploads_.Stepping(); }
    void Drop(int slot) override { uploads_.Drop(slot); }
    void DropAll() override { uploads_.DropAll(); }
    void Put(int slot, TextureName name) override { uploads_.Put(slot, name); }
    TextureName Take(int slot) override { return uploads_.Take(slot); }
    void Delete(TextureName name) override { uploads_.Delete(name); }
    void ReleaseRetired() override { uploads_.ReleaseRetired(); }
    void Clear() override { uploads_.Clear(); }
    void Shutdown() override { uploads_.Shutdown(); }

private:
    static_assert(sizeof(TextureName) == sizeof(GLuint), "a texture name is a GLuint");

    TextureSlots own_ = {0, 0};
    SlotUploads uploads_;
};
