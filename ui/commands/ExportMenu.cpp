/*
 * Builds the memo's export actions once, in the constructor, and reuses them in each menu.
 * Choosing one calls the look function, passes the result to the row's generator and puts the text
 * on the clipboard. ShortcutFor finds an action by key press but leaves triggering it to the
 * caller.
 */
#include "ui/commands/ExportMenu.h"

#include <string_view>
#include <utility>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>

#include "model/Exporters.h"

ExportMenu::ExportMenu(QPlainTextEdit& memo, std::function<Look()> look)
    : memo_(memo), look_(std::move(look))
{
    const auto text = [](std::string_view s) {
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    };
    for (const Exporter& exporter : MemoExporters()) {
        QAction* action = nullptr;
        if (exporter.GroupId.empty()) {
            action = new QAction(text(exporter.Caption), &memo_);
            entries_.append(action);
        } else {
            // The submenu is looked up by object name, so the first row of a group creates it and
            // later ones join it, adjacent or not.
            auto* group = memo_.findChild<QMenu*>(text(exporter.GroupId));
            if (group == nullptr) {
                group = new QMenu(text(exporter.Group), &memo_);
                group->setObjectName(text(exporter.GroupId));
                entries_.append(group->menuAction());
            }
            action = group->addAction(text(exporter.Caption));
        }
        action->setObjectName(text(exporter.Id));
        if (!exporter.Shortcut.empty()) {
            action->setShortcut(QKeySequence(text(exporter.Shortcut), QKeySequence::PortableText));
            // A widget shortcut works only on a widget that holds the action, hence the addAction
            // on the memo.
            action->setShortcutContext(Qt::WidgetShortcut);
            memo_.addAction(action);
            shortcuts_.append(action);
        }
        QObject::connect(
            action, &QAction::triggered, &memo_, [look = look_, generate = exporter.Generate] {
                QGuiApplication::clipboard()->setText(QString::fromStdString(generate(look())));
            });
    }
}

QMenu* ExportMenu::MakeMenu() const
{
    QMenu* menu = memo_.createStandardContextMenu();
    menu->addSeparator();
    // The menu does not take ownership of these actions, so deleting it leaves them usable for the
    // next one.
    menu->addActions(entries_);
    return menu;
}

QAction* ExportMenu::ShortcutFor(const QKeyEvent& event) const
{
    const QKeySequence keys(event.keyCombination());
    for (QAction* action : shortcuts_)
        if (action->isEnabled() && action->shortcut() == keys)
            return action;
    return nullptr;
}
