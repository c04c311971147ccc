#include "ui/form/DrawnExtensionIconStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// Two chevrons pointing right (horizontal: the items that do not fit are to
// the right) or down, in `color`, on a transparent square of `side` pixels.
QPixmap Chevrons(int side, bool horizontal, const QColor& color)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!horizontal) {
        // Drawn pointing right, turned a quarter clockwise.
        painter.translate(side, 0);
        painter.rotate(90);
    }
    const qreal unit = side / 16.0;
    QPainterPath path;
    for (const qreal x : {4.0, 8.5}) {
        path.moveTo(x * unit, 4 * unit);
        path.lineTo((x + 3.5) * unit, 8 * unit);
        path.lineTo(x * unit, 12 * unit);
    }
    painter.setPen(QPen(color, 1.5 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    return pixmap;
}

// Fusion's frame picture and the space it leaves above the frame for the
// title (Qt's own figures for the style).
const QString FusionGroupBoxFrame =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
constexpr int FusionGroupBoxTopMargin = 3;
constexpr int FusionGroupBoxBorder = 6;

}  // namespace

DrawnExtensionIconStyle::DrawnExtensionIconStyle(const QString& key) : QProxyStyle(key)
{
    if (baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
        // Named as PNG, the picture goes to Qt's own PNG reader directly.
        QImageReader reader(FusionGroupBoxFrame, "png");
        reader.setAutoDetectImageFormat(false);
        groupBoxFrame_ = QPixmap::fromImage(reader.read());
    }
}

void DrawnExtensionIconStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                            QPainter* painter, const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || groupBoxFrame_.isNull()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // As Fusion places it: below the title, or nearly at the top when the
    // box has neither a title nor a check box.
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    int top = FusionGroupBoxTopMargin;
    if (box == nullptr || box->isCheckable() || !box->title().isEmpty())
        top += std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0),
                      QMargins(FusionGroupBoxBorder, FusionGroupBoxBorder, FusionGroupBoxBorder,
                               FusionGroupBoxBorder),
                      groupBoxFrame_);
}

QIcon DrawnExtensionIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                            const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const QPalette palette = option != nullptr   ? option->palette
                             : widget != nullptr ? widget->palette()
                                                 : QApplication::palette();
    const bool horizontal = icon == SP_ToolBarHorizontalExtensionButton;
    QIcon drawn;
    for (const int side : {16, 32})
        drawn.addPixmap(Chevrons(side, horizontal, palette.color(QPalette::ButtonText)));
    return drawn;
}

void DrawExtensionIcons()
{
    if (qobject_cast<DrawnExtensionIconStyle*>(QApplication::style()) != nullptr)
        return;
    // The application takes the style over and deletes it with the last one.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    QApplication::setStyle(new DrawnExtensionIconStyle(QApplication::style()->name()));
}
