/*
 * Takes the mark as one non-waiting lock on byte 0 of the lock file and keeps the descriptor only
 * when the lock is granted.
 */
#include "store/sqlite/OpenMark.h"

#include "store/sqlite/LockFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

OpenMark::OpenMark(const QString& databasePath, Kind kind)
{
    const int fd = openLockFile(QFile::encodeName(databasePath));
    if (fd < 0)
        return;
    struct flock first { };
    first.l_type = kind == Kind::Shared ? F_RDLCK : F_WRLCK;
    first.l_whence = SEEK_SET;
    first.l_start = 0;
    first.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &first) != 0) {
        // Only a conflicting lock sets this; other fcntl failures leave it false.
        m_openElsewhere = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

OpenMark::~OpenMark()
{
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes with the descriptor
}
