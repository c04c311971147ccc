// The picture dialog's preview and filter.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "ui/PicturePreview.h"
#include "ui/QtDialogs.h"

class PicturePreviewTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheBitmapWithItsSizeAndDepth();
    void showsTheLoadersMessageForARefusedFile_data();
    void showsTheLoadersMessageForARefusedFile();
    void picturesComeOutTopRowFirst();
    void filtersAreWrittenTheQtWay();
};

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
    QCOMPARE(preview.Caption(), QStringLiteral("100 x 60, 24 bits"));

    // Moving to a folder clears the preview.
    preview.ShowFile(dir.path());
    QVERIFY(!preview.HasPicture());
    QCOMPARE(preview.Caption(), QString());
}

void PicturePreviewTest::showsTheLoadersMessageForARefusedFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a bitmap") << QByteArray("GIF89a....") << "Unknown DIB file format.";
    QByteArray header64(14 + 64, '\0');
    header64[0] = 'B';
    header64[1] = 'M';
    header64[14] = char(64);
    QTest::newRow("64-byte header") << header64 << "Unknown DIB file format.";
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
    rgb.Data.reset(new uint8_t[6]{255, 0, 0, 0, 0, 255});
    const QImage image = ImageFromRgb(rgb);
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(0, 1), QColor(255, 0, 0));
}

void PicturePreviewTest::filtersAreWrittenTheQtWay()
{
    QCOMPARE(QtNameFilters(QStringLiteral("Bitmaps (*.bmp)|*.bmp")),
             QStringList{"Bitmaps (*.bmp)"});
    QCOMPARE(QtNameFilters(QStringLiteral("Pictures|*.bmp;*.dib|All|*")),
             (QStringList{"Pictures (*.bmp *.dib)", "All (*)"}));
}

QTEST_MAIN(PicturePreviewTest)
#include "PicturePreviewTest.moc"
