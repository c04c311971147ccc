// The picture dialog's preview and filter.
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "codecs/qt/ImageFromRgb.h"
#include "codecs/qt/QtPictureReaders.h"
#include "pictures/bitmap/BitmapDecoder.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/SampleBitmaps.h"
#include "ui/dialogs/PictureDialogSetup.h"
#include "ui/dialogs/PicturePreview.h"
#include "ui/dialogs/QtDialogs.h"

namespace {

// Encodes in memory through the QBuffer. A save that fails gives a warning rather than a failed
// check, and whatever was written, possibly nothing, is returned; the row built from it then fails
// later, on its caption.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qWarning("could not write a %s", format);
    return bytes;
}

// Fills the image as ARGB32, then converts, so the target format alone decides what survives:
// RGB32 drops the alpha and Grayscale8 the colour. The alpha runs from 128 to 255, so the image is
// really translucent where the format keeps it. qRgba takes the low byte of each value: x = 50
// gives a red of 350 & 255 = 94.
QImage Gradient(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 5, (x * y) & 255, 128 + (x & 127)));
    return image.convertToFormat(format);
}

}  // namespace

namespace {

// A failed check here returns from this helper and not from the test that called it, which is
// marked as failed but runs on. The file is closed as the helper returns, so its bytes are written
// out before a preview opens it.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Takes the bitmap builder's output and passes a QByteArray copy to the overload above.
void WriteFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    WriteFile(path,
              QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// The child's side of underAnAddressSpaceLimit: previews the file with the
// address space limited to what is used now and `margin` bytes more, and
// makes a Qt image of a picture larger than that margin, then prints what
// came of both.
int PreviewUnderAddressSpaceLimit(int argc, char** argv, const char* path, const char* margin)
{
    // The application and the preview are made before the limit is set, so what they allocate
    // counts as already used and does not eat into the margin.
    QApplication application(argc, argv);
    PicturePreview preview;
    // The pixels are reserved, not touched, before the limit is set.
    RgbImage large;
    // 8192 x 8192 x 3 bytes are 192 MiB: far more than the 32 MiB margin of the parent's second
    // run, and well inside the 4000000000 bytes of its first.
    large.SizeX = 8192;
    large.SizeY = 8192;
    large.Data.reset(new uint8_t[size_t(8192) * 8192 * 3]);

    // Status 3 tells the parent that the limit could not be set. Without it, a run with no limit
    // in force would look like a preview with memory to spare.
    if (!LimitAddressSpace(std::strtoull(margin, nullptr, 10)))
        return 3;
    preview.ShowFile(QString::fromLocal8Bit(path));
    // A Qt image whose pixels cannot be allocated is null, so this tells whether the conversion
    // found its memory under the limit.
    const bool imageMade = !ImageFromRgb(large).isNull();
    // The caption's line breaks become " / ", which keeps it on one line of output; the blank line
    // within a message therefore reaches the parent as " /  / ".
    std::printf("caption: %s\nimage: %s\n",
                qPrintable(preview.Caption().replace(QLatin1Char('\n'), QStringLiteral(" / "))),
                imageMade ? "made" : "null");
    return 0;
}

}  // namespace

// The preview checks write a file into a temporary folder, hand its path to ShowFile and read back
// Caption, HasPicture or Thumbnail. A slot ending in _data fills the table for the slot of the
// same name, which Qt Test then runs once per row. The readers registered in initTestCase are
// shared by the whole run. The address space check is the one that starts this program again, as a
// child that goes from main straight to PreviewUnderAddressSpaceLimit and never makes this class.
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
    void tinyFileDeclaringTheLargestPictureTakesLittleMemory();
    void largePictureIsShownFromASample();
    void fileTooLargeToPreviewIsNamedFromItsHeader_data();
    void fileTooLargeToPreviewIsNamedFromItsHeader();
    void underAnAddressSpaceLimitThePreviewSaysOutOfMemory();
    void fileCutAndRestoredWhilePreviewedGivesThePictureOrTheMessage();
    void filtersAreWrittenTheQtWay();
    void filterListsWhatTheReadersRead();
    void dialogOpensOnTheSamplesBesideTheProgram();
};

// Qt Test runs this slot once, before the others. The child process does not pass through here,
// and still names the bitmap it previews.
void PicturePreviewTest::initTestCase()
{
    // As the program does at start-up.
    RegisterQtPictureReaders();
}

void PicturePreviewTest::showsTheBitmapWithItsSizeAndDepth()
{
    QTemporaryDir dir;
    // RGB888 has no alpha and no palette, so Qt writes a BMP of 24 bits per pixel, the depth the
    // caption must give.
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
    // A folder is not a refused file: the picture goes and the caption becomes empty, with no
    // message in its place.
    QVERIFY(!preview.HasPicture());
    QCOMPARE(preview.Caption(), QString());
}

// The format given to Gradient sets the caption expected: RGB32 is saved without alpha, RGBA64
// with 16 bits per channel, Grayscale8 as grey. The sizes are uneven, so a swapped width and
// height would show.
void PicturePreviewTest::showsKindSizeAndDepth_data()
{
    QTest::addColumn<QByteArray>("contents");
    // Qt Test turns the plain string literals streamed into this column into QStrings, so they fit
    // its type.
    QTest::addColumn<QString>("caption");
    QTest::newRow("PNG") << Encoded(Gradient({51, 33}, QImage::Format_RGB32), "PNG")
                         << "PNG, 51 x 33, 8 bits per channel";
    QTest::newRow("PNG with alpha") << Encoded(Gradient({5, 3}, QImage::Format_ARGB32), "PNG")
                                    << "PNG, 5 x 3, 8 bits per channel, with alpha";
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
    // Whatever the row's kind, its bytes go under the same .bmp name, so a reader chosen by
    // extension would fail the PNG and JPEG rows.
    WriteFile(path, contents);

    PicturePreview preview;
    preview.ShowFile(path);
    QVERIFY(preview.HasPicture());
    QCOMPARE(preview.Caption(), caption);
}

// A refusal has two parts with a blank line between them: the reason found for this file, then the
// loader's own message. The rows reach three of those messages: unknown format, conversion error
// and out of memory.
void PicturePreviewTest::showsTheLoadersMessageForARefusedFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    QTest::newRow("text") << QByteArray("Shopping list: milk, bread.\n")
                          << "Not a picture: the file starts with text\n\n"
                             "Unknown DIB file format.";
    // The length is given because the bytes hold a zero; without it the array would end after the
    // third byte.
    QTest::newRow("unknown bytes") << QByteArray("\x01\x02\x03\x00\xfe", 5)
                                   << "Not a picture of a kind read here (Bitmap, PNG, JPEG, GIF, "
                                      "WebP, TIFF)\n\nUnknown DIB file format.";
    // The signature is that of a GIF, but nothing after it can be decoded, so the message names
    // the kind and calls the file damaged instead of unknown.
    QTest::newRow("GIF cut short") << QByteArray("GIF89a....")
                                   << "A GIF file that cannot be decoded: it is damaged or cut "
                                      "short\n\nImage file conversion error.";
    // Half of the file still holds the PNG signature and header, so the kind is recognised and the
    // failure comes while the pixels are decoded.
    const QByteArray png = Encoded(Gradient({64, 64}, QImage::Format_RGB32), "PNG");
    QTest::newRow("PNG cut short") << png.left(png.size() / 2)
                                   << "A PNG file that cannot be decoded: it is damaged or cut "
                                      "short\n\nImage file conversion error.";
    // A 14-byte file header followed by a 64-byte one. The second header's size is a little-endian
    // number at offset 14, so setting its lowest byte to 64 is enough; the other fields stay zero.
    QByteArray header64(14 + 64, '\0');
    header64[0] = 'B';
    header64[1] = 'M';
    header64[14] = char(64);
    QTest::newRow("64-byte header") << header64
                                    << "A bitmap with a 64-byte header, which is not read\n\n"
                                       "Unknown DIB file format.";
    // Beyond the loader's 2^28 pixels, however small the file.
    const std::vector<uint8_t> huge = bmp_test::BmpBuilder::Info(32768, 8193, 8)
                                          .Compression(bmp_test::CompressionRle8)
                                          .Palette({{0, 0, 0}})
                                          .Bits({0, 1})
                                          .Build();
    QTest::newRow("more pixels than the loader takes")
        << QByteArray(reinterpret_cast<const char*>(huge.data()), qsizetype(huge.size()))
        << "Too large: more than 32768 pixels on a side or 268 million in all\n\n"
           "Out of memory.";
}

// The exact caption is compared, so a change to either part of a message has to be made in the
// table as well.
void PicturePreviewTest::showsTheLoadersMessageForARefusedFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    WriteFile(path, contents);

    PicturePreview preview;
    preview.ShowFile(path);
    QVERIFY(!preview.HasPicture());
    QCOMPARE(preview.Caption(), message);
}

void PicturePreviewTest::picturesComeOutTopRowFirst()
{
    // Two rows, bottom one red, top one blue, as the decoder stores them.
    RgbImage rgb;
    // One pixel of three bytes makes a row, with no padding after it. The first three bytes are
    // the bottom row, so the red stored first must appear at y = 1.
    rgb.SizeX = 1;
    rgb.SizeY = 2;
    rgb.Data.reset(new uint8_t[6]{255, 0, 0, 0, 0, 255});
    const QImage image = ImageFromRgb(rgb);
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(0, 1), QColor(255, 0, 0));
}

void PicturePreviewTest::tinyFileDeclaringTheLargestPictureTakesLittleMemory()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.bmp"));
    WriteFile(path, bmp_test::LargestPictureInATinyFile());
    // Makes sure that the file itself is tiny, so that memory use would come from the size it
    // declares and not from its length.
    QVERIFY(QFileInfo(path).size() < 4096);

    PicturePreview preview;
    preview.ShowFile(QString());  // Qt's own first-use allocations, before the count starts
    // The reset brings the peak down to what is resident now. It has to come before the first
    // reading, or an earlier test's higher peak would hide the growth caused by this preview.
    QVERIFY(ResetPeakResident());
    const double before = ProcessStatusBytes("VmHWM");
    // A reading of zero would mean that the process status gave no figure, and the difference
    // taken below would then say nothing.
    QVERIFY(before > 0);
    preview.ShowFile(path);
    const double grown = ProcessStatusBytes("VmHWM") - before;

    QCOMPARE(preview.Caption(), QStringLiteral("Bitmap, 16384 x 16384, 8 bits per pixel"));
    QVERIFY(preview.HasPicture());
    // Decoded whole, the picture would take 768 MiB.
    QVERIFY2(grown < 64.0 * 1024 * 1024,
             qPrintable(QStringLiteral("grew by %1 MiB").arg(grown / (1024 * 1024))));
}

void PicturePreviewTest::largePictureIsShownFromASample()
{
    // Wider than the sample, so only some of its pixels are decoded: the left
    // third red, the rest blue, each in whole columns.
    constexpr int width = 3000;
    // At 3000 x 900 the columns 0 to 999 are red and 1000 to 2999 blue. The rows are all alike, so
    // their order in the file does not matter here.
    constexpr int height = 900;
    bmp_test::BmpBuilder builder = bmp_test::BmpBuilder::Info(width, height, 24);
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x) {
        const bool red = x < width / 3;
        // Bitmaps store blue first, so 0, 0, 255 is a red pixel and 255, 0, 0 a blue one.
        row.insert(row.end(), {uint8_t(red ? 0 : 255), 0, uint8_t(red ? 255 : 0)});
    }
    for (int y = 0; y < height; ++y)
        builder.Row(row);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.bmp"));
    WriteFile(path, builder.Build());

    PicturePreview preview;
    preview.ShowFile(path);
    QCOMPARE(preview.Caption(), QStringLiteral("Bitmap, 3000 x 900, 24 bits per pixel"));
    const QImage thumbnail = preview.Thumbnail();
    QVERIFY(!thumbnail.isNull());
    // The picture's shape, and its colours where they do not meet.
    QCOMPARE(thumbnail.width(), 156);
    // 156 * 900 / 3000 is 46.8, which integer division cuts to 46; the tolerance of one lets the
    // preview round either way.
    QVERIFY(qAbs(thumbnail.height() - 156 * height / width) <= 1);
    const int middle = thumbnail.height() / 2;
    // In a thumbnail 156 wide the colours meet at column 52. The probes at 156 / 6 = 26 and 156 *
    // 2 / 3 = 104 lie far from it, where smooth scaling has not mixed them.
    QCOMPARE(thumbnail.pixelColor(thumbnail.width() / 6, middle), QColor(255, 0, 0));
    QCOMPARE(thumbnail.pixelColor(thumbnail.width() * 2 / 3, middle), QColor(0, 0, 255));
}

// Each row gives just the start of a file, which the test then stretches to the size of the large
// bitmap. The caption must come from those bytes alone, followed by the note on the size.
void PicturePreviewTest::fileTooLargeToPreviewIsNamedFromItsHeader_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("caption");
    // A bitmap of 5000 x 5000 is 75 MB (72 MiB): its header, the rest left
    // to the file's size.
    const std::vector<uint8_t> bitmap = bmp_test::BmpBuilder::Info(5000, 5000, 24).Build();
    // 5000 x 5000 x 3 + 54 = 75000054 bytes are about 71.5 MiB, shown rounded as 72.
    const QString tooLarge = QStringLiteral("\n\nToo large to preview (72 MiB)");
    QTest::newRow("bitmap") << QByteArray(reinterpret_cast<const char*>(bitmap.data()), 54)
                            << "Bitmap, 5000 x 5000, 24 bits per pixel" + tooLarge;
    QTest::newRow("PNG") << Encoded(Gradient({51, 33}, QImage::Format_RGB32), "PNG")
                         << "PNG, 51 x 33, 8 bits per channel" + tooLarge;
    QTest::newRow("JPEG") << Encoded(Gradient({40, 24}, QImage::Format_RGB32), "JPEG")
                          << "JPEG, 40 x 24, 8 bits per channel" + tooLarge;
    QTest::newRow("WebP") << Encoded(Gradient({40, 24}, QImage::Format_RGB32), "WEBP")
                          << "WebP, 40 x 24, 8 bits per channel" + tooLarge;
    QTest::newRow("TIFF") << Encoded(Gradient({40, 24}, QImage::Format_RGB32), "TIFF")
                          << "TIFF, 40 x 24, 8 bits per channel" + tooLarge;
    // No kind is recognised, so the note on the size stands alone, without the blank line that
    // parts it from a description.
    QTest::newRow("text") << QByteArray("just some notes\n")
                          << QStringLiteral("Too large to preview (72 MiB)");
}

void PicturePreviewTest::fileTooLargeToPreviewIsNamedFromItsHeader()
{
    QFETCH(QByteArray, start);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    // The name has no extension, so the kind can be found in the contents alone.
    const QString path = dir.filePath(QStringLiteral("large"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(start), start.size());
    // The rest of the file holds no data on the disk.
    QVERIFY(file.resize(qint64(5000) * 5000 * 3 + 54));
    // Closed before the preview so that the start is written out and the file has its full length
    // when it is opened.
    file.close();

    PicturePreview preview;
    ResetPeakResident();
    // Growth is counted from what is resident now up to the peak reached during the preview.
    // Reading the whole file would add some 72 MiB, far over the 16 MiB allowed.
    const double before = ProcessStatusBytes("VmRSS");
    preview.ShowFile(path);
    QCOMPARE(preview.Caption(), caption);
    QVERIFY(!preview.HasPicture());
    // Only the file's start was read.
    QVERIFY(ProcessStatusBytes("VmHWM") - before < 16.0 * 1024 * 1024);
}

void PicturePreviewTest::underAnAddressSpaceLimitThePreviewSaysOutOfMemory()
{
    if (AllocationFailuresEndTheProcess)
        QSKIP("under the sanitizers a failed allocation ends the process");
    // A 24-bit picture of 4472 x 4472 takes a file of 60 MB, which the
    // preview reads into memory: a sparse file, so the test writes little.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.bmp"));
    const std::vector<uint8_t> header = bmp_test::BmpBuilder::Info(4472, 4472, 24).Build();
    WriteFile(path, header);
    // 4472 x 3 = 13416 bytes is a multiple of four, so the rows need no padding and the length is
    // exactly the header plus width x height x 3. The added part reads as zeros, a black picture.
    QVERIFY(QFile::resize(path, qint64(header.size()) + qint64(4472) * 4472 * 3));

    // Runs this same program as the child and returns what it printed. A failure comes back as a
    // sentence instead of a failed check, so the comparison below shows it beside the text
    // expected.
    auto runChild = [&](const char* margin) {
        QProcess child;
        // The present environment is kept and added to, so that settings such as the Qt platform
        // in use reach the child too.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELLORIA_PREVIEW_UNDER_LIMIT"), path);
        environment.insert(QStringLiteral("VELLORIA_PREVIEW_MARGIN"), QString::fromLatin1(margin));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        // False also when the child could not be started, not just after the 60 seconds. The kill
        // is followed by another wait, so no running child is left when the QProcess is destroyed.
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            return QStringLiteral("did not finish");
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return QStringLiteral("ended with %1, status %2: %3")
                .arg(child.exitStatus())
                .arg(child.exitCode())
                .arg(QString::fromLocal8Bit(child.readAllStandardError()));
        return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    };
    // With room to spare, the file is previewed and the large image made;
    // with 32 MiB to spare, neither can be, and the preview says why.
    QCOMPARE(runChild("4000000000"),
             QStringLiteral("caption: Bitmap, 4472 x 4472, 24 bits per pixel\nimage: made"));
    // The margin is 32 MiB, less than the file of about 57 MiB and the image of 192 MiB, so both
    // allocations must fail and the child must still end normally.
    QCOMPARE(
        runChild("33554432"),
        QStringLiteral("caption: Not enough memory to read it /  / Out of memory.\nimage: null"));
}

// Another program cuts the file and writes it back while the selection stays
// on it: every preview is of the whole file or says it could not be read.
void PicturePreviewTest::fileCutAndRestoredWhilePreviewedGivesThePictureOrTheMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("changing.bmp"));
    const std::vector<uint8_t> file = bmp_test::Bitmap24(1024, 1024);
    WriteFile(path, file);
    // Opened without O_TRUNC, so the file stays whole until the editor's first cut.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);

    // These three are shared with the editor's thread: the test sets stop, the editor the other
    // two. A failure is passed back in a flag so that the checks stay on the test's own thread.
    std::atomic<bool> stop = false;
    std::atomic<int> cycles = 0;
    std::atomic<bool> failed = false;
    std::thread editor([&] {
        size_t cut = 2;
        while (!stop) {
            // Steps through scattered lengths from 2 to one byte less than the whole, so the
            // leading "BM" survives and at least one byte is missing. From 2 the first step gives
            // 2 * 7919 + 4099 = 19937, plus 2 is 19939.
            cut = (cut * 7919 + 4099) % (file.size() - 2) + 2;
            // Between the two calls the file is short; the write puts back the bytes from the cut
            // to the end, at the same offset. A short write counts as a failure, since the file
            // would stay incomplete.
            if (::ftruncate(fd, off_t(cut)) != 0 ||
                ::pwrite(fd, file.data() + cut, file.size() - cut, off_t(cut)) !=
                    ssize_t(file.size() - cut)) {
                failed = true;
                return;
            }
            ++cycles;
        }
    });
    // The checks below return early when they fail, and destroying a thread that was not joined
    // ends the process. Declared after the thread, the guard runs before its destructor: it stops
    // the loop, waits for it, and then closes the descriptor the loop was using.
    auto finish = qScopeGuard([&] {
        stop = true;
        editor.join();
        ::close(fd);
    });
    // Waits for a first complete cut and restore, so the previews do not start before the editor
    // is at work.
    QVERIFY(QTest::qWaitFor([&] { return cycles > 0 || failed; }, 20000));

    PicturePreview preview;
    int whole = 0;
    int refused = 0;
    const int changesBefore = cycles;
    // At least 200 previews, and on until the file has changed a few times
    // under them: on a busy machine 200 quick refusals can all fall within
    // one of the editor's cuts.
    QDeadlineTimer deadline(60000);
    for (int i = 0; (i < 200 || cycles < changesBefore + 3) && !failed; ++i) {
        QVERIFY2(!deadline.hasExpired(), "the file did not change within a minute of previews");
        preview.ShowFile(path);
        if (preview.HasPicture()) {
            ++whole;
            QCOMPARE(preview.Caption(), QStringLiteral("Bitmap, 1024 x 1024, 24 bits per pixel"));
        } else {
            ++refused;
            // The first part of the message may differ with the place of the cut, so just the
            // loader's message at its end is compared.
            QVERIFY2(preview.Caption().endsWith(QStringLiteral("\n\nImage file conversion error.")),
                     qPrintable(preview.Caption()));
        }
    }
    QVERIFY(!failed);
    // The file did change under the previews.
    QVERIFY2(cycles > changesBefore,
             qPrintable(QStringLiteral("%1 whole, %2 refused").arg(whole).arg(refused)));
}

// The filter text is a list of label and pattern pairs parted by bars. A label that already shows
// its patterns is kept as it is; "Pictures" with "*.bmp;*.dib" gets them added in brackets, with
// spaces for the semicolons.
void PicturePreviewTest::filtersAreWrittenTheQtWay()
{
    QCOMPARE(QtNameFilters(QStringLiteral("Bitmaps (*.bmp)|*.bmp")),
             QStringList{"Bitmaps (*.bmp)"});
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
    // A set of its own, holding one reader, so the readers registered for the whole run are not
    // touched.
    bitmapsOnly.Add(std::make_shared<BitmapReader>());
    QCOMPARE(QtNameFilters(PictureDialogFilter(bitmapsOnly)),
             (QStringList{"Pictures (*.bmp)", "Bitmaps (*.bmp)", "All files (*)"}));
}

void PicturePreviewTest::dialogOpensOnTheSamplesBesideTheProgram()
{
    if (QDir(QStringLiteral("/pic")).exists())
        QSKIP("/pic exists on this machine, and the dialog opens there");
    QTemporaryDir dir;
    // The function is asked three times from within the temporary folder, and the working folder
    // is put back before the comparisons. A failed comparison returns at once, and would otherwise
    // leave later tests in a folder that has been deleted.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString outside = PictureDialogDirectory();
    QVERIFY(QDir().mkpath(QStringLiteral("data")));
    QVERIFY(QDir().mkpath(QStringLiteral("samples")));
    const QString samplesOnly = PictureDialogDirectory();
    // An empty file is enough. With the two folders alone the answer is still /pic, so it is this
    // file that makes the samples folder count.
    QFile background(QStringLiteral("data/bg.dat"));
    QVERIFY(background.open(QIODevice::WriteOnly));
    background.close();
    const QString beside = PictureDialogDirectory();
    QVERIFY(QDir::setCurrent(before));

    QCOMPARE(outside, QStringLiteral("/pic"));
    QCOMPARE(samplesOnly, QStringLiteral("/pic"));
    QCOMPARE(beside, QDir(dir.path()).absoluteFilePath(QStringLiteral("samples")));
}

int main(int argc, char** argv)
{
    // Decided before a QApplication exists, because the child makes its own and a process may have
    // just one.
    if (const char* path = std::getenv("VELLORIA_PREVIEW_UNDER_LIMIT"))
        return PreviewUnderAddressSpaceLimit(argc, argv, path,
                                             std::getenv("VELLORIA_PREVIEW_MARGIN"));
    QApplication application(argc, argv);
    PicturePreviewTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "PicturePreviewTest.moc"
