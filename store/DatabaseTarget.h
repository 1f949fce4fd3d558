#pragma once

#include <QString>
#include <QStringList>

// Which database the program opens. The environment variable
// KELMIR_DATABASE wins; else the "database" key of the [data] section of the
// configuration files; else the file datacore.vdf in the working folder. A
// configured value is a PostgreSQL connection URI
// ("postgresql://host/database?..."); the password belongs in ~/.pgpass.
//
// The database is named in kelmir.conf (/etc/kelmir/kelmir.conf for every
// user of the machine, ~/.config/kelmir/kelmir.conf for one), a file every
// user may read: a URI holding a password is refused there. Offices that
// named it in the [data] section of mail.conf, the mail account's file, are
// still served; a later file wins: the system's mail.conf, the system's
// kelmir.conf, the user's mail.conf, the user's kelmir.conf.
//
// Start-up reads only the [data] section. A file that exists but cannot be
// read at all (a mail.conf readable only by the kelmir group) is passed
// over, and reported: when no file it could read names a server, the
// program starts on its own machine's data file, and the user must know why
// the office's data is not there.
namespace DatabaseTarget {

constexpr const char* environmentVariable = "KELMIR_DATABASE";

// The configuration files read, in order.
QStringList filePaths();

struct Choice {
    QString target;         // a file's path or a server's URI
    QStringList unreadable; // each file that exists but could not be read, said with why
};

// The target to open. Throws ConfigFile::ConfigError with a Hungarian
// message naming the file for a [data] section that cannot be used.
Choice choose(const QStringList& files = filePaths());
QString configured(const QStringList& files = filePaths());

// Whether a connection URI carries a password (in its user part or as a
// password parameter): such a URI must never stand where others can read it.
bool holdsPassword(const QString& uri);

} // namespace DatabaseTarget
