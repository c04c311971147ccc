// The menu bar from the keyboard: About, which has no menu of its own, is
// reached with the arrows from File and from the menu before it, and chosen
// with Enter.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "ui/form/Unit1.h"

QMenu* TForm1::MenuBeforeAbout() const
{
    const QList<QAction*> entries = menuBar()->actions();
    const qsizetype about = entries.indexOf(About1);
    return about > 0 ? entries[about - 1]->menu() : nullptr;
}

void TForm1::ChooseAboutOnMenuBar()
{
    focusBeforeMenuBar_ = QApplication::focusWidget();
    aboutChosen_ = true;
    menuBar()->setFocus(Qt::MenuBarFocusReason);
    menuBar()->setActiveAction(About1);
}

void TForm1::LeaveMenuBar()
{
    aboutChosen_ = false;
    menuBar()->setActiveAction(nullptr);
    if (focusBeforeMenuBar_ != nullptr)
        focusBeforeMenuBar_->setFocus(Qt::MenuBarFocusReason);
}

bool TForm1::MenuBarKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        LeaveMenuBar();
        About1->trigger();
        return true;
    case Qt::Key_Escape:
        LeaveMenuBar();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // On to File, or back to the menu before About.
        aboutChosen_ = false;
        menuBar()->setActiveAction(event.key() == Qt::Key_Right ? File1->menuAction()
                                                                : MenuBeforeAbout()->menuAction());
        return true;
    default:
        return false;
    }
}
