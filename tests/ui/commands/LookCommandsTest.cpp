// "Open Look..." on the real window while its pictures load: the window
// goes on showing the look it had, controls and view, until both pictures
// are in, and then shows the whole look in one step; Esc, a picture that
// cannot be read and a newer look change nothing of it.
#include <atomic>
#include <chrono>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "tests/support/LoadGate.h"
#include "tests/support/TickingClock.h"
#include "tests/ui/FormFixture.h"
#include "tests/ui/loading/HeldLoads.h"
#include "tests/ui/looks/WrittenLook.h"
#include "ui/commands/LookCommands.h"
#include "ui/loading/PictureLoads.h"
#include "ui/view/PreviewView.h"

namespace {

// What the window shows of its look: the settings, the controls that show
// the look's changes here, its textures and a frame drawn of it.
struct Showing {
    Look settings;
    int item = -1;
    bool sphere = false;
    TextureSlots textures = {0, 0};
    QImage frame;
    bool operator==(const Showing&) const = default;
};

Showing ShowingOf(TForm1& form)
{
    return {form.Settings, form.materialItems->checkedId(), form.CheckBox1->isChecked(),
            form.Textures(), form.ShownPicture()};
}

// A look of the material picture `material` on the background
// `background`, drawn on a sphere, written beside them; its path.
QString LookOf(FormFixture& f, const QString& name, const QString& material,
               const QString& background)
{
    LookFileContents look;
    look.Settings.MaterialItem = PictureItem;
    look.Settings.SphereMode = true;
    look.Settings.PictureFileName = LookPath(material);
    look.Settings.BackgroundFileName = LookPath(background);
    const QString path = f.dir.filePath(name);
    return WriteLook(path, look) ? path : QString();
}

// A red material picture on a blue background, and the look of them.
struct RedOnBlue {
    QString red;
    QString blue;
    QString look;
};

RedOnBlue WriteRedOnBlue(FormFixture& f)
{
    const QString red = f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red);
    const QString blue = f.WritePicture(QStringLiteral("blue.bmp"), Qt::blue, Qt::blue);
    return {red, blue, LookOf(f, QStringLiteral("look.json"), red, blue)};
}

// Textures alive in the view's context.
int LiveViewTextures(TForm1& form)
{
    return form.Preview().MakeCurrent() ? LiveTextures() : -1;
}

}  // namespace

class LookCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void lookIsShownOnlyOnceBothPicturesAreIn_data();
    void lookIsShownOnlyOnceBothPicturesAreIn();
    void escapeWhileTheLookLoadsChangesNothing();
    void pictureThatFailsDropsTheOneLoaded();
    void newerLookWins();
    void undoWaitsForItsPictureAndLosesToAChange();
    void pictureOutOfTimeSaysSo();
    void closingWhileTheLookLoadsEndsCleanly();
};

void LookCommandsTest::lookIsShownOnlyOnceBothPicturesAreIn_data()
{
    // Uploaded on a texture thread, or by the window between its events
    // where no context shares the view's textures.
    QTest::addColumn<bool>("shared");
    QTest::newRow("texture thread") << true;
    QTest::newRow("window uploads") << false;
}

void LookCommandsTest::lookIsShownOnlyOnceBothPicturesAreIn()
{
    QFETCH(bool, shared);
    Gate materialGate, backgroundGate;
    FormFixture f;
    const OpenAtEnd openGates{&materialGate, &backgroundGate};
    TForm1& form = *f.form;
    f.binding->shareTextures = shared;
    const auto [red, blue, look] = WriteRedOnBlue(f);
    form.Loads().StagedLoader().SetPreparer(
        HeldAt({{red, {&materialGate}}, {blue, {&backgroundGate}}}));
    const Showing before = ShowingOf(form);
    const QString status = form.Label2->text();

    f.dialogs.openAnswers = {look};
    form.OpenLook1->trigger();
    QVERIFY(
        QTest::qWaitFor([&] { return materialGate.Reached() && backgroundGate.Reached(); }, 30000));
    QVERIFY(form.PictureLoading());
    QCOMPARE(form.Label2->text(), QStringLiteral("Loading texture ..."));
    QVERIFY(form.Looks().Waiting() != nullptr);
    QVERIFY(ShowingOf(form) == before);
    QVERIFY(QTest::qWaitFor([&] { return form.LoadProgress->isVisible(); }, 30000));

    // The material picture is in, the background not yet: half the way,
    // and still the look from before.
    materialGate.Open();
    QVERIFY(QTest::qWaitFor([&] { return form.LoadProgress->value() == 50; }, 30000));
    QVERIFY(ShowingOf(form) == before);
    QCOMPARE(form.Label2->text(), QStringLiteral("Loading texture ..."));

    backgroundGate.Open();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), red);
    QCOMPARE(QString::fromStdString(form.Settings.BackgroundFileName), blue);
    QCOMPARE(form.materialItems->checkedId(), int(PictureItem));
    QVERIFY(form.CheckBox1->isChecked());
    QVERIFY(form.Looks().Waiting() == nullptr);
    QCOMPARE(form.Label2->text(), status);
    // The bar shows the loads whole until its next tick takes it away.
    QVERIFY(QTest::qWaitFor([&] { return !form.LoadProgress->isVisible(); }, 10000));
    // The background the look replaced is gone; the look's two are there.
    QVERIFY(form.Preview().MakeCurrent());
    QVERIFY(!glIsTexture(before.textures[BackgroundSlot]));
    QVERIFY(glIsTexture(form.Textures()[BackgroundSlot]) &&
            glIsTexture(form.Textures()[MaterialSlot]));
    QCOMPARE(LiveViewTextures(form), 2);
    QVERIFY(form.ShownPicture() != before.frame);
}

void LookCommandsTest::escapeWhileTheLookLoadsChangesNothing()
{
    Gate backgroundGate;
    FormFixture f;
    const OpenAtEnd openGates{&backgroundGate};
    TForm1& form = *f.form;
    const auto [red, blue, look] = WriteRedOnBlue(f);
    // The material picture in before Esc, the background held.
    form.Loads().StagedLoader().SetPreparer(HeldAt({{blue, {&backgroundGate}}}));
    // Esc is the window's key.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Showing before = ShowingOf(form);
    const int live = LiveViewTextures(form);
    const QString status = form.Label2->text();

    f.dialogs.openAnswers = {look};
    form.OpenLook1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return backgroundGate.Reached(); }, 30000));
    QVERIFY(QTest::qWaitFor([&] { return form.LoadProgress->value() == 50; }, 30000));
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.PictureLoading());
    QVERIFY(form.Looks().Waiting() == nullptr);
    QCOMPARE(form.Label2->text(), status);
    QVERIFY(!form.LoadProgress->isVisible());

    QVERIFY(QTest::qWaitFor([&] { return form.Loads().StagedLoader().WorkerCount() == 0; }, 30000));
    QCoreApplication::processEvents();
    QVERIFY(ShowingOf(form) == before);
    QVERIFY(f.dialogs.messages.empty());
    // The material picture loaded for the look is gone with it.
    QCOMPARE(LiveViewTextures(form), live);
}

void LookCommandsTest::pictureThatFailsDropsTheOneLoaded()
{
    Gate backgroundGate;
    FormFixture f;
    const OpenAtEnd openGates{&backgroundGate};
    TForm1& form = *f.form;
    const QString red = f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red);
    const QString notes = f.dir.filePath(QStringLiteral("notes.bmp"));
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("These are notes, not a picture.\n") > 0);
    }
    const QString look = LookOf(f, QStringLiteral("look.json"), red, notes);
    form.Loads().StagedLoader().SetPreparer(HeldAt({{notes, {&backgroundGate}}}));
    const Showing before = ShowingOf(form);
    const int live = LiveViewTextures(form);
    const QString status = form.Label2->text();

    f.dialogs.openAnswers = {look};
    form.OpenLook1->trigger();
    // The material picture is in when the background fails.
    QVERIFY(QTest::qWaitFor([&] { return form.LoadProgress->value() == 50; }, 30000));
    backgroundGate.Open();
    QVERIFY(f.WaitForPictureLoads());

    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("The look %1 was not opened: its background picture %2 could not "
                            "be read.\nUnknown DIB file format.")
                 .arg(look, notes));
    QCOMPARE(f.dialogs.messages[0].detail,
             notes + QStringLiteral(": Not a picture: the file starts with text."));
    QVERIFY(ShowingOf(form) == before);
    QCOMPARE(LiveViewTextures(form), live);
    QCOMPARE(form.Label2->text(), status);
    QVERIFY(form.Looks().Waiting() == nullptr);
}

void LookCommandsTest::newerLookWins()
{
    Gate firstGate;
    FormFixture f;
    const OpenAtEnd openGates{&firstGate};
    TForm1& form = *f.form;
    const QString red = f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red);
    const QString blue = f.WritePicture(QStringLiteral("blue.bmp"), Qt::blue, Qt::blue);
    const QString green = f.WritePicture(QStringLiteral("green.bmp"), Qt::green, Qt::green);
    const QString white = f.WritePicture(QStringLiteral("white.bmp"), Qt::white, Qt::white);
    const QString first = LookOf(f, QStringLiteral("first.json"), red, blue);
    const QString second = LookOf(f, QStringLiteral("second.json"), green, white);
    // The first look's material picture finishes even once dropped, as one
    // that had just finished when the second look came would.
    form.Loads().StagedLoader().SetPreparer(HeldAt({{red, {&firstGate, true}}}));

    f.dialogs.openAnswers = {first, second};
    form.OpenLook1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return firstGate.Reached(); }, 30000));
    form.OpenLook1->trigger();
    QVERIFY(form.PictureLoading());
    firstGate.Open();
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY(QTest::qWaitFor([&] { return form.Loads().StagedLoader().WorkerCount() == 0; }, 30000));
    QCoreApplication::processEvents();

    QVERIFY2(f.dialogs.messages.empty(), qPrintable(FirstMessage(f.dialogs)));
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), green);
    QCOMPARE(QString::fromStdString(form.Settings.BackgroundFileName), white);
    form.BezBut->click();
    QVERIFY2(Near(f.ViewPixel(0.02, 0.02), Qt::white), qPrintable(f.ViewPixel(0.02, 0.02).name()));
    // The look's two pictures, nothing of the first look's.
    QCOMPARE(LiveViewTextures(form), 2);
}

void LookCommandsTest::undoWaitsForItsPictureAndLosesToAChange()
{
    Gate undoGate, droppedGate;
    FormFixture f;
    const OpenAtEnd openGates{&undoGate, &droppedGate};
    TForm1& form = *f.form;
    const QString green = f.WritePicture(QStringLiteral("green.bmp"), Qt::green, Qt::green);
    const QString red = f.WritePicture(QStringLiteral("red.bmp"), Qt::red, Qt::red);
    f.dialogs.pictureAnswers = {green, red};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.WaitForPictureLoads());
    form.Button1->click();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), red);

    // Undone to the green picture, which is read again: until it is in,
    // the red one stays.
    form.Loads().StagedLoader().SetPreparer(HeldAt({{green, {&undoGate}}}));
    const Showing red1 = ShowingOf(form);
    form.Undo1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return undoGate.Reached(); }, 30000));
    QVERIFY(ShowingOf(form) == red1);
    QVERIFY(!form.Redo1->isEnabled());
    undoGate.Open();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), green);
    QVERIFY(form.Redo1->isEnabled());

    form.Redo1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), red);

    // A change while the step waits is the newer: the step is dropped, the
    // change is a step of its own after the red picture.
    form.Loads().StagedLoader().SetPreparer(HeldAt({{green, {&droppedGate}}}));
    form.Undo1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return droppedGate.Reached(); }, 30000));
    const int track = form.track->value();
    form.track->setValue(track > 50 ? track - 10 : track + 10);
    QVERIFY(!form.PictureLoading());
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), red);
    QCOMPARE(form.Settings.TrackPosition, form.track->value());
    QVERIFY(form.Undo1->isEnabled());
    form.Undo1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    // Undone: the change, back to the red picture at the old track.
    QCOMPARE(form.track->value(), track);
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), red);
    QVERIFY(f.dialogs.messages.empty());
}

void LookCommandsTest::pictureOutOfTimeSaysSo()
{
    FormFixture f;
    TForm1& form = *f.form;
    const auto [red, blue, look] = WriteRedOnBlue(f);
    // The background's clock moves past the whole budget each time it is
    // asked.
    TickingClock clock(LoadTimeBudget + std::chrono::seconds(1));
    const std::string slow = QFile::encodeName(blue).toStdString();
    form.Loads().StagedLoader().SetPreparer(
        [&clock, slow](const std::string& path, int32_t largest, LoadControl& control) {
            if (path != slow)
                return PreparePicture(path, largest, control);
            LoadControl timed(clock.Clock());
            return PreparePicture(path, largest, timed);
        });
    const Showing before = ShowingOf(form);
    f.dialogs.openAnswers = {look};
    form.OpenLook1->trigger();
    QVERIFY(f.WaitForPictureLoads());
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("The look %1 was not opened: its background picture %2 could not "
                            "be read.\nImage file conversion error.")
                 .arg(look, blue));
    QVERIFY2(f.dialogs.messages[0].detail.startsWith(blue + QStringLiteral(": ")) &&
                 f.dialogs.messages[0].detail.contains(QStringLiteral("takes too long to decode")),
             qPrintable(f.dialogs.messages[0].detail));
    QVERIFY(ShowingOf(form) == before);
}

void LookCommandsTest::closingWhileTheLookLoadsEndsCleanly()
{
    // Opened only if the test fails before the window is gone.
    Gate gate;
    auto f = std::make_unique<FormFixture>();
    OpenAtEnd openGate{&gate};
    TForm1& form = *f->form;
    const auto [red, blue, look] = WriteRedOnBlue(*f);
    std::atomic<bool> returned{false};
    form.Loads().StagedLoader().SetPreparer(HeldAt({{blue, {&gate}}}, &returned));
    f->dialogs.openAnswers = {look};
    form.OpenLook1->trigger();
    QVERIFY(QTest::qWaitFor([&] { return gate.Reached(); }, 30000));

    // File, Exit while the look's background is held: the message loop
    // ends as usual, and the window's end stops the worker and waits for it.
    QTimer::singleShot(0, &form, [&form] { form.Exit1->trigger(); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form.isVisible());
    f.reset();
    QVERIFY(returned);
}

QTEST_MAIN(LookCommandsTest)
#include "LookCommandsTest.moc"
