#include "store/sqlite/WriterQueue.h"

#include <QFile>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A wait that the waiting writer may give up: the helper thread blocked in
// the kernel then lets the turn go the moment it gets it.
struct PendingTurn {
    std::mutex lock;
    std::condition_variable changed;
    bool granted = false;
    bool failed = false; // the kernel refused the wait: no turn to wait for
    bool abandoned = false;
};

} // namespace

WriterQueue::WriterQueue(const QString& databasePath)
    : m_path(QFile::encodeName(databasePath) + "-kelmir")
{
}

WriterQueue::~WriterQueue()
{
    leave();
}

int WriterQueue::openLockFile() const
{
    const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd); // a FIFO or device planted at the name is never waited on
        return -1;
    }
    return fd;
}

bool WriterQueue::enter(int timeoutMs, const std::function<void()>& waitStarted)
{
    leave();
    const int fd = openLockFile();
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_held = fd;
        return true;
    }
    if (errno != EWOULDBLOCK) {
        ::close(fd);
        return true;
    }
    waitStarted();
    // The kernel's wait has no time limit: a helper thread waits in it, and
    // this one waits for the helper as long as the time allows.
    auto turn = std::make_shared<PendingTurn>();
    std::thread([turn, fd] {
        int rc;
        do
            rc = ::flock(fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        const std::lock_guard<std::mutex> guard(turn->lock);
        if (rc != 0 || turn->abandoned) {
            ::close(fd); // lets a late turn go at once
            turn->failed = rc != 0;
        } else {
            turn->granted = true;
        }
        turn->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(turn->lock);
    if (turn->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                               [&] { return turn->granted || turn->failed; })) {
        if (turn->granted)
            m_held = fd;
        return true;
    }
    turn->abandoned = true;
    return false;
}

void WriterQueue::leave()
{
    if (m_held < 0)
        return;
    ::close(m_held); // closing the last descriptor of the lock ends the turn
    m_held = -1;
}
