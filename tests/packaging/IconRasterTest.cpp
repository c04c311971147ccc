// The PNG icons painted from the SVG at build time, and the painter itself:
// what it draws, that the icons look as another SVG renderer draws the same
// file, and that it refuses what it cannot read instead of leaving it out.

#include <gtest/gtest.h>

#include <algorithm>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// What a child process left behind. Run fills it, Raster and DrawnByLibrsvg go through Run, and
// the tests check status and search errors. The pictures themselves pass through PNG files that
// are read back with QImage. A status of -1 means there was no normal exit, which keeps a crash or
// a hang apart from the painter's 0 for painted and 1 for refused.
struct RasterRun {
    int status = -1;
    QString errors;
};

RasterRun Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False after 20 seconds, and also when the program could not be started, so a missing
    // executable ends here with its reason in errorString().
    if (!process.waitForFinished(20000))
        return {-1, program + QStringLiteral(" did not finish: ") + process.errorString()};
    // exitCode() means something only after a normal exit, so a crash is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

RasterRun Raster(const QString& svg, int size, const QString& png)
{
    return Run(QStringLiteral(VELLORIA_ICON_RASTER), {svg, QString::number(size), png});
}

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    QString path = dir.filePath(QString::fromLatin1(name));
    // The file is closed when this function returns, which flushes the text to disk before the
    // painter is started on it.
    QFile file(path);
    // A failed write is recorded without stopping the test, because the fatal ASSERT macros cannot
    // be used in a function that returns a value.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// The colour at a place given in the SVG's 256-unit coordinates.
QColor At(const QImage& image, double x, double y)
{
    // One scale serves both axes, so the image must be square. At 48 pixels it is 0.1875, and (96,
    // 104) falls on pixel (18, 19).
    const double scale = image.width() / 256.0;
    return image.pixelColor(int(x * scale), int(y * scale));
}

bool IsGrey(QColor c, int from, int to)
{
    // Only neighbouring channels are compared, so red and blue may be up to 12 apart. The range
    // includes both ends and is applied to red alone.
    return c.alpha() == 255 && std::abs(c.red() - c.green()) <= 6 &&
           std::abs(c.green() - c.blue()) <= 6 && c.red() >= from && c.red() <= to;
}

// The icon as the build painted it: the size, a clear ground, the shaded
// ball, the dark-blue axes and their black heads.
void ExpectIcon(const QString& path, int size)
{
    SCOPED_TRACE(path.toStdString());
    QImage image(path);
    // A fatal failure leaves only this helper; the calling test goes on to its next icon.
    ASSERT_FALSE(image.isNull()) << "not a readable picture";
    EXPECT_EQ(image.size(), QSize(size, size));
    ASSERT_TRUE(image.hasAlphaChannel());
    // Converted only after the alpha check, since the new format has an alpha channel whatever the
    // file had.
    image = image.convertToFormat(QImage::Format_ARGB32);

    for (QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(size - 1, size - 1)})
        EXPECT_EQ(image.pixelColor(corner).alpha(), 0)
            << "corner " << corner.x() << "," << corner.y() << " is not clear";
    // Lit at the upper left, darker toward the lower right: the gradient.
    const QColor lit = At(image, 96, 104);
    const QColor shaded = At(image, 170, 190);
    EXPECT_TRUE(IsGrey(lit, 200, 255)) << "lit side " << lit.name().toStdString();
    EXPECT_TRUE(IsGrey(shaded, 100, 199)) << "shaded side " << shaded.name().toStdString();
    // The two ranges alone would accept 200 beside 199, so a clear step between the sides is asked
    // for as well.
    EXPECT_GT(lit.red(), shaded.red() + 30);

    for (QPointF onAxis : {QPointF(128, 80), QPointF(180, 136), QPointF(80, 184)}) {
        const QColor axis = At(image, onAxis.x(), onAxis.y());
        EXPECT_TRUE(axis.alpha() == 255 && axis.blue() >= 100 && axis.red() <= 30 &&
                    axis.green() <= 30)
            << "axis at " << onAxis.x() << "," << onAxis.y() << " is "
            << axis.name(QColor::HexArgb).toStdString();
    }
    // Blue below 40 is what tells a head from an axis, where blue must reach 100.
    for (QPointF inHead : {QPointF(128, 36), QPointF(226, 136), QPointF(44, 218)}) {
        const QColor head = At(image, inHead.x(), inHead.y());
        EXPECT_TRUE(head.alpha() == 255 && head.red() < 40 && head.green() < 40 && head.blue() < 40)
            << "arrow head at " << inHead.x() << "," << inHead.y() << " is "
            << head.name(QColor::HexArgb).toStdString();
    }
}

TEST(IconRaster, BuiltIconsShowTheBallAndItsAxes)
{
    // These files are read and not painted here, so the build must have made them before the test
    // runs.
    ExpectIcon(QStringLiteral(VELLORIA_ICON_DIR "/48x48/io.velloria.Velloria.png"), 48);
    ExpectIcon(QStringLiteral(VELLORIA_ICON_DIR "/256x256/io.velloria.Velloria.png"), 256);
}

// librsvg's picture of the same file, at the same size.
QImage DrawnByLibrsvg(const QTemporaryDir& dir, const QString& svg, int size)
{
    // The size is part of the name, so pictures of different sizes can share one directory.
    const QString png = dir.filePath(QStringLiteral("rsvg-%1.png").arg(size));
    const RasterRun run =
        Run(QStringLiteral("rsvg-convert"),
            {QStringLiteral("--width"), QString::number(size), QStringLiteral("--height"),
             QString::number(size), QStringLiteral("--output"), png, svg});
    if (run.status != 0) {
        ADD_FAILURE() << "rsvg-convert (librsvg2-bin) failed: " << run.errors.toStdString();
        // The null image has size 0 by 0, so the caller's size assertion stops before any pixel is
        // read.
        return {};
    }
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

// Two renderers smooth edges a little differently; a part of the picture
// left out or drawn elsewhere differs by far more than that.
TEST(IconRaster, BuiltIconsLookAsLibrsvgDrawsTheSvg)
{
    QTemporaryDir dir;
    for (int size : {48, 256}) {
        SCOPED_TRACE(size);
        // arg() replaces every %1, so a single size fills both places: 48 gives 48x48.
        const QImage ours =
            QImage(QStringLiteral(VELLORIA_ICON_DIR "/%1x%1/io.velloria.Velloria.png").arg(size))
                .convertToFormat(QImage::Format_ARGB32);
        const QImage theirs = DrawnByLibrsvg(dir, QStringLiteral(VELLORIA_ICON_SVG), size);
        // Both sizes must be settled first, because the loop reads the same coordinates from the
        // two images.
        ASSERT_EQ(ours.size(), QSize(size, size));
        ASSERT_EQ(theirs.size(), ours.size());
        long long difference = 0;
        int farApart = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QColor a = ours.pixelColor(x, y), b = theirs.pixelColor(x, y);
                // The largest of the four channel differences stands for the pixel: differences of
                // 10, 5, 0 and 2 count as 10, not 17.
                const int most =
                    std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
                difference += most;
                farApart += most > 64 ? 1 : 0;
            }
        const double mean = double(difference) / (size * size);
        // The mean notices a slight change spread over the whole picture, the count below a strong
        // one confined to a small part. The count's limit is a whole-number division: 23 at 48
        // pixels and 655 at 256, and the count must stay below it.
        EXPECT_LT(mean, 3.0) << "mean difference per pixel";
        EXPECT_LT(farApart, size * size / 100) << "pixels far apart";
    }
}

TEST(IconRaster, PaintsAnySizeAskedFor)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("icon.png"));
    const RasterRun run = Raster(QStringLiteral(VELLORIA_ICON_SVG), 128, png);
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    ExpectIcon(png, 128);
}

TEST(IconRaster, RadialGradientRunsFromFocusToRim)
{
    QTemporaryDir dir;
    // The raw string needs its own delimiter, because the )" in url(#g)" would end a plain one.
    const QString svg = Write(dir, "gradient.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg"
         width="100" height="100" viewBox="0 0 100 100">
      <defs>
        <radialGradient id="g" gradientUnits="userSpaceOnUse" cx="50" cy="50" r="50" fx="50" fy="50">
          <stop offset="0" stop-color="#ff0000"/>
          <stop offset="1" stop-color="#0000ff"/>
        </radialGradient>
      </defs>
      <circle cx="50" cy="50" r="50" fill="url(#g)"/>
    </svg>)svg");
    const QString png = dir.filePath(QStringLiteral("gradient.png"));
    const RasterRun run = Raster(svg, 100, png);
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    const QColor centre = image.pixelColor(50, 50);
    // This pixel's middle is about 46.5 units from the focus, or 0.93 of the radius, which gives a
    // red near 18 and a blue near 237.
    const QColor nearRim = image.pixelColor(50, 3);
    EXPECT_GT(centre.red(), 230);
    EXPECT_LT(centre.blue(), 25);
    EXPECT_GT(nearRim.blue(), 200);
    EXPECT_LT(nearRim.red(), 50);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0) << "outside the circle";
}

TEST(IconRaster, StrokeDrawsOverTheFill)
{
    QTemporaryDir dir;
    const QString svg = Write(dir, "stroke.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg"
         width="100" height="100" viewBox="0 0 100 100">
      <g fill="#00ff00">
        <polygon points="10,10 90,10 90,90 10,90" stroke="#000000" stroke-width="10"/>
      </g>
      <line x1="50" y1="0" x2="50" y2="100" stroke="#ff0000" stroke-width="4"/>
    </svg>)svg");
    const QString png = dir.filePath(QStringLiteral("stroke.png"));
    const RasterRun run = Raster(svg, 100, png);
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.pixelColor(30, 30), QColor(0, 255, 0)) << "the fill from <g>";
    // The stroke is 10 wide and centred on the outline at 10, so it covers 5 to 15. The fill
    // begins at 10, so row 11 is black only if the stroke is painted after the fill.
    EXPECT_EQ(image.pixelColor(30, 11), QColor(0, 0, 0)) << "the stroke over the fill's edge";
    EXPECT_EQ(image.pixelColor(50, 30), QColor(255, 0, 0)) << "the line";
    EXPECT_EQ(image.pixelColor(50, 97).alpha(), 255) << "the line beyond the square";
    // The square's stroke ends at 95, so column 97 must stay clear.
    EXPECT_EQ(image.pixelColor(97, 50).alpha(), 0) << "nothing beyond the square's stroke";
}

TEST(IconRaster, PaintsWhatTheIconDoesNotUseYet)
{
    // A square turned by 45 degrees about its centre, in a named colour.
    QTemporaryDir dir;
    const QString svg = Write(dir, "turned.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg"
         width="100" height="100" viewBox="0 0 100 100">
      <rect x="30" y="30" width="40" height="40" fill="red" transform="rotate(45 50 50)"/>
    </svg>)svg");
    const QString png = dir.filePath(QStringLiteral("turned.png"));
    const RasterRun run = Raster(svg, 200, png);
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.pixelColor(100, 100), QColor(255, 0, 0)) << "the centre";
    // Pixel (100, 50) is (50, 25) in SVG units. The unturned square begins at 30, but once turned
    // its corner reaches up to 50 - 28.3 = 21.7, so only the turned square covers this place.
    EXPECT_EQ(image.pixelColor(100, 50), QColor(255, 0, 0)) << "toward the top corner, turned up";
    // This is about (32, 32) in SVG units, inside the unturned square and outside the turned one.
    EXPECT_EQ(image.pixelColor(64, 64).alpha(), 0) << "the square's own corner, turned away";
}

// What the renderer cannot read must stop the painter, naming what it was.
TEST(IconRaster, RefusesWhatItCannotRead)
{
    struct Refused {
        QByteArray svg;
        const char* named;
    };
    const QByteArray open = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"
        viewBox="0 0 64 64">)svg";
    // The opening tag is left unclosed, so the second case is malformed XML. The third closes
    // everything and fails only because its fill refers to an id that does not exist.
    const Refused cases[] = {
        {"not a picture at all", "not an SVG picture"},
        {open + R"svg(<circle cx="8" cy="8" r="4">)svg", "not an SVG picture"},
        {open + R"svg(<circle cx="8" cy="8" r="4" fill="url(#missing)"/></svg>)svg", "missing"},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.svg.toStdString());
        // A new directory for each case, so the check for a written picture cannot see one left by
        // an earlier case.
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("refused.png"));
        const RasterRun run = Raster(Write(dir, "refused.svg", refused.svg), 64, png);
        // Exactly 1, not just any failure: a crash or a hang gives -1 and must not pass as a
        // refusal.
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.contains(QLatin1String(refused.named)))
            << "the message does not say " << refused.named << ": " << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(png)) << "a picture was written all the same";
    }
}

TEST(IconRaster, RefusesABadSize)
{
    QTemporaryDir dir;
    for (int size : {0, 8, 4096}) {
        // The three sizes share one path, so a picture wrongly written for one of them makes the
        // later checks fail too.
        const QString png = dir.filePath(QStringLiteral("bad.png"));
        const RasterRun run = Raster(QStringLiteral(VELLORIA_ICON_SVG), size, png);
        EXPECT_EQ(run.status, 1) << size;
        EXPECT_FALSE(QFile::exists(png)) << size;
    }
}

}  // namespace
