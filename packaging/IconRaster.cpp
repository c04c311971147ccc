// Paints the program's SVG icon into a square PNG of a given size, for the
// fixed-size icon themes:
//
//     velloria-icon-raster icon.svg 48 icon-48.png
//
// Qt's SVG renderer draws the picture, fitted to the square. Whatever it
// complains about while reading the file (an element or attribute it does
// not support, a reference that leads nowhere) stops this with its message,
// so an edit of the SVG that it cannot show fails the build instead of
// giving PNGs that differ from the SVG.

#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

namespace {

QStringList complaints;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        complaints << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), message);
}

int Refuse(const QString& message)
{
    std::fprintf(stderr, "velloria-icon-raster: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Painting needs no screen: the build runs without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: velloria-icon-raster ICON.svg SIZE OUT.png\n");
        return 2;
    }
    const QString& svg = arguments[1];
    const QString& png = arguments[3];
    bool isNumber = false;
    const int size = arguments[2].toInt(&isNumber);
    // Icon themes use 16 to 1024 pixels.
    if (!isNumber || size < 16 || size > 1024)
        return Refuse(
            QStringLiteral("size \"%1\" is not a number from 16 to 1024").arg(arguments[2]));

    qInstallMessageHandler(Record);
    QSvgRenderer renderer(svg);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    qInstallMessageHandler(nullptr);
    if (!renderer.isValid())
        complaints.prepend(QStringLiteral("%1 is not an SVG picture").arg(svg));
    if (!complaints.isEmpty())
        return Refuse(complaints.join(QStringLiteral("\n  ")));
    if (!image.save(png, "PNG"))
        return Refuse(QStringLiteral("cannot write %1").arg(png));
    return 0;
}
