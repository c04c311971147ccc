// One whole session as a user has it, start to close: under the sanitizers
// this is where a leak or a bad access of the window's own code shows.
#include <QButtonGroup>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/view/ViewSurface.h"

// Drives one window from its first picture to its exit in a single test, so each step runs on the
// state the earlier ones left. The dialogs' answers are queued first, pictures, boxes, colours,
// rotation, resizing and the report follow, and the results are checked before the window closes.
class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void everyModeBothPicturesRotationReportAndClose();
};

void SessionTest::everyModeBothPicturesRotationReportAndClose()
{
    // Held by pointer so that the window can be destroyed inside the test, after Exit has hidden
    // it.
    auto f = std::make_unique<FormFixture>();
    TForm1& form = *f->form;
    f->dialogs.pictureAnswers = {
        f->WritePicture(QStringLiteral("material.bmp"), Qt::darkYellow, Qt::white, {100, 60}),
        f->WritePicture(QStringLiteral("background.bmp"), Qt::darkGreen, Qt::black)};
    f->dialogs.colorAnswers = {0x2040C0u, 0x00FFFFu};

    form.materialItems->button(PictureItem)->click();
    form.Button2->click();
    QVERIFY(f->WaitForPictureLoads());
    // Two clicks run each box both ways and leave it as it was.
    for (QCheckBox* box : {form.Check1, form.Check2, form.CheckBox1, form.CheckBox2}) {
        box->click();
        box->click();
    }
    form.CheckBox2->click();
    form.track->setValue(100);
    form.materialItems->button(SingleColorItem)->click();
    QTest::mouseClick(form.Panel1, Qt::LeftButton);
    QTest::mouseClick(form.Panel2, Qt::LeftButton);
    form.CheckBox1->click();
    form.RotBut->click();
    QTest::mousePress(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(100, 100));
    // The twentieth move ends at 100 + 20 * 7 = 240 and 100 + 20 * 3 = 160, where the button is
    // released.
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(form.PerspectiveSurface, QPoint(100 + step * 7, 100 + step * 3));
    QTest::mouseRelease(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(240, 160));
    form.resize(1000, 700);
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    form.CopyAsCode->trigger();

    QCOMPARE(form.Memo1->toPlainText().split(QLatin1Char('\n')).size(), 11);
    // The picture's texture is still held though a single colour was chosen since; 0 names no
    // texture in OpenGL.
    QVERIFY(form.Textures()[MaterialSlot] != 0);
    QVERIFY(f->dialogs.messages.empty());
    QCOMPARE(f->Swaps() > 20, true);

    form.Exit1->trigger();
    QVERIFY(!form.isVisible());
    f.reset();
}

QTEST_MAIN(SessionTest)
#include "SessionTest.moc"
