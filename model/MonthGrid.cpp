/*
 * Lays a month out as rows of seven Monday-first cells: of() dates each cell of the month and
 * names its holidays, rest days and working Saturdays, leaving the outer cells undated; add()
 * files appointments through find(), and Week::empty() marks a week with a working day but no
 * appointment.
 */
#include "model/MonthGrid.h"

bool MonthGrid::Week::empty() const
{
    bool working = false;
    for (const Day& day : days) {
        if (!day.appointments.isEmpty())
            return false;
        working = working || (day.date.isValid() && !day.closed());
    }
    return working;
}

MonthGrid MonthGrid::of(int year, int month)
{
    MonthGrid grid;
    grid.year = year;
    grid.month = month;
    const QDate first(year, month, 1);
    // An impossible year or month gives a grid with no weeks.
    if (!first.isValid())
        return grid;
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a month starting on a Sunday puts its first
    // day in column 6.
    int column = first.dayOfWeek() - 1;
    grid.weeks.append(Week());
    for (QDate date = first; date.month() == month; date = date.addDays(1)) {
        Day& day = grid.weeks.last().days[size_t(column)];
        day.date = date;
        day.kind = DayOf(date);
        if (day.kind.kind == DayKind::PublicHoliday)
            day.name = day.kind.holiday;
        else if (day.kind.kind == DayKind::RestDay)
            day.name = QStringLiteral("pihenőnap");
        else if (day.kind.decreed)
            day.name = QStringLiteral("munkanap");
        // A row opens only after a Sunday that is not the last day: 30 days from a Monday make
        // four full rows and a fifth of two days, never an empty sixth.
        if (++column == 7 && date.day() < first.daysInMonth()) {
            column = 0;
            grid.weeks.append(Week());
        }
    }
    return grid;
}

MonthGrid::Day* MonthGrid::find(QDate date)
{
    for (Week& week : weeks) {
        for (Day& day : week.days) {
            if (day.date == date)
                return &day;
        }
    }
    return nullptr;
}

void MonthGrid::add(int day, const Appointment& appointment)
{
    if (Day* found = find(QDate(year, month, day)))
        found->appointments.append(appointment);
}

QString MonthGrid::weekdayHeading(int column)
{
    static const char* const headings[] = {"H", "K", "Sze", "Cs", "P", "Szo", "V"};
    return column >= 0 && column < 7 ? QString::fromUtf8(headings[column]) : QString();
}
