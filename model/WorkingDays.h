#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// The days each year's decree on the working order ("munkaszüneti napok
// körüli munkarend") moves: a weekday made a rest day (pihenőnap), and a
// Saturday made a working day (munkanap) in place of one of them. The
// built-in list is data/hu_working_days.csv; a new year's decree is added
// there as rows.
class WorkingDays {
public:
    struct Day {
        QDate date;
        bool restDay = false; // else a working Saturday
        QDate inPlaceOf;      // a working Saturday: the rest day it is worked for
        QString decree;
    };

    // Parses "date,kind,in_place_of,decree" CSV (UTF-8, header first).
    // Throws std::runtime_error naming the line of a malformed one.
    static WorkingDays fromCsv(const QByteArray& csv);
    // The list built into the program; empty when it cannot be read.
    static const WorkingDays& builtIn();

    const QList<Day>& days() const { return m_days; }
    // The moved day on date, or nullptr.
    const Day* find(QDate date) const;
    // Whether the list holds the year's decree.
    bool covers(int year) const { return m_years.contains(year); }

private:
    QList<Day> m_days;
    QSet<int> m_years;
};
