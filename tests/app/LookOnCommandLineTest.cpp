// The command line against the window: `velloria LOOK` opens the look as
// "Open Look..." does; --render, run with no display, writes the very
// pixels "Save Picture..." saves of the same look at the same size; and
// --export writes exactly what the memo's commands put on the clipboard.
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

#include "app/CommandLine.h"
#include "app/ExportFormats.h"
#include "app/WindowStart.h"
#include "tests/app/ProgramRun.h"
#include "tests/modelfile/CubeFiles.h"
#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/view/ViewSurface.h"

namespace {

// A look file in the fixture's folder: its settings as JSON members, a
// material picture (or none) and the fixture's background.
QString WriteLook(FormFixture& f, const QString& members, const QString& materialPicture)
{
    // An empty name gives the JSON value null. Otherwise the picture is written first, in two
    // colours at 128 by 64, and the path that WritePicture returns is quoted in the look.
    const QString picture = materialPicture.isEmpty()
                                ? QStringLiteral("null")
                                : QStringLiteral("{\"path\": \"%1\"}")
                                      .arg(f.WritePicture(materialPicture, QColor(30, 160, 70),
                                                          QColor(240, 230, 40), {128, 64}));
    // The three-string arg() fills %1 to %3 in one pass. The arg() after it takes the lowest
    // placeholder left, which is %4, the version, although that stands first in the text.
    const QString text =
        QStringLiteral("{\"format\": \"Velloria look\", \"version\": %4, %1, "
                       "\"materialColor\": {\"red\": 220, \"green\": 120, \"blue\": 40}, "
                       "\"specularColor\": {\"red\": 255, \"green\": 208, \"blue\": 96}, "
                       "\"materialPicture\": %2, \"backgroundPicture\": {\"path\": \"%3\"}}")
            .arg(members, picture, f.backgroundPath)
            // A model is a member of version 2.
            .arg(members.contains(QStringLiteral("\"model\"")) ? 2 : 1);
    QString path = f.dir.filePath(QStringLiteral("look.json"));
    QFile file(path);
    // Lengths are compared in UTF-8 bytes, not characters: a name with an accented letter takes
    // more bytes than it has characters.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size())
        qWarning("could not write %s", qPrintable(path));
    return path;
}

// The window shown with `look` opened in it, as the program starts with it.
bool ShowWithLook(FormFixture& f, const QString& look)
{
    // The look is opened first and the waits follow in order: picture loads, the window's
    // exposure, the drawing surface's own exposure for up to 10 seconds, then settling. The first
    // wait to fail ends the chain with false, so callers wrap this in QVERIFY.
    ShowWindowWithLook(*f.form, look);
    return f.WaitForPictureLoads() && QTest::qWaitForWindowExposed(f.form.get()) &&
           QTest::qWaitFor([&f] { return f.form->PerspectiveSurface->isExposed(); }, 10000) &&
           f.Settle();
}

// The arguments are passed in the encoding of file names, since many of them are paths. The
// fixture's folder also receives the files that catch the program's output.
ProgramRun Run(FormFixture& f, const QStringList& arguments)
{
    std::vector<std::string> words;
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument).toStdString());
    return RunProgram(words, QFile::encodeName(f.dir.path()).toStdString());
}

// The form that --size takes: QSize(1000, 720) becomes "1000x720".
QString SizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// These constants are JSON members without the braces around them, so WriteLook can set them
// inside its object and more can be joined on after a comma, as GlassTeapot does. GlassTeapot is
// built from this one when the program starts, so it has to stay below it.
const QString GlassColour =
    QStringLiteral("\"material\": \"Single Color\", \"glass\": true, \"sphere\": false, "
                   "\"environmentMapping\": false, \"view3D\": true, \"trackPosition\": 89");
const QString MappedSphere =
    QStringLiteral("\"material\": \"Picture\", \"glass\": false, \"sphere\": true, "
                   "\"environmentMapping\": true, \"view3D\": true, \"trackPosition\": 20");
// Drawn on a built-in shape, and on the cube beside the look.
const QString GlassTeapot = GlassColour + QStringLiteral(", \"model\": \"Teapot\"");
const QString PictureCubeFile =
    QStringLiteral("\"material\": \"Picture\", \"glass\": false, \"sphere\": false, "
                   "\"environmentMapping\": false, \"view3D\": true, \"trackPosition\": 20, "
                   "\"model\": {\"path\": \"cube.obj\"}");
// Of these looks, the one with view3D false; it takes the flat view through the comparison of
// pixels.
const QString FlatPicture =
    QStringLiteral("\"material\": \"Picture\", \"glass\": true, \"sphere\": false, "
                   "\"environmentMapping\": false, \"view3D\": false, \"trackPosition\": 127");

}  // namespace

// Each test builds a FormFixture of its own, so no window, folder or message carries over from one
// to the next. Qt Test runs a slot once per row of the slot with the same name and _data at its
// end.
class LookOnCommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void theDesignViewIsTheWindowsView();
    void windowOpensTheLookGiven();
    void windowSaysWhyALookWasNotOpened();
    void renderIsTheSavedPicture_data();
    void renderIsTheSavedPicture();
    void exportIsTheCopiedText_data();
    void exportIsTheCopiedText();
};

void LookOnCommandLineTest::theDesignViewIsTheWindowsView()
{
    FormFixture f;
    if (f.form->devicePixelRatioF() != 1.0)
        QSKIP("the design's view size is in pixels of a screen of scale 1");
    QCOMPARE(f.form->ViewPixelSize(), QSize(DesignViewWidth, DesignViewHeight));
}

// MappedSphere turns on sphere, environmentMapping and view3D and turns off glass, which is why
// one of the three boxes looked at here is expected to be unchecked.
void LookOnCommandLineTest::windowOpensTheLookGiven()
{
    FormFixture f({}, false);
    const QString look = WriteLook(f, MappedSphere, QStringLiteral("marble.bmp"));
    QVERIFY(ShowWithLook(f, look));
    TForm1& form = *f.form;
    // Checked ahead of the controls, so that a look that was refused shows up as a message and not
    // as a puzzling wrong checkbox.
    QCOMPARE(int(f.dialogs.messages.size()), 0);
    QVERIFY(form.isVisible());
    QCOMPARE(form.materialItems->checkedId(), PictureItem);
    QVERIFY(form.CheckBox1->isChecked());
    QVERIFY(form.CheckBox2->isChecked());
    QVERIFY(!form.Check2->isChecked());
    QCOMPARE(form.track->value(), 20);
    // The settings hold the name as encoded bytes, so it is decoded back to a QString before it is
    // compared with the full path in the fixture's folder.
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(form.Settings.PictureFileName)),
             f.dir.filePath(QStringLiteral("marble.bmp")));
}

void LookOnCommandLineTest::windowSaysWhyALookWasNotOpened()
{
    FormFixture f({}, false);
    const QString missing = f.dir.filePath(QStringLiteral("missing.json"));
    // ShowWithLook is expected to succeed here too: the window has to come up even though the look
    // could not be read.
    QVERIFY(ShowWithLook(f, missing));
    QCOMPARE(int(f.dialogs.messages.size()), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    // The same words as the command line's.
    const ProgramRun run = Run(f, {QStringLiteral("--render"), missing, QStringLiteral("-o"),
                                   f.dir.filePath(QStringLiteral("out.png"))});
    QCOMPARE(run.status, 1);
    // The command line ends its message with one newline, which the window's box does not have.
    QCOMPARE(QString::fromStdString(run.errors), f.dialogs.messages[0].text + QLatin1Char('\n'));
    // The window goes on as it starts.
    QVERIFY(f.form->isVisible());
    // The controls must still hold their starting values, with nothing taken from the look that
    // failed.
    QCOMPARE(f.form->materialItems->checkedId(), SingleColorItem);
    QCOMPARE(f.form->Panel1->Color(), MaterialSwatchStartColor);
}

void LookOnCommandLineTest::renderIsTheSavedPicture_data()
{
    // An empty picture writes null into the look, a null turn means no drag, and an invalid window
    // size leaves the window as it opened. QPoint() is null and QSize() is invalid, so rows can
    // use them for "nothing to do".
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("turn");
    QTest::addColumn<QSize>("window");
    QTest::newRow("glass colour") << GlassColour << QString() << QPoint() << QSize();
    QTest::newRow("mapped sphere")
        << MappedSphere << QStringLiteral("m.bmp") << QPoint() << QSize();
    QTest::newRow("2D picture, glass")
        << FlatPicture << QStringLiteral("p.bmp") << QPoint() << QSize();
    QTest::newRow("turned") << GlassColour << QString() << QPoint(70, -45) << QSize();
    QTest::newRow("turned picture, larger window")
        << MappedSphere << QStringLiteral("m.bmp") << QPoint(-30, 25) << QSize(1000, 720);
    QTest::newRow("teapot") << GlassTeapot << QString() << QPoint(20, 30) << QSize();
    QTest::newRow("model file") << PictureCubeFile << QStringLiteral("c.bmp") << QPoint(40, 25)
                                << QSize();
}

void LookOnCommandLineTest::renderIsTheSavedPicture()
{
    QFETCH(QString, members);
    QFETCH(QString, picture);
    QFETCH(QPoint, turn);
    QFETCH(QSize, window);
    FormFixture f({}, false);
    // The cube is written for every row, though only PictureCubeFile refers to it. It must exist
    // before the look is opened, because that look names it by a path relative to itself.
    WriteCube(QFile::encodeName(f.dir.path()).toStdString(), CubeFormat::Obj);
    const QString look = WriteLook(f, members, picture);
    QVERIFY(ShowWithLook(f, look));
    TForm1& form = *f.form;
    // The window must hold the slab exactly when the look names no model. Otherwise both pictures
    // could show the slab and agree while the model was ignored.
    QCOMPARE(form.Settings.Model.IsSlab(), !members.contains(QStringLiteral("\"model\"")));
    // A resize may take effect later, so the size is polled until it matches, and the view is
    // settled again before anything is saved from it.
    if (window.isValid()) {
        form.resize(window);
        QTRY_COMPARE(form.size(), window);
        QVERIFY(f.Settle());
    }
    if (!turn.isNull()) {
        // One drag of the mouse by the turn.
        form.RotButClick();
        // The drag starts at 200, 200 and ends the turn away from it. For the row with 70, -45 it
        // ends at 270, 155, and the command line is given --turn 70,-45 for the same movement.
        form.PerspectiveMouseDown(Qt::LeftButton, {}, 200, 200);
        form.PerspectiveMouseMove({}, 200 + turn.x(), 200 + turn.y());
        form.PerspectiveMouseUp(Qt::LeftButton, {}, 200 + turn.x(), 200 + turn.y());
    }
    const QString saved = f.dir.filePath(QStringLiteral("saved.png"));
    QVERIFY(form.SavePicture(saved));
    QCOMPARE(int(f.dialogs.messages.size()), 0);

    const QString rendered = f.dir.filePath(QStringLiteral("rendered.png"));
    // The size is read from the view after any resize, so the row with the larger window is
    // rendered at that larger size. Rows without a drag still pass --turn, as 0,0.
    const ProgramRun run =
        Run(f, {QStringLiteral("--render"), look, QStringLiteral("-o"), rendered,
                QStringLiteral("--size"), SizeText(form.ViewPixelSize()), QStringLiteral("--turn"),
                QStringLiteral("%1,%2").arg(turn.x()).arg(turn.y())});
    QVERIFY2(run.status == 0, run.errors.c_str());
    const QImage fromWindow(saved, "PNG");
    const QImage fromCommandLine(rendered, "PNG");
    // Size and format are compared before the pixels because QImage's == is simply false when they
    // differ; QCOMPARE prints the two values instead.
    QCOMPARE(fromCommandLine.size(), form.ViewPixelSize());
    QCOMPARE(fromCommandLine.format(), fromWindow.format());
    // Pixel for pixel; the failing test keeps both files.
    QVERIFY(fromCommandLine == fromWindow);
}

void LookOnCommandLineTest::exportIsTheCopiedText_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("picture");
    QTest::newRow("glass colour") << GlassColour << QString();
    // A file name beyond ASCII, as the report quotes it.
    QTest::newRow("mapped sphere") << MappedSphere << QStringLiteral("m\u00e1rmol.bmp");
    // The copied code names the model in a comment.
    QTest::newRow("teapot") << GlassTeapot << QString();
}

void LookOnCommandLineTest::exportIsTheCopiedText()
{
    QFETCH(QString, members);
    QFETCH(QString, picture);
    FormFixture f({}, false);
    const QString look = WriteLook(f, members, picture);
    QVERIFY(ShowWithLook(f, look));
    TForm1& form = *f.form;
    // Going through ExportFormats() means that a format added there is tested here without a new
    // row.
    for (const ExportFormat& format : ExportFormats()) {
        // A known text goes on the clipboard first. A command that copied nothing would otherwise
        // leave the previous format's text there to be compared.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // A format without a CommandId has no action in the memo, so its text is fetched by hand.
        if (format.CommandId.isEmpty()) {
            // The report: "Get properties", then the memo's text copied whole.
            form.Button3Click();
            form.Memo1->selectAll();
            form.Memo1->copy();
        } else {
            // The action is looked up by its object name among the memo's children, so CommandId
            // and that name have to stay the same.
            auto* command = form.Memo1->findChild<QAction*>(format.CommandId);
            QVERIFY2(command != nullptr, qPrintable(format.CommandId));
            command->trigger();
        }
        const QByteArray copied = QGuiApplication::clipboard()->text().toUtf8();
        QVERIFY2(copied != "before", qPrintable(format.Name));
        const ProgramRun run = Run(f, {QStringLiteral("--export"), format.Name, look});
        QVERIFY2(run.status == 0, run.errors.c_str());
        // Compared as whole byte strings: an extra newline at the end of the program's output
        // would fail the test.
        QCOMPARE(QByteArray::fromStdString(run.output), copied);
    }
}

// The moc file is included below because Q_OBJECT is used in a source file here, and its code
// needs the class defined above it.
QTEST_MAIN(LookOnCommandLineTest)
#include "LookOnCommandLineTest.moc"
