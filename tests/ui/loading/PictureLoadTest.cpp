// Picture loads off the GUI thread, on the real window: the latest choice
// wins, a failure while another picture loads, Esc, progress, closing the
// window during a load, and every control while a load runs.
//
// A held load is a real load whose worker waits at a gate the test opens,
// so that "while it loads" lasts exactly as long as the test needs.
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>

#include "render/GL.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/LoadGate.h"
#include "tests/support/TickingClock.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/loading/HeldLoads.h"
#include "ui/dialogs/PictureDialogSetup.h"
#include "ui/form/ColorSwatch.h"
#include "ui/loading/PictureLoader.h"
#include "ui/view/ViewSurface.h"

namespace {

// A text file named as a bitmap, which the loader refuses; empty when it
// could not be written.
QString WriteNotes(const QTemporaryDir& dir)
{
    QString path = dir.filePath(QStringLiteral("notes.bmp"));
    QFile notes(path);
    // The file is closed as the function returns, so its text is on disk before a caller hands the
    // path to the form.
    if (!notes.open(QIODevice::WriteOnly) || notes.write("just some text, not a picture") < 0)
        return {};
    return path;
}

// Red must lead both other channels by more than 40, which lets a shaded red pass, such as (180,
// 60, 60), and fails white or grey, whose channels are equal.
bool Reddish(QColor c)
{
    return c.red() > c.green() + 40 && c.red() > c.blue() + 40;
}

bool Greenish(QColor c)
{
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}

}  // namespace

// The held tests share one order: gate, fixture, then OpenAtEnd. Locals are destroyed in reverse,
// so OpenAtEnd goes first and the gate outlives the fixture, whose end waits for workers that may
// still use it. The preparer is set before the choice it should hold, and the dialog answers are
// queued before the clicks that use them up in turn.
class PictureLoadTest : public QObject {
    Q_OBJECT
private slots:
    void latestOfTwoQuickChoicesWins();
    void failedBackgroundWhileTheMaterialLoads();
    void escapeDropsTheLoadAndChangesNothing();
    void progressBarShowsTheLoadWholeBeforeItGoes();
    void statusLineReturnsOnceTheLoadsEnd();
    void pictureDialogsOpenInTheLastChosenFolder();
    void errorBoxNamesTheFileAndTheReason_data();
    void errorBoxNamesTheFileAndTheReason();
    void everyControlWorksWhileAPictureLoads();
    void closingDuringALoadEndsCleanly();
    void withoutASharedContextTheWindowUploadsBetweenEvents();
    void aLookOpenedWhileAPictureLoadsWins();
    void manyQuickChoicesKeepOneWorkerASlot();
    void loadPastItsTimeBudgetSaysSo();
};

void PictureLoadTest::latestOfTwoQuickChoicesWins()
{
    // Declared before the fixture, because the holds keep plain pointers to the gates and a worker
    // may use them until the window has ended.
    Gate firstGate, secondGate;
    FormFixture f;
    const OpenAtEnd openGates{&firstGate, &secondGate};
    TForm1& form = *f.form;
    const QString first = f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {512, 512});
    const QString second = f.WritePicture(QStringLiteral("green.bmp"), Qt::green, Qt::green);
    // The first load finishes even though the second choice cancels it, so there is a complete but
    // outdated result to drop. The second obeys a cancel as usual.
    form.Loader().SetPreparer(
        HeldAt({{first, {&firstGate, true}}, {second, {&secondGate, false}}}));

    f.dialogs.pictureAnswers = {first, second};
    form.materialItems->button(PictureItem)->click();
    form.Button1->click();
    // The second load waits for the slot's worker, which the first holds.
    QVERIFY(QTest::qWaitFor([&] { return firstGate.Reached(); }, 30000));
    // Two loads have been asked for, yet one worker exists: a slot's next load queues behind its
    // current worker instead of starting another thread.
    QCOMPARE(form.Loader().WorkerCount(), size_t(1));
    QVERIFY(!secondGate.Reached());
    // The first load's worker ends, its levels built: they are dropped, not
    // shown, and the second load takes the slot's worker.
    firstGate.Open();
    QVERIFY(QTest::qWaitFor([&] { return secondGate.Reached(); }, 30000));
    QCOMPARE(form.Loader().WorkerCount(), size_t(1));
    QVERIFY(form.PictureLoading());
    // Checked while the second load is held, when the first load's levels would be in the slot if
    // they had been wrongly shown.
    QCOMPARE(form.Textures()[MaterialSlot], 0u);
    secondGate.Open();
    QVERIFY(f.WaitForPictureLoads());
    // Waited for apart from the loads, since a load's end and its worker's end are separate things
    // here.
    QVERIFY(QTest::qWaitFor([&] { return form.Loader().WorkerCount() == 0; }, 30000));
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), second);
    form.BezBut->click();
    QVERIFY2(Greenish(f.ViewPixel(0.45, 0.45)), qPrintable(f.ViewPixel(0.45, 0.45).name()));
    // The background and the one material picture; nothing of the first.
    QTRY_COMPARE_WITH_TIMEOUT(LiveTextures(), 2, 10000);
    QVERIFY(f.dialogs.messages.empty());
}

// The two slots load independently: a background that fails must report at once, and must neither
// end the held material load nor disturb the background already shown.
void PictureLoadTest::failedBackgroundWhileTheMaterialLoads()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    const QString material =
        f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {1024, 1024});
    const QString bad = WriteNotes(f.dir);
    QVERIFY(!bad.isEmpty());
    form.Loader().SetPreparer(HeldAt({{material, {&gate}}}));
    // The texture name and a corner pixel are both kept, to show later that neither the slot nor
    // what is drawn has changed.
    const GLuint background = form.Textures()[BackgroundSlot];
    const QColor corner = f.ViewPixel(0.02, 0.02);

    f.dialogs.pictureAnswers = {material, bad};
    form.materialItems->button(PictureItem)->click();
    form.Button2->click();
    // The gate is still closed, so this box can only come from the background's load, which
    // nothing holds.
    QVERIFY(QTest::qWaitFor([&] { return !f.dialogs.messages.empty(); }, 30000));
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Unknown DIB file format."));
    QVERIFY(form.PictureLoading());
    QCOMPARE(form.Textures()[BackgroundSlot], background);
    QCOMPARE(form.Textures()[MaterialSlot], 0u);

    gate.Open();
    QVERIFY(f.WaitForPictureLoads());
    // Still the one message from before: the material's load ends without adding another.
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(form.Textures()[BackgroundSlot], background);
    QVERIFY(form.Textures()[MaterialSlot] != 0);
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), material);
    QVERIFY2(Reddish(f.ViewPixel(0.45, 0.45)), qPrintable(f.ViewPixel(0.45, 0.45).name()));
    QVERIFY(Near(f.ViewPixel(0.02, 0.02), corner, 2));
}

// The gate stays closed for the whole test, so the load can end only through the cancel.
void PictureLoadTest::escapeDropsTheLoadAndChangesNothing()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QString picture =
        f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {1024, 1024});
    form.Loader().SetPreparer(HeldAt({{picture, {&gate}}}));
    // Puts a known text in the status line before the load replaces it, so that its return can be
    // checked.
    form.RotBut->click();
    const QString status = form.Label2->text();

    f.dialogs.pictureAnswers = {picture};
    form.materialItems->button(PictureItem)->click();
    QCOMPARE(form.Label2->text(), QStringLiteral("Loading texture ..."));
    // "Picture" with no picture yet: the face is drawn lit and white.
    const QColor face = f.ViewPixel(0.45, 0.45);
    // A load that lasts shows how far it has come.
    QVERIFY(QTest::qWaitFor([&] { return form.LoadProgress->isVisible(); }, 30000));
    // The worker waits at its gate before it reads the file, so the bar must be short of 100.
    QVERIFY(form.LoadProgress->value() >= 0 && form.LoadProgress->value() < 100);

    QTest::keyClick(&form, Qt::Key_Escape);
    // Esc takes effect for the form at once. The checks here do not wait for the worker, which may
    // still be on its way out.
    QVERIFY(!form.PictureLoading());
    QVERIFY(!form.LoadProgress->isVisible());
    QCOMPARE(form.Label2->text(), status);
    // The worker sees the cancel at its gate and stops.
    QVERIFY(QTest::qWaitFor([&] { return form.Loader().WorkerCount() == 0; }, 30000));
    // Delivers what the worker may have queued for the window as it ended, so that a late result
    // would show up in the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(form.Textures()[MaterialSlot], 0u);
    QVERIFY(form.Settings.PictureFileName.empty());
    QVERIFY(f.dialogs.messages.empty());
    // One texture is left, the background: the dropped load must leave none of its own behind.
    QTRY_COMPARE_WITH_TIMEOUT(LiveTextures(), 1, 10000);
    form.BezBut->click();
    QVERIFY(Near(f.ViewPixel(0.45, 0.45), face, 2));
}

// Watches the bar in two ways: the Finished handler reads it at the very end of the load, and a
// timer samples it on the way, to show that it does not run backwards.
void PictureLoadTest::progressBarShowsTheLoadWholeBeforeItGoes()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    const QString picture =
        f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {1024, 1024});
    form.Loader().SetPreparer(HeldAt({{picture, {&gate}}}));
    // What the bar shows as the load ends, after the window has taken it.
    int valueAtEnd = -1;
    // Together with the -1 above, this start value makes the test fail if Finished is never
    // emitted, since -1 is not 100 and false is not shown.
    bool shownAtEnd = false;
    // Qt runs slots in the order they were connected, so this one reads the bar after the handlers
    // that the form connected earlier.
    connect(&form.Loader(), &PictureLoader::Finished, this, [&] {
        valueAtEnd = form.LoadProgress->value();
        shownAtEnd = form.LoadProgress->isVisible();
    });
    std::vector<int> values;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (form.LoadProgress->isVisible())
            values.push_back(form.LoadProgress->value());
    });
    // Samples every 5 ms while events are processed. Hidden moments are skipped, because the value
    // of a hidden bar is not something the user sees.
    watch.start(5);

    f.dialogs.pictureAnswers = {picture};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(QTest::qWaitFor([&] { return form.LoadProgress->isVisible(); }, 30000));
    gate.Open();
    QVERIFY(QTest::qWaitFor([&] { return !form.PictureLoading(); }, 30000));
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(valueAtEnd, 100);
    QVERIFY(shownAtEnd);
    // The bar outlasts the load for a moment, so its going is waited for instead of checked at
    // once.
    QVERIFY(QTest::qWaitFor([&] { return !form.LoadProgress->isVisible(); }, 10000));
    watch.stop();
    // Without a sample the loop below would check nothing and pass.
    QVERIFY(!values.empty());
    // Equal neighbours are fine, a fall is not: 0, 40, 40, 100 passes, while 0, 40, 30 fails and
    // reports index 2.
    for (size_t i = 1; i < values.size(); ++i)
        QVERIFY2(values[i] >= values[i - 1], qPrintable(QString::number(i)));
}

// Takes the status line through a load that succeeds, one that is refused, one that is cancelled
// and a look that fails. After each it must show the text from before the load.
void PictureLoadTest::statusLineReturnsOnceTheLoadsEnd()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QString loading = QStringLiteral("Loading texture ...");
    const QString good = f.WritePicture(QStringLiteral("blue.bmp"), Qt::blue, Qt::blue);
    const QString held = f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {512, 512});
    const QString bad = WriteNotes(f.dir);
    QVERIFY(!bad.isEmpty());
    form.Loader().SetPreparer(HeldAt({{held, {&gate}}}));
    form.RotBut->click();
    const QString status = form.Label2->text();
    QCOMPARE(status, QStringLiteral("Rotating ..."));

    // Loaded.
    f.dialogs.pictureAnswers = {good};
    form.Button2->click();
    // The click itself sets the loading text, so it can be checked before any events run.
    QCOMPARE(form.Label2->text(), loading);
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(form.Label2->text(), status);
    QVERIFY(f.dialogs.messages.empty());

    // Refused: the status line has returned when the box is shown.
    f.dialogs.pictureAnswers = {bad};
    form.Button2->click();
    QVERIFY(QTest::qWaitFor([&] { return !f.dialogs.messages.empty(); }, 30000));
    QCOMPARE(form.Label2->text(), status);

    // Cancelled: Esc returns to the text from before, not to a load's.
    f.dialogs.pictureAnswers = {held};
    form.Button2->click();
    // Esc is sent only once the worker is really at its gate, so this cancels a running load and
    // not one that has yet to start.
    QVERIFY(QTest::qWaitFor([&] { return gate.Reached(); }, 30000));
    QCOMPARE(form.Label2->text(), loading);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.PictureLoading());
    QCOMPARE(form.Label2->text(), status);

    // A look refused once its pictures are being read: its background is
    // no longer a picture.
    const QString look = f.dir.filePath(QStringLiteral("look.json"));
    // The background is still `good`, since the refused and the cancelled choice left it in place.
    // The look saved here therefore names that file.
    f.dialogs.saveAnswers = {look};
    form.SaveLook1->trigger();
    // The one message is that of the refused file, so saving the look reported nothing.
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    // QFile::copy does not overwrite, so the picture is removed first. The path in the look then
    // leads to plain text.
    QFile::remove(good);
    QVERIFY(QFile::copy(bad, good));
    f.dialogs.openAnswers = {look};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.messages.size(), size_t(2));
    QVERIFY2(f.dialogs.messages[1].text.contains(QStringLiteral("background picture")),
             qPrintable(f.dialogs.messages[1].text));
    QCOMPARE(form.Label2->text(), status);
}

void PictureLoadTest::pictureDialogsOpenInTheLastChosenFolder()
{
    FormFixture f;
    TForm1& form = *f.form;
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("first")));
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("second")));
    const QString first = f.WritePicture(QStringLiteral("first/blue.bmp"), Qt::blue, Qt::blue);
    const QString second = f.WritePicture(QStringLiteral("second/red.bmp"), Qt::red, Qt::red);
    const QString missing = f.dir.filePath(QStringLiteral("second/gone.bmp"));

    // Material, background, a cancel, a file that is refused: each dialog
    // opens where the picture chosen last lies.
    f.dialogs.pictureAnswers = {first, second, std::nullopt, missing, second};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.WaitForPictureLoads());
    form.Button2->click();
    QVERIFY(f.WaitForPictureLoads());
    // This dialog is cancelled and starts no load, so there is nothing to wait for. The next click
    // answers with the missing file.
    form.Button1->click();
    form.Button1->click();
    QVERIFY(QTest::qWaitFor([&] { return !f.dialogs.messages.empty(); }, 30000));
    // The first four dialogs have opened by now, so removing the folder can affect the last one
    // only.
    QVERIFY(QDir(f.dir.filePath(QStringLiteral("second"))).removeRecursively());
    // No wait follows, because only the folder this dialog opened in is checked, and that is
    // recorded with the click.
    form.Button2->click();

    const QString firstFolder = QFileInfo(first).absolutePath();
    // Worked out from the path's text, so it is still right although the folder itself has been
    // removed.
    const QString secondFolder = QFileInfo(second).absolutePath();
    QCOMPARE(f.dialogs.pictureDialogs.size(), size_t(5));
    QCOMPARE(f.dialogs.pictureDialogs[0].initialDirectory, PictureDialogDirectory());
    QCOMPARE(f.dialogs.pictureDialogs[1].initialDirectory, firstFolder);
    QCOMPARE(f.dialogs.pictureDialogs[2].initialDirectory, secondFolder);
    QCOMPARE(f.dialogs.pictureDialogs[3].initialDirectory, secondFolder);
    // The folder has gone since: the dialog opens where it would at first.
    QCOMPARE(f.dialogs.pictureDialogs[4].initialDirectory, PictureDialogDirectory());
}

// A row gives a file's name and bytes, with the short message and the longer reason expected for
// it. Several kinds of damage share a message, and the reason tells them apart.
void PictureLoadTest::errorBoxNamesTheFileAndTheReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // none: the file is not there
    QTest::addColumn<QString>("message");   // "%1" is the file's path
    QTest::addColumn<QString>("reason");

    // The QByteArray copies the bytes, which it must, since `built` ends with this function.
    const auto bytesOf = [](const bmp_test::BmpBuilder& bmp) {
        const std::vector<uint8_t> built = bmp.Build();
        return QByteArray(reinterpret_cast<const char*>(built.data()), qsizetype(built.size()));
    };
    // One row of 4 pixels at 24 bits is 12 bytes. That is already a multiple of 4, so the row
    // needs no padding.
    const std::vector<uint8_t> row(12, 0x80);
    QTest::newRow("missing JPEG") << "photo.jpg" << QByteArray() << "Failed to open DIB file %1.\n"
                                  << "The file cannot be opened, or is empty";
    // QByteArray("") is empty but not null, so this row writes a file of no bytes, while the null
    // array above leaves the file out.
    QTest::newRow("empty") << "empty.png" << QByteArray("") << "Failed to open DIB file %1.\n"
                           << "The file cannot be opened, or is empty";
    QTest::newRow("text") << "notes.bmp" << QByteArray("just some notes\n")
                          << "Unknown DIB file format."
                          << "Not a picture: the file starts with text";
    QTest::newRow("64-byte header")
        << "os2.bmp"
        << bytesOf(bmp_test::BmpBuilder::Info(4, 2, 24).HeaderSize(64).Row(row).Row(row))
        << "Unknown DIB file format."
        << "A bitmap with a 64-byte header, which is not read";
    // The width of 40000 passes the limit of 32768 on a side. At 80000 pixels in all the other
    // limit is far off, so this row tests the side alone.
    QTest::newRow("too large")
        << "wide.bmp" << bytesOf(bmp_test::BmpBuilder::Info(40000, 2, 24).Row(row))
        << "Out of memory."
        << "Too large: more than 32768 pixels on a side or 268 million in all";
    // The header promises 4 rows, 48 bytes of pixels, but a single row of 12 bytes follows.
    QTest::newRow("cut short") << "cut.bmp"
                               << bytesOf(bmp_test::BmpBuilder::Info(4, 4, 24).Row(row))
                               << "Image file conversion error."
                               << "A bitmap cut short: the file ends before its last row";
}

void PictureLoadTest::errorBoxNamesTheFileAndTheReason()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    FormFixture f;
    TForm1& form = *f.form;
    const QString path = f.dir.filePath(name);
    // Tests for null, not for empty: the "empty" row must still create its file.
    if (!bytes.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    form.RotBut->click();
    const QString status = form.Label2->text();

    f.dialogs.pictureAnswers = {path};
    form.Button2->click();
    QVERIFY(QTest::qWaitFor([&] { return !f.dialogs.messages.empty(); }, 30000));
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    // Where the text has no "%1", arg() gives it back unchanged, so messages that do not name the
    // file compare as written.
    QCOMPARE(f.dialogs.messages[0].text, message.arg(path));
    // The detail names the file in every row, also where the message does not. For the text row it
    // reads as the path, then ": Not a picture: the file starts with text."
    QCOMPARE(f.dialogs.messages[0].detail, path + QStringLiteral(": ") + reason + QLatin1Char('.'));
    // The status line no longer says a load runs.
    QCOMPARE(form.Label2->text(), status);
}

// The load is held from the first click to the last, while the controls are worked one by one. The
// closing checks show that none of them ended it or filled the slot early.
void PictureLoadTest::everyControlWorksWhileAPictureLoads()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    const QString picture =
        f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {2048, 2048});
    form.Loader().SetPreparer(HeldAt({{picture, {&gate}}}));
    f.dialogs.pictureAnswers = {picture};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(form.PictureLoading());

    // Each control does what it does, and redraws, while the load runs.
    auto redraws = [&](const char* what, const std::function<void()>& act) {
        // Counts the view's buffer swaps around the action. Events are processed before the second
        // count, since a redraw may be queued and not done within the click.
        const int before = f.Swaps();
        act();
        QCoreApplication::processEvents();
        if (f.Swaps() <= before)
            qWarning("%s did not redraw", what);
        return f.Swaps() > before;
    };
    QVERIFY(redraws("Draw", [&] { form.BezBut->click(); }));
    QVERIFY(redraws("3D/2D view", [&] { form.Check1->click(); }));
    // Read from the GL state itself: the first click turns face culling off and the second turns
    // it on again.
    QVERIFY(!glIsEnabled(GL_CULL_FACE));
    QVERIFY(redraws("3D/2D view again", [&] { form.Check1->click(); }));
    QVERIFY(glIsEnabled(GL_CULL_FACE));
    QVERIFY(redraws("Glass", [&] { form.Check2->click(); }));
    QVERIFY(redraws("Switch to sphere", [&] { form.CheckBox1->click(); }));
    QVERIFY(form.Settings.SphereMode);
    QVERIFY(redraws("Enviroment mapping", [&] { form.CheckBox2->click(); }));
    QVERIFY(form.Settings.EnvMapping);
    QVERIFY(redraws("Specular factor", [&] { form.track->setValue(70); }));
    // Used in turn, first by the specular swatch and then by the material one. The lowest byte is
    // red, so 0x0000FF gives Red 255 and 0x00FF00 gives Green 255.
    f.dialogs.colorAnswers = {0x0000FFu, 0x00FF00u};
    QVERIFY(redraws("specular swatch", [&] { QTest::mouseClick(form.Panel2, Qt::LeftButton); }));
    QCOMPARE(form.Settings.SpecularColor.Red, 255);
    QCOMPARE(form.Settings.SpecularColor.Green, 0);
    // Brings back the material swatch, which has to be visible before it can be clicked below.
    QVERIFY(redraws("Single Color", [&] { form.materialItems->button(SingleColorItem)->click(); }));
    QVERIFY(form.Panel1->isVisible());
    QVERIFY(redraws("material swatch", [&] { QTest::mouseClick(form.Panel1, Qt::LeftButton); }));
    QCOMPARE(form.Settings.MaterialColor.Green, 255);
    QVERIFY(redraws("Picture", [&] { form.materialItems->button(PictureItem)->click(); }));
    form.RotBut->click();
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    // The first element of the model-view matrix changes when the object turns sideways, so
    // comparing it before and after shows that the drag reached the scene.
    const GLfloat turnedBefore = matrix[0];
    // Ten moves of 8 pixels take the pointer from x 100 to 180, where the button is released.
    QVERIFY(redraws("drag", [&] {
        QTest::mousePress(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(100, 100));
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(form.PerspectiveSurface, QPoint(100 + step * 8, 100));
        QTest::mouseRelease(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(180, 100));
    }));
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    QVERIFY(matrix[0] != turnedBefore);
    QVERIFY(redraws("resize", [&] {
        form.resize(form.width() + 60, form.height() + 40);
        QVERIFY(QTest::qWaitFor([&] { return form.PerspectiveSurface->isExposed(); }, 10000));
    }));
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    // value(1) gives an empty string when there is no second line, so a missing text fails the
    // comparison instead of reading past the list's end.
    QCOMPARE(form.Memo1->toPlainText().split(QLatin1Char('\n')).value(1),
             QStringLiteral("  Texture :"));
    form.Tab->setCurrentIndex(0);
    // All of it while the picture was still on its way.
    QVERIFY(form.PictureLoading());
    QCOMPARE(form.Textures()[MaterialSlot], 0u);

    gate.Open();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY(form.Textures()[MaterialSlot] != 0);
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), picture);
    QVERIFY(f.dialogs.messages.empty());
}

// The fixture is held by pointer so that the test can destroy it at a chosen moment, while the
// gate and the flag it uses live on.
void PictureLoadTest::closingDuringALoadEndsCleanly()
{
    // Opened only if the test fails before the window is gone.
    Gate gate;
    auto f = std::make_unique<FormFixture>();
    OpenAtEnd openGate{&gate};
    TForm1& form = *f->form;
    const QString held = f->WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {1024, 1024});
    // Written by the worker's thread and read by the test, hence atomic. It must outlive the
    // worker, which holds a pointer to it.
    std::atomic<bool> returned{false};
    form.Loader().SetPreparer(HeldAt({{held, {&gate}}}, &returned));
    f->dialogs.pictureAnswers = {held};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(form.PictureLoading());

    // File, Exit while the worker is busy: the message loop ends as usual.
    QTimer::singleShot(0, &form, [&form] { form.Exit1->trigger(); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form.isVisible());
    // The window's end stops the worker and waits for it.
    f.reset();
    // Needs no waiting: the fixture's end has already waited for the worker, so its step must have
    // returned.
    QVERIFY(returned);

    // The same with a load that nothing holds, dropped somewhere between
    // the file and the upload.
    f = std::make_unique<FormFixture>();
    // Over 8 million pixels and no gate, so the load is expected to be still under way when the
    // window goes.
    f->dialogs.pictureAnswers = {
        f->WritePicture(QStringLiteral("big.bmp"), Qt::blue, Qt::green, {4096, 2048})};
    f->form->materialItems->button(PictureItem)->click();
    QVERIFY(f->form->PictureLoading());
    QCoreApplication::processEvents();
    // Nothing is checked after this: the test passes if the fixture's end neither hangs nor
    // crashes at whatever stage the load has reached.
    f.reset();
}

void PictureLoadTest::withoutASharedContextTheWindowUploadsBetweenEvents()
{
    FormFixture f;
    TForm1& form = *f.form;
    // Set before the first choice, so both loads below run without a shared context.
    f.binding->shareTextures = false;
    const GLuint background = form.Textures()[BackgroundSlot];
    // Large enough for level 0 to go up in several strips.
    f.dialogs.pictureAnswers = {
        f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {2048, 1024}),
        f.WritePicture(QStringLiteral("green.bmp"), Qt::green, Qt::green, {64, 64})};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY2(Reddish(f.ViewPixel(0.45, 0.45)), qPrintable(f.ViewPixel(0.45, 0.45).name()));
    // Kept to show that the background's load leaves the material's texture alone.
    const GLuint red = form.Textures()[MaterialSlot];
    form.Button2->click();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY(form.Textures()[BackgroundSlot] != background);
    // The replaced background must be deleted and not just taken out of its slot, or each change
    // would leave a texture behind.
    QVERIFY(!glIsTexture(background));
    QCOMPARE(form.Textures()[MaterialSlot], red);
    QVERIFY2(Greenish(f.ViewPixel(0.02, 0.02)), qPrintable(f.ViewPixel(0.02, 0.02).name()));
    QVERIFY(f.dialogs.messages.empty());
}

// The look is saved with the green picture. A red one is then chosen and held, and opening the
// look must win even though the red load finishes later.
void PictureLoadTest::aLookOpenedWhileAPictureLoadsWins()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    const QString green = f.WritePicture(QStringLiteral("green.bmp"), Qt::green, Qt::green);
    const QString red = f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red, {512, 512});
    f.dialogs.pictureAnswers = {green};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.WaitForPictureLoads());
    const QString look = f.dir.filePath(QStringLiteral("look.json"));
    f.dialogs.saveAnswers = {look};
    form.SaveLook1->trigger();
    QVERIFY(f.dialogs.messages.empty());

    // A red picture chosen, still loading when the look is opened.
    form.Loader().SetPreparer(HeldAt({{red, {&gate, true}}}));
    f.dialogs.pictureAnswers = {red};
    form.Button1->click();
    QVERIFY(form.PictureLoading());
    f.dialogs.openAnswers = {look};
    form.OpenLook1->trigger();
    // The picture's load is dropped for the look's.
    QVERIFY(!form.Loader().Busy());
    // The look's pictures load to the end while the gate is still closed, so they do not wait for
    // the red load's worker.
    QVERIFY(f.WaitForPictureLoads());
    // The red load was set to finish anyway, so its result now arrives after the look is in place.
    // The events processed below give it the chance to replace green wrongly.
    gate.Open();
    QVERIFY(QTest::qWaitFor([&] { return form.Loader().WorkerCount() == 0; }, 30000));
    QCoreApplication::processEvents();

    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), green);
    form.BezBut->click();
    QVERIFY2(Greenish(f.ViewPixel(0.45, 0.45)), qPrintable(f.ViewPixel(0.45, 0.45).name()));
    QVERIFY(f.dialogs.messages.empty());
}

// Eight choices for one slot: a held one, six blue ones and a last green one. The seven later ones
// come while the worker is busy, and the last must be the one shown.
void PictureLoadTest::manyQuickChoicesKeepOneWorkerASlot()
{
    Gate gate;
    FormFixture f;
    const OpenAtEnd openGate{&gate};
    TForm1& form = *f.form;
    const QString held = f.WritePicture(QStringLiteral("held.bmp"), Qt::red, Qt::red, {256, 256});
    QStringList choices = {held};
    for (int i = 0; i < 6; ++i)
        choices << f.WritePicture(QStringLiteral("choice%1.bmp").arg(i), Qt::blue, Qt::blue);
    const QString last = f.WritePicture(QStringLiteral("last.bmp"), Qt::green, Qt::green);
    choices << last;
    form.Loader().SetPreparer(HeldAt({{held, {&gate, true}}}));

    f.dialogs.pictureAnswers = {choices.begin(), choices.end()};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(QTest::qWaitFor([&] { return gate.Reached(); }, 30000));
    // Every later choice while the first one's worker is held: none starts a
    // thread of its own.
    for (qsizetype i = 1; i < choices.size(); ++i) {
        form.Button1->click();
        // Stays at one after each click, since a new choice waits for the slot's worker and does
        // not add a thread.
        QCOMPARE(form.Loader().WorkerCount(), size_t(1));
    }
    gate.Open();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY(QTest::qWaitFor([&] { return form.Loader().WorkerCount() == 0; }, 30000));
    // The blue choices in between were replaced before the end, so neither the settings nor the
    // view may show them.
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), last);
    form.BezBut->click();
    QVERIFY2(Greenish(f.ViewPixel(0.45, 0.45)), qPrintable(f.ViewPixel(0.45, 0.45).name()));
    // The background and the green picture: the held load and the blue ones must leave no texture.
    QTRY_COMPARE_WITH_TIMEOUT(LiveTextures(), 2, 10000);
    QVERIFY(f.dialogs.messages.empty());
}

void PictureLoadTest::loadPastItsTimeBudgetSaysSo()
{
    FormFixture f;
    TForm1& form = *f.form;
    // A copy of the slots from before the load, compared as a whole at the end.
    const TextureSlots before = form.Textures();
    // The load's clock moves past the whole budget each time it is asked.
    TickingClock clock(LoadTimeBudget + std::chrono::seconds(1));
    form.Loader().SetPreparer([&clock](const std::string& path, int32_t largest, LoadControl&) {
        // Takes the place of the loader's own control, so the time is measured by the test's clock
        // and the budget runs out without a real wait.
        LoadControl timed(clock.Clock());
        return PreparePicture(path, largest, timed);
    });
    const QString slow = f.WritePicture(QStringLiteral("slow.bmp"), Qt::red, Qt::blue);
    f.dialogs.pictureAnswers = {slow};
    form.Button2->click();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    // The same text as for a bitmap cut short, so the detail is needed to tell that time ran out.
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Image file conversion error."));
    // The file reads well again: the detail says what stopped it, not that
    // it changed.
    QVERIFY2(f.dialogs.messages[0].detail.startsWith(slow + QStringLiteral(": ")) &&
                 f.dialogs.messages[0].detail.contains(
                     QStringLiteral("takes too long to decode: stopped after 60 seconds")),
             qPrintable(f.dialogs.messages[0].detail));
    // A load stopped for time leaves both the background and the material as they were.
    QCOMPARE(form.Textures(), before);
}

QTEST_MAIN(PictureLoadTest)
#include "PictureLoadTest.moc"
