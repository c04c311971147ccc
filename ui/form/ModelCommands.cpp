// "Model": what the look is drawn on, the slab, the sphere, a built-in shape
// or a model file read off the GUI thread.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

#include "ui/commands/LookModelMesh.h"
#include "ui/form/Unit1.h"
#include "ui/loading/PictureLoads.h"
#include "ui/view/PreviewView.h"

namespace {

// Where the model dialog opens in a run that has chosen no model: a model
// is a document, as a look is.
QString FirstModelFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

void TForm1::BuildModelMenu()
{
    // After "Edit", before "About".
    Model1 = new QMenu(QStringLiteral("Model"), menuBar());
    Model1->setObjectName(QStringLiteral("Model1"));
    menuBar()->insertMenu(About1, Model1);
    modelItems = new QActionGroup(Model1);
    modelItems->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const auto item = [this](const QString& caption, const QString& name) {
        QAction* action = Model1->addAction(caption);
        action->setObjectName(name);
        action->setCheckable(true);
        modelItems->addAction(action);
        return action;
    };
    Slab1 = item(QStringLiteral("&Slab"), QStringLiteral("Slab1"));
    Sphere1 = item(QStringLiteral("S&phere"), QStringLiteral("Sphere1"));
    connect(Slab1, &QAction::triggered, this, [this] { ModelClick({}, false); });
    connect(Sphere1, &QAction::triggered, this, [this] { ModelClick({}, true); });
    // Each shape's letter: the first not taken by an item above it.
    const std::array<const char*, BuiltInShapes.size()> captions = {"&Cube", "C&ylinder", "C&one",
                                                                    "&Torus", "T&eapot"};
    for (size_t i = 0; i < BuiltInShapes.size(); ++i) {
        const BuiltInShape shape = BuiltInShapes[i];
        const std::string_view name = BuiltInShapeName(shape);
        ShapeItems[i] =
            item(QString::fromLatin1(captions[i]),
                 QString::fromUtf8(name.data(), qsizetype(name.size())) + QLatin1Char('1'));
        connect(ShapeItems[i], &QAction::triggered, this,
                [this, shape] { ModelClick(LookModel::BuiltIn(shape), false); });
    }
    // The model file the look is drawn on, shown only while it is.
    ModelFile1 = item(QString(), QStringLiteral("ModelFile1"));
    ModelFile1->setVisible(false);
    Model1->addSeparator();
    OpenModel1 = Model1->addAction(QStringLiteral("Open &Model..."));
    OpenModel1->setObjectName(QStringLiteral("OpenModel1"));
    connect(OpenModel1, &QAction::triggered, this, &TForm1::OpenModel1Click);
}

ModelLoader& TForm1::ModelLoads()
{
    return loads_->Models();
}

void TForm1::ShowModelOnMenu(const Look& look)
{
    const LookModel& model = look.Model;
    QAction* ticked = look.SphereMode ? Sphere1 : Slab1;
    for (size_t i = 0; i < BuiltInShapes.size(); ++i)
        if (model.Shape == BuiltInShapes[i])
            ticked = ShapeItems[i];
    ModelFile1->setVisible(!model.FileName.empty());
    if (!model.FileName.empty()) {
        const QString path = QFile::decodeName(model.FileName.c_str());
        // The file's name as it is: an ampersand in it is no mnemonic.
        ModelFile1->setText(
            QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&")));
        ModelFile1->setToolTip(path);
        ModelFile1->setStatusTip(path);
        ticked = ModelFile1;
    }
    ticked->setChecked(true);
}

void TForm1::ModelClick(const LookModel& model, bool sphere)
{
    // The latest choice wins over a model file still loading.
    loads_->DropModel();
    // "Switch to sphere" keeps SphereMode, and the slab for the model.
    CheckBox1->setChecked(sphere);
    Settings.Model = model;
    ShowModelOnMenu(Settings);
    RenderFrame();
}

void TForm1::OpenModel1Click()
{
    if (const std::optional<std::string> path = loads_->ChooseModel(FirstModelFolder()))
        OpenModel(*path);
}

void TForm1::OpenModel(const std::string& path)
{
    const std::string absolute =
        QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath())
            .toStdString();
    loads_->LoadModel(absolute, ModelFileLimits,
                      [this](const std::string& read, std::shared_ptr<const Mesh> mesh) {
                          view_->Meshes().Keep(read, std::move(mesh));
                          ModelClick(LookModel::File(read), false);
                      });
}

bool TForm1::HaveModelMesh(const Look& look, const QString& failed)
{
    if (view_->Meshes().Has(look.Model))
        return true;
    const QString statusBefore = Label2->text();
    Label2->setText(QStringLiteral("Loading model ..."));
    const LookModelMesh read = ReadLookModelMesh(look.Model, ModelFileLimits);
    Label2->setText(statusBefore);
    if (read.Model == nullptr) {
        dialogs_.ShowDetailedMessageBox(this, QStringLiteral("Error"), failed + read.error,
                                        read.detail, MessageIcon::None);
        return false;
    }
    view_->Meshes().Keep(look.Model.FileName, read.Model);
    return true;
}
