// Picture files dropped on the view and on "&Background pic.".
#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "model/GlassBlend.h"
#include "render/GL.h"
#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/loading/PictureDrops.h"
#include "ui/view/ViewSurface.h"

namespace {

// Longest wait for a dropped picture to load or be refused. The waits poll and end as soon as
// their condition holds, so only a failing test takes this long.
constexpr int DropDeadlineMs = 10000;

// The caller must keep the result alive while the drag and drop events are sent, since Qt's events
// hold a plain pointer to the data and do not own it.
std::unique_ptr<QMimeData> Files(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// Whether the target takes the drag, as the drag cursor shows it.
bool DragAccepted(QObject* target, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts from a refusal, so an accepted event afterwards can only be the work of the target's
    // own handling.
    enter.ignore();
    QCoreApplication::sendEvent(target, &enter);
    return enter.isAccepted();
}

// Drags `data` onto `target` and lets go; returns whether the drop was taken.
bool Drop(QObject* target, const QMimeData& data)
{
    // A drop is sent only after an accepted enter, as Qt does with a real drag. A target that
    // refuses the drag therefore never sees the drop.
    if (!DragAccepted(target, data))
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    // The handler has run when this returns, but the picture is read later. Callers wait for a
    // texture or an error box before they check the outcome.
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace

// Every test builds its own FormFixture, so no slot, setting or message carries over. Drop and
// DragAccepted send the events straight to the view's surface or to Button2, and the outcome is
// read from the form's slots and settings, the recorded dialogs and the drawn pixels.
class PictureDropTest : public QObject {
    Q_OBJECT

private slots:
    void dropOnTheViewBecomesTheMaterialPicture();
    void dropThatCannotBeReadChangesNothing();
    void onlyLocalFilesAreTaken_data();
    void onlyLocalFilesAreTaken();
    void dropOnTheBackgroundButtonReplacesTheBackground();
};

void PictureDropTest::dropOnTheViewBecomesTheMaterialPicture()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QString wood = f.WritePicture(QStringLiteral("wood.png"), QColor(150, 90, 30),
                                        QColor(150, 90, 30), {64, 64}, "PNG");
    const QString other =
        f.WritePicture(QStringLiteral("sky.bmp"), Qt::cyan, Qt::cyan, {64, 64}, "BMP");
    // The form starts on the single colour, so the later change to PictureItem must come from the
    // drop.
    QCOMPARE(form.MaterialItemIndex(), int(SingleColorItem));

    // Several files: the first is taken.
    const auto data = Files({QUrl::fromLocalFile(wood), QUrl::fromLocalFile(other)});
    QVERIFY(Drop(form.PerspectiveSurface, *data));
    QTRY_VERIFY_WITH_TIMEOUT(form.Slots[MaterialSlot] != 0, DropDeadlineMs);

    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), wood);
    QCOMPARE(form.MaterialItemIndex(), int(PictureItem));
    // As the first choice of "Picture", without its dialog, now or later.
    QVERIFY(f.dialogs.pictureDialogs.empty());
    // The drop uses up the first choice of "Picture"; the clicks at the end of the test rely on
    // that to open no dialog.
    QVERIFY(!form.FirstPictureChoice);
    QVERIFY(GlassBlendOf(form.Settings) == (BlendFactors{BlendFactor::One, BlendFactor::One}));
    QVERIFY(!form.Panel1->isVisible());
    QVERIFY(form.Button1->isEnabled());
    QVERIFY(form.CheckBox2->isEnabled());
    QVERIFY(f.dialogs.messages.empty());
    // The channels of the wood colour lie 60 apart (150, 90, 30). Asking for gaps above 20 leaves
    // room for lighting and blending, yet fails on a grey or white face.
    const QColor face = f.ViewPixel(0.45, 0.45);
    QVERIFY2(face.red() > face.green() + 20 && face.green() > face.blue() + 20,
             qPrintable(face.name()));

    form.materialItems->button(SingleColorItem)->click();
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.dialogs.pictureDialogs.empty());
}

void PictureDropTest::dropThatCannotBeReadChangesNothing()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QString notes = f.dir.filePath(QStringLiteral("notes.png"));
    {
        // The inner block closes the file, which flushes its text to disk before the form reads
        // it.
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Not a picture, whatever its name says.");
    }
    const GLuint background = form.Slots[BackgroundSlot];
    const auto data = Files({QUrl::fromLocalFile(notes)});
    for (QObject* target :
         {static_cast<QObject*>(form.PerspectiveSurface), static_cast<QObject*>(form.Button2)}) {
        // Cleared for each target, so the count of one below belongs to this drop alone.
        f.dialogs.messages.clear();
        // The drop is taken although the file is no picture: its contents are judged by the load,
        // which reports the failure afterwards.
        QVERIFY(Drop(target, *data));
        QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.messages.size(), size_t(1), DropDeadlineMs);
        QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Unknown DIB file format."));
    }
    QCOMPARE(form.Slots[MaterialSlot], 0u);
    QCOMPARE(form.Slots[BackgroundSlot], background);
    QCOMPARE(form.MaterialItemIndex(), int(SingleColorItem));
    QVERIFY(form.FirstPictureChoice);
    QVERIFY(form.Settings.PictureFileName.empty());
    QVERIFY(form.Panel1->isVisible());
}

void PictureDropTest::onlyLocalFilesAreTaken_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("local file") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))}
                                << QString() << true;
    QTest::newRow("web address") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.png"))}
                                 << QString() << false;
    // The first address decides. The local file behind it is not searched for, so the whole drag
    // is refused.
    QTest::newRow("web address first")
        << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.png")),
                       QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))}
        << QString() << false;
    // A path given as plain text is not a file: without a list of addresses the drag is refused.
    QTest::newRow("text") << QList<QUrl>{} << QStringLiteral("/tmp/a.png") << false;
}

void PictureDropTest::onlyLocalFilesAreTaken()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    FormFixture f;
    TForm1& form = *f.form;
    QMimeData data;
    // Sets only what the row gives, so the text row carries no address list, not even an empty
    // one.
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QCOMPARE(DragAccepted(form.PerspectiveSurface, data), taken);
    QCOMPARE(DragAccepted(form.Button2, data), taken);
    // The function that reads the drop must agree with what both targets showed during the drag.
    QCOMPARE(DroppedLocalFile(&data).has_value(), taken);
}

void PictureDropTest::dropOnTheBackgroundButtonReplacesTheBackground()
{
    FormFixture f;
    TForm1& form = *f.form;
    const GLuint background = form.Slots[BackgroundSlot];
    const QString green =
        f.WritePicture(QStringLiteral("green.jpg"), Qt::green, Qt::green, {64, 64}, "JPEG");
    const auto data = Files({QUrl::fromLocalFile(green)});
    QVERIFY(Drop(form.Button2, *data));
    // The old background stays in its slot until the new one is ready, so a different name marks
    // the end of the load.
    QTRY_VERIFY_WITH_TIMEOUT(form.Slots[BackgroundSlot] != background, DropDeadlineMs);

    QCOMPARE(form.Slots[MaterialSlot], 0u);
    QCOMPARE(form.MaterialItemIndex(), int(SingleColorItem));
    QVERIFY(form.Settings.PictureFileName.empty());
    QVERIFY(f.dialogs.pictureDialogs.empty());
    // This close to the corner the background shows, not the object. The margin of 10 allows for
    // JPEG's lossy colours.
    const QColor corner = f.ViewPixel(0.02, 0.02);
    QVERIFY2(Near(corner, QColor(0, 255, 0), 10), qPrintable(corner.name()));
}

QTEST_MAIN(PictureDropTest)
#include "PictureDropTest.moc"
