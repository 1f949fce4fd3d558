/*
 * Decides which dated backup copies may be deleted. The dates are sorted newest first. The newest
 * copy of each recent day, ISO week and month is then marked as kept, up to the counts in the
 * header. Every unmarked date is returned, newest first.
 */
#include "model/BackupRotation.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace BackupRotation {

QList<QDate> toRemove(QList<QDate> copies)
{
    // Newest first, so the first copy met in a period is that period's newest.
    std::sort(copies.begin(), copies.end(), std::greater<>()); // newest first
    QSet<QDate> kept;
    // The newest copy of each of the latest `count` periods that have one.
    auto keepNewestOf = [&](int count, const std::function<qint64(QDate)>& period) {
        // -1 matches none of the period keys used here, so the newest copy opens the first period.
        qint64 last = -1;
        int periods = 0;
        for (const QDate copy : std::as_const(copies)) {
            if (periods == count)
                break;
            if (period(copy) != last) {
                kept.insert(copy);
                last = period(copy);
                ++periods;
            }
        }
    };
    keepNewestOf(dailyKept, [](QDate d) { return d.toJulianDay(); });
    keepNewestOf(weeklyKept, [](QDate d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        // The key uses the ISO week year: 2025-12-29 is week 1 of 2026, giving 202601, so it
        // shares a week with early-January copies.
        return qint64(year) * 100 + week;
    });
    keepNewestOf(monthlyKept, [](QDate d) { return qint64(d.year()) * 100 + d.month(); });
    QList<QDate> removed;
    for (const QDate copy : std::as_const(copies))
        if (!kept.contains(copy))
            removed << copy;
    return removed;
}

} // namespace BackupRotation
