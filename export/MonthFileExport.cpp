/*
 * Builds the month's export table into the shared rows, then writes it as an Excel workbook or a
 * printable PDF, as chosen at construction. It emits advanced three times, at the start, after the
 * query and after the file, so a gauge can follow.
 */
#include "export/MonthFileExport.h"

#include "export/PrintableMonth.h"
#include "export/XlsWriter.h"
#include "store/ExportTable.h"
#include "store/Rows.h"

MonthFileExport::MonthFileExport(Connection& connection, Rows& rows, Kind kind, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_rows(rows)
    , m_kind(kind)
{
}

QString MonthFileExport::run(const MonthExport& month)
{
    // The first step is signalled before the query so the gauge moves before the slow part.
    emit advanced();
    const int rows = BuildExportTable(m_connection, m_rows, month.county, month.countyName, month.year, month.month);
    emit rowsCounted(rows);
    const bool workbook = m_kind == Kind::Workbook;
    const QString path = workbook ? month.filePath(QStringLiteral("excel"), QStringLiteral("xls"))
                                  : month.filePath(QStringLiteral("pdf"), QStringLiteral("pdf"));
    emit advanced();
    if (workbook)
        XlsWriter::writeFile(path, m_rows, month.countyName);
    else
        PrintableMonth::writeFile(path, m_rows, PrintableMonth::title(month.countyName, month.year, month.monthName),
                                  month.year, month.month);
    emit advanced();
    return path;
}
