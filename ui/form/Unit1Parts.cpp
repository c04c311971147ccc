// What the form's commands and its tests reach of its parts: the view's
// textures, size and picture, the picture loads, the material item chosen.
#include <QButtonGroup>

#include "ui/form/Unit1.h"
#include "ui/loading/PictureLoads.h"
#include "ui/view/PreviewView.h"

const TextureSlots& TForm1::Textures() const
{
    return view_->Slots();
}

PictureLoader& TForm1::Loader()
{
    return loads_->Loader();
}

int TForm1::MaterialItemIndex() const
{
    return materialItems->checkedId();
}

QSize TForm1::ViewPixelSize() const
{
    return view_->PixelSize();
}

QImage TForm1::ShownPicture()
{
    return view_->Picture(Settings);
}

bool TForm1::PictureLoading() const
{
    return loads_->Busy();
}

void TForm1::CancelPictureLoads()
{
    loads_->Cancel();
}
