/*
 * Writes the month's newspaper text and its calendar file, each from its own load of the month's
 * schedule, into the szoveg or naptar folder, and returns the path.
 */
#include "export/MonthPublication.h"

#include "export/IcsCalendar.h"
#include "export/PressText.h"
#include "store/MonthSchedule.h"

namespace MonthPublication {

QString writePressText(Connection& connection, const MonthExport& month, QString& text)
{
    // text is set before the file is written, so the caller still holds the text when the write
    // throws.
    text = PressText::text(LoadMonthSchedule(connection, month.county, month.year, month.month));
    const QString path = month.filePath(QStringLiteral("szoveg"), QStringLiteral("txt"));
    PressText::writeFile(path, text);
    return path;
}

QString writeCalendar(Connection& connection, const MonthExport& month, const QDateTime& stamp)
{
    const QByteArray document =
        IcsCalendar::document(LoadMonthSchedule(connection, month.county, month.year, month.month), month.county,
                              month.year, stamp);
    const QString path = month.filePath(QStringLiteral("naptar"), QStringLiteral("ics"));
    IcsCalendar::writeFile(path, document);
    return path;
}

} // namespace MonthPublication
