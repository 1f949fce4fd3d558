#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// One appointment of a month with its place, as the texts for donors and
// the calendar file tell it.
struct ScheduledDrive {
    qint32 id = 0; // stays with the appointment through every change
    QDate date;
    QString start; // "13:30"
    QString end;
    qint32 irsz = 0;
    QString telepules;
    QString helyszin; // the institution
    QString cim;
};

// A month's appointments of the county in day, start, settlement and
// address order: one statement. Throws DatabaseError.
QList<ScheduledDrive> LoadMonthSchedule(Connection& connection, quint8 county, int year, int month);
