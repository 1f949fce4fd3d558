/*
 * Classifies Hungarian calendar days. DayOf checks in order the fixed and Easter-based public
 * holidays, then the days the decree moved (WorkingDays::builtIn), then the weekend. So a holiday
 * wins over a decree entry. The description, closed-office and reason functions all read DayOf's
 * result. Also gives Hungarian weekday names, the message date text, and where an appointment
 * falls when its month is copied.
 */
#include "model/Calendar.h"

#include "model/WorkingDays.h"

#include <array>

QString HungarianWeekday(QDate date)
{
    static const std::array<QString, 7> names{QStringLiteral("hétfő"),   QStringLiteral("kedd"),
                                              QStringLiteral("szerda"),  QStringLiteral("csütörtök"),
                                              QStringLiteral("péntek"),  QStringLiteral("szombat"),
                                              QStringLiteral("vasárnap")};
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), mapped to indexes 0 to 6.
    return date.isValid() ? names[size_t(date.dayOfWeek() - 1)] : QString();
}

QDate EasterSunday(int year)
{
    // Traced for 2024: a=10, b=20, h=4, l=5, m=0, so month=123/31=3 and day=123%31+1=31, which
    // gives 31 March.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QString HolidayName(QDate date)
{
    if (!date.isValid())
        return {};
    struct Fixed {
        int month;
        int day;
        const char* name;
    };
    // 24 December is none: in some years the decree makes it a rest day.
    static constexpr std::array<Fixed, 8> fixed{{{1, 1, "újév"},
                                                 {3, 15, "nemzeti ünnep"},
                                                 {5, 1, "a munka ünnepe"},
                                                 {8, 20, "államalapítás"},
                                                 {10, 23, "nemzeti ünnep"},
                                                 {11, 1, "mindenszentek"},
                                                 {12, 25, "karácsony"},
                                                 {12, 26, "karácsony másnapja"}}};
    // Fixed dates are checked first and apply in every year.
    for (const Fixed& holiday : fixed) {
        if (holiday.month == date.month() && holiday.day == date.day())
            return QString::fromUtf8(holiday.name);
    }
    struct Movable {
        int fromEaster;
        const char* name;
        int fromYear; // Good Friday since 2017 (2017. évi XIII. törvény)
    };
    static constexpr std::array<Movable, 5> movable{{{-2, "nagypéntek", 2017},
                                                     {0, "húsvétvasárnap", 0},
                                                     {1, "húsvéthétfő", 0},
                                                     {49, "pünkösdvasárnap", 0},
                                                     {50, "pünkösdhétfő", 0}}};
    // A signed day offset from Easter Sunday. In 2024 (Easter on 31 March), 1 April is +1,
    // húsvéthétfő, and 19 May is +49, pünkösdvasárnap.
    const qint64 fromEaster = EasterSunday(date.year()).daysTo(date);
    for (const Movable& holiday : movable) {
        // A fromYear of 0 lets the holiday apply in every year; nagypéntek is only named from
        // 2017.
        if (holiday.fromEaster == fromEaster && date.year() >= holiday.fromYear)
            return QString::fromUtf8(holiday.name);
    }
    return {};
}

CalendarDay DayOf(QDate date)
{
    CalendarDay day;
    // An invalid date gives the default: a working day, not decreed.
    if (!date.isValid())
        return day;
    day.holiday = HolidayName(date);
    if (!day.holiday.isEmpty()) {
        day.kind = DayKind::PublicHoliday;
        return day;
    }
    // The decree's entry overrides the weekday, whichever way: a weekday made a rest day, or a
    // Saturday made a working day.
    if (const WorkingDays::Day* moved = WorkingDays::builtIn().find(date)) {
        day.decreed = true;
        day.kind = moved->restDay ? DayKind::RestDay : DayKind::Working;
        day.inPlaceOf = moved->inPlaceOf;
        return day;
    }
    // Qt::Saturday is 6 and Sunday is 7.
    day.kind = date.dayOfWeek() >= Qt::Saturday ? DayKind::Weekend : DayKind::Working;
    return day;
}

bool IsOfficeClosed(QDate date)
{
    // A working Saturday from the decree counts as open; an invalid date comes back as Working, so
    // it counts as open too.
    return DayOf(date).kind != DayKind::Working;
}

bool DecreeKnown(int year)
{
    return WorkingDays::builtIn().covers(year);
}

QString DayDescription(QDate date)
{
    const CalendarDay day = DayOf(date);
    const QString weekday = HungarianWeekday(date);
    if (day.kind == DayKind::PublicHoliday)
        return weekday + QStringLiteral(" – ") + day.holiday;
    if (day.kind == DayKind::RestDay)
        return weekday + QStringLiteral(" – pihenőnap");
    // Decreed but not a rest day: a Saturday made a working day.
    if (day.decreed)
        return weekday + QStringLiteral(" – munkanap");
    return weekday;
}

QString ClosedDayReason(QDate date)
{
    const CalendarDay day = DayOf(date);
    switch (day.kind) {
    case DayKind::Weekend:
        return QStringLiteral("hétvégi nap");
    case DayKind::PublicHoliday:
        return day.holiday + QStringLiteral(" (munkaszüneti nap)");
    case DayKind::RestDay:
        return QStringLiteral("pihenőnap");
    case DayKind::Working:
        break;
    }
    return {};
}

QString HungarianDateText(QDate date)
{
    // Gives "2027. 01. 01."; an invalid date gives an empty text.
    return date.toString(QStringLiteral("yyyy. MM. dd."));
}

QDate SameWeekdayIn(QDate source, int targetYear, int targetMonth)
{
    const QDate first(targetYear, targetMonth, 1);
    if (!source.isValid() || !first.isValid())
        return {};
    // Example: 2026-03-10 is a Tuesday, so week = 9/7 = 1. April 2026 starts on a Wednesday, so
    // day = 1 + (2-3+7)%7 + 7 = 14, and 14 April is the second Tuesday.
    const int week = (source.day() - 1) / 7;
    const int day = 1 + (source.dayOfWeek() - first.dayOfWeek() + 7) % 7 + 7 * week;
    // A fifth-week date (day 29 to 31) can overrun the target month, which gives an invalid date.
    return day <= first.daysInMonth() ? QDate(targetYear, targetMonth, day) : QDate();
}
