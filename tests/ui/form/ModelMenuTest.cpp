// The "Model" menu in the window: in step with "Switch to sphere", each
// built-in shape drawn, a model file opened off the GUI thread, its
// refusals and its cancel, looks that name a model file, and undo.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "render/ModelMeshes.h"
#include "shapes/BuiltInShapes.h"
#include "tests/modelfile/CubeFiles.h"
#include "tests/support/LoadGate.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/looks/WrittenLook.h"
#include "ui/loading/ModelLoader.h"
#include "ui/looks/LookFile.h"
#include "ui/view/FramePicture.h"
#include "ui/view/PreviewView.h"

namespace {

// The view's picture of the form's look, as Save Picture takes it.
QImage Shown(TForm1& form)
{
    return form.Preview().Picture(form.Settings);
}

// The view's picture of the form's look drawn on `mesh` by the frame
// renderer itself, with the view's textures, orientation and camera.
QImage DrawnOn(TForm1& form, const Mesh& mesh)
{
    PreviewView& view = form.Preview();
    RenderContext target = view.Context();
    target.ContextHeld = view.MakeCurrent();
    FrameInputs inputs{form.Settings, view.Slots(), nullptr, view.Orientation(), &mesh};
    inputs.ViewingDistance = view.ViewingDistance();
    return DrawPicture(inputs, target, view.PixelSize());
}

bool Same(const QImage& a, const QImage& b)
{
    return !a.isNull() && !b.isNull() && a == b;
}

// The item the menu ticks.
QAction* Ticked(const TForm1& form)
{
    return form.modelItems->checkedAction();
}

std::string Absolute(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

QString WriteText(const QString& path, const char* text)
{
    std::ofstream(QFile::encodeName(path).toStdString()) << text;
    return path;
}

QString CubeObj(const QTemporaryDir& dir)
{
    return QString::fromStdString(
        WriteCube(QFile::encodeName(dir.path()).toStdString(), CubeFormat::Obj).string());
}

// The model loads' reader held at `gate` (for the model at `held` only, when
// given) until the test opens it, or, `cancellable`, until the load is
// cancelled.
ModelLoader::Reader HeldAt(Gate& gate, bool cancellable, const std::string& held = {})
{
    return [&gate, cancellable, held](const std::string& path, const ModelLimits& limits,
                                      LoadControl& control) {
        if (held.empty() || path == held)
            gate.Pass(control, cancellable);
        return LoadModelFile(path, limits, &control);
    };
}

}  // namespace

class ModelMenuTest : public QObject {
    Q_OBJECT
private slots:
    void menuAndSwitchToSphereKeepInStep();
    void everyBuiltInShapeIsDrawn_data();
    void everyBuiltInShapeIsDrawn();
    void openModelReadsTheFileOffTheGuiThread();
    void refusedModelShowsTheBoxAndChangesNothing_data();
    void refusedModelShowsTheBoxAndChangesNothing();
    void escapeDropsTheModelLoad();
    void latestModelLoadWins();
    void shapeChosenDuringAModelLoadWins_data();
    void shapeChosenDuringAModelLoadWins();
    void closingDuringAModelLoadEndsCleanly();
    void lookNamingAModelFileOpensIt();
    void lookWhoseModelIsMissingChangesNothing();
    void undoAndRedoTheModel();
    void undoToAModelGoneSinceSkipsTheStep();
};

void ModelMenuTest::menuAndSwitchToSphereKeepInStep()
{
    FormFixture f;
    TForm1& form = *f.form;
    QCOMPARE(Ticked(form), form.Slab1);
    QAction* cube = form.ShapeItems[0];
    // Each step: the menu item or the box, then what both show.
    form.Sphere1->trigger();
    QVERIFY(form.CheckBox1->isChecked());
    QVERIFY(form.Settings.SphereMode);
    QVERIFY(form.Settings.Model.IsSlab());

    form.CheckBox1->click();  // off: the slab again
    QCOMPARE(Ticked(form), form.Slab1);
    QVERIFY(!form.Settings.SphereMode);

    cube->trigger();
    QCOMPARE(Ticked(form), cube);
    QVERIFY(form.Settings.Model == LookModel::BuiltIn(BuiltInShape::Cube));
    QVERIFY(!form.CheckBox1->isChecked());

    form.CheckBox1->click();  // on: the sphere in place of the cube
    QCOMPARE(Ticked(form), form.Sphere1);
    QVERIFY(form.Settings.SphereMode);
    QVERIFY(form.Settings.Model.IsSlab());

    form.ShapeItems[3]->trigger();  // the torus leaves the sphere
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(!form.Settings.SphereMode);
    QVERIFY(form.Settings.Model == LookModel::BuiltIn(BuiltInShape::Torus));
    form.Slab1->trigger();
    QCOMPARE(Ticked(form), form.Slab1);
    QVERIFY(form.Settings.Model.IsSlab());
    QVERIFY(!form.CheckBox1->isChecked());
}

void ModelMenuTest::everyBuiltInShapeIsDrawn_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < BuiltInShapes.size(); ++i)
        QTest::newRow(std::string(BuiltInShapeName(BuiltInShapes[i])).c_str()) << int(i);
}

// Drawn as the frame renderer draws the shape's mesh, not as the slab; the
// report names it, and the copied code says it in a comment.
void ModelMenuTest::everyBuiltInShapeIsDrawn()
{
    QFETCH(int, index);
    const BuiltInShape shape = BuiltInShapes[size_t(index)];
    FormFixture f;
    TForm1& form = *f.form;
    const QImage slab = Shown(form);
    QVERIFY(slab.width() > 0);
    const QImage slabSaved = form.ShownPicture();

    form.ShapeItems[size_t(index)]->trigger();
    QVERIFY(form.Settings.Model == LookModel::BuiltIn(shape));
    const QImage drawn = Shown(form);
    QVERIFY(!Same(drawn, slab));
    QVERIFY(Same(drawn, DrawnOn(form, MakeBuiltInShape(shape))));
    // Save Picture saves the view as it is.
    QVERIFY(form.ShownPicture() != slabSaved);

    form.Tab->setCurrentIndex(1);  // the report's page
    form.Button3->click();
    const QString name = QString::fromUtf8(BuiltInShapeName(shape).data());
    QVERIFY(form.Memo1->toPlainText()
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("Model :") + name));
}

void ModelMenuTest::openModelReadsTheFileOffTheGuiThread()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QString cube = CubeObj(f.dir);
    const QImage slab = Shown(form);
    const QString status = form.Label2->text();

    f.dialogs.openAnswers = {cube};
    form.OpenModel1->trigger();
    QCOMPARE(f.dialogs.openDialogs.size(), size_t(1));
    QCOMPARE(f.dialogs.openDialogs[0].title, QStringLiteral("Open Model"));
    QVERIFY(f.dialogs.openDialogs[0].filter.contains(QStringLiteral("*.obj")));
    QVERIFY(f.dialogs.openDialogs[0].filter.contains(QStringLiteral("*.gltf")));
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    QCOMPARE(form.Label2->text(), status);

    QVERIFY(form.Settings.Model == LookModel::File(Absolute(cube)));
    QCOMPARE(Ticked(form), form.ModelFile1);
    QVERIFY(form.ModelFile1->isVisible());
    QCOMPARE(form.ModelFile1->text(), QStringLiteral("cube.obj"));
    QVERIFY(!Same(Shown(form), slab));
    form.Tab->setCurrentIndex(1);  // the report's page
    form.Button3->click();
    QVERIFY(form.Memo1->toPlainText().contains(QStringLiteral("Model :cube.obj")));

    // The next dialog opens where the model was; another choice hides the
    // file's item.
    f.dialogs.openAnswers = {std::nullopt};
    form.OpenModel1->trigger();
    QCOMPARE(f.dialogs.openDialogs.size(), size_t(2));
    QCOMPARE(f.dialogs.openDialogs[1].place, QFileInfo(cube).absolutePath());
    form.Slab1->trigger();
    QVERIFY(!form.ModelFile1->isVisible());
    QVERIFY(Same(Shown(form), slab));
}

void ModelMenuTest::refusedModelShowsTheBoxAndChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a model") << "text"
                                 << "could not be read as a model";
    QTest::newRow("a folder") << "folder"
                              << "is a folder, not a model file.";
    QTest::newRow("a FIFO") << "fifo"
                            << "is not a regular file";
    QTest::newRow("too many faces") << "faces"
                                    << "The model has more than 11 triangles, the most a model "
                                       "may have.";
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
}

void ModelMenuTest::refusedModelShowsTheBoxAndChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    FormFixture f;
    TForm1& form = *f.form;
    QString path = f.dir.filePath(QStringLiteral("model.obj"));
    if (kind == QStringLiteral("text")) {
        WriteText(path, "Not a model at all, only words.\n");
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("model.obj")));
    } else if (kind == QStringLiteral("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QStringLiteral("faces")) {
        path = CubeObj(f.dir);  // twelve triangles
        form.ModelFileLimits.MaxTriangles = 11;
    }
    // What is shown before: the cone.
    form.ShapeItems[2]->trigger();
    const Look before = form.Settings;
    const QImage shown = Shown(form);
    const QString status = form.Label2->text();

    f.dialogs.openAnswers = {path};
    form.OpenModel1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QVERIFY2(f.dialogs.messages[0].text.contains(message), qPrintable(f.dialogs.messages[0].text));
    // The box names the file.
    QCOMPARE(f.dialogs.messages[0].detail,
             QFileInfo(path).absoluteFilePath() + QStringLiteral(" was not opened."));
    QVERIFY(form.Settings == before);
    QCOMPARE(Ticked(form), form.ShapeItems[2]);
    QVERIFY(Same(Shown(form), shown));
    QCOMPARE(form.Label2->text(), status);
}

void ModelMenuTest::escapeDropsTheModelLoad()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ModelLoads().SetReader(HeldAt(gate, true));
    const QString cube = CubeObj(f.dir);
    form.RotBut->click();
    const QString status = form.Label2->text();
    const Look before = form.Settings;

    f.dialogs.openAnswers = {cube};
    form.OpenModel1->trigger();
    QCOMPARE(form.Label2->text(), QStringLiteral("Loading model ..."));
    QVERIFY(QTest::qWaitFor([&] { return gate.Reached(); }, 30000));
    QVERIFY(form.PictureLoading());
    // A load that lasts shows the bar.
    QVERIFY(QTest::qWaitFor([&] { return form.LoadProgress->isVisible(); }, 30000));

    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.PictureLoading());
    QVERIFY(!form.LoadProgress->isVisible());
    QCOMPARE(form.Label2->text(), status);
    // The worker sees the cancel at the gate and ends; nothing comes of it.
    QVERIFY(QTest::qWaitFor([&] { return form.ModelLoads().WorkerCount() == 0; }, 30000));
    QCoreApplication::processEvents();
    QVERIFY(form.Settings == before);
    QCOMPARE(Ticked(form), form.Slab1);
    QVERIFY(f.dialogs.messages.empty());
}

void ModelMenuTest::latestModelLoadWins()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    const QString first = CubeObj(f.dir);
    const QString second = f.dir.filePath(QStringLiteral("second.obj"));
    QVERIFY(QFile::copy(first, second));
    // The first load is held until the second has been shown; held, it does
    // not look at its cancel.
    form.ModelLoads().SetReader(HeldAt(gate, false, Absolute(first)));
    f.dialogs.openAnswers = {first, second};
    form.OpenModel1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return gate.Reached(); }, 30000));
    form.OpenModel1->trigger();
    QVERIFY(
        QTest::qWaitFor([&] { return form.Settings.Model.FileName == Absolute(second); }, 30000));
    gate.Open();
    QVERIFY(QTest::qWaitFor([&] { return form.ModelLoads().WorkerCount() == 0; }, 30000));
    QCoreApplication::processEvents();
    QVERIFY(form.Settings.Model == LookModel::File(Absolute(second)));
    QVERIFY(!form.PictureLoading());
    QVERIFY(f.dialogs.messages.empty());
}

void ModelMenuTest::shapeChosenDuringAModelLoadWins_data()
{
    QTest::addColumn<bool>("bySphereBox");
    QTest::newRow("a shape of the menu") << false;
    QTest::newRow("Switch to sphere") << true;
}

// The model file read after it does not replace it.
void ModelMenuTest::shapeChosenDuringAModelLoadWins()
{
    QFETCH(bool, bySphereBox);
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    form.ModelLoads().SetReader(HeldAt(gate, false));
    const QString status = form.Label2->text();
    f.dialogs.openAnswers = {CubeObj(f.dir)};
    form.OpenModel1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return gate.Reached(); }, 30000));

    if (bySphereBox)
        form.CheckBox1->click();
    else
        form.ShapeItems[4]->trigger();
    QVERIFY(!form.PictureLoading());
    QCOMPARE(form.Label2->text(), status);
    const Look chosen = form.Settings;
    gate.Open();
    QVERIFY(QTest::qWaitFor([&] { return form.ModelLoads().WorkerCount() == 0; }, 30000));
    QCoreApplication::processEvents();
    QVERIFY(form.Settings == chosen);
    QCOMPARE(Ticked(form), bySphereBox ? form.Sphere1 : form.ShapeItems[4]);
    QVERIFY(f.dialogs.messages.empty());
}

void ModelMenuTest::closingDuringAModelLoadEndsCleanly()
{
    Gate gate;
    auto f = std::make_unique<FormFixture>();
    f->form->ModelLoads().SetReader(HeldAt(gate, true));
    f->dialogs.openAnswers = {CubeObj(f->dir)};
    f->form->OpenModel1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return gate.Reached(); }, 30000));
    // The window goes with the load held: its end cancels the load, and the
    // worker, let go by the cancel, is waited for. Nothing is shown after.
    f->form.reset();
    QCoreApplication::processEvents();
    QVERIFY(f->dialogs.messages.empty());
}

void ModelMenuTest::lookNamingAModelFileOpensIt()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QImage slab = Shown(form);
    const QString cube = CubeObj(f.dir);
    // A look written with the model beside it, then moved with it.
    Look look = form.Settings;
    look.Model = LookModel::File("/gone/cube.obj");
    const QString lookPath = f.dir.filePath(QStringLiteral("look.json"));
    QVERIFY(WriteLook(lookPath, LookFileContents{look, {}, {}, false, QStringLiteral("cube.obj")}));

    f.dialogs.openAnswers = {lookPath};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    QVERIFY(form.Settings.Model == LookModel::File(Absolute(cube)));
    QCOMPARE(Ticked(form), form.ModelFile1);
    const QImage drawn = Shown(form);
    QVERIFY(!Same(drawn, slab));

    // Saved again, it names the model from its folder.
    const QString again = f.dir.filePath(QStringLiteral("again.json"));
    QVERIFY(form.SaveLook(again));
    QFile saved(again);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const LookFileReading reading = ReadLookFile(saved.readAll());
    QVERIFY(reading.look.has_value());
    QCOMPARE(reading.look->ModelRelative, QStringLiteral("cube.obj"));
}

void ModelMenuTest::lookWhoseModelIsMissingChangesNothing()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.ShapeItems[4]->trigger();
    const Look before = form.Settings;
    const QImage shown = Shown(form);
    Look look = form.Settings;
    look.TrackPosition = 90;
    const std::string missing = Absolute(f.dir.filePath(QStringLiteral("vase.obj")));
    look.Model = LookModel::File(missing);
    const QString lookPath = f.dir.filePath(QStringLiteral("look.json"));
    QVERIFY(WriteLook(lookPath, LookFileContents{look, {}, {}, false, {}}));

    f.dialogs.openAnswers = {lookPath};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("The look %1 was not opened: its model %2 could not be read.")
                 .arg(lookPath, QString::fromStdString(missing)));
    QVERIFY2(f.dialogs.messages[0].detail.contains(QString::fromStdString(missing)),
             qPrintable(f.dialogs.messages[0].detail));
    QVERIFY(form.Settings == before);
    QCOMPARE(Ticked(form), form.ShapeItems[4]);
    QVERIFY(Same(Shown(form), shown));
}

void ModelMenuTest::undoAndRedoTheModel()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QString cube = CubeObj(f.dir);
    form.ShapeItems[0]->trigger();
    f.dialogs.openAnswers = {cube};
    form.OpenModel1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    form.Sphere1->trigger();

    // Back through the sphere, the file and the cube to the slab, and on again.
    const std::vector<std::pair<QAction*, QAction*>> steps = {
        {form.Undo1, form.ModelFile1}, {form.Undo1, form.ShapeItems[0]},
        {form.Undo1, form.Slab1},      {form.Redo1, form.ShapeItems[0]},
        {form.Redo1, form.ModelFile1}, {form.Redo1, form.Sphere1}};
    for (const auto& [command, ticked] : steps) {
        command->trigger();
        QCOMPARE(Ticked(form), ticked);
        QCOMPARE(form.CheckBox1->isChecked(), ticked == form.Sphere1);
    }
    QVERIFY(f.dialogs.messages.empty());
    // A model file gone since is read again for its step only when its mesh is
    // no longer kept: kept, the step is taken.
    QVERIFY(QFile::remove(cube));
    form.Undo1->trigger();
    QCOMPARE(Ticked(form), form.ModelFile1);
    QVERIFY(f.dialogs.messages.empty());
}

// A step whose model file is no longer kept reads it again; gone since, the
// step is skipped and the box names the file.
void ModelMenuTest::undoToAModelGoneSinceSkipsTheStep()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QString cube = CubeObj(f.dir);
    // More model files than the view keeps, the first of them gone since.
    std::vector<QString> models;
    for (size_t i = 0; i <= ModelMeshes::KeptModelFiles; ++i) {
        models.push_back(f.dir.filePath(QStringLiteral("model%1.obj").arg(i)));
        QVERIFY(QFile::copy(cube, models.back()));
        f.dialogs.openAnswers = {models.back()};
        form.OpenModel1->trigger();
        QVERIFY(f.WaitForPictureLoads());
    }
    QVERIFY(QFile::remove(models[0]));
    // The files kept are stepped over at once; then the one gone.
    for (size_t i = 1; i < ModelMeshes::KeptModelFiles; ++i)
        form.Undo1->trigger();
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    QVERIFY(form.Settings.Model == LookModel::File(Absolute(models[1])));
    form.Undo1->trigger();
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("A step was skipped: its model %1 could not be read.")
                 .arg(QFileInfo(models[0]).absoluteFilePath()));
    // Past it, to the slab the window started with.
    QVERIFY(form.Settings.Model.IsSlab());
    QCOMPARE(Ticked(form), form.Slab1);
}

QTEST_MAIN(ModelMenuTest)
#include "ModelMenuTest.moc"
