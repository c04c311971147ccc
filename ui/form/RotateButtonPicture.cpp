/*
 * Paints the rotate tool's picture in code and turns it into a pixmap with a mask. The image is
 * drawn first, ball and then axes, and its lower-left pixel is reset to the ground colour; the
 * pixmap step reads that same pixel to learn which colour to mask.
 */
#include "ui/form/RotateButtonPicture.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr int Size = 30;
const QColor Ground(0, 128, 128);
const QColor AxisBlue(0, 0, 128);

// The two points must differ, since the direction is divided by their distance.
void DrawArrow(QPainter& painter, QPointF from, QPointF to)
{
    painter.setPen(QPen(AxisBlue, 2.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);

    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const double head = 5.0;
    const double halfWidth = 3.0;
    QPainterPath arrowHead;
    // The tip reaches one pixel past `to`. For the up arrow, ending at (14.5, 2.5), it is at
    // (14.5, 1.5), with the base corners at (17.5, 7.5) and (11.5, 7.5).
    arrowHead.moveTo(to + u * 1.0);
    arrowHead.lineTo(to - u * head + n * halfWidth);
    arrowHead.lineTo(to - u * head - n * halfWidth);
    arrowHead.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(arrowHead);
}

}  // namespace

QImage RotateButtonImage()
{
    QImage image(Size, Size, QImage::Format_RGB888);
    image.fill(Ground);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPointF centre(14.5, 15.5);
    QRadialGradient shade(centre - QPointF(3, 3), 11.0);
    shade.setColorAt(0.0, QColor(240, 240, 240));
    shade.setColorAt(1.0, QColor(170, 170, 170));
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(shade);
    painter.drawEllipse(centre, 9.0, 9.0);

    DrawArrow(painter, centre, QPointF(14.5, 2.5));   // up
    DrawArrow(painter, centre, QPointF(27.5, 15.5));  // right
    DrawArrow(painter, centre, QPointF(4.0, 26.0));   // toward the lower left
    painter.end();

    // The ground must stay one colour at the corner the button keys on.
    image.setPixelColor(0, Size - 1, Ground);
    return image;
}

QPixmap RotateButtonPixmap()
{
    const QImage image = RotateButtonImage();
    QPixmap pixmap = QPixmap::fromImage(image);
    const QColor ground = image.pixelColor(0, image.height() - 1);
    // The match is exact: edge pixels that antialiasing blended with the ground do not count as
    // ground.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(ground.rgb(), Qt::MaskInColor)));
    return pixmap;
}
