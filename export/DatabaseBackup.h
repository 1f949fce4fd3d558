#pragma once

#include <QDateTime>
#include <QString>

// Copies of the database file, made with the engine's online backup (safe
// while other programs write it), checked before anything else happens,
// private (mode 600) in a private folder, written as every export file is
// (never through a link; a file of the same name replaced only by a whole,
// checked copy). Failures throw ExportError or DatabaseError naming the
// file.
namespace DatabaseBackup {

// "datacore-2026-12-13.vdf"
QString dailyName(QDate day);

// The day's copy into folder (mentes/ of the working folder) when the
// folder has none yet; once it is made and checked, the older daily copies
// beyond what BackupRotation keeps are removed. Returns the new copy's
// path, or an empty text when the day's copy was already there.
QString takeDaily(const QString& database, const QString& folder, QDate today);

// A copy at once into folder (a USB stick), "datacore-2026-12-13-143205.vdf";
// returns its path. Nothing is rotated there.
QString takeNow(const QString& database, const QString& folder, const QDateTime& now);

} // namespace DatabaseBackup
