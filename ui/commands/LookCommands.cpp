// File, "Save Look..." and "Open Look...": every setting of the editor in a
// look file (LookFile.h), and the look of a file shown whole or not at all.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>

#include "ui/commands/OpenedLook.h"
#include "ui/commands/SafeSave.h"
#include "ui/form/ColorSwatch.h"
#include "ui/form/Unit1.h"
#include "ui/looks/LookFile.h"

namespace {

const char* const LookFilter = "Velloria looks (*.json)|*.json";
const char* const ProposedLookName = "velloria-look.json";

QString AbsolutePath(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath();
}

}  // namespace

QString TForm1::DialogFolder() const
{
    for (const QStandardPaths::StandardLocation place :
         {QStandardPaths::PicturesLocation, QStandardPaths::HomeLocation}) {
        QString folder = QStandardPaths::writableLocation(place);
        if (!folder.isEmpty() && QDir(folder).exists())
            return folder;
    }
    return QDir::currentPath();
}

Look TForm1::LookToSave(const QString& lookDirectory) const
{
    const MaterialLook now = CurrentLook();
    Look look;
    look.MaterialItem = now.MaterialItem;
    look.MaterialRed = now.MaterialRed;
    look.MaterialGreen = now.MaterialGreen;
    look.MaterialBlue = now.MaterialBlue;
    look.SpecularRed = now.SpecularRed;
    look.SpecularGreen = now.SpecularGreen;
    look.SpecularBlue = now.SpecularBlue;
    look.TrackPosition = now.TrackPosition;
    look.Glass = now.Glass;
    look.SphereMode = now.SphereMode;
    look.EnvMapping = now.EnvMapping;
    // The check box, not the field: the field follows it only when a frame
    // is drawn.
    look.View3D = Check1->isChecked();
    if (!PictureFileName.empty())
        look.MaterialPicture = LookPictureAt(AbsolutePath(PictureFileName), lookDirectory);
    look.BackgroundPicture = LookPictureAt(AbsolutePath(BackgroundFileName), lookDirectory);
    return look;
}

bool TForm1::SaveLook(const QString& path)
{
    const QByteArray text = WriteLookFile(LookToSave(QFileInfo(path).absolutePath()));
    if (const SafeSaveResult saved = SaveFileSafely(path, text); !saved.Ok()) {
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"), SafeSaveFailureMessage(saved, path),
                                MessageIcon::None);
        return false;
    }
    lastLookFile_ = path;
    return true;
}

void TForm1::SaveLook1Click()
{
    const QString proposed =
        lastLookFile_.isEmpty()
            ? QDir(DialogFolder()).filePath(QString::fromLatin1(ProposedLookName))
            : lastLookFile_;
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        this, QStringLiteral("Save Look"), QString::fromLatin1(LookFilter), proposed);
    if (chosen)
        SaveLook(*chosen);
}

void TForm1::OpenLook1Click()
{
    const QString folder =
        lastLookFile_.isEmpty() ? DialogFolder() : QFileInfo(lastLookFile_).absolutePath();
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, QStringLiteral("Open Look"), QString::fromLatin1(LookFilter), folder);
    if (chosen)
        OpenLook(*chosen);
}

bool TForm1::OpenLook(const QString& path)
{
    // While its pictures are read the status line says so; a refused look
    // leaves it as it was.
    const QString statusBefore = Label2->text();
    TextureSlots staged = {0, 0};
    // Without a current context the pictures are still read, so that a bad
    // one is reported, but there is nowhere to put their textures.
    RenderContext target = View;
    target.ContextHeld = MakeViewCurrent();
    const OpenedLook opened = OpenLookFile(
        path, staged, target, [this] { Label2->setText(QStringLiteral("Loading texture ...")); });
    if (!opened.look) {
        Label2->setText(statusBefore);
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"), opened.error, MessageIcon::None);
        return false;
    }

    // The look is the latest choice for both slots: a picture still loading
    // from an earlier command must not replace its pictures afterwards.
    Label2->setText(PictureLoading() ? statusBeforeLoads_ : statusBefore);
    DropPictureLoads();
    if (target.Ready()) {
        MoveTextureSlot(staged, Slots, MaterialSlot);
        MoveTextureSlot(staged, Slots, BackgroundSlot);
    }
    lastLookFile_ = path;
    ShowLook(*opened.look, opened.materialPath, opened.backgroundPath);
    return true;
}

void TForm1::ShowLook(const Look& look, const std::string& materialPath,
                      const std::string& backgroundPath)
{
    MaterialRed = look.MaterialRed;
    MaterialGreen = look.MaterialGreen;
    MaterialBlue = look.MaterialBlue;
    SpecularRed = look.SpecularRed;
    SpecularGreen = look.SpecularGreen;
    SpecularBlue = look.SpecularBlue;
    SphereMode = look.SphereMode;
    EnvMapping = look.EnvMapping;
    View3D = look.View3D;
    PictureFileName = materialPath;
    BackgroundFileName = backgroundPath;

    Panel1->SetColor(ColorOf(MaterialRed, MaterialGreen, MaterialBlue));
    Panel2->SetColor(ColorOf(SpecularRed, SpecularGreen, SpecularBlue));
    Check1->setChecked(look.View3D);
    Check2->setChecked(look.Glass);
    CheckBox1->setChecked(look.SphereMode);
    CheckBox2->setChecked(look.EnvMapping);
    track->setValue(look.TrackPosition);

    // The material item's own handler enables the controls that go with it;
    // the dialog it opens on the first choice of "Picture" has no place here.
    const bool firstPictureChoice = FirstPictureChoice;
    FirstPictureChoice = false;
    materialItems->button(look.MaterialItem)->setChecked(true);
    // The first choice of "Picture" opens the dialog once a run: a look
    // never brings that back, and one that has a picture, or has "Picture"
    // chosen, spends it.
    FirstPictureChoice =
        firstPictureChoice && materialPath.empty() && look.MaterialItem == SingleColorItem;
    GlassBlend = GlassBlendFor(look.MaterialItem);
    RenderFrame();
}
