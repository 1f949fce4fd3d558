/*
 * Turns scheduled drives into one printed line each and saves the joined text as UTF-8.
 */
#include "export/PressText.h"

#include "export/ExportFile.h"
#include "model/IsolatedText.h"
#include "model/Months.h"

namespace PressText {

QString line(const ScheduledDrive& drive)
{
    // MonthNames is indexed from zero, so November (11) reads entry 10. An invalid date leaves the
    // month empty rather than indexing out of range.
    const QString month = drive.date.isValid() ? MonthNames[size_t(drive.date.month() - 1)].toLower() : QString();
    return isolated(drive.telepules) + QStringLiteral(", ") + isolated(drive.helyszin) + QStringLiteral(" (")
        + isolated(drive.cim) + QStringLiteral(") ") + month + u' ' + QString::number(drive.date.day())
        + QStringLiteral(". ") + drive.start + QStringLiteral(" - ") + drive.end;
}

QString text(const QList<ScheduledDrive>& drives)
{
    QString all;
    for (const ScheduledDrive& drive : drives)
        all += line(drive) + u'\n';
    return all;
}

void writeFile(const QString& path, const QString& text)
{
    ExportFile::save(path, text.toUtf8());
}

} // namespace PressText
