#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace eventwait {

// Waits for done() with this thread's event loop running, rather than QTest::qWaitFor, which
// sleeps 10 ms between passes over the pending events: work that hops between threads many
// times (network replies, the web engine's browser side, which runs on this thread) moved one
// hop per pass and took seconds of sleeping.
template <typename Predicate>
bool For(Predicate done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace eventwait
