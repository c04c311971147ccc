#include "app/TerminationSignals.h"

#include <array>
#include <atomic>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {

// The handler may only write to a descriptor; the event loop reads the
// other end and quits there.
int signalWriteEnd = -1;
std::atomic<int> receivedSignal{0};

constexpr std::array<int, 3> TerminationSignals{SIGTERM, SIGINT, SIGHUP};

void OnTerminationSignal(int signal)
{
    receivedSignal.store(signal);
    const unsigned char byte = 1;
    // Nothing can be done here when the write fails; the signal is then
    // simply not acted on, as the default would have been a harder end.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
}

}  // namespace

bool QuitOnTerminationSignals()
{
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()) != 0)
        return false;
    signalWriteEnd = ends[0];

    auto* notifier =
        new QSocketNotifier(ends[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [read_end = ends[1]] {
        unsigned char bytes[16];
        while (::read(read_end, bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::exit(128 + receivedSignal.load());
    });

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the kind finds the default action back in place.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : TerminationSignals) {
        // A signal the program was started with ignored (nohup's SIGHUP, a
        // background command's SIGINT) stays ignored.
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) != 0)
            return false;
        if (inherited.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(signal, &action, nullptr) != 0)
            return false;
    }
    return true;
}

int TerminationSignal()
{
    return receivedSignal.load();
}
