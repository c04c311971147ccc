// File, "Save Material as MTL..." and "Export Web Page...": the look in
// other programs' files, each saved the one way every save goes. The MTL
// comes with the OBJ of the current model beside it; the web page holds the
// look, its model and its pictures in one file.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/WavefrontText.h"
#include "model/WebPage.h"
#include "pictures/files/PictureFile.h"
#include "ui/commands/SafeSave.h"
#include "ui/form/Unit1.h"

namespace {

const char* const MtlFilter = "Wavefront materials (*.mtl)|*.mtl";
const char* const ProposedMtlName = "velloria-material.mtl";
const char* const WebPageFilter = "Web pages (*.html)|*.html";
const char* const ProposedWebPageName = "velloria-look.html";
// The longer side a picture keeps in the page: enough for the view, small
// enough to mail.
constexpr int32_t LongestPagePicture = 1024;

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
    const QByteArray objText = QByteArray::fromStdString(
        ObjText(look, mtl.fileName().toStdString(), Preview().Meshes().For(look.Model)));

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
    const QString proposed = ProposedFile(lastMtlSaved_, DialogFolder(), ProposedMtlName);
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        this, QStringLiteral("Save Material as MTL"), QString::fromLatin1(MtlFilter), proposed);
    if (chosen)
        SaveMaterialMtl(*chosen);
}

bool TForm1::ExportWebPage(const QString& path)
{
    const auto fail = [this, &path](const QString& reason) {
        dialogs_.ShowMessageBox(
            this, QStringLiteral("Error"),
            QStringLiteral("The web page could not be saved to %1: %2").arg(path, reason),
            MessageIcon::None);
        return false;
    };
    const Look look = Settings;
    // The pictures as the slots hold them, read again from their files.
    const auto read = [](const std::string& file, SampledPicture& picture) {
        if (file.empty())
            return true;
        picture = LoadSampledPictureFile(file, LongestPagePicture);
        return picture.Ok();
    };
    SampledPicture material;
    SampledPicture background;
    if (look.MaterialItem == PictureItem && !read(look.PictureFileName, material))
        return fail(QStringLiteral("its material picture could not be read.\n") +
                    QString::fromLocal8Bit(material.Sample.Error));
    if (!read(look.BackgroundFileName, background))
        return fail(QStringLiteral("its background picture could not be read.\n") +
                    QString::fromLocal8Bit(background.Sample.Error));
    const auto page = [](const SampledPicture& picture) {
        const RgbImage& image = picture.Sample.Image;
        return WebPagePicture{image.SizeX, image.SizeY, image.Data.get()};
    };
    const QSize size = ViewPixelSize();
    const QByteArray html =
        QByteArray::fromStdString(WebPageHtml(look, page(material), page(background), size.width(),
                                              size.height(), Preview().Orientation().Matrix));
    if (const SafeSaveResult saved = SaveFileSafely(path, html); !saved.Ok()) {
        dialogs_.ShowMessageBox(this, QStringLiteral("Error"), SafeSaveFailureMessage(saved, path),
                                MessageIcon::None);
        return false;
    }
    lastWebPageSaved_ = path;
    return true;
}

void TForm1::ExportWebPage1Click()
{
    const QString proposed = ProposedFile(lastWebPageSaved_, DialogFolder(), ProposedWebPageName);
    const std::optional<QString> chosen = dialogs_.ChooseFileToSave(
        this, QStringLiteral("Export Web Page"), QString::fromLatin1(WebPageFilter), proposed);
    if (chosen)
        ExportWebPage(*chosen);
}
