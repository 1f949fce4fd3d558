#pragma once

#include <QDate>
#include <QList>

// Which daily copies of the database to keep: the 7 newest, the newest of
// each of the 4 latest weeks that have one, and the newest of each of the
// 12 latest months that have one (a copy may count several ways). The rest
// may go.
namespace BackupRotation {

constexpr int dailyKept = 7;
constexpr int weeklyKept = 4;
constexpr int monthlyKept = 12;

// The copies' dates (one copy a day, in any order) that are not kept.
QList<QDate> toRemove(QList<QDate> copies);

} // namespace BackupRotation
