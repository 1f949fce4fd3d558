/*
 * Writes one export file so that it replaces the final name whole or not at all. The constructor
 * opens the folder by descriptor without following links, removes stale new files left there,
 * refuses a non-regular entry at the final name, and creates an exclusively named new file beside
 * it. Bytes reach that file through a QIODevice that keeps the first errno; commit() reports it,
 * syncs and closes the file, then renames it over the final name. Handles owns every descriptor,
 * and its destructor removes the new file unless the rename succeeded, so any exception before
 * then leaves no half file.
 */
#include "export/ExportFile.h"

#include "export/ExportError.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// ENOSPC and EDQUOT (no space, quota reached) get their own message about free space; any other
// errno is shown through strerror in the local encoding.
[[noreturn]] void failed(const QString& path, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        throw ExportError(QStringLiteral("Nincs elég szabad hely a lemezen a(z) %1 fájl mentéséhez.").arg(path));
    throw ExportError(QStringLiteral("A(z) %1 fájl nem menthető: %2").arg(path, reason(error)));
}

// Writes straight to a file descriptor and keeps the first error's errno,
// so that the message can say what happened.
class DescriptorDevice final : public QIODevice {
public:
    explicit DescriptorDevice(int fd)
        : m_fd(fd)
    {
        // Opened at once so write() works right away; Unbuffered hands every write straight to
        // writeData, so an error is caught at the write that caused it.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    int error() const { return m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 written = 0;
        // write() may take fewer bytes than asked, so this loops until size bytes are out,
        // retrying on EINTR. Once m_error is set, every later write returns -1 without touching
        // the descriptor, so the error commit() reports is the first one.
        while (written < size && m_error == 0) {
            const ssize_t result = ::write(m_fd, data + written, size_t(size - written));
            if (result < 0 && errno == EINTR)
                continue;
            if (result < 0) {
                m_error = errno;
                setErrorString(reason(m_error));
                return -1;
            }
            written += result;
        }
        return m_error == 0 ? written : -1;
    }

private:
    int m_fd;
    int m_error = 0;
};

// A new file's name beside the final one: ".<name>.<random>.uj".
QByteArray newFileName(const QByteArray& name)
{
    // The name is cut to 200 bytes; the random part is a 32-bit value in base 36, at most 7
    // characters, so the whole stays within 212 bytes. Example: "a.xls" becomes ".a.xls.k3x9q.uj".
    return '.' + name.left(200) + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36) + ".uj";
}

bool isNewFileName(const char* entry)
{
    const QByteArray name(entry);
    // Matches only what newFileName makes: a leading dot, a ".uj" end, and a last part of 1 to 7
    // digits or lowercase letters; dot > 1 requires some name between the leading dot and that
    // part. Example: ".a.k3.uj" gives rest ".a.k3", dot 2, random "k3", so true.
    if (!name.startsWith('.') || !name.endsWith(".uj") || name.size() < 6)
        return false;
    const QByteArray rest = name.chopped(3);
    const qsizetype dot = rest.lastIndexOf('.');
    const QByteArray random = rest.mid(dot + 1);
    return dot > 1 && !random.isEmpty() && random.size() <= 7
        && std::all_of(random.cbegin(), random.cend(),
                       [](char c) { return std::isdigit(uchar(c)) || std::islower(uchar(c)); });
}

// A program killed while it wrote an export leaves its new file behind; the
// next export into the folder removes such files once they are old enough
// that no export can still be writing them. Only regular files of that
// name, looked at and removed without following a link.
void removeStaleNewFiles(int folderFd)
{
    constexpr time_t staleAfterSeconds = 15 * 60;
    // fdopendir takes over the descriptor it gets and closedir closes it; the duplicate keeps
    // folderFd open for the constructor.
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return;
    DIR* folder = ::fdopendir(listFd);
    if (!folder) {
        ::close(listFd);
        return;
    }
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        if (!isNewFileName(entry->d_name))
            continue;
        struct stat status { };
        // AT_SYMLINK_NOFOLLOW looks at a link itself, which then is not regular and stays. A file
        // modified within the last 15 minutes is kept, since another export may still be writing
        // it.
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
            && now - status.st_mtime > staleAfterSeconds)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

} // namespace

struct ExportFile::Handles {
    QString folder;
    QString fileName;
    QByteArray name;    // the final name, encoded
    QByteArray newName; // the file being written beside it
    int folderFd = -1;
    int fd = -1;
    std::unique_ptr<DescriptorDevice> device;
    bool committed = false;

    QString path() const { return folder + u'/' + fileName; }

    ~Handles()
    {
        // The device goes first because it writes to fd; fd is closed before the unlink, and the
        // folder descriptor last, since the unlink needs it.
        device.reset();
        if (fd >= 0)
            ::close(fd);
        if (!committed && !newName.isEmpty() && folderFd >= 0)
            ::unlinkat(folderFd, newName.constData(), 0);
        if (folderFd >= 0)
            ::close(folderFd);
    }
};

ExportFile::ExportFile(const QString& folder, const QString& fileName)
    : m_handles(std::make_unique<Handles>())
{
    Handles& h = *m_handles;
    h.folder = folder;
    h.fileName = fileName;
    h.name = QFile::encodeName(fileName);
    const QByteArray folderPath = QFile::encodeName(folder);
    // An existing entry is accepted here; the open below checks that it is a real folder.
    if (::mkdir(folderPath.constData(), 0700) != 0 && errno != EEXIST)
        throw ExportError(QStringLiteral("A(z) %1 mappa nem hozható létre: %2").arg(folder, reason(errno)));
    // O_NOFOLLOW with O_DIRECTORY makes a link fail with ELOOP and a file with ENOTDIR, which get
    // the message asking to remove or rename it.
    h.folderFd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (h.folderFd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            throw ExportError(QStringLiteral("A(z) %1 nem mappa, hanem hivatkozás vagy fájl, ezért a program nem ír "
                                             "bele. Töröld vagy nevezd át, és próbáld újra.")
                                  .arg(folder));
        throw ExportError(QStringLiteral("A(z) %1 mappa nem nyitható meg: %2").arg(folder, reason(errno)));
    }
    removeStaleNewFiles(h.folderFd);
    struct stat existing { };
    // A missing final name makes fstatat fail and is fine; only an existing entry that is not a
    // regular file is refused.
    if (::fstatat(h.folderFd, h.name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(existing.st_mode))
        throw ExportError(QStringLiteral("A(z) %1 helyén hivatkozás vagy más különleges fájl áll, ezért a program "
                                         "nem írja felül. Töröld vagy nevezd át, és próbáld újra.")
                              .arg(h.path()));
    // Up to ten attempts, each with a fresh random name, are made while the name exists; any other
    // error, or EEXIST on the tenth, throws. newName is cleared first so the destructor unlinks no
    // file this object did not create; the already built m_handles is destroyed on the throw and
    // closes the folder.
    for (int attempt = 0; h.fd < 0; ++attempt) {
        h.newName = newFileName(h.name);
        // Created 0666 under the umask; makePrivate() narrows it when asked.
        h.fd = ::openat(h.folderFd, h.newName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (h.fd < 0 && (errno != EEXIST || attempt > 8)) {
            const int error = errno;
            h.newName.clear();
            failed(h.path(), error);
        }
    }
    h.device = std::make_unique<DescriptorDevice>(h.fd);
}

ExportFile::~ExportFile() = default;

QString ExportFile::path() const
{
    return m_handles->path();
}

QString ExportFile::newFilePath() const
{
    return m_handles->folder + u'/' + QFile::decodeName(m_handles->newName);
}

void ExportFile::makePrivate()
{
    // fchmod acts on the open descriptor, so it changes the file created here and not whatever the
    // name points to now.
    if (::fchmod(m_handles->fd, 0600) != 0)
        failed(m_handles->path(), errno);
}

QIODevice& ExportFile::device()
{
    return *m_handles->device;
}

void ExportFile::throwIfWriteFailed() const
{
    if (m_handles->device->error() != 0)
        failed(m_handles->path(), m_handles->device->error());
}

void ExportFile::commit()
{
    Handles& h = *m_handles;
    throwIfWriteFailed();
    // fsync puts the bytes on disk before the rename makes them the final file; a failed close
    // also fails. fd becomes -1 either way so the destructor does not close it again, while
    // committed stays false so the new file is removed.
    if (::fsync(h.fd) != 0 || ::close(h.fd) != 0) {
        const int error = errno;
        h.fd = -1;
        failed(h.path(), error);
    }
    h.fd = -1;
    // Replaces the directory entry itself: a link planted meanwhile is
    // replaced, never followed.
    if (::renameat(h.folderFd, h.newName.constData(), h.folderFd, h.name.constData()) != 0)
        failed(h.path(), errno);
    // Set only after the rename succeeded; until then the destructor removes the new file.
    h.committed = true;
}

void ExportFile::save(const QString& path, const QByteArray& bytes)
{
    const QFileInfo where(path);
    ExportFile file(where.absolutePath(), where.fileName());
    // The result of write is not checked here; commit() throws through throwIfWriteFailed when it
    // failed.
    file.device().write(bytes);
    file.commit(); // a refused write is reported here, with the file's name and the reason
}
