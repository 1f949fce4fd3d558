/*
 * Builds the year overview as a PrintedTable and writes it to a file. The title comes from the
 * county and year. Each YearOverview column gets a heading and a share of the page width, and each
 * location becomes one row, in the order given, with each cell taken from YearOverview::text. The
 * table is written under the working folder's pdf subfolder with the name from
 * YearOverviewFileName, and the path is returned.
 */
#include "export/PrintedYearOverview.h"

#include "export/ExportNames.h"
#include "export/PrintedTable.h"

#include <QDir>

namespace PrintedYearOverview {

QString title(const QString& county, int year)
{
    return county + QStringLiteral(" Megye – %1. évi véradások helyszínenként").arg(year);
}

QString writeFile(const QString& workingFolder, const QString& county, int year, const QString& stamp,
                  const QList<LocationYear>& rows, QDate today)
{
    using namespace YearOverview;
    // The places take half the width; a month's days ("3, 17, 28") wrap
    // within their narrow column.
    PrintedTable table;
    table.title = title(county, year);
    for (int column = 0; column < ColumnCount; ++column) {
        // The shares add up to 1: settlement, institution and address take 0.406, twelve months at
        // 0.029 take 0.348, Count 0.06, DaysSince 0.05, and the last branch is left for Last and
        // Due at 0.068 each.
        const qreal share = column == Settlement ? 0.13
            : column == Institution              ? 0.145
            : column == Address                  ? 0.131
            : monthOf(column) > 0                ? 0.029
            : column == Count                    ? 0.06
            : column == DaysSince                ? 0.05
                                                 : 0.068;
        // Month columns keep the short Roman heading ("III."); every other column prints its full
        // heading ("Eltelt napok").
        table.columns << PrintedTable::Column{monthOf(column) > 0 ? heading(column) : fullHeading(column), share};
    }
    for (const LocationYear& location : rows) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << text(location, column, today);
        table.rows << cells;
    }
    const QString path =
        QDir(workingFolder).filePath(QStringLiteral("pdf/") + YearOverviewFileName(county, year, stamp));
    PrintedTable::writeFile(path, table);
    return path;
}

} // namespace PrintedYearOverview
