#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pictures/LoadControl.h"
#include "ui/loading/PictureUploads.h"

// The view as the picture loads use it: its two texture slots (see
// model/PictureSlots.h), filled here and now or through uploads it makes.
// Every call is made on the GUI thread.
class LoadingView {
public:
    virtual ~LoadingView() = default;

    // Whether the view has its context; without one, nothing is uploaded.
    virtual bool Ready() const = 0;
    // The largest texture side the view's context takes; 1 without one.
    virtual int32_t LargestSide() const = 0;
    // Reads the picture file at `path` into slot `slot` here and now (the
    // loader's message, or empty); without a context the file is still read
    // and checked. The read has its time budget on `control`'s clock.
    virtual std::string LoadSlot(const std::string& path, int slot, LoadControl& control) = 0;
    // Uploads into the view's slots, which the view draws.
    virtual std::unique_ptr<PictureUploads> Uploads() = 0;
    // Uploads into a pair of slots of their own, which the view does not
    // draw: a staged set's, to be moved into the view's slots whole.
    virtual std::unique_ptr<PictureUploads> StagedUploads() = 0;
};
