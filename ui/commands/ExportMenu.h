#pragma once

#include <functional>

#include <QList>

#include "model/Look.h"

class QAction;
class QKeyEvent;
class QMenu;
class QPlainTextEdit;

// The memo's context menu: the standard one, then a command for each row of
// MemoExporters() in its order, each putting its text of the current look
// on the clipboard. Rows of one group share a submenu; rows with a shortcut
// take it while the memo has the focus.
class ExportMenu {
public:
    // The commands are made under `memo`, which owns them; `look` gives the
    // look they export at the moment they are chosen.
    ExportMenu(QPlainTextEdit& memo, std::function<Look()> look);

    // A new context menu for the memo; the caller owns it.
    QMenu* MakeMenu() const;
    // The memo's command for the keys of `event`, or null.
    QAction* ShortcutFor(const QKeyEvent& event) const;

private:
    QPlainTextEdit& memo_;
    std::function<Look()> look_;
    // What the menu adds to the standard one: the commands and submenus, in
    // their order.
    QList<QAction*> entries_;
    // The commands with keys of their own, which the memo takes before the
    // window's commands with the same keys.
    QList<QAction*> shortcuts_;
};
