/*
 * Picks the database target: a non-empty environment variable ends the search at once; otherwise
 * each file's [data] database value is read in turn, a later non-empty one replacing an earlier
 * one, and the default file name stands when none is found. A file that exists but cannot be read
 * only adds a message to Choice::unreadable; other configuration errors, and a password in a
 * shared file, throw.
 */
#include "store/DatabaseTarget.h"

#include "model/ConfigFile.h"
#include "store/Connection.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace DatabaseTarget {

namespace {

constexpr const char* sharedFileName = "kelmir.conf";

bool isSharedFile(const QString& path)
{
    // Only the file name is compared, so a kelmir.conf in any folder counts as shared.
    return QFileInfo(path).fileName() == QLatin1String(sharedFileName);
}

} // namespace

bool holdsPassword(const QString& uri)
{
    const QUrl url(uri);
    return !url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password"));
}

QStringList filePaths()
{
    const QStringList mail = ConfigFile::paths(QStringLiteral("mail.conf"));
    const QStringList shared = ConfigFile::paths(QString::fromLatin1(sharedFileName));
    // Alternating the two names at each level makes a user's file outrank every system file.
    return {mail[0], shared[0], mail[1], shared[1]};
}

Choice choose(const QStringList& files)
{
    Choice choice;
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    if (!fromEnvironment.isEmpty()) {
        choice.target = fromEnvironment;
        return choice;
    }
    const QString key = QStringLiteral("database");
    for (const QString& path : files) {
        QString value;
        try {
            value = ConfigFile::readSection(
                        path, QStringLiteral("data"), {key},
                        [](const QString&, const QString& uri) { return holdsPassword(uri); },
                        ConfigFile::Strictness::SectionOnly)
                        .value(key);
        } catch (const ConfigFile::ConfigError& error) {
            if (error.kind() != ConfigFile::ConfigError::Kind::Unreadable)
                throw;
            choice.unreadable << error.message();
            continue;
        }
        // kelmir.conf is there for every user to read: never a password.
        if (isSharedFile(path) && holdsPassword(value))
            throw ConfigFile::ConfigError(
                QStringLiteral("A(z) %1 beállítófájl nem használható: az adatbázis kapcsolati címe jelszót tartalmaz, "
                               "de ezt a fájlt a gép minden felhasználója olvashatja. Hagyd ki a jelszót a címből, és "
                               "add meg a felhasználó ~/.pgpass fájljában.")
                    .arg(path),
                ConfigFile::ConfigError::Kind::Content);
        // An empty or absent key leaves an earlier file's value in place.
        if (!value.isEmpty())
            choice.target = value;
    }
    if (choice.target.isEmpty())
        choice.target = QString::fromLatin1(Connection::defaultFileName);
    return choice;
}

QString configured(const QStringList& files)
{
    // The list of unreadable files is dropped here.
    return choose(files).target;
}

} // namespace DatabaseTarget
