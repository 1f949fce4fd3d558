#pragma once

#include <QDate>
#include <QList>
#include <QString>

// One location of the county in a year: its drives that year and the last
// drive there up to the end of the year (that year or an earlier one).
struct LocationYear {
    qint32 id = 0;
    bool withdrawn = false;
    qint32 irsz = 0;
    QString telepules;
    QString cim;
    QString helyszin;
    QList<QDate> drives; // in date order
    QDate last;          // invalid when the location never had one
};

// The year overview's columns and their texts, as the panel's grid and its
// printout show them: the settlement, the institution (a withdrawn one
// marked), twelve month columns with the days of that month's drives, then
// the last drive, the number of drives in the year, the days from the last
// drive to today, the first day a drive is due again (the last plus the
// donors' 56 days) and the address, last so that the months and the figures
// are seen together. Dates as the exports write them: 2026.08.05.
namespace YearOverview {

enum Column { Settlement, Institution, January, Last = January + 12, Count, DaysSince, Due, Address, ColumnCount };

// The heading a grid shows ("III.", "Eltelt") and the whole one a printout
// and a screen reader give ("Március", "Eltelt napok"); a printout heads the
// months as the grid does.
QString heading(int column);
QString fullHeading(int column);
// The month (1..12) of a month column; 0 for any other column.
int monthOf(int column);
QString text(const LocationYear& location, int column, QDate today);
QString dateText(QDate date);
// The first day a drive at the location is due again; invalid without a drive.
QDate due(const LocationYear& location);
// The days from the last drive to today; -1 without one or when it lies ahead.
int daysSince(const LocationYear& location, QDate today);

} // namespace YearOverview
