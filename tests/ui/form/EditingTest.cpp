// The editing commands, mouse rotation and the properties report, driven
// through the real controls of the main window with scripted dialogs.
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <array>
#include <cmath>

#include "model/SceneConstants.h"
#include "render/GL.h"
#include "tests/support/GLFaults.h"
#include "tests/ui/FormFixture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/view/ViewSurface.h"

namespace {

// Reads the modelview matrix from whichever OpenGL context is current, so the form's view must
// hold the context when this is called. The sixteen values come column by column: elements 0 to 2
// are where the model's x axis points on the screen, 4 to 6 its y axis, 8 to 10 its z axis, and 12
// to 14 the shift.
std::array<double, 16> ModelView()
{
    std::array<double, 16> m = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// Compares element by element with a tolerance, because a matrix built up by several small turns
// differs from the computed one in its last digits. At 90 degrees, for instance, the cosine comes
// out near 6e-17, not exactly 0.
bool SameMatrix(const std::array<double, 16>& a, const std::array<double, 16>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-6)
            return false;
    return true;
}

// The camera's matrix turned by `degrees` about the vertical axis.
std::array<double, 16> CameraTurnedAboutY(double degrees)
{
    // The values are laid out by columns, as glGetDoublev returns them, with the model 4 units in
    // front of the camera. For 90 degrees the first column is (0, 0, -1), so a point at x = -h
    // lands at z = +h, nearer the viewer; 0 degrees gives the plain square-on view.
    const double r = degrees * M_PI / 180.0;
    return {std::cos(r), 0, -std::sin(r), 0, 0, 1, 0,  0,
            std::sin(r), 0, std::cos(r),  0, 0, 0, -4, 1};
}

// An empty memo still gives one empty line, so a size check can tell it from a filled report.
// Callers read single lines with value(), which gives an empty string past the end, so a short
// report fails the comparison instead of stopping the run.
QStringList MemoLines(const TForm1& form)
{
    return form.Memo1->toPlainText().split(QLatin1Char('\n'));
}

// Needs at least one step. Each position is worked out from the start, not from the previous
// position, so rounding doesn't add up and the last move lands exactly on `to`: (100,100) to
// (280,150) in 6 steps goes first to (130,108) and ends at (280,150).
void Drag(TForm1& form, QPoint from, QPoint to, int steps)
{
    QTest::mousePress(form.PerspectiveSurface, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(form.PerspectiveSurface, from + (to - from) * i / steps);
    QTest::mouseRelease(form.PerspectiveSurface, Qt::LeftButton, {}, to);
}

// Expected colour of the slab's side once a quarter turn has brought it to the front.
const QColor SideColor(128, 179, 128);

// Where a point of the model shows in a grab of the view, under the matrices
// the view holds now.
QPoint GrabbedPointOf(double x, double y, double z, const QImage& grab)
{
    // The projection and viewport are read at the time of the call, so call this before anything
    // turns or resizes the view that `grab` was taken from; otherwise the point no longer matches
    // the image.
    std::array<double, 16> projection = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    // The depth in wz is filled in because gluProject requires it; only wx and wy are used.
    gluProject(x, y, z, ModelView().data(), projection.data(), viewport, &wx, &wy, &wz);
    // OpenGL counts rows from the bottom, the grab from the top.
    const double scale = double(grab.width()) / viewport[2];
    // The grab may have more pixels than the viewport, so both coordinates are scaled by the ratio
    // of the widths. With a grab twice as wide and 800 rows high, wy = 100 becomes row 800 - 1 -
    // 200 = 599. The 1 is taken off because wy = 0 has to be the last row, 799.
    return QPoint(int(wx * scale), grab.height() - 1 - int(wy * scale));
}

}  // namespace

// Each test builds its own FormFixture, so no settings, textures or scripted answers carry over
// from one test or data row to the next. Dialog answers have to be queued before the click that
// opens the dialog. A slot ending in _data supplies the rows for the test of the same name.
class EditingTest : public QObject {
    Q_OBJECT

private slots:
    void firstPictureChoiceAsksForThePictureOnce();
    void cancelledFirstPictureLeavesALitWhiteFace();
    void chosenColourReachesSwatchFrameAndReport_data();
    void chosenColourReachesSwatchFrameAndReport();
    void colourDialogOpensOnItsLastColour();
    void glassBlendFollowsTheMaterialKind();
    void viewCheckBoxSwitchesCulling();
    void sphereAndMappingFollowTheirBoxes();
    void materialPictureIsShownAndNamed_data();
    void materialPictureIsShownAndNamed();
    void pictureThatCannotBeLoadedKeepsEverything_data();
    void pictureThatCannotBeLoadedKeepsEverything();
    void textureTheDriverCannotBuildKeepsEverything();
    void backgroundPictureReplacesOnlyTheBackground();
    void dragBeforeArmingDoesNothing();
    void dragTurnsTheModelAboutTheScreenAxes();
    void turnedModelStaysLit_data();
    void turnedModelStaysLit();
    void resizeShowsTheSlabSquareOnAgain();
    void anyButtonReleaseEndsTheDrag();
    void reportAfterStart();
    void reportNamesTheMaterialPicture();
    void reportTwiceGivesItOnce();
};

// No picture answer is queued, so the test sees the dialog being asked for without any picture
// coming back.
void EditingTest::firstPictureChoiceAsksForThePictureOnce()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.materialItems->button(PictureItem)->click();
    QCOMPARE(f.dialogs.pictureDialogs.size(), size_t(1));
    QCOMPARE(f.dialogs.pictureDialogs[0].title, QStringLiteral("Select material texture ."));
    // The filter is a list of description and pattern pairs separated by bars, with the patterns
    // inside a pair separated by semicolons.
    QCOMPARE(f.dialogs.pictureDialogs[0].filter,
             QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.webp *.tif *.tiff)|"
                            "*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.webp;*.tif;*.tiff|"
                            "Bitmaps (*.bmp)|*.bmp|All files (*)|*"));
    QCOMPARE(f.dialogs.pictureDialogs[0].initialDirectory, QStringLiteral("/pic"));
    // The flag is spent by the asking itself, even though no picture was chosen.
    QVERIFY(!form.FirstPictureChoice);
    QVERIFY(!form.Panel1->isVisible());
    QVERIFY(!form.Panel1->isEnabled());
    QVERIFY(form.Button1->isEnabled());
    QVERIFY(form.CheckBox2->isEnabled());

    // The colour swatch and the two picture controls are enabled in turn, never together: each
    // kind of material offers only the controls that apply to it.
    form.materialItems->button(SingleColorItem)->click();
    QVERIFY(form.Panel1->isVisible());
    QVERIFY(form.Panel1->isEnabled());
    QVERIFY(!form.Button1->isEnabled());
    QVERIFY(!form.CheckBox2->isEnabled());

    // The count stays at 1: going back to the picture kind must not ask again, even with nothing
    // chosen the first time.
    form.materialItems->button(PictureItem)->click();
    QCOMPARE(f.dialogs.pictureDialogs.size(), size_t(1));
}

void EditingTest::cancelledFirstPictureLeavesALitWhiteFace()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.materialItems->button(PictureItem)->click();
    // Slot 0 means no texture is held, and the empty name goes with it.
    QCOMPARE(form.Slots[MaterialSlot], 0u);
    QVERIFY(form.Settings.PictureFileName.empty());
    // Lighting dims the face by an unknown amount, so the test asks for a bright grey, not for
    // pure white. The starting colour (98, 190, 221) would fail, its red and green being 92 apart.
    const QColor face = f.ViewPixel(0.5, 0.5);
    if (!(std::abs(face.red() - face.green()) < 12 && std::abs(face.green() - face.blue()) < 12 &&
          face.red() > 120)) {
        f.SaveView(QStringLiteral("cancelledFirstPictureLeavesALitWhiteFace"));
        QFAIL(qPrintable(QStringLiteral("face is %1, not a lit white").arg(face.name())));
    }
}

void EditingTest::chosenColourReachesSwatchFrameAndReport_data()
{
    // The dialog's value holds red in its lowest byte and blue in the third, the reverse of the
    // usual web order. 0x336699 is therefore red 0x99, green 0x66, blue 0x33; the uneven row is
    // there to catch swapped channels.
    QTest::addColumn<uint32_t>("value");
    QTest::addColumn<QColor>("components");
    QTest::newRow("pure red") << 255u << QColor(255, 0, 0);
    QTest::newRow("pure blue") << 0xFF0000u << QColor(0, 0, 255);
    QTest::newRow("mixed") << 0x336699u << QColor(0x99, 0x66, 0x33);
}

void EditingTest::chosenColourReachesSwatchFrameAndReport()
{
    QFETCH(uint32_t, value);
    QFETCH(QColor, components);
    FormFixture f;
    TForm1& form = *f.form;
    f.dialogs.colorAnswers.push_back(value);
    QTest::mouseClick(form.Panel1, Qt::LeftButton);

    QCOMPARE(QColor(form.Settings.MaterialColor.Red, form.Settings.MaterialColor.Green,
                    form.Settings.MaterialColor.Blue),
             components);
    QCOMPARE(form.Panel1->palette().color(QPalette::Window), components);
    // Off the highlight, the face's colour has the chosen colour's hue.
    const QColor face = f.ViewPixel(0.4, 0.4);
    const int strongest = std::max({components.red(), components.green(), components.blue()});
    // Only the strongest and the zero channels are checked, since lighting scales the rest. For
    // pure red, red must exceed 90 and green and blue stay under 40; for the mixed row only red is
    // tested, as 0x66 and 0x33 are neither strongest nor zero.
    for (int c = 0; c < 3; ++c) {
        const int want = std::array{components.red(), components.green(), components.blue()}[c];
        const int got = std::array{face.red(), face.green(), face.blue()}[c];
        if (want == strongest)
            QVERIFY2(got > 90, qPrintable(face.name()));
        else if (want == 0)
            QVERIFY2(got < 40, qPrintable(face.name()));
    }

    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    const QStringList lines = MemoLines(form);
    QCOMPARE(lines.value(1), QStringLiteral("  r = %1").arg(components.red()));
    QCOMPARE(lines.value(2), QStringLiteral("  g = %1").arg(components.green()));
    QCOMPARE(lines.value(3), QStringLiteral("  b = %1").arg(components.blue()));
}

void EditingTest::colourDialogOpensOnItsLastColour()
{
    FormFixture f;
    TForm1& form = *f.form;
    // Three answers for three clicks, used in order: green, a cancel, then red. The empty optional
    // stands for the cancel.
    f.dialogs.colorAnswers = {0x00FF00u, std::nullopt, 0x0000FFu};
    QTest::mouseClick(form.Panel2, Qt::LeftButton);
    QCOMPARE(QColor(form.Settings.SpecularColor.Red, form.Settings.SpecularColor.Green,
                    form.Settings.SpecularColor.Blue),
             QColor(0, 255, 0));

    // A cancel changes nothing but still redraws.
    QCOMPARE(f.SwapsDuring([&] { QTest::mouseClick(form.Panel1, Qt::LeftButton); }), 1);
    QCOMPARE(QColor(form.Settings.MaterialColor.Red, form.Settings.MaterialColor.Green,
                    form.Settings.MaterialColor.Blue),
             QColor(98, 190, 221));
    // The swatch still holds the starting colour in the dialog's byte order: 221 * 65536 + 190 *
    // 256 + 98 = 14532194.
    QCOMPARE(form.Panel1->Color(), 14532194u);

    QTest::mouseClick(form.Panel1, Qt::LeftButton);
    QCOMPARE(QColor(form.Settings.MaterialColor.Red, form.Settings.MaterialColor.Green,
                    form.Settings.MaterialColor.Blue),
             QColor(255, 0, 0));
    // One dialog serves both swatches: black first, then the last colour chosen.
    QCOMPARE(f.dialogs.colorDialogsOpenedOn, (std::vector<uint32_t>{0u, 0x00FF00u, 0x00FF00u}));
}

// Ticking the glass box turns blending on and the depth test off, and the material kind picks the
// blend factors. No picture is loaded here, which shows that the kind alone decides, not the
// presence of a texture.
void EditingTest::glassBlendFollowsTheMaterialKind()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.Check2->click();
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    QVERIFY(glIsEnabled(GL_BLEND));
    QVERIFY(!glIsEnabled(GL_DEPTH_TEST));
    QCOMPARE(source, GLint(GL_SRC_ALPHA));
    QCOMPARE(destination, GLint(GL_ONE_MINUS_SRC_ALPHA));

    // For a picture the factors are one and one, so the material's colour is added to what lies
    // behind it instead of being weighted by its alpha.
    form.materialItems->button(PictureItem)->click();
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    QCOMPARE(source, GLint(GL_ONE));
    QCOMPARE(destination, GLint(GL_ONE));

    // The switch has to work in both directions while the box stays ticked, so the single-colour
    // factors are read again from OpenGL.
    form.materialItems->button(SingleColorItem)->click();
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    QCOMPARE(source, GLint(GL_SRC_ALPHA));
    QCOMPARE(destination, GLint(GL_ONE_MINUS_SRC_ALPHA));

    // Turning glass off must bring the depth test back as well, or faces would be drawn over each
    // other in drawing order.
    form.Check2->click();
    QVERIFY(!glIsEnabled(GL_BLEND));
    QVERIFY(glIsEnabled(GL_DEPTH_TEST));
}

void EditingTest::viewCheckBoxSwitchesCulling()
{
    FormFixture f;
    TForm1& form = *f.form;
    // Both the OpenGL state and the stored setting are checked after each click, so the two can't
    // drift apart unnoticed.
    form.Check1->click();
    QVERIFY(!glIsEnabled(GL_CULL_FACE));
    QVERIFY(!form.Settings.View3D);
    form.Check1->click();
    QVERIFY(glIsEnabled(GL_CULL_FACE));
    QVERIFY(form.Settings.View3D);
}

void EditingTest::sphereAndMappingFollowTheirBoxes()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.CheckBox1->click();
    QVERIFY(form.Settings.SphereMode);
    // The picture kind has to come first: the mapping box is disabled for a single colour, and
    // click() on a disabled button does nothing.
    form.materialItems->button(PictureItem)->click();
    form.CheckBox2->click();
    QVERIFY(form.Settings.EnvMapping);
    // Back to a single colour: the box keeps its tick while disabled.
    form.materialItems->button(SingleColorItem)->click();
    QVERIFY(form.CheckBox2->isChecked());
    QVERIFY(!form.CheckBox2->isEnabled());
    QVERIFY(form.Settings.EnvMapping);
    // Clearing the sphere box works whatever the material kind, unlike the mapping box.
    form.CheckBox1->click();
    QVERIFY(!form.Settings.SphereMode);
}

void EditingTest::materialPictureIsShownAndNamed_data()
{
    // The name carries the extension and the format tells the fixture which encoder to use, so
    // each row exercises a different kind of file.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bitmap") << "wood.bmp" << QByteArray("BMP");
    QTest::newRow("PNG") << "wood.png" << QByteArray("PNG");
    QTest::newRow("JPEG") << "wood.jpg" << QByteArray("JPEG");
}

void EditingTest::materialPictureIsShownAndNamed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    FormFixture f;
    TForm1& form = *f.form;
    const QString wood = f.WritePicture(name, QColor(150, 90, 30), QColor(150, 90, 30), {64, 64},
                                        format.constData());
    f.dialogs.pictureAnswers.push_back(wood);
    // Taken before the click, because loading may change the status line for a while.
    const QString status = form.Label2->text();
    form.materialItems->button(PictureItem)->click();
    // Loading goes on after the click returns, so the slot, the name and the pixels can only be
    // checked once the wait is over.
    QVERIFY(f.WaitForPictureLoads());

    QVERIFY(form.Slots[MaterialSlot] != 0);
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), wood);
    // Loaded: the status line says again what it said before.
    QCOMPARE(form.Label2->text(), status);
    // Lighting scales the channels, so the test checks their order and a gap of 20, not exact
    // values. At half brightness 150, 90, 30 would be 75, 45, 15, still 30 apart. The gap also
    // leaves room for small JPEG losses.
    const QColor face = f.ViewPixel(0.45, 0.45);
    // Lit brown: red over green over blue.
    QVERIFY2(face.red() > face.green() + 20 && face.green() > face.blue() + 20,
             qPrintable(face.name()));
}

void EditingTest::pictureThatCannotBeLoadedKeepsEverything_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    // Where the message has a %1, the test puts the file's path there. An empty file is expected
    // to give the same message as a missing one, not the unknown-format one.
    QTest::newRow("missing") << "missing.bmp" << QByteArray() << "Failed to open DIB file %1.\n";
    QTest::newRow("not a bitmap") << "notes.bmp" << QByteArray("just some text, not a picture")
                                  << "Unknown DIB file format.";
    QTest::newRow("empty") << "empty.bmp" << QByteArray("") << "Failed to open DIB file %1.\n";
    QTest::newRow("text named as a PNG")
        << "notes.png" << QByteArray("just some text, not a picture") << "Unknown DIB file format.";
    // A real PNG is encoded in memory and only its first two thirds are kept. Its opening bytes
    // still mark it as a PNG, so the failure comes while decoding, which has a message of its own,
    // different from that for text under a PNG name.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    for (int x = 0; x < 64; ++x)
        picture.setPixel(x, (x * 7) % 64, qRgb(x * 4, 255 - x * 4, x));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QTest::newRow("PNG cut short")
        << "cut.png" << png.left(png.size() * 2 / 3) << "Image file conversion error.";
}

void EditingTest::pictureThatCannotBeLoadedKeepsEverything()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    FormFixture f;
    TForm1& form = *f.form;
    const QString good = f.WritePicture(QStringLiteral("good.bmp"), Qt::yellow, Qt::yellow);
    const QString bad = f.dir.filePath(name);
    // The missing row must leave no file behind, while the empty row does create one with no bytes
    // in it.
    if (name != QStringLiteral("missing.bmp")) {
        // The file is local to this block, so it is closed and its contents written out before the
        // form tries to read it.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // A good picture is loaded first, so there is something to lose when the later loads fail.
    f.dialogs.pictureAnswers = {good};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.WaitForPictureLoads());
    // Moved before the failures so that a failed load which reset the slider would be noticed at
    // the end.
    form.track->setValue(50);
    const GLuint shown = form.Slots[MaterialSlot];
    const GLuint background = form.Slots[BackgroundSlot];
    const QColor before = f.ViewPixel(0.45, 0.45);

    // The same bad file goes through the material command and then the background command.
    // Messages are cleared on each pass, so each command must report exactly once by itself.
    for (QPushButton* command : {form.Button1, form.Button2}) {
        f.dialogs.pictureAnswers = {bad};
        f.dialogs.messages.clear();
        command->click();
        QVERIFY(f.WaitForPictureLoads());
        QCOMPARE(f.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
        // Only some messages have a place for the path; calling arg() on one without it would
        // print a Qt warning.
        QCOMPARE(f.dialogs.messages[0].text,
                 message.contains(QStringLiteral("%1")) ? message.arg(bad) : message);
        QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::None);
    }
    // Checked after both commands, so neither failure may touch its own slot or the other's.
    QCOMPARE(form.Slots[MaterialSlot], shown);
    QCOMPARE(form.Slots[BackgroundSlot], background);
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), good);
    QCOMPARE(QString::fromStdString(form.Settings.BackgroundFileName), f.backgroundPath);
    QCOMPARE(form.track->value(), 50);
    QCOMPARE(form.MaterialItemIndex(), int(PictureItem));
    form.BezBut->click();
    QVERIFY(Near(f.ViewPixel(0.45, 0.45), before, 2));
}

// The driver runs out of memory while building the new texture, and says so
// only through glGetError: the picture shown and the name in the report stay.
void EditingTest::textureTheDriverCannotBuildKeepsEverything()
{
    // A failed check returns from the test early, so the guard makes sure no fault stays armed for
    // the next test. Being declared before the fixture, it runs after the form has been destroyed.
    const auto clearFaults = qScopeGuard([] { ClearGLFaults(); });
    FormFixture f;
    TForm1& form = *f.form;
    const QString good = f.WritePicture(QStringLiteral("good.bmp"), Qt::yellow, Qt::yellow);
    const QString other = f.WritePicture(QStringLiteral("other.bmp"), Qt::blue, Qt::blue);
    f.dialogs.pictureAnswers = {good};
    form.materialItems->button(PictureItem)->click();
    QVERIFY(f.WaitForPictureLoads());
    const GLuint shown = form.Slots[MaterialSlot];
    const GLuint background = form.Slots[BackgroundSlot];
    // The middle shows the material and the corner the background, so between them the two samples
    // cover both slots.
    const QColor face = f.ViewPixel(0.45, 0.45);
    const QColor corner = f.ViewPixel(0.02, 0.02);

    for (QPushButton* command : {form.Button1, form.Button2}) {
        f.dialogs.pictureAnswers = {other};
        f.dialogs.messages.clear();
        // Armed again on each pass, just before the click, since the fault applies to one step
        // only.
        FailNextGLStep(GLStep::TexImage, GL_OUT_OF_MEMORY);
        command->click();
        QVERIFY(f.WaitForPictureLoads());
        // Proves that the load really reached the failing step; without it, an error message from
        // some other cause could pass for the one wanted.
        QVERIFY(GLFaultHappened());
        QCOMPARE(f.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Out of memory."));
    }
    // Faults are cleared before the view is sampled, so the final pixels come from normal drawing.
    ClearGLFaults();
    QCOMPARE(form.Slots[MaterialSlot], shown);
    QCOMPARE(form.Slots[BackgroundSlot], background);
    QCOMPARE(QString::fromStdString(form.Settings.PictureFileName), good);
    QCOMPARE(QString::fromStdString(form.Settings.BackgroundFileName), f.backgroundPath);
    form.BezBut->click();
    QVERIFY2(Near(f.ViewPixel(0.45, 0.45), face, 2), qPrintable(f.ViewPixel(0.45, 0.45).name()));
    QVERIFY2(Near(f.ViewPixel(0.02, 0.02), corner, 2), qPrintable(f.ViewPixel(0.02, 0.02).name()));
}

void EditingTest::backgroundPictureReplacesOnlyTheBackground()
{
    FormFixture f;
    TForm1& form = *f.form;
    const QColor cornerBefore = f.ViewPixel(0.02, 0.02);
    const GLuint material = form.Slots[MaterialSlot];
    // Kept so the old texture can be checked after it has been replaced.
    const GLuint background = form.Slots[BackgroundSlot];
    QCOMPARE(QString::fromStdString(form.Settings.BackgroundFileName), f.backgroundPath);
    const QString green = f.WritePicture(QStringLiteral("green.bmp"), Qt::green, Qt::green);
    f.dialogs.pictureAnswers = {green};
    form.Button2->click();
    QVERIFY(f.WaitForPictureLoads());

    // The first dialog recorded is the background's, because this test never chooses the picture
    // kind.
    QCOMPARE(f.dialogs.pictureDialogs[0].title, QStringLiteral("Select background texture ."));
    QVERIFY(form.Slots[BackgroundSlot] != background);
    // The texture it held is given back, off the GUI thread.
    QTRY_VERIFY_WITH_TIMEOUT(!glIsTexture(background), 10000);
    QCOMPARE(form.Slots[MaterialSlot], material);
    QVERIFY(form.Settings.PictureFileName.empty());
    // A look saved now names the new background.
    QCOMPARE(QString::fromStdString(form.Settings.BackgroundFileName), green);
    const QColor corner = f.ViewPixel(0.02, 0.02);
    // Makes sure the corner really changed, so that a starting background already close to green
    // couldn't pass the next check by itself.
    QVERIFY2(!Near(corner, cornerBefore, 20), qPrintable(corner.name()));
    QVERIFY2(Near(corner, QColor(0, 255, 0), 6), qPrintable(corner.name()));
}

// The rotate button isn't pressed here, so the drag must leave no trace: no buffer swap, no turn,
// no status text and no held button.
void EditingTest::dragBeforeArmingDoesNothing()
{
    FormFixture f;
    TForm1& form = *f.form;
    const auto before = ModelView();
    QCOMPARE(f.SwapsDuring([&] { Drag(form, QPoint(100, 100), QPoint(280, 150), 6); }), 0);
    QVERIFY(SameMatrix(ModelView(), before));
    QCOMPARE(form.Label2->text(), QString());
    QVERIFY(!form.MouseHeld);
}

void EditingTest::dragTurnsTheModelAboutTheScreenAxes()
{
    FormFixture f;
    TForm1& form = *f.form;
    // Arms rotation; the same drag without this click does nothing.
    form.RotBut->click();
    QVERIFY(form.RotateMode);
    QCOMPARE(form.Label2->text(), QStringLiteral("Rotating ..."));

    // 180 pixels to the right in uneven steps: 90 degrees about the vertical axis.
    QTest::mousePress(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(100, 200));
    for (int x : {101, 130, 131, 200, 280})
        QTest::mouseMove(form.PerspectiveSurface, QPoint(x, 200));
    // The moves add 1, 29, 1, 69 and 80 pixels, 180 in all, at half a degree per pixel. Uneven
    // steps show that the total turn depends on the distance covered, not on the number of mouse
    // events.
    QTest::mouseRelease(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(280, 200));
    QVERIFY(SameMatrix(ModelView(), CameraTurnedAboutY(90.0)));
    // The side at x = -HalfWidth now faces the viewer.
    const QColor centre = f.ViewPixel(0.5, 0.5);
    if (!Near(centre, SideColor, 6)) {
        f.SaveView(QStringLiteral("dragTurnsTheModelAboutTheScreenAxes"));
        QFAIL(qPrintable(centre.name()));
    }

    // Then 180 pixels down turns about the screen's horizontal axis, not the
    // model's: the model's up (its y axis) now points at the viewer.
    Drag(form, QPoint(100, 100), QPoint(100, 280), 3);
    // Elements 4 to 6 are the model's y axis and must be (0, 0, 1), towards the viewer. Had the
    // second turn been about the model's own x axis, y would have gone to (1, 0, 0) instead.
    // Elements 8 to 10 are the front's direction, (1, 0, 0), which a turn about the screen's
    // horizontal axis leaves alone.
    const auto m = ModelView();
    QVERIFY(std::abs(m[4]) < 1e-6 && std::abs(m[5]) < 1e-6 && std::abs(m[6] - 1.0) < 1e-6);
    // And the front, which faced right, still does.
    QVERIFY(std::abs(m[8] - 1.0) < 1e-6 && std::abs(m[9]) < 1e-6 && std::abs(m[10]) < 1e-6);
}

void EditingTest::turnedModelStaysLit_data()
{
    // Each drag is 90 pixels, which is 45 degrees, and together the rows cover all four
    // directions. Window rows count downwards, so a negative y drags up.
    QTest::addColumn<bool>("sphere");
    QTest::addColumn<QPoint>("drag");
    QTest::newRow("slab, right") << false << QPoint(90, 0);
    QTest::newRow("slab, up") << false << QPoint(0, -90);
    QTest::newRow("sphere, left") << true << QPoint(-90, 0);
    QTest::newRow("sphere, down") << true << QPoint(0, 90);
}

// Follows one point of the front through the turn and expects its colour to stay the same, because
// the light turns with the model.
void EditingTest::turnedModelStaysLit()
{
    QFETCH(bool, sphere);
    QFETCH(QPoint, drag);
    FormFixture f;
    TForm1& form = *f.form;
    // A black specular colour: the front's colour then depends only on where
    // it lies against the light and its cone, which turn with the model.
    f.dialogs.colorAnswers.push_back(0u);
    QTest::mouseClick(form.Panel2, Qt::LeftButton);
    QCOMPARE(form.Settings.SpecularColor.Red + form.Settings.SpecularColor.Green +
                 form.Settings.SpecularColor.Blue,
             0);
    if (sphere)
        form.CheckBox1->click();
    // The middle of the slab's face, or the sphere's pole nearest the camera.
    const double frontZ = sphere ? 0.7 : double(SlabHalfDepth);

    // The point is projected before the drag, while OpenGL still holds the matrices this grab was
    // drawn with.
    const QImage squareOn = f.GrabView();
    const QColor before = squareOn.pixelColor(GrabbedPointOf(0, 0, frontZ, squareOn));
    form.RotBut->click();
    Drag(form, QPoint(200, 200), QPoint(200, 200) + drag, 6);
    const QImage turned = f.GrabView();
    // The same model point is projected again with the turned matrices, since it now shows at a
    // different pixel.
    const QPoint at = GrabbedPointOf(0, 0, frontZ, turned);
    // Checked before the pixel is read, because a position outside the image has no valid colour.
    QVERIFY(turned.rect().contains(at));
    const QColor after = turned.pixelColor(at);
    // The two colours must agree within 5. The lower limit on blue rules out the case where both
    // are equally dark, which would match without anything being lit.
    if (!Near(after, before, 5) || before.blue() < 150) {
        f.SaveView(QStringLiteral("turnedModelStaysLit"));
        QFAIL(qPrintable(QStringLiteral("turned %1 at (%2, %3), square-on %4")
                             .arg(after.name())
                             .arg(at.x())
                             .arg(at.y())
                             .arg(before.name())));
    }
}

void EditingTest::resizeShowsTheSlabSquareOnAgain()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.RotBut->click();
    Drag(form, QPoint(100, 100), QPoint(160, 130), 4);
    // Makes sure the drag really turned the model; otherwise the check after the resize would
    // prove nothing.
    QVERIFY(!SameMatrix(ModelView(), CameraTurnedAboutY(0)));
    form.resize(form.width() + 40, form.height() + 20);
    // The resize may take effect only when its event is handled, so the check is repeated until
    // the view is square-on or the time runs out.
    QTRY_VERIFY(SameMatrix(ModelView(), CameraTurnedAboutY(0)));
}

void EditingTest::anyButtonReleaseEndsTheDrag()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.RotBut->click();
    // Press and release are at the same point, so the held flag is tested without turning the
    // model, once for each button.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(form.PerspectiveSurface, button, {}, QPoint(50, 50));
        QVERIFY(form.MouseHeld);
        QTest::mouseRelease(form.PerspectiveSurface, button, {}, QPoint(50, 50));
        QVERIFY(!form.MouseHeld);
    }
    const auto before = ModelView();
    // Moving with no button held must not turn the model, even though rotation is still armed.
    QTest::mouseMove(form.PerspectiveSurface, QPoint(120, 90));
    QVERIFY(SameMatrix(ModelView(), before));
}

void EditingTest::reportAfterStart()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    // The full report for a single-colour material has eleven lines, and later tests rely on their
    // positions: shininess at 4, transparency at 9, mapping at 10.
    QCOMPARE(MemoLines(form),
             (QStringList{"Material properties :", "  r = 98", "  g = 190", "  b = 221",
                          "GL_SHINENESS :  118", "Specular Color :", "  r = 255", "  g = 255",
                          "  b = 255", "Transparency :0", "Enviromental mapping :0"}));

    form.Tab->setCurrentIndex(0);
    form.Check2->click();
    // The slider's lowest position gives 128, the highest shininess OpenGL accepts.
    form.track->setValue(0);
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    const QStringList lines = MemoLines(form);
    QCOMPARE(lines.value(4), QStringLiteral("GL_SHINENESS :  128"));
    QCOMPARE(lines.value(9), QStringLiteral("Transparency :1"));
}

void EditingTest::reportNamesTheMaterialPicture()
{
    FormFixture f;
    TForm1& form = *f.form;
    // No picture is queued, so the report has a texture line with no name after the colon.
    form.materialItems->button(PictureItem)->click();
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    QCOMPARE(MemoLines(form).value(1), QStringLiteral("  Texture :"));
    form.Tab->setCurrentIndex(0);

    // The picture goes into a subfolder so that the report can be seen to show only the file name,
    // not the path.
    QDir(f.dir.path()).mkdir(QStringLiteral("pictures"));
    f.dialogs.pictureAnswers = {
        f.WritePicture(QStringLiteral("pictures/wood.bmp"), Qt::gray, Qt::gray)};
    // The background is asked for without waiting for the material, so both loads may be under way
    // at once; the single wait covers both. The report must still name the material's picture, not
    // the background's.
    form.Button1->click();
    f.dialogs.pictureAnswers = {f.WritePicture(QStringLiteral("sky.bmp"), Qt::cyan, Qt::cyan)};
    form.Button2->click();
    QVERIFY(f.WaitForPictureLoads());
    form.CheckBox2->click();
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    const QStringList lines = MemoLines(form);
    // One texture line takes the place of the three colour components, so eleven lines become nine
    // and the mapping line moves from 10 to 8.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.value(1), QStringLiteral("  Texture :wood.bmp"));
    QCOMPARE(lines.value(8), QStringLiteral("Enviromental mapping :1"));
}

void EditingTest::reportTwiceGivesItOnce()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.Tab->setCurrentIndex(1);
    form.Button3->click();
    const QString once = form.Memo1->toPlainText();
    form.Button3->click();
    QCOMPARE(form.Memo1->toPlainText(), once);
    // Comparing the two texts alone would also pass if both were empty; the line count rules that
    // out, as an empty memo gives one line.
    QCOMPARE(MemoLines(form).size(), 11);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class it refers to.
QTEST_MAIN(EditingTest)
#include "EditingTest.moc"
