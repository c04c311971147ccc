#include "ui/form/DrawnExtensionIconStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>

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

}  // namespace

DrawnExtensionIconStyle::DrawnExtensionIconStyle(const QString& key) : QProxyStyle(key) {}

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
