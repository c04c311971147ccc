// What the form's commands and its tests reach of its parts: the view's
// textures, size and picture, the picture loads, the material item chosen.
#include <QButtonGroup>

#include <QStandardPaths>

#include "ui/commands/LookCommands.h"
#include "ui/dialogs/DialogFolders.h"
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

QString TForm1::DialogFolder() const
{
    return FirstFolderOf({QStandardPaths::PicturesLocation, QStandardPaths::HomeLocation});
}

bool TForm1::SaveLook(const QString& path)
{
    return looks_->Save(path);
}

bool TForm1::OpenLook(const QString& path)
{
    return looks_->Open(path);
}
