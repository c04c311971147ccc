// File, "Save Material as MTL..." on the real window: the MTL of the look
// shown and the OBJ of its model, side by side, the picture named from the
// MTL's folder; a save that cannot be made says which file and changes
// nothing.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include "model/ShaderCode.h"
#include "model/WavefrontText.h"
#include "model/WebPage.h"
#include "shapes/BuiltInShapes.h"
#include "tests/ui/FormFixture.h"

namespace {

// A file that cannot be opened reads as empty, so comparing it with the expected text fails the
// test without a separate check that it exists.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace

// Each test makes its own window and folder, queues the dialog's answer before triggering the menu
// item, and then reads the files back from disk. The expected text comes from the same text
// functions, fed with the form's settings, so these tests check what is passed to them and where
// the result goes; a few literal strings check the text itself.
class TakeAwayFilesTest : public QObject {
    Q_OBJECT

private slots:
    void savesTheMaterialAndTheModelBesideIt();
    void modelOfTheModelMenuIsSaved();
    void fileThatCannotBeWrittenSaysWhichAndChangesNothing();
    void webPageHoldsTheLookAtTheViewsSize();
    void webPageWithAPictureGoneSaysSoAndWritesNothing();
};

void TakeAwayFilesTest::savesTheMaterialAndTheModelBesideIt()
{
    FormFixture f;
    TForm1& form = *f.form;
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("export")));
    f.dialogs.pictureAnswers = {
        f.WritePicture(QStringLiteral("tiles.bmp"), Qt::darkYellow, Qt::white, {32, 32})};
    form.materialItems->button(PictureItem)->click();
    // The picture is loaded in the background, so the save has to wait until the look holds it.
    QVERIFY(f.WaitForPictureLoads());
    form.CheckBox1->click();  // the sphere

    const QString mtl = f.dir.filePath(QStringLiteral("export/look.mtl"));
    f.dialogs.saveAnswers = {mtl};
    form.SaveMaterialMtl1->trigger();
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(f.dialogs.saveDialogs.size(), size_t(1));
    QCOMPARE(f.dialogs.saveDialogs[0].title, QStringLiteral("Save Material as MTL"));
    // The MTL is one folder below the picture, so the path in it has to climb: from
    // export/look.mtl to tiles.bmp is ../tiles.bmp.
    QCOMPARE(Contents(mtl), QByteArray::fromStdString(MtlText(form.Settings, "../tiles.bmp")));
    // Only one dialog was shown: the OBJ takes its folder and name from the MTL's path, look.mtl
    // giving look.obj.
    QCOMPARE(Contents(f.dir.filePath(QStringLiteral("export/look.obj"))),
             QByteArray::fromStdString(ObjText(form.Settings, "look.mtl")));
    QVERIFY(Contents(mtl).contains("\nmap_Kd ../tiles.bmp\n"));
}

// The OBJ holds the shape the view shows, not the slab.
void TakeAwayFilesTest::modelOfTheModelMenuIsSaved()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.ShapeItems[3]->trigger();  // the torus
    const QString mtl = f.dir.filePath(QStringLiteral("look.mtl"));
    f.dialogs.saveAnswers = {mtl};
    form.SaveMaterialMtl1->trigger();
    QVERIFY(f.dialogs.messages.empty());
    const Mesh torus = MakeBuiltInShape(BuiltInShape::Torus);
    const QByteArray obj = Contents(f.dir.filePath(QStringLiteral("look.obj")));
    QCOMPARE(obj, QByteArray::fromStdString(ObjText(form.Settings, "look.mtl", &torus)));
    // Without a mesh the text differs, so the comparison above could not pass with the torus left
    // out.
    QVERIFY(obj != QByteArray::fromStdString(ObjText(form.Settings, "look.mtl")));
}

// Fails each half of the save in turn. The OBJ is written before the MTL, so under a plain file
// the OBJ fails and the MTL is not tried, while with only the MTL's name taken the OBJ is already
// saved.
void TakeAwayFilesTest::fileThatCannotBeWrittenSaysWhichAndChangesNothing()
{
    FormFixture f;
    TForm1& form = *f.form;
    // A path under a file, which no user can write, not even root.
    const QString blocker = f.WriteBlockingFile();
    QVERIFY(!blocker.isEmpty());
    const QString mtl = blocker + QStringLiteral("/look.mtl");
    f.dialogs.saveAnswers = {mtl};
    form.SaveMaterialMtl1->trigger();
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    // The box names look.obj though look.mtl was chosen, since the OBJ is the file that failed.
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("Not a directory: %1 was not written.\nThe material was not saved "
                            "either.")
                 .arg(blocker + QStringLiteral("/look.obj")));
    QCOMPARE(Contents(blocker), QByteArray("notes\n"));

    // An MTL that cannot replace the folder of its name: the model is saved,
    // the box says so, and the folder is left as it was.
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("taken.mtl/inside")));
    const QString taken = f.dir.filePath(QStringLiteral("taken.mtl"));
    f.dialogs.saveAnswers = {taken};
    form.SaveMaterialMtl1->trigger();
    // Messages add up over the test, so the second failure is at index 1.
    QCOMPARE(f.dialogs.messages.size(), size_t(2));
    QVERIFY2(
        f.dialogs.messages[1].text.endsWith(QStringLiteral("\nThe model was saved to %1.")
                                                .arg(f.dir.filePath(QStringLiteral("taken.obj")))),
        qPrintable(f.dialogs.messages[1].text));
    // The inner folder shows that the save neither replaced nor emptied the one in its way.
    QVERIFY(QDir(f.dir.filePath(QStringLiteral("taken.mtl/inside"))).exists());
}

void TakeAwayFilesTest::webPageHoldsTheLookAtTheViewsSize()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.Check2->click();  // glass
    const QString page = f.dir.filePath(QStringLiteral("look.html"));
    f.dialogs.saveAnswers = {page};
    form.ExportWebPage1->trigger();
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(f.dialogs.saveDialogs[0].title, QStringLiteral("Export Web Page"));
    const QByteArray html = Contents(page);
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    // The canvas is compared with the form's own pixel size, not a fixed one, so the test holds at
    // whatever size the window gets.
    const QSize size = form.ViewPixelSize();
    QVERIFY(html.contains(QStringLiteral("<canvas id=\"view\" width=\"%1\" height=\"%2\">")
                              .arg(size.width())
                              .arg(size.height())
                              .toUtf8()));
    // The shader stands in the page as a JavaScript string, so it is looked for in its escaped
    // form.
    QVERIFY(html.contains(QByteArray::fromStdString(
        JavaScriptString(ShaderCodeText(form.Settings, ShaderDialect::GlslEs300)))));
    QVERIFY(html.contains("glass: true,"));
    // The start-up background is in it.
    QVERIFY(html.contains("    background: { width: "));
}

// The picture is removed only after its load has ended; removed sooner, the load itself could fail
// and the look would not name it. The export then has to read the file again and finds it gone.
void TakeAwayFilesTest::webPageWithAPictureGoneSaysSoAndWritesNothing()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QString picture =
        f.WritePicture(QStringLiteral("tiles.bmp"), Qt::darkYellow, Qt::white, {32, 32});
    f.dialogs.pictureAnswers = {picture};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY(QFile::remove(picture));
    const QString page = f.dir.filePath(QStringLiteral("look.html"));
    f.dialogs.saveAnswers = {page};
    form.ExportWebPage1->trigger();
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    // Only the start is compared, as the text may go on after it.
    QVERIFY2(f.dialogs.messages[0].text.startsWith(
                 QStringLiteral("The web page could not be saved to %1: its material picture "
                                "could not be read.")
                     .arg(page)),
             qPrintable(f.dialogs.messages[0].text));
    // A failed export must not leave a partial page behind.
    QVERIFY(!QFile::exists(page));
}

QTEST_MAIN(TakeAwayFilesTest)
#include "TakeAwayFilesTest.moc"
