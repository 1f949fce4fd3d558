/*
 * Copies, verifies and restores the program's SQLite database files, reporting every failure as a
 * DatabaseError with a Hungarian message. copy streams one file into another through SQLite's
 * online backup and then runs check on the result. check requires a clean integrity check and five
 * known tables, each with an id column. restore checks the copy and takes an exclusive OpenMark on
 * the target. It then builds the new file beside the target under a private name, moves any old
 * file aside under a time-stamped name, and renames the new file into place.
 */
#include "store/DatabaseFile.h"

#include "store/DatabaseError.h"
#include "store/sqlite/OpenMark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseFile {
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

Handle openFile(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOFOLLOW makes the open fail when the path is a symbolic link. SQLite may hand
    // back a connection even on failure, so it goes into the Handle before rc is checked and is
    // closed either way.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    Handle handle(db);
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("A(z) %1 nem nyitható meg: %2")
                                .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
    // Lock waits on this connection are retried for up to five seconds before SQLITE_BUSY is
    // returned.
    sqlite3_busy_timeout(db, 5000);
    return handle;
}

QString engineMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Why a file is no usable database, said first in Hungarian.
DatabaseError unusable(const QString& path, sqlite3* db)
{
    // Masking keeps the primary code of an extended one, so SQLITE_CORRUPT_VTAB (267) becomes 11,
    // SQLITE_CORRUPT, and is reported as damage.
    const int code = sqlite3_errcode(db) & 0xff;
    const QString why =
        code == SQLITE_CORRUPT ? QStringLiteral("A(z) %1 sérült") : QStringLiteral("A(z) %1 nem Kelmir adatfájl");
    return DatabaseError(why.arg(path) + QStringLiteral(" (") + engineMessage(db) + u')');
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void copy(const QString& source, const QString& destination)
{
    {
        const Handle from = openFile(source, SQLITE_OPEN_READONLY);
        const Handle to = openFile(destination, SQLITE_OPEN_READWRITE);
        sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
        if (!backup)
            throw DatabaseError(
                QStringLiteral("A(z) %1 mentése nem indítható el: %2").arg(source, engineMessage(to.get())));
        // A few hundred pages at a time, the source's lock let go between
        // steps: a program writing meanwhile waits moments, and the copy
        // starts over by itself when the source changed under it.
        int rc = SQLITE_OK;
        do {
            rc = sqlite3_backup_step(backup, 256);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                QThread::msleep(5);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        // The backup object is finished whatever the loop ended with; only SQLITE_DONE counts as
        // success.
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            throw DatabaseError(
                QStringLiteral("A(z) %1 mentése nem sikerült: %2").arg(source, QString::fromUtf8(sqlite3_errstr(rc))));
    }
    check(destination);
}

void check(const QString& path)
{
    const Handle db = openFile(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* raw = nullptr;
    // A file that is not a database at all usually fails already here.
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check;", -1, &raw, nullptr) != SQLITE_OK)
        throw unusable(path, db.get());
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    QStringList faults;
    int rc = SQLITE_ROW;
    // A healthy file yields the single row "ok"; a damaged one yields one row per fault.
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        if (line != QLatin1String("ok"))
            faults << line;
    }
    if (rc != SQLITE_DONE)
        throw unusable(path, db.get());
    // Only the first three faults go into the message.
    if (!faults.isEmpty())
        throw DatabaseError(
            QStringLiteral("A(z) %1 sérült: %2").arg(path, faults.mid(0, 3).join(QStringLiteral("; "))));
    for (const char* table : {"at_megyek", "at_telepulesek", "at_helyszinek", "at_settings", "at_veradasok"}) {
        // This call fails when either the table or its id column is missing.
        if (sqlite3_table_column_metadata(db.get(), "main", table, "id", nullptr, nullptr, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw DatabaseError(QStringLiteral("A(z) %1 nem Kelmir adatfájl: hiányzik belőle a(z) %2 tábla.")
                                    .arg(path, QString::fromLatin1(table)));
    }
}

QString restore(const QString& copyPath, const QString& target, const QDateTime& now)
{
    // The copy is verified first, so a bad copy never touches the target.
    check(copyPath);
    const QFileInfo where(target);
    // canonicalFilePath is empty for a file that does not exist, so the exists test keeps two
    // missing paths from counting as the same file.
    if (QFileInfo(copyPath).canonicalFilePath() == where.canonicalFilePath() && where.exists())
        throw DatabaseError(QStringLiteral("A mentés és a visszaállítandó adatfájl ugyanaz a fájl: %1").arg(target));
    const QByteArray name = QFile::encodeName(where.absoluteFilePath());
    struct stat existing { };
    // lstat rather than stat, so a link standing at the target is seen as itself and refused.
    const bool present = ::lstat(name.constData(), &existing) == 0;
    if (present && !S_ISREG(existing.st_mode))
        throw DatabaseError(QStringLiteral("A(z) %1 helyén hivatkozás vagy más különleges fájl áll, ezért nem "
                                           "cserélem le.")
                                .arg(target));
    // The mark is held until the function returns, so no program may open the target during the
    // swap.
    const OpenMark alone(target, OpenMark::Kind::Exclusive);
    if (!alone.held())
        throw DatabaseError(alone.openElsewhere()
                                ? QStringLiteral("A(z) %1 adatfájlt egy program éppen használja. Zárd be a Kelmirt "
                                                 "minden gépen, amely ezt a fájlt használja, és próbáld újra.")
                                      .arg(target)
                                : QStringLiteral("A(z) %1 mellett a zárolófájl (%1-kelmir) nem használható, ezért "
                                                 "nem tudom megállapítani, használja-e program a fájlt.")
                                      .arg(target));

    // The new file beside the target, private from its first byte.
    const QByteArray fresh = name + ".visszaallitas-" + QByteArray::number(::getpid());
    ::unlink(fresh.constData());
    // The preceding unlink clears a leftover from an earlier run with the same process id. O_EXCL
    // and O_NOFOLLOW refuse anything that still stands there.
    const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DatabaseError(QStringLiteral("A(z) %1 mappájába nem írhatok: %2").arg(target, systemReason(errno)));
    ::fchmod(fd, 0600);
    ::close(fd);
    // The copy may leave a journal beside the new file, so both are removed on failure.
    auto removeFresh = [&fresh] {
        ::unlink(fresh.constData());
        ::unlink((fresh + "-journal").constData());
    };
    try {
        copy(copyPath, QFile::decodeName(fresh));
    } catch (...) {
        removeFresh();
        throw;
    }
    // The data is flushed to disk before the rename makes it the target.
    const int synced = ::open(fresh.constData(), O_RDONLY | O_CLOEXEC);
    if (synced >= 0) {
        ::fsync(synced);
        ::close(synced);
    }

    QString kept;
    if (present) {
        // Never over a file kept by an earlier restore of the same second.
        const QByteArray stamped =
            name + ".elotte-" + QFile::encodeName(now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
        QByteArray keptName = stamped;
        // RENAME_NOREPLACE fails with EEXIST when the name is taken, and the loop then tries the
        // stamp followed by -2, -3 and so on up to -99.
        int renamed = ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, keptName.constData(), RENAME_NOREPLACE);
        for (int n = 2; renamed != 0 && errno == EEXIST && n < 100; ++n) {
            keptName = stamped + '-' + QByteArray::number(n);
            renamed = ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, keptName.constData(), RENAME_NOREPLACE);
        }
        if (renamed != 0) {
            const int error = errno;
            removeFresh();
            throw DatabaseError(QStringLiteral("A(z) %1 nem nevezhető át: %2").arg(target, systemReason(error)));
        }
        // A journal left beside the replaced file belongs to it, never to the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            ::rename((name + suffix).constData(), (keptName + suffix).constData());
        kept = QFile::decodeName(keptName);
    }
    // If the new file cannot take the name, the old file is moved back to it.
    if (::rename(fresh.constData(), name.constData()) != 0) {
        const int error = errno;
        if (present)
            ::rename(QFile::encodeName(kept).constData(), name.constData());
        removeFresh();
        throw DatabaseError(QStringLiteral("A(z) %1 nem írható: %2").arg(target, systemReason(error)));
    }
    // Syncing the folder makes both renames last across a crash.
    const int folder = ::open(QFile::encodeName(where.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    // The path where the old file now lies, or an empty string when no file stood at the target.
    return kept;
}

} // namespace DatabaseFile
