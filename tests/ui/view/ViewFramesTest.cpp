// What the view's frames hold, read back through OpenGL just before each
// swap: start-up, a picture, glass, the sphere, a drag, the wheel and the
// view reset. The same checks run on X11 and on Wayland (under a compositor
// of their own, see scripts/with-weston), where the view must be exposed and
// drawn too.
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/FrameRenderer.h"
#include "render/ViewingDistance.h"
#include "tests/ui/FormFixture.h"
#include "ui/view/ViewSurface.h"

namespace {

// The fixture's background picture: left half red, right half blue.
const QColor BackgroundRed(200, 60, 40);
const QColor BackgroundBlue(40, 60, 200);
const QColor SideColor(128, 179, 128);

bool IsBackground(QColor c, int tolerance = 16)
{
    return Near(c, BackgroundRed, tolerance) || Near(c, BackgroundBlue, tolerance);
}

// The lit single colour (98, 190, 221): green and blue well above red.
bool IsFaceColour(QColor c)
{
    return c.blue() > c.red() + 60 && c.green() > c.red() + 40;
}

// Where a point of the slab's face at model (x, y) lands in an unturned view:
// the face lies `faceDistance` in front of the camera (3.9 units until the
// wheel moves it), seen through a 45 degree perspective. Top row first, as
// the frames are.
QPoint FacePoint(const QImage& frame, double x, double y, double faceDistance = 3.9)
{
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    const double aspect = double(frame.width()) / double(frame.height());
    const double fx = 0.5 + 0.5 * (x / faceDistance) * f / aspect;
    const double fy = 0.5 - 0.5 * (y / faceDistance) * f;
    return {int(fx * (frame.width() - 1)), int(fy * (frame.height() - 1))};
}

// The first and last columns of the frame's middle row that the model
// covers: from the middle out to the last pixel before the tiles.
std::pair<int, int> CoveredColumns(const QImage& frame)
{
    const int y = frame.height() / 2;
    int left = frame.width() / 2;
    int right = left;
    while (left > 0 && !IsBackground(frame.pixelColor(left - 1, y)))
        --left;
    while (right < frame.width() - 1 && !IsBackground(frame.pixelColor(right + 1, y)))
        ++right;
    return {left, right};
}

// The columns the slab's face covers with the camera `distance` from its
// centre, held inside the frame.
std::pair<int, int> SlabColumnsAt(const QImage& frame, double distance)
{
    const double face = distance - double(SlabHalfDepth);
    const auto inside = [&frame](int x) { return std::clamp(x, 0, frame.width() - 1); };
    return {inside(FacePoint(frame, -SlabHalfWidth, 0.0, face).x()),
            inside(FacePoint(frame, SlabHalfWidth, 0.0, face).x())};
}

// Within two pixels at each end.
bool SameColumns(std::pair<int, int> a, std::pair<int, int> b)
{
    return std::abs(a.first - b.first) <= 2 && std::abs(a.second - b.second) <= 2;
}

QString Describe(std::pair<int, int> columns)
{
    return QStringLiteral("columns %1 to %2").arg(columns.first).arg(columns.second);
}

QColor FaceAt(const QImage& frame, double x, double y, double faceDistance = 3.9)
{
    return frame.pixelColor(FacePoint(frame, x, y, faceDistance));
}

// Pixels of the left fifth of the frame, where the tiles show beside the
// slab, that have a background colour.
double BackgroundShareOfLeftStrip(const QImage& frame)
{
    int background = 0;
    int all = 0;
    for (int y = 0; y < frame.height(); y += 2) {
        for (int x = 0; x < frame.width() / 5; x += 2) {
            background += IsBackground(frame.pixelColor(x, y)) ? 1 : 0;
            ++all;
        }
    }
    return all == 0 ? 0.0 : double(background) / all;
}

int SeeThroughPixels(const QImage& frame)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            count += frame.pixelColor(x, y).alpha() != 255 ? 1 : 0;
    return count;
}

QString Describe(QColor c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

class ViewFramesTest : public QObject {
    Q_OBJECT

private slots:
    void startUpDrawsTheSlabOnTheTiles();
    void firstFrameAtStartUpIsTheWholeScene();
    void pictureCoversTheFace();
    void glassShowsTheTilesThrough();
    void sphereLeavesTheSlabsCornersToTheTiles();
    void dragTurnsTheSlab();
    void wheelMovesTheCamera_data();
    void wheelMovesTheCamera();
    void wheelStopsAtEachLimit_data();
    void wheelStopsAtEachLimit();
    void resetViewAndResizeBringBackTheStartUpFrame_data();
    void resetViewAndResizeBringBackTheStartUpFrame();

private:
    // A started window whose frames are kept; fails the test unless the
    // view is on screen and has drawn.
    static bool Started(FormFixture& f);
    // The frame drawn after `swaps` frames, once there is one. A frame that
    // falls due while the window system has the view hidden (Wayland hides
    // a window whose frames the compositor is slow to take) is drawn when
    // the view is shown again, with the state of then.
    static QImage FrameAfter(FormFixture& f, int swaps);
    static void Save(const QImage& frame, const char* name);
    // Empty when the slab covers the middle row as far as the camera
    // `distance` from it gives; otherwise what it covers, and the frame is
    // saved as `name`.
    static QString SlabWrongAt(const QImage& frame, double distance, const char* name);
};

bool ViewFramesTest::Started(FormFixture& f)
{
    if (f.form->StartupFailed() || !f.viewExposed)
        return false;
    return QTest::qWaitFor([&f] { return f.Swaps() > 0; }, 5000);
}

QImage ViewFramesTest::FrameAfter(FormFixture& f, int swaps)
{
    if (!QTest::qWaitFor([&f, swaps] { return f.Swaps() > swaps; }, 5000))
        return {};
    return f.observed->lastFrame;
}

void ViewFramesTest::Save(const QImage& frame, const char* name)
{
    frame.save(QString::fromLatin1(name) + QStringLiteral(".png"));
}

QString ViewFramesTest::SlabWrongAt(const QImage& frame, double distance, const char* name)
{
    const auto covered = CoveredColumns(frame);
    const auto expected = SlabColumnsAt(frame, distance);
    if (SameColumns(covered, expected))
        return {};
    Save(frame, name);
    return Describe(covered) + QStringLiteral(", expected ") + Describe(expected);
}

void ViewFramesTest::startUpDrawsTheSlabOnTheTiles()
{
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    const QImage frame = f.observed->lastFrame;
    QCOMPARE(frame.size(), f.form->ViewPixelSize());

    const QColor centre = FaceAt(frame, 0.0, 0.0);
    const double tiles = BackgroundShareOfLeftStrip(frame);
    const int seeThrough = SeeThroughPixels(frame);
    if (!IsFaceColour(centre) || tiles < 0.75 || seeThrough != 0)
        Save(frame, "startUpDrawsTheSlabOnTheTiles");
    QVERIFY2(IsFaceColour(centre), qPrintable(Describe(centre)));
    QVERIFY2(tiles >= 0.75, qPrintable(QString::number(tiles)));
    QCOMPARE(seeThrough, 0);
}

// The first frame swapped at start-up covers the whole view: tiles in every
// corner, the face in the middle, nothing left undrawn (a surface smaller
// than the view leaves the rest of the frame see-through).
void ViewFramesTest::firstFrameAtStartUpIsTheWholeScene()
{
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    const QImage frame = f.observed->firstFrame;
    QCOMPARE(frame.size(), f.form->ViewPixelSize());
    const int seeThrough = SeeThroughPixels(frame);
    const QColor centre = FaceAt(frame, 0.0, 0.0);
    bool whole = seeThrough == 0 && IsFaceColour(centre);
    QString corners;
    for (const auto& [fx, fy] : {std::pair{0.05, 0.05}, std::pair{0.95, 0.05},
                                 std::pair{0.05, 0.95}, std::pair{0.95, 0.95}}) {
        const QColor c =
            frame.pixelColor(int(fx * (frame.width() - 1)), int(fy * (frame.height() - 1)));
        whole = whole && IsBackground(c);
        corners += Describe(c) + QLatin1Char(' ');
    }
    if (!whole)
        Save(frame, "firstFrameAtStartUpIsTheWholeScene");
    QVERIFY2(IsFaceColour(centre), qPrintable(Describe(centre)));
    QVERIFY2(whole, qPrintable(QStringLiteral("corners ") + corners +
                               QStringLiteral("see-through ") + QString::number(seeThrough)));
}

void ViewFramesTest::pictureCoversTheFace()
{
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    f.dialogs.pictureAnswers.push_back(
        f.WritePicture(QStringLiteral("material.bmp"), QColor(40, 200, 40), QColor(220, 220, 40)));
    f.form->materialItems->button(PictureItem)->click();
    // The picture loads in the background. The window draws it once it is
    // in, or at its next expose when it is hidden then: the last frame once
    // the window has settled is the one to look at.
    QVERIFY(f.WaitForPictureLoads());
    QVERIFY(f.Settle());
    const QImage frame = f.observed->lastFrame;
    QVERIFY2(!frame.isNull(), "no frame after the picture was chosen");
    const QColor left = FaceAt(frame, -0.5, 0.0);
    const QColor right = FaceAt(frame, 0.5, 0.0);
    const bool green = left.green() > left.red() + 60 && left.green() > left.blue() + 60;
    const bool yellow = right.red() > right.blue() + 60 && right.green() > right.blue() + 60;
    if (!green || !yellow)
        Save(frame, "pictureCoversTheFace");
    QVERIFY2(green, qPrintable(Describe(left)));
    QVERIFY2(yellow, qPrintable(Describe(right)));
    QCOMPARE(SeeThroughPixels(frame), 0);
}

void ViewFramesTest::glassShowsTheTilesThrough()
{
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    // The face alone, so that nothing but the tiles lies behind it.
    int swaps = f.Swaps();
    f.form->Check1->click();
    const QImage solidFrame = FrameAfter(f, swaps);
    QVERIFY2(!solidFrame.isNull(), "no frame after the 2D view was chosen");
    const QColor solid = FaceAt(solidFrame, 0.3, 0.3);
    swaps = f.Swaps();
    f.form->Check2->click();
    const QImage frame = FrameAfter(f, swaps);
    QVERIFY2(!frame.isNull(), "no frame after Glass was ticked");
    const QColor glass = FaceAt(frame, 0.3, 0.3);

    // Half the face's colour and half the tile's: what lies behind is twice
    // the glass less the solid face.
    const QColor behind(std::clamp(2 * glass.red() - solid.red(), 0, 255),
                        std::clamp(2 * glass.green() - solid.green(), 0, 255),
                        std::clamp(2 * glass.blue() - solid.blue(), 0, 255));
    if (!IsFaceColour(solid) || !IsBackground(behind, 24))
        Save(frame, "glassShowsTheTilesThrough");
    QVERIFY2(IsFaceColour(solid), qPrintable(Describe(solid)));
    QVERIFY2(IsBackground(behind, 24),
             qPrintable(Describe(glass) + QStringLiteral(" over ") + Describe(solid)));
    QCOMPARE(SeeThroughPixels(frame), 0);
}

void ViewFramesTest::sphereLeavesTheSlabsCornersToTheTiles()
{
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    // 1.2 units from the centre: on the slab's face, outside the sphere's 0.7.
    const QColor slabCorner = FaceAt(f.observed->lastFrame, 0.85, 0.85);
    const int swaps = f.Swaps();
    f.form->CheckBox1->click();
    const QImage frame = FrameAfter(f, swaps);
    QVERIFY2(!frame.isNull(), "no frame after the sphere was chosen");
    const QColor sphereCorner = FaceAt(frame, 0.85, 0.85);
    const QColor centre = FaceAt(frame, 0.0, 0.0);
    if (!IsFaceColour(slabCorner) || !IsBackground(sphereCorner) || !IsFaceColour(centre))
        Save(frame, "sphereLeavesTheSlabsCornersToTheTiles");
    QVERIFY2(IsFaceColour(slabCorner), qPrintable(Describe(slabCorner)));
    QVERIFY2(IsBackground(sphereCorner), qPrintable(Describe(sphereCorner)));
    QVERIFY2(IsFaceColour(centre), qPrintable(Describe(centre)));
    QCOMPARE(SeeThroughPixels(frame), 0);
}

void ViewFramesTest::dragTurnsTheSlab()
{
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    TForm1& form = *f.form;
    form.RotBut->click();
    const int swaps = f.Swaps();
    // 180 pixels to the right: a quarter turn about the vertical axis, so a
    // side faces the viewer.
    QTest::mousePress(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(100, 200));
    for (int x : {130, 190, 250, 280})
        QTest::mouseMove(form.PerspectiveSurface, QPoint(x, 200));
    QTest::mouseRelease(form.PerspectiveSurface, Qt::LeftButton, {}, QPoint(280, 200));
    QVERIFY(!form.MouseHeld);

    // The last frame of the drag, whichever move drew it.
    QImage frame = FrameAfter(f, swaps);
    QVERIFY2(!frame.isNull(), "no frame during the drag");
    const bool turned = QTest::qWaitFor(
        [&] {
            frame = f.observed->lastFrame;
            return Near(FaceAt(frame, 0.0, 0.0), SideColor, 6);
        },
        5000);
    const QColor centre = FaceAt(frame, 0.0, 0.0);
    if (!turned)
        Save(frame, "dragTurnsTheSlab");
    QVERIFY2(Near(centre, SideColor, 6), qPrintable(Describe(centre)));
    QCOMPARE(SeeThroughPixels(frame), 0);
}

void ViewFramesTest::wheelMovesTheCamera_data()
{
    QTest::addColumn<int>("notches");  // positive away from the user
    QTest::newRow("four notches away: nearer") << 4;
    QTest::newRow("four notches toward: further") << -4;
    QTest::newRow("one notch away") << 1;
}

// Each notch moves the camera a quarter unit: the slab grows or shrinks on
// screen as far as the new distance gives.
void ViewFramesTest::wheelMovesTheCamera()
{
    QFETCH(int, notches);
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    const QImage before = f.observed->lastFrame;
    QVERIFY2(SameColumns(CoveredColumns(before), SlabColumnsAt(before, CameraDistance)),
             qPrintable(Describe(CoveredColumns(before))));

    for (int i = 0; i < std::abs(notches); ++i)
        f.WheelOverView(notches > 0 ? WheelDeltaPerNotch : -WheelDeltaPerNotch);
    QVERIFY(f.Settle());
    const QImage frame = f.observed->lastFrame;
    const double distance = CameraDistance - notches * double(ViewingDistancePerNotch);
    QCOMPARE(f.form->Preview().ViewingDistance(), float(distance));
    const QString wrong = SlabWrongAt(frame, distance, "wheelMovesTheCamera");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Nearer is larger.
    const auto covered = CoveredColumns(frame);
    const int widthBefore = CoveredColumns(before).second - CoveredColumns(before).first;
    QCOMPARE(covered.second - covered.first > widthBefore, notches > 0);
    QVERIFY(IsFaceColour(FaceAt(frame, 0.0, 0.0, distance - SlabHalfDepth)));
    QCOMPARE(SeeThroughPixels(frame), 0);
}

void ViewFramesTest::wheelStopsAtEachLimit_data()
{
    QTest::addColumn<int>("direction");  // of each notch: 1 away from the user
    QTest::addColumn<double>("limit");
    QTest::newRow("nearest") << 1 << double(NearestViewingDistance);
    QTest::newRow("furthest") << -1 << double(FurthestViewingDistance);
}

// The notches that reach a limit move the camera there; however many follow,
// the camera and the frame stay; a notch back moves it again.
void ViewFramesTest::wheelStopsAtEachLimit()
{
    QFETCH(int, direction);
    QFETCH(double, limit);
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    const int toLimit =
        int(std::lround(std::abs(CameraDistance - limit) / double(ViewingDistancePerNotch)));
    const int notch = direction * WheelDeltaPerNotch;

    for (int i = 0; i < toLimit; ++i)
        f.WheelOverView(notch);
    QVERIFY(f.Settle());
    const QImage atLimit = f.observed->lastFrame;
    QCOMPARE(double(f.form->Preview().ViewingDistance()), limit);
    const QString wrong = SlabWrongAt(atLimit, limit, "wheelStopsAtEachLimit");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // Forty notches more, one at a time and all at once.
    for (int i = 0; i < 40; ++i)
        f.WheelOverView(notch);
    f.WheelOverView(40 * notch);
    QVERIFY(f.Settle());
    QCOMPARE(double(f.form->Preview().ViewingDistance()), limit);
    QVERIFY2(f.observed->lastFrame == atLimit, "the frame moved on past the limit");

    // One notch back moves the camera.
    f.WheelOverView(-notch);
    QVERIFY(f.Settle());
    QVERIFY(f.observed->lastFrame != atLimit);
    QVERIFY(f.observed->lastFrame.size() == atLimit.size());
}

void ViewFramesTest::resetViewAndResizeBringBackTheStartUpFrame_data()
{
    QTest::addColumn<bool>("resize");
    QTest::newRow("Reset View") << false;
    QTest::newRow("a resize and back") << true;
}

// Turned and nearer, then Reset View, or a new size and the old one again:
// the frame is the start-up one to the last bit.
void ViewFramesTest::resetViewAndResizeBringBackTheStartUpFrame()
{
    QFETCH(bool, resize);
    FormFixture f({}, true, true);
    QVERIFY2(Started(f), "the view was not exposed or drew nothing");
    QVERIFY(f.Settle());
    TForm1& form = *f.form;
    const QImage startUp = f.observed->lastFrame;

    f.TurnByDrag(QPoint(100, 200), QPoint(150, 230));
    f.WheelOverView(3 * WheelDeltaPerNotch);
    QVERIFY(f.Settle());
    QVERIFY2(f.observed->lastFrame != startUp, "turned and nearer shows the start-up frame");

    if (resize) {
        const QSize size = form.size();
        form.resize(size + QSize(60, 40));
        QTRY_COMPARE(form.size(), size + QSize(60, 40));
        QVERIFY(f.Settle());
        form.resize(size);
        QTRY_COMPARE(form.size(), size);
    } else {
        form.ResetView1->trigger();
    }
    QVERIFY(f.Settle());
    const QImage frame = f.observed->lastFrame;
    QCOMPARE(form.Preview().ViewingDistance(), CameraDistance);
    QVERIFY(form.Preview().Orientation() == ModelOrientation{});
    if (frame != startUp) {
        Save(startUp, "resetViewAndResizeBringBackTheStartUpFrame-startup");
        Save(frame, "resetViewAndResizeBringBackTheStartUpFrame");
    }
    QCOMPARE(frame.size(), startUp.size());
    QVERIFY2(frame == startUp, "the frame is not the start-up one");
}

QTEST_MAIN(ViewFramesTest)
#include "ViewFramesTest.moc"
