// The picture dialog's preview and filter.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "render/pictures/BitmapDecoder.h"
#include "ui/PictureDialogSetup.h"
#include "ui/PicturePreview.h"
#include "ui/QtDialogs.h"
#include "ui/QtPictureReaders.h"

namespace {

// Encodes in memory, so that a test can cut the bytes short or store them under a misleading name.
// A format that cannot be written only warns here; the row using the bytes then has to fail by its
// own comparison.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qWarning("could not write a %s", format);
    return bytes;
}

// Draws in ARGB32 and converts at the end, so that one pattern serves each pixel format asked for.
// The colour channels wrap at 256: at x = 40 red is 280, stored as 24. Alpha stays between 128 and
// 255, so a format that keeps alpha holds pixels that really are see-through.
QImage Gradient(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 5, (x * y) & 255, 128 + (x & 127)));
    return image.convertToFormat(format);
}

}  // namespace

// The caption carries the result in both directions: it describes a picture that was read, and
// holds the loader's message for one that was refused. The tests therefore check HasPicture()
// along with it.
class PicturePreviewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheBitmapWithItsSizeAndDepth();
    void showsKindSizeAndDepth_data();
    void showsKindSizeAndDepth();
    void showsTheLoadersMessageForARefusedFile_data();
    void showsTheLoadersMessageForARefusedFile();
    void picturesComeOutTopRowFirst();
    void filtersAreWrittenTheQtWay();
    void filterListsWhatTheReadersRead();
    void dialogOpensOnTheSamplesBesideTheProgram();
};

// Qt Test runs this slot once, before the tests. The rows with PNG and JPEG contents need the
// readers it registers.
void PicturePreviewTest::initTestCase()
{
    // As the program does at start-up.
    RegisterQtPictureReaders();
}

void PicturePreviewTest::showsTheBitmapWithItsSizeAndDepth()
{
    QTemporaryDir dir;
    QImage image(100, 60, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("tile.bmp"));
    QVERIFY(image.save(path, "BMP"));

    PicturePreview preview;
    preview.ShowFile(path);
    QVERIFY(preview.HasPicture());
    QCOMPARE(preview.Caption(), QStringLiteral("Bitmap, 100 x 60, 24 bits per pixel"));

    // Moving to a folder clears the preview.
    preview.ShowFile(dir.path());
    // The same preview still held the bitmap, so this shows that the old picture and caption are
    // dropped and not merely never set.
    QVERIFY(!preview.HasPicture());
    QCOMPARE(preview.Caption(), QString());
}

void PicturePreviewTest::showsKindSizeAndDepth_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("caption");
    QTest::newRow("PNG") << Encoded(Gradient({51, 33}, QImage::Format_RGB32), "PNG")
                         << "PNG, 51 x 33, 8 bits per channel";
    // Differs from the row above in keeping its alpha channel, which is what adds the last words
    // of the caption.
    QTest::newRow("PNG with alpha") << Encoded(Gradient({5, 3}, QImage::Format_ARGB32), "PNG")
                                    << "PNG, 5 x 3, 8 bits per channel, with alpha";
    // RGBA64 holds 16 bits a channel, so the encoder writes a 16-bit PNG and the depth in the
    // caption changes with it.
    QTest::newRow("16-bit PNG") << Encoded(Gradient({5, 3}, QImage::Format_RGBA64), "PNG")
                                << "PNG, 5 x 3, 16 bits per channel, with alpha";
    QTest::newRow("grey PNG") << Encoded(Gradient({5, 3}, QImage::Format_Grayscale8), "PNG")
                              << "PNG, 5 x 3, grey, 8 bits per channel";
    QTest::newRow("JPEG") << Encoded(Gradient({40, 24}, QImage::Format_RGB32), "JPEG")
                          << "JPEG, 40 x 24, 8 bits per channel";
}

void PicturePreviewTest::showsKindSizeAndDepth()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    // Named as a bitmap: the preview goes by the contents.
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    PicturePreview preview;
    preview.ShowFile(path);
    QVERIFY(preview.HasPicture());
    QCOMPARE(preview.Caption(), caption);
}

// A message has two parts with a blank line between them: what was found in the file, then a
// general error. Contents of an unknown or unread kind end in "Unknown DIB file format."; a known
// kind that breaks off ends in "Image file conversion error."
void PicturePreviewTest::showsTheLoadersMessageForARefusedFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    QTest::newRow("text") << QByteArray("Shopping list: milk, bread.\n")
                          << "Not a picture: the file starts with text\n\n"
                             "Unknown DIB file format.";
    // The length is given because the bytes include a zero: read as a C string, they would end
    // after the third.
    QTest::newRow("unknown bytes") << QByteArray("\x01\x02\x03\x00\xfe", 5)
                                   << "Not a picture of a kind read here (Bitmap, PNG, JPEG, GIF, "
                                      "WebP, TIFF)\n\nUnknown DIB file format.";
    QTest::newRow("GIF cut short") << QByteArray("GIF89a....")
                                   << "A GIF file that cannot be decoded: it is damaged or cut "
                                      "short\n\nImage file conversion error.";
    // The first half keeps the PNG signature, so the kind is still recognised, while the end of
    // the pixel data is gone.
    const QByteArray png = Encoded(Gradient({64, 64}, QImage::Format_RGB32), "PNG");
    QTest::newRow("PNG cut short") << png.left(png.size() / 2)
                                   << "A PNG file that cannot be decoded: it is damaged or cut "
                                      "short\n\nImage file conversion error.";
    // A bitmap's file header takes 14 bytes, and the info header after it begins with its own size
    // in little-endian order. Setting the byte at offset 14 to 64 therefore declares a 64-byte
    // header, and the rest can stay zero.
    QByteArray header64(14 + 64, '\0');
    header64[0] = 'B';
    header64[1] = 'M';
    header64[14] = char(64);
    QTest::newRow("64-byte header") << header64
                                    << "A bitmap with a 64-byte header, which is not read\n\n"
                                       "Unknown DIB file format.";
}

void PicturePreviewTest::showsTheLoadersMessageForARefusedFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    PicturePreview preview;
    preview.ShowFile(path);
    QVERIFY(!preview.HasPicture());
    QCOMPARE(preview.Caption(), message);
}

void PicturePreviewTest::picturesComeOutTopRowFirst()
{
    // Two rows, bottom one red, top one blue, as the decoder stores them.
    RgbImage rgb;
    rgb.SizeX = 1;
    rgb.SizeY = 2;
    // Three bytes a pixel in red, green, blue order, with the bottom row first. QImage counts rows
    // from the top, so the blue pixel has to come out at y = 0.
    rgb.Data.reset(new uint8_t[6]{255, 0, 0, 0, 0, 255});
    const QImage image = ImageFromRgb(rgb);
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(0, 1), QColor(255, 0, 0));
}

void PicturePreviewTest::filtersAreWrittenTheQtWay()
{
    // This description already names its pattern in brackets, so it is not added a second time.
    QCOMPARE(QtNameFilters(QStringLiteral("Bitmaps (*.bmp)|*.bmp")),
             QStringList{"Bitmaps (*.bmp)"});
    // Descriptions and patterns alternate between the bars. Here the patterns are put in brackets
    // after the description, and the semicolons between them become spaces.
    QCOMPARE(QtNameFilters(QStringLiteral("Pictures|*.bmp;*.dib|All|*")),
             (QStringList{"Pictures (*.bmp *.dib)", "All (*)"}));
}

void PicturePreviewTest::filterListsWhatTheReadersRead()
{
    QCOMPARE(QtNameFilters(PictureDialogFilter()),
             (QStringList{"Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.webp *.tif *.tiff)",
                          "Bitmaps (*.bmp)", "All files (*)"}));
    // Readers that are not there are not offered.
    PictureReaders bitmapsOnly;
    bitmapsOnly.Add(std::make_shared<BitmapReader>());
    QCOMPARE(QtNameFilters(PictureDialogFilter(bitmapsOnly)),
             (QStringList{"Pictures (*.bmp)", "Bitmaps (*.bmp)", "All files (*)"}));
}

void PicturePreviewTest::dialogOpensOnTheSamplesBesideTheProgram()
{
    // The directory expected for the first two answers is /pic, whether or not it exists; on a
    // machine that has it, the third answer could not be tested.
    if (QDir(QStringLiteral("/pic")).exists())
        QSKIP("/pic exists on this machine, and the dialog opens there");
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The dialog's directory is looked up from the current one, so the test moves into an empty
    // directory and builds the layout there step by step.
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString outside = PictureDialogDirectory();
    QVERIFY(QDir().mkpath(QStringLiteral("data")));
    QVERIFY(QDir().mkpath(QStringLiteral("samples")));
    // A samples folder alone is not enough; the answer changes only once data/bg.dat is there as
    // well.
    const QString samplesOnly = PictureDialogDirectory();
    QFile background(QStringLiteral("data/bg.dat"));
    QVERIFY(background.open(QIODevice::WriteOnly));
    background.close();
    const QString beside = PictureDialogDirectory();
    QVERIFY(QDir::setCurrent(before));

    // The answers are compared only after the old current directory is back. A failed QCOMPARE
    // returns at once, and would otherwise leave later tests in a directory that is about to be
    // removed.
    QCOMPARE(outside, QStringLiteral("/pic"));
    QCOMPARE(samplesOnly, QStringLiteral("/pic"));
    QCOMPARE(beside, QDir(dir.path()).absoluteFilePath(QStringLiteral("samples")));
}

QTEST_MAIN(PicturePreviewTest)
#include "PicturePreviewTest.moc"
