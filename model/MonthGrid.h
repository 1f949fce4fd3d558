#pragma once

#include "model/Calendar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// A month as a calendar: weeks as rows, Monday to Sunday as columns, each
// day with what the law's calendar makes of it and its appointments. The
// appointment panel's calendar and the printable month's first page both
// draw it, from the rows they already hold.
struct MonthGrid {
    struct Appointment {
        int row = -1;  // the row of the list it came from
        QString time;  // "08:00-12:00"
        QString place; // "Szeged – Egyetem"
    };
    struct Day {
        QDate date;       // invalid for a cell before the first or after the last day
        CalendarDay kind; // weekend, holiday, decreed rest day, working day
        QString name;     // the holiday's name, "pihenőnap", "munkanap" (a working Saturday); empty otherwise
        QList<Appointment> appointments; // in the order given
        bool closed() const { return date.isValid() && kind.kind != DayKind::Working; }
    };
    struct Week {
        std::array<Day, 7> days;
        // A week with a working day and no appointment on any of its days.
        bool empty() const;
    };

    int year = 0;
    int month = 0;
    QList<Week> weeks;

    // The month's weeks, every day in its place, no appointment yet.
    static MonthGrid of(int year, int month);
    // Adds an appointment to its day (1-based day of the month); a day
    // outside the month is passed over.
    void add(int day, const Appointment& appointment);
    Day* find(QDate date);

    // "H", "K", "Sze", "Cs", "P", "Szo", "V"
    static QString weekdayHeading(int column);
};
