// An exception thrown while an event is handled is reported and the program
// goes on handling events.
#include <QTimer>

#include <cstdio>
#include <stdexcept>

#include "app/GuardedApplication.h"

namespace {

// An event is counted before the throw, so handled grows even though event() does not return
// normally for it; events of other types go on to QObject.
class Throwing : public QObject {
public:
    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++handled;
            throw std::runtime_error("the handler failed");
        }
        return QObject::event(e);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QStringList reports;
    GuardedApplication application(argc, argv,
                                   [&reports](const QString& text) { reports << text; });
    Throwing receiver;
    // Both events are queued before the loop starts, so the second is handled only if the first
    // one's exception did not end the loop.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    bool loopWentOn = false;
    // Quitting from inside the loop is what lets exec() return; without it the test would not end.
    QTimer::singleShot(0, [&] {
        loopWentOn = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();

    const bool ok = receiver.handled == 2 && reports.size() == 2 &&
                    reports.value(0) == QStringLiteral("the handler failed") && loopWentOn;
    std::printf("%s: %d events handled, %lld reports, loop went on: %d\n", ok ? "PASS" : "FAIL",
                receiver.handled, static_cast<long long>(reports.size()), int(loopWentOn));
    return ok ? 0 : 1;
}
