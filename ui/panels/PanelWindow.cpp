/*
 * Gives the editing panels a tool window that opens beside its owner and tells when the mouse is
 * released on a number field. A derived panel calls WatchFields once its fields exist, since only
 * spin boxes found then are watched.
 */
#include "ui/panels/PanelWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

PanelWindow::PanelWindow(const QString& title, QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setWindowTitle(title);
    setAccessibleName(title);
}

void PanelWindow::ShowBesideOwner()
{
    // Placed only once, so a window the user has moved stays there. adjustSize comes first because
    // width() is needed below: with the screen ending at 1919 and a width of 300, x is at most
    // 1619.
    if (!placed_ && parentWidget() != nullptr) {
        adjustSize();
        const QRect owner = parentWidget()->window()->frameGeometry();
        QPoint place = owner.topRight() + QPoint(8, 0);
        // On the screen, though the owner fills it.
        if (const QScreen* screen = parentWidget()->screen()) {
            const QRect available = screen->availableGeometry();
            place.setX(std::min(place.x(), available.right() - width()));
            place.setY(std::max(place.y(), available.top()));
        }
        move(place);
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

bool PanelWindow::Dragging()
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void PanelWindow::WatchFields()
{
    for (QAbstractSpinBox* field : findChildren<QAbstractSpinBox*>())
        field->installEventFilter(this);
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        emit DragFinished();
    return QWidget::eventFilter(watched, event);
}
