// ThreadSanitizer builds only (linked ahead of QtCore into every binary, see CMakeLists.txt).
//
// Qt is not built with TSan, so the synchronisation inside QtCore is invisible to it: QMutex's
// lock and unlock live in the library, and a queued signal reaches its receiver through
// QtCore's event queue. Every hand-over through them would show as a race in our code. Instead
// of suppressing such reports (their frames are ours, so a real race would hide among them),
// this tells TSan about the happens-before edges QtCore really provides:
// - QMutex lock/tryLock acquire and unlock releases the mutex, QWaitCondition::wait releases
//   and reacquires it. Our calls reach these definitions first through the dynamic symbol
//   lookup, which then hand over to QtCore's (dlvsym RTLD_NEXT).
// - A thread's finished() releases the thread object, a QThread::wait that saw the thread end
//   acquires it: wait returns without synchronising when the thread has ended already.
// - Posting an event (a queued signal, postEvent, a queued invokeMethod) releases, delivering
//   one acquires. The sync object is one for all event queues: only the main thread runs an
//   event loop that delivers to our objects (worker threads tick in their own loop).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

// Exported by the TSan runtime, not declared in its public header.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

char g_eventQueues;

template <typename Fn>
Fn qtCore(const char* symbol)
{
    void* f = dlvsym(RTLD_NEXT, symbol, "Qt_5");
    if (!f)
        f = dlsym(RTLD_NEXT, symbol);
    if (!f)
        qFatal("qtsyncannotations: %s not found", symbol);
    return reinterpret_cast<Fn>(f);
}

bool onEventDelivery(void**)
{
    __tsan_acquire(&g_eventQueues);
    return false; // deliver as usual
}

struct Registration
{
    Registration() { QInternal::registerCallback(QInternal::EventNotifyCallback, onEventDelivery); }
} g_registration;

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qtCore<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qtCore<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    static const auto real = qtCore<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    real(this);
}

bool QWaitCondition::wait(QMutex* mutex, QDeadlineTimer deadline)
{
    static const auto real =
        qtCore<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer)>("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(mutex);
    const bool woken = real(this, mutex, deadline);
    __tsan_acquire(mutex);
    return woken;
}

bool QWaitCondition::wait(QMutex* mutex, unsigned long time)
{
    static const auto real =
        qtCore<bool (*)(QWaitCondition*, QMutex*, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(mutex);
    const bool woken = real(this, mutex, time);
    __tsan_acquire(mutex);
    return woken;
}

void QThread::start(Priority priority)
{
    static const auto real = qtCore<void (*)(QThread*, Priority)>("_ZN7QThread5startENS_8PriorityE");
    static const char* const kHooked = "_zstat_tsan_finish_hooked";
    if (!property(kHooked).toBool()) {
        setProperty(kHooked, true);
        connect(this, &QThread::finished, this, [this]() { __tsan_release(this); }, Qt::DirectConnection);
        // QNetworkAccessManager's own thread runs only QtNetwork, which hands requests and
        // replies over through QtCore's event queue from inside QtCore, where no hook can see
        // the hand-over. None of our code runs there, so its memory accesses are not checked;
        // our side of each hand-over still is.
        if (objectName() == QLatin1String("QNetworkAccessManager thread")) {
            connect(this, &QThread::started, this, []() { __tsan_ignore_thread_begin(); }, Qt::DirectConnection);
            connect(this, &QThread::finished, this, []() { __tsan_ignore_thread_end(); }, Qt::DirectConnection);
        }
    }
    real(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto real = qtCore<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = real(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    static const auto real = qtCore<bool (*)(QThread*, unsigned long)>("_ZN7QThread4waitEm");
    const bool ended = real(this, time);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

void QMetaObject::activate(QObject* sender, const QMetaObject* m, int localSignalIndex, void** argv)
{
    static const auto real = qtCore<void (*)(QObject*, const QMetaObject*, int, void**)>(
        "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&g_eventQueues);
    real(sender, m, localSignalIndex, argv);
}

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, void* ret)
{
    static const auto real = qtCore<bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(&g_eventQueues);
    return real(object, slot, type, ret);
}

void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
    static const auto real =
        qtCore<void (*)(QObject*, QEvent*, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(&g_eventQueues);
    real(receiver, event, priority);
}
