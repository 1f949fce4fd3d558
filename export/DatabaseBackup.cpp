#include "export/DatabaseBackup.h"

#include "export/ExportFile.h"
#include "model/BackupRotation.h"
#include "store/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace DatabaseBackup {
namespace {

const QRegularExpression dailyPattern(QStringLiteral("^datacore-(\\d{4}-\\d{2}-\\d{2})\\.vdf$"));

QString take(const QString& database, const QString& folder, const QString& name)
{
    ExportFile file(folder, name);
    file.makePrivate();
    DatabaseFile::copy(database, file.newFilePath());
    file.commit();
    return file.path();
}

// The daily copies in folder beyond the rotation, removed without following
// a link (only regular files of the copies' own names).
void rotate(const QString& folder)
{
    QList<QDate> copies;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = dailyPattern.match(name);
        const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
        if (match.hasMatch() && day.isValid())
            copies << day;
    }
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return;
    for (const QDate day : BackupRotation::toRemove(copies))
        ::unlinkat(folderFd, QFile::encodeName(dailyName(day)).constData(), 0);
    ::close(folderFd);
}

} // namespace

QString dailyName(QDate day)
{
    return QStringLiteral("datacore-") + day.toString(Qt::ISODate) + QStringLiteral(".vdf");
}

QString takeDaily(const QString& database, const QString& folder, QDate today)
{
    // The day's copy is there: a regular file of its name (a link planted
    // there is no copy; the export's rules refuse to write through it).
    const QFileInfo made(QDir(folder).filePath(dailyName(today)));
    if (made.isFile() && !made.isSymLink())
        return {};
    const QString path = take(database, folder, dailyName(today));
    rotate(folder);
    return path;
}

QString takeNow(const QString& database, const QString& folder, const QDateTime& now)
{
    return take(database, folder,
                QStringLiteral("datacore-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))
                    + QStringLiteral(".vdf"));
}

} // namespace DatabaseBackup
