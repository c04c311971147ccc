#pragma once

#include <QApplication>

// Qt lets an exception thrown by an event handler escape the event loop. This
// application catches it around each event, shows it, and goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The exception dialog: the error's text in a modal box.
void ShowExceptionDialog(const QString& text);
