/*
 * Gives the year overview's column texts: short and full headings, the month of a month column,
 * and each cell of a LocationYear. The due date (last drive plus 56 days) and the days since the
 * last drive are both derived from its last drive. The printout builds every cell through text.
 */
#include "model/LocationYear.h"

#include "model/DonationRule.h"
#include "model/Months.h"

#include <QStringList>

namespace YearOverview {

QString heading(int column)
{
    // The months in Roman numerals, as Hungarian tables write them where
    // room is short.
    static const char* const months[] = {"I.",   "II.",   "III.", "IV.", "V.",  "VI.",
                                         "VII.", "VIII.", "IX.",  "X.",  "XI.", "XII."};
    // The January column gives "I." and the December column gives "XII.".
    if (monthOf(column) > 0)
        return QString::fromUtf8(months[monthOf(column) - 1]);
    switch (column) {
    case Settlement:
        return QStringLiteral("Település");
    case Institution:
        return QStringLiteral("Intézmény");
    case Address:
        return QStringLiteral("Cím");
    case Last:
        return QStringLiteral("Utolsó");
    case Count:
        return QStringLiteral("Db");
    case DaysSince:
        return QStringLiteral("Eltelt");
    case Due:
        return QStringLiteral("Újra");
    default:
        return {};
    }
}

QString fullHeading(int column)
{
    if (monthOf(column) > 0)
        return MonthNames[size_t(monthOf(column) - 1)];
    switch (column) {
    case Last:
        return QStringLiteral("Utolsó véradás");
    case Count:
        return QStringLiteral("Véradás (db)");
    case DaysSince:
        return QStringLiteral("Eltelt napok");
    case Due:
        return QStringLiteral("Újra esedékes");
    default:
        // Settlement, Institution and Address have no longer form and keep their short heading.
        return heading(column);
    }
}

int monthOf(int column)
{
    // January is column 2 and December column 13, so monthOf(4) is 3 (March) and Last (14) gives
    // 0.
    return column >= January && column < January + 12 ? column - January + 1 : 0;
}

QString dateText(QDate date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QDate due(const LocationYear& location)
{
    // Example: a last drive on 2026-08-05 is due again on 2026-09-30.
    return location.last.isValid() ? location.last.addDays(wholeBloodIntervalDays) : QDate();
}

int daysSince(const LocationYear& location, QDate today)
{
    // The -1 makes the DaysSince cell empty, both when there was no drive and when the last one
    // lies after today.
    return location.last.isValid() && location.last <= today ? int(location.last.daysTo(today)) : -1;
}

QString text(const LocationYear& location, int column, QDate today)
{
    switch (column) {
    case Settlement:
        return QString::number(location.irsz) + u' ' + location.telepules;
    case Institution:
        return location.withdrawn ? location.helyszin + QStringLiteral(" (megszűnt)") : location.helyszin;
    case Address:
        return location.cim;
    case Last:
        return dateText(location.last);
    case Count:
        return QString::number(location.drives.size());
    case DaysSince:
        return daysSince(location, today) < 0 ? QString() : QString::number(daysSince(location, today));
    case Due:
        return dateText(due(location));
    default:
        break;
    }
    // A month column lists its drives' days in the list's order, e.g. "3, 17, 28". A column
    // outside the months gives an empty text, because no valid date has month 0.
    QStringList days;
    for (const QDate drive : location.drives) {
        if (drive.month() == monthOf(column))
            days << QString::number(drive.day());
    }
    return days.join(QStringLiteral(", "));
}

} // namespace YearOverview
