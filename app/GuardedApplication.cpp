#include "app/GuardedApplication.h"

#include <exception>

#include <QMessageBox>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowExceptionDialog(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowExceptionDialog(QStringLiteral("Unknown error."));
    }
    return false;
}

void ShowExceptionDialog(const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}
