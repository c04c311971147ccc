// The picture dialog's preview of small files that declare huge pictures,
// in each format the codec readers take: whatever the file claims, the
// preview holds no more than a small budget, as it reads a sample of the
// picture rather than the picture whole (or refuses it from its header).
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "codecs/qt/QtPictureReaders.h"
#include "tests/codecs/CodecSamples.h"
#include "tests/support/ProcessMemory.h"
#include "ui/dialogs/PicturePreview.h"

namespace {

constexpr double Budget = 64.0 * 1024 * 1024;

QByteArray AsBytes(const codec_test::Bytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())};
}

codec_test::Colour Black(int, int)
{
    return {0, 0, 0};
}

}  // namespace

class PreviewBombTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void smallFileDeclaringAHugePictureStaysInTheBudget_data();
    void smallFileDeclaringAHugePictureStaysInTheBudget();
};

void PreviewBombTest::initTestCase()
{
    // As the program does at start-up.
    RegisterQtPictureReaders();
}

void PreviewBombTest::smallFileDeclaringAHugePictureStaysInTheBudget_data()
{
    // The file, and the size of the picture decoded whole, in RGB.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("whole");
    const codec_test::Bytes tinyJpeg = codec_test::Jpeg({.width = 16, .height = 16}, Black);
    QTest::newRow("JPEG whose frame says 16384 x 16384")
        << AsBytes(codec_test::WithFrameSize(tinyJpeg, 16384, 16384)) << 16384.0 * 16384 * 3;
    QTest::newRow("lossless WebP whose header says 16383 x 16383")
        << AsBytes(codec_test::WebpLosslessClaiming(16383, 16383)) << 16383.0 * 16383 * 3;
    // A whole, valid picture, small only because it compresses well.
    QTest::newRow("PNG of 8192 x 8192 in one grey")
        << AsBytes(codec_test::Png({.width = 8192, .height = 8192, .colourType = 0}, Black))
        << 8192.0 * 8192 * 3;
}

void PreviewBombTest::smallFileDeclaringAHugePictureStaysInTheBudget()
{
    QFETCH(QByteArray, file);
    QFETCH(double, whole);
    QVERIFY(whole > 2 * Budget);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bomb"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(file), file.size());
    }
    QVERIFY(file.size() < qsizetype(1) << 20);

    PicturePreview preview;
    preview.ShowFile(QString());  // Qt's own first-use allocations, before the count starts
    file.clear();
    QVERIFY(ResetPeakResident());
    const double before = ProcessStatusBytes("VmHWM");
    QVERIFY(before > 0);
    preview.ShowFile(path);
    const double grown = ProcessStatusBytes("VmHWM") - before;
    // Shown or refused, the preview says something of the file.
    QVERIFY(!preview.Caption().isEmpty());
    QVERIFY2(grown < Budget, qPrintable(QStringLiteral("grew by %1 MiB; caption: %2")
                                            .arg(grown / (1024 * 1024))
                                            .arg(preview.Caption())));
}

QTEST_MAIN(PreviewBombTest)
#include "PreviewBombTest.moc"
