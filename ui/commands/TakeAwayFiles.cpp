// File, "Save Material as MTL...": the look as a Wavefront material library
// and the current model as the object that uses it, side by side, each
// saved the one way every save goes.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/WavefrontText.h"
#include "ui/commands/SafeSave.h"
#include "ui/form/Unit1.h"

namespace {

const char* const MtlFilter = "Wavefront materials (*.mtl)|*.mtl";
const char* const ProposedMtlName = "velloria-material.mtl";

}  // namespace

bool TForm1::SaveMaterialMtl(const QString& path)
{
    const QFileInfo mtl(path);
    const QString objPath = mtl.dir().filePath(mtl.completeBaseName() + QStringLiteral(".obj"));
    const Look look = Settings;
    // The picture as the MTL's folder reaches it, so the pair can move with it.
    std::string picture;
    if (!look.PictureFileName.empty())
        picture = mtl.dir()
                      .relativeFilePath(
                          QFile::decodeName(QByteArray::fromStdString(look.PictureFileName)))
                      .toStdString();
    const QByteArray mtlText = QByteArray::fromStdString(MtlText(look, picture));
    const QByteArray objText =
        QByteArray::fromStdString(ObjText(look, mtl.fileName().toStdString()));

    // The model first: when it cannot be saved, nothing has changed.
    if (const SafeSaveResult saved = SaveFileSafely(objPath, objText); !saved.Ok()) {
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"),
                                SafeSaveFailureMessage(saved, objPath) +
                                    QStringLiteral("\nThe material was not saved either."),
                                MessageIcon::None);
        return false;
    }
    if (const SafeSaveResult saved = SaveFileSafely(path, mtlText); !saved.Ok()) {
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"),
                                SafeSaveFailureMessage(saved, path) +
                                    QStringLiteral("\nThe model was saved to %1.").arg(objPath),
                                MessageIcon::None);
        return false;
    }
    lastMtlSaved_ = path;
    return true;
}

void TForm1::SaveMaterialMtl1Click()
{
    const QString proposed =
        lastMtlSaved_.isEmpty()
            ? QDir(DialogFolder()).filePath(QString::fromLatin1(ProposedMtlName))
            : lastMtlSaved_;
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        this, QStringLiteral("Save Material as MTL"), QString::fromLatin1(MtlFilter), proposed);
    if (chosen)
        SaveMaterialMtl(*chosen);
}
