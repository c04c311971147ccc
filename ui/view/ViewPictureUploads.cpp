/*
 * Adapts SlotUploads to the PictureUploads interface, moving the arguments through and translating
 * its result types into the interface's own, with the constructor used deciding whether it works
 * on the caller's slots or on own_.
 */
#include "ui/view/ViewPictureUploads.h"

#include <utility>

ViewPictureUploads::ViewPictureUploads(TextureSlots& slots,
                                       SlotUploads::SharedContextSource sharedContext,
                                       SlotUploads::ViewActivation makeViewCurrent,
                                       FrameGate* frames)
    : uploads_(slots, std::move(sharedContext), std::move(makeViewCurrent), frames)
{}

// own_ is declared before uploads_, so it is initialised before it is passed here and is destroyed
// after uploads_.
ViewPictureUploads::ViewPictureUploads(SlotUploads::SharedContextSource sharedContext,
                                       SlotUploads::ViewActivation makeViewCurrent,
                                       FrameGate* frames)
    : uploads_(own_, std::move(sharedContext), std::move(makeViewCurrent), frames)
{}

PictureUploads::Started ViewPictureUploads::Upload(int slot, MipmapLevels levels,
                                                   std::shared_ptr<LoadControl> control,
                                                   Uploaded done)
{
    switch (uploads_.Upload(slot, std::move(levels), std::move(control), std::move(done))) {
    case SlotUploads::Started::OnTextureThread:
        return Started::OffThisThread;
    case SlotUploads::Started::Stepped:
        return Started::Stepped;
    case SlotUploads::Started::NoContext:
        break;
    }
    return Started::NoContext;
}

std::optional<PictureUploads::SteppedEnd> ViewPictureUploads::Step(std::chrono::milliseconds slice)
{
    std::optional<SlotUploads::SteppedEnd> end = uploads_.Step(slice);
    if (!end)
        return std::nullopt;
    // The two SteppedEnd types are distinct, so the fields are carried over one by one; the error
    // can be moved because end is not used again.
    return SteppedEnd{end->Slot, end->Name, std::move(end->Error)};
}
