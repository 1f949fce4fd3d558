#pragma once

#include <QDate>
#include <QString>

// The Hungarian calendar an appointment is checked against: weekday names,
// the public holidays of the Labour Code (munkaszüneti napok: 2012. évi I.
// törvény 102. § (1); Easter and Whitsun computed; Good Friday from 2017,
// 2017. évi XIII. törvény), and the days each year's decree on the working
// order moves (data/hu_working_days.csv): a weekday made a rest day
// (pihenőnap), when offices are closed as on a holiday, and a Saturday made
// a working day (munkanap). For a year whose decree the program does not
// hold, it says nothing about moved days and never guesses.

// What a day is for an office.
enum class DayKind {
    Working,       // a weekday, or a Saturday the decree made a working day
    Weekend,       // a Saturday or Sunday
    PublicHoliday, // a munkaszüneti nap of the Labour Code
    RestDay        // a weekday the decree made a pihenőnap
};

struct CalendarDay {
    DayKind kind = DayKind::Working;
    QString holiday;      // the holiday's name ("újév"), for a public holiday
    bool decreed = false; // the decree moved this day (a rest day, a working Saturday)
    QDate inPlaceOf;      // a working Saturday: the rest day it is worked for
};

// "hétfő" … "vasárnap"; empty for an invalid date.
QString HungarianWeekday(QDate date);

// Easter Sunday of a Gregorian year (the Anonymous Gregorian algorithm).
QDate EasterSunday(int year);

// The public holiday's name ("újév", "húsvéthétfő"), empty on any other day.
QString HolidayName(QDate date);

// The day as the Labour Code and the decree of its year make it.
CalendarDay DayOf(QDate date);

// An office is closed: a weekend (not a working Saturday), a public holiday
// or a decreed rest day.
bool IsOfficeClosed(QDate date);

// The years whose decree the program holds (their moved days are known).
bool DecreeKnown(int year);

// "péntek – újév" on a holiday, "péntek – pihenőnap" on a decreed rest day,
// "szombat – munkanap" on a working Saturday, the weekday alone otherwise.
QString DayDescription(QDate date);

// Why a drive on this day needs a second look: "hétvégi nap",
// "újév (munkaszüneti nap)", "pihenőnap"; empty on a working day.
QString ClosedDayReason(QDate date);

// "2027. 01. 01." as dates are said in the program's messages.
QString HungarianDateText(QDate date);

// Where an appointment of a month falls when the month is copied into
// another: the same weekday of the same week, week = (day - 1) / 7, the
// weekday counted from the target month's first day (the 2nd Tuesday to the
// 2nd Tuesday). An invalid date when the target month has no such day (a
// 5th Monday).
QDate SameWeekdayIn(QDate source, int targetYear, int targetMonth);
