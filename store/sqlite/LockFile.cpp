#include "store/sqlite/LockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openLockFile(const QByteArray& databasePath)
{
    const QByteArray path = databasePath + "-kelmir";
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd); // a FIFO or device planted at the name is never used
        return -1;
    }
    return fd;
}
