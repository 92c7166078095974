#pragma once

#include <QProcess>

#include <csignal>
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

// A QProcess whose program gets a signal when the test that started it dies without stopping it
// (a sanitizer report ends the test at once, ctest kills it at its timeout), so no server
// outlives its test. Linux's parent-death signal follows the thread that started the program:
// start it from the test's main thread.
class ChildProcess : public QProcess
{
public:
    explicit ChildProcess(int signal = SIGKILL) : m_signal(signal), m_parent(::getpid()) {}

    // Runs the program as this user (a test running as root starts PostgreSQL as its owner).
    void setUser(uid_t uid, gid_t gid)
    {
        m_uid = uid;
        m_gid = gid;
        m_switchUser = true;
    }

protected:
    // In the child, between fork and exec: system calls only.
    void setupChildProcess() override
    {
        // The user first: changing it clears the parent-death signal.
        if (m_switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(m_gid) != 0 || ::setuid(m_uid) != 0))
            ::_exit(127);
        ::prctl(PR_SET_PDEATHSIG, m_signal);
        // The test may have died before the signal was asked for.
        if (::getppid() != m_parent)
            ::_exit(127);
    }

private:
    int m_signal;
    pid_t m_parent;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_switchUser = false;
};
