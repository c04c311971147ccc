// File, "Save Picture..." and "Copy Picture" on the real window: the picture
// written is the view's pixels as the screen shows them, to the last bit.
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "tests/ui/FormFixture.h"
#include "ui/view/ViewSurface.h"

namespace {

// The ways the tests set the window up before its picture is taken.
enum class Setup { StartUp, PictureSphere, TurnedGlass, TwoDimensionalMapping, TurnedNearer };

void Arrange(FormFixture& f, Setup setup)
{
    TForm1& form = *f.form;
    switch (setup) {
    case Setup::StartUp:
        break;
    case Setup::PictureSphere:
        f.dialogs.pictureAnswers = {
            f.WritePicture(QStringLiteral("tiles.bmp"), Qt::darkYellow, Qt::white, {64, 32})};
        form.materialItems->button(PictureItem)->click();
        // Picture commands load in the background.
        QVERIFY(f.WaitForPictureLoads());
        form.CheckBox1->click();
        form.track->setValue(90);
        break;
    case Setup::TurnedGlass:
        form.Check2->click();
        form.RotBut->click();
        QTest::mousePress(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(form.PerspectiveSurface, QPoint(160, 130));
        QTest::mouseRelease(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(160, 130));
        break;
    case Setup::TwoDimensionalMapping:
        f.dialogs.pictureAnswers = {
            f.WritePicture(QStringLiteral("wood.bmp"), Qt::darkRed, Qt::cyan, {32, 32})};
        form.materialItems->button(PictureItem)->click();
        QVERIFY(f.WaitForPictureLoads());
        form.CheckBox2->click();
        form.Check1->click();
        break;
    case Setup::TurnedNearer:
        f.TurnByDrag(QPoint(100, 100), QPoint(130, 150));
        // Five notches of the wheel away from the user.
        f.WheelOverView(5 * 120);
        QVERIFY(form.Preview().ViewingDistance() < CameraDistance);
        break;
    }
}

QImage Rgb888(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differing;
}

}  // namespace

class ViewPictureTest : public QObject {
    Q_OBJECT

private slots:
    void savedPictureIsTheViewsPixels_data();
    void savedPictureIsTheViewsPixels();
    void saveDialogProposesANameAndRemembersOnlyTheRun();
    void cancelledSaveWritesNothing();
    void pictureThatCannotBeWrittenSaysWhereAndTheWindowGoesOn();
    void copiedPictureIsTheSavedOne();
};

void ViewPictureTest::savedPictureIsTheViewsPixels_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::newRow("start-up") << Setup::StartUp;
    QTest::newRow("picture on the sphere") << Setup::PictureSphere;
    QTest::newRow("glass, turned") << Setup::TurnedGlass;
    QTest::newRow("2D, mapped picture") << Setup::TwoDimensionalMapping;
    QTest::newRow("turned, the camera nearer") << Setup::TurnedNearer;
}

void ViewPictureTest::savedPictureIsTheViewsPixels()
{
    QFETCH(Setup, setup);
    FormFixture f;
    TForm1& form = *f.form;
    Arrange(f, setup);
    QVERIFY(f.Settle());
    const QImage shownBefore = Rgb888(f.GrabView());
    const QString path = f.dir.filePath(QStringLiteral("view.png"));
    f.dialogs.saveAnswers = {path};
    form.SavePicture1->trigger();
    QVERIFY2(f.dialogs.messages.empty(),
             qPrintable(f.dialogs.messages.empty() ? QString() : f.dialogs.messages[0].text));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage saved = Rgb888(reader.read());
    QCOMPARE(saved.size(), form.ViewPixelSize());
    // The saving frame was swapped onto the screen: the window shows it.
    const QImage shown = Rgb888(f.GrabView());
    const int differing = DifferingPixels(saved, shown);
    if (differing != 0) {
        f.SaveView(QStringLiteral("ViewPictureTest-shown"));
        saved.save(f.dir.filePath(QStringLiteral("ViewPictureTest-saved.png")));
    }
    QCOMPARE(differing, 0);
    // And it is what the view showed before it was saved: the view's
    // orientation and camera went into the saving frame.
    QCOMPARE(DifferingPixels(saved, shownBefore), 0);
    // Not a grey nothing: the picture has the scene in it.
    QVERIFY(saved.pixel(saved.width() / 2, saved.height() / 2) != saved.pixel(0, 0));
}

void ViewPictureTest::saveDialogProposesANameAndRemembersOnlyTheRun()
{
    QString chosen;
    {
        FormFixture f;
        TForm1& form = *f.form;
        form.SavePicture1->trigger();
        QCOMPARE(f.dialogs.saveDialogs.size(), size_t(1));
        QCOMPARE(f.dialogs.saveDialogs[0].title, QStringLiteral("Save Picture"));
        QCOMPARE(f.dialogs.saveDialogs[0].filter, QStringLiteral("PNG pictures (*.png)|*.png"));
        const QFileInfo proposed(f.dialogs.saveDialogs[0].place);
        QCOMPARE(proposed.fileName(), QStringLiteral("velloria-view.png"));
        QVERIFY(proposed.dir().exists());

        chosen = f.dir.filePath(QStringLiteral("kept/first.png"));
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("kept")));
        f.dialogs.saveAnswers = {chosen};
        form.SavePicture1->trigger();
        QVERIFY(QFile::exists(chosen));
        // Later in the run the dialog starts on the picture saved last.
        form.SavePicture1->trigger();
        QCOMPARE(f.dialogs.saveDialogs.size(), size_t(3));
        QCOMPARE(f.dialogs.saveDialogs[2].place, chosen);
    }
    // A new window (a new run) proposes the first name again.
    FormFixture next;
    next.form->SavePicture1->trigger();
    QCOMPARE(next.dialogs.saveDialogs.size(), size_t(1));
    QCOMPARE(QFileInfo(next.dialogs.saveDialogs[0].place).fileName(),
             QStringLiteral("velloria-view.png"));
}

void ViewPictureTest::cancelledSaveWritesNothing()
{
    FormFixture f;
    const QStringList before = QDir(f.dir.path()).entryList(QDir::Files);
    f.dialogs.saveAnswers = {std::nullopt};
    f.form->SavePicture1->trigger();
    QCOMPARE(f.dialogs.saveDialogs.size(), size_t(1));
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), before);
}

void ViewPictureTest::pictureThatCannotBeWrittenSaysWhereAndTheWindowGoesOn()
{
    FormFixture f;
    TForm1& form = *f.form;
    // A path under a file, which no user can write, not even root.
    const QString blocker = f.WriteBlockingFile();
    QVERIFY(!blocker.isEmpty());
    const QString underFile = blocker + QStringLiteral("/view.png");
    f.dialogs.saveAnswers = {underFile};
    form.SavePicture1->trigger();
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("Not a directory: %1 was not written.").arg(underFile));
    // Under it, the file in full and what it was to hold.
    const QSize view = form.ViewPixelSize();
    QCOMPARE(f.dialogs.messages[0].detail,
             QStringLiteral("%1: the picture of the view, %2 x %3 as PNG, was not saved.")
                 .arg(QDir::toNativeSeparators(QFileInfo(underFile).absoluteFilePath()))
                 .arg(view.width())
                 .arg(view.height()));
    QFile notes(blocker);
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QCOMPARE(notes.readAll(), QByteArray("notes\n"));

    // The window goes on: the next save works, and the failed path is not
    // proposed again.
    const QString good = f.dir.filePath(QStringLiteral("view.png"));
    f.dialogs.saveAnswers = {good};
    form.SavePicture1->trigger();
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.saveDialogs[1].place == underFile, false);
    QVERIFY(!QImage(good).isNull());
}

void ViewPictureTest::copiedPictureIsTheSavedOne()
{
    FormFixture f;
    TForm1& form = *f.form;
    Arrange(f, Setup::PictureSphere);
    QGuiApplication::clipboard()->clear();
    form.CopyPicture1->trigger();
    QVERIFY(f.dialogs.messages.empty());
    QImage copied;
    QVERIFY(QTest::qWaitFor(
        [&copied] {
            copied = QGuiApplication::clipboard()->image();
            return !copied.isNull();
        },
        5000));
    QCOMPARE(copied.size(), form.ViewPixelSize());
    QCOMPARE(DifferingPixels(Rgb888(copied), Rgb888(f.GrabView())), 0);
}

QTEST_MAIN(ViewPictureTest)
#include "ViewPictureTest.moc"
