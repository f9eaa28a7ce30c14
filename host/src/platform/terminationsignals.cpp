/*
 * Carries SIGTERM and SIGINT from a signal handler to the Qt event loop over a socket pair: the
 * handler writes a byte to one end, a notifier on the other wakes the loop, and the Qt signal is
 * emitted there. The pair is a file-wide variable because a handler is given no object to work
 * with. On systems other than Unix the class does nothing.
 */
#include "platform/terminationsignals.h"

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quillora::platform {

namespace {

// The classic self-pipe: a signal handler may only write to a descriptor.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // The pair must exist before the handlers are installed, or they would write to descriptor -1.
    // If it cannot be made, both signals keep the handling they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        // The byte has to be taken out: while one is left, the descriptor stays readable and the
        // notifier fires again.
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        Q_EMIT terminationRequested();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Default handling comes back before the descriptors are closed, so a late signal cannot make
    // onSignal() write to a closed one.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    for (int &descriptor : signalPipe) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
}

} // namespace quillora::platform

#else

namespace quillora::platform {

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals() = default;

} // namespace quillora::platform

#endif
