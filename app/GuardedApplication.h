#pragma once

#include <functional>

#include <QApplication>

// Qt lets an exception thrown by an event handler escape the event loop. This
// application catches it around each event, reports it, and goes on.
class GuardedApplication : public QApplication {
public:
    // `report` is given the text of each exception caught; by default it is
    // shown in a modal box.
    GuardedApplication(int& argc, char** argv, std::function<void(const QString&)> report = {});
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<void(const QString&)> report_;
};

// The exception dialog: the error's text in a modal box.
void ShowExceptionDialog(const QString& text);
