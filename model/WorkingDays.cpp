/*
 * Parses moved days from CSV into a list and a set of covered years; builtIn() parses the bundled
 * resource once, and find() scans the list in order.
 */
#include "model/WorkingDays.h"

#include <QFile>

#include <stdexcept>

WorkingDays WorkingDays::fromCsv(const QByteArray& csv)
{
    WorkingDays list;
    const QList<QByteArray> lines = csv.split('\n');
    // Index 0 is the header; blank lines, like the one after a final newline, are skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(',');
        Day day;
        day.date = QDate::fromString(QString::fromLatin1(fields.value(0)), Qt::ISODate);
        const QString kind = QString::fromUtf8(fields.value(1));
        day.restDay = kind == QStringLiteral("pihenőnap");
        day.inPlaceOf = QDate::fromString(QString::fromLatin1(fields.value(2)), Qt::ISODate);
        // The decree is every field after the third, rejoined, so commas inside it survive.
        day.decree = QString::fromUtf8(fields.mid(3).join(','));
        const bool workingDay = kind == QStringLiteral("munkanap");
        // Missing fields read as empty and fail here; only a working day needs an in-place-of
        // date; the line number counts the header as 1.
        if (fields.size() < 3 || !day.date.isValid() || !(day.restDay || workingDay)
            || (workingDay && !day.inPlaceOf.isValid()))
            throw std::runtime_error("malformed working-day line " + std::to_string(i + 1));
        list.m_days.append(day);
        list.m_years.insert(day.date.year());
    }
    return list;
}

const WorkingDays& WorkingDays::builtIn()
{
    // Built once, on the first call; an unreadable resource or a malformed line leaves it empty,
    // so covers() is false for every year.
    static const WorkingDays list = [] {
        QFile csv(QStringLiteral(":/data/hu_working_days.csv"));
        if (!csv.open(QIODevice::ReadOnly))
            return WorkingDays();
        try {
            return fromCsv(csv.readAll());
        } catch (const std::runtime_error&) {
            return WorkingDays(); // a test of the data holds the list to its rules
        }
    }();
    return list;
}

const WorkingDays::Day* WorkingDays::find(QDate date) const
{
    for (const Day& day : m_days) {
        if (day.date == date)
            return &day;
    }
    return nullptr;
}
