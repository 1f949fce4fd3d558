#include "store/sqlite/WriterQueue.h"

#include "store/sqlite/LockFile.h"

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

// The ticket counter is the file's first eight bytes; ticket n's byte lies
// past it. (The first byte's lock is OpenMark's: the counter is read and
// written under flock, which is kept apart from these byte locks.) The kernel keeps each lock with the open file it was
// taken on: a writer's own descriptor, which no other writer shares.
constexpr off_t ticketBytesFrom = 8;
constexpr quint64 ticketBytes = quint64(1) << 40;

off_t byteOf(quint64 ticket)
{
    return ticketBytesFrom + off_t(ticket % ticketBytes);
}

int lockByte(int fd, int command, short type, quint64 ticket)
{
    struct flock byte { };
    byte.l_type = type;
    byte.l_whence = SEEK_SET;
    byte.l_start = byteOf(ticket);
    byte.l_len = 1;
    int rc;
    do
        rc = ::fcntl(fd, command, &byte);
    while (rc != 0 && errno == EINTR && command == F_OFD_SETLKW);
    return rc;
}

// Draws the next ticket and takes its byte at once, both while the counter
// is held, so that whoever draws the ticket after it finds the byte taken.
// False when the file will not serve as a queue.
bool drawTicket(int fd, quint64& ticket)
{
    if (::flock(fd, LOCK_EX) != 0)
        return false;
    quint64 next = 0;
    const bool drawn = ::pread(fd, &next, sizeof next, 0) >= 0 && lockByte(fd, F_OFD_SETLK, F_WRLCK, next) == 0;
    if (drawn) {
        const quint64 following = next + 1;
        ticket = next;
        if (::pwrite(fd, &following, sizeof following, 0) != sizeof following) {
            lockByte(fd, F_OFD_SETLK, F_UNLCK, next);
            ::flock(fd, LOCK_UN);
            return false;
        }
    }
    ::flock(fd, LOCK_UN);
    return drawn;
}

// A wait that the waiting writer may give up on: the helper thread that
// waits in the kernel then ends the turn the moment it begins, so the
// writers after it are not held up.
struct PendingTurn {
    std::mutex lock;
    std::condition_variable changed;
    bool begun = false;
    bool abandoned = false;
};

} // namespace

WriterQueue::WriterQueue(const QString& databasePath)
    : m_path(QFile::encodeName(databasePath))
{
}

WriterQueue::~WriterQueue()
{
    leave();
}

bool WriterQueue::enter(int timeoutMs, const std::function<void()>& waitStarted)
{
    leave();
    const int fd = openLockFile(m_path);
    quint64 ticket = 0;
    if (fd < 0)
        return true;
    if (!drawTicket(fd, ticket)) {
        ::close(fd);
        return true;
    }
    // The writer before this one ends its turn by letting its byte go.
    if (ticket == 0 || lockByte(fd, F_OFD_SETLK, F_WRLCK, ticket - 1) == 0) {
        if (ticket > 0)
            lockByte(fd, F_OFD_SETLK, F_UNLCK, ticket - 1);
        m_held = fd;
        return true;
    }
    waitStarted();
    // The kernel's wait has no time limit: a helper thread waits in it, and
    // this one waits for the helper as long as the time allows.
    auto turn = std::make_shared<PendingTurn>();
    std::thread([turn, fd, ticket] {
        lockByte(fd, F_OFD_SETLKW, F_WRLCK, ticket - 1);
        lockByte(fd, F_OFD_SETLK, F_UNLCK, ticket - 1);
        const std::lock_guard<std::mutex> guard(turn->lock);
        if (turn->abandoned) {
            ::close(fd); // the turn given up ends at once
            return;
        }
        turn->begun = true;
        turn->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(turn->lock);
    if (turn->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return turn->begun; })) {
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
    ::close(m_held); // the last descriptor of the ticket: its byte is let go
    m_held = -1;
}
