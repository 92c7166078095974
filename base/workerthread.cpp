#include "workerthread.h"

#include <QElapsedTimer>

#include <zuduvivo.h>

CWorkerThread::CWorkerThread(QObject* parent) : QThread(parent)
{
}

CWorkerThread::~CWorkerThread()
{
    // A derived class stops in its own destructor when Tick reaches its members; this is the
    // last line of defence.
    Stop();
}

void CWorkerThread::Start()
{
    m_stop.store(false);
    start(QThread::InheritPriority);
}

void CWorkerThread::Stop()
{
    m_stop.store(true);
    wait();
}

void CWorkerThread::run()
{
    BeginRun();
    if (ZUdUvivo::Instance()->IsUserLogin()) {
        QElapsedTimer sinceTick;
        sinceTick.start();
        while (!m_stop.load()) {
            QThread::msleep(1);
            if (sinceTick.elapsed() < kTickMs)
                continue;
            sinceTick.restart();
            Tick(QDateTime::currentDateTime());
        }
    }
    EndRun();
}
