/*
 * Passes each event on through QApplication inside a try block and turns what is thrown into text
 * for report_.
 */
#include "app/GuardedApplication.h"

#include <exception>

#include <QMessageBox>

GuardedApplication::GuardedApplication(int& argc, char** argv,
                                       std::function<void(const QString&)> report)
    : QApplication(argc, argv), report_(report ? std::move(report) : ShowExceptionDialog)
{}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        report_(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        report_(QStringLiteral("Unknown error."));
    }
    // Reached only after an exception: the event then counts as not handled.
    return false;
}

void ShowExceptionDialog(const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}
