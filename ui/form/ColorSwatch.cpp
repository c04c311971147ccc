/*
 * Shows one colour as a framed panel that acts as a button: a left click or Space emits clicked().
 * SetColor stores the value and derives both the background and the screen reader description from
 * it; a changed tool tip rebuilds that description too.
 */
#include "ui/form/ColorSwatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// With red in the low byte, 0x00DDBE62 reads "red 98, green 190, blue 221".
QString ColorText(uint32_t value)
{
    const QColor color = ColorFromValue(value);
    return QStringLiteral("red %1, green %2, blue %3")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue());
}

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAutoFillBackground(true);
    // Tab gives the swatch the focus; a mouse click does not.
    setFocusPolicy(Qt::TabFocus);
    // color_ is 0 already, but the palette and description are still to be set.
    SetColor(0);
}

void ColorSwatch::SetColor(uint32_t color)
{
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorFromValue(color));
    setPalette(p);
    DescribeForScreenReaders();
}

void ColorSwatch::DescribeForScreenReaders()
{
    const QString colour = ColorText(color_);
    setAccessibleDescription(toolTip().isEmpty()
                                 ? colour
                                 : toolTip() + QStringLiteral(" (") + colour + QLatin1Char(')'));
}

bool ColorSwatch::event(QEvent* event)
{
    // Qt sends this event after storing the new tool tip, so toolTip() already returns it.
    if (event->type() == QEvent::ToolTipChange)
        DescribeForScreenReaders();
    return QFrame::event(event);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget pressed also gets a release outside it, so dragging off before letting go cancels
    // the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void ColorSwatch::keyPressEvent(QKeyEvent* event)
{
    // Reachable by the keyboard: Space opens the colour dialog as a click does.
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        // Skips the base handler, which would ignore the key and pass it to the parent.
        return;
    }
    QFrame::keyPressEvent(event);
}

void ColorSwatch::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    option.backgroundColor = ColorFromValue(color_);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
