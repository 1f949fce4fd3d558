/*
 * Turns the export table's rows into a PrintedTable for the PDF. Columns are found by heading,
 * each row becomes a five-cell printed row, and rows dated inside the requested month also go onto
 * a MonthGrid drawn as the front page. Both write entry points build the same table and hand it to
 * PrintedTable.
 */
#include "export/PrintableMonth.h"

#include "export/ExportError.h"
#include "export/PrintedCalendar.h"
#include "export/PrintedTable.h"
#include "model/Calendar.h"
#include "model/MonthGrid.h"

#include <QDate>

namespace {

// The printed columns: heading and share of the width.
const QList<PrintedTable::Column> printedColumns{{QStringLiteral("Nap"), 0.13},
                                                 {QStringLiteral("Időpont"), 0.09},
                                                 {QStringLiteral("Település"), 0.16},
                                                 {QStringLiteral("Intézmény"), 0.31},
                                                 {QStringLiteral("Cím"), 0.31}};

// The export table's columns by their headings, so the writer does not
// depend on their order.
class SourceColumns {
public:
    explicit SourceColumns(const DataTable& rows)
        : m_rows(rows)
    {
        const QStringList names = rows.columnNames();
        // Lookup is by exact heading. A missing column throws ExportError at construction, so
        // later cell reads never use an invalid index.
        auto find = [&names](const char* name) {
            const qsizetype at = names.indexOf(QString::fromUtf8(name));
            if (at < 0)
                throw ExportError(
                    QStringLiteral("A nyomtatandó táblából hiányzik a(z) %1 oszlop.").arg(QString::fromUtf8(name)));
            return int(at);
        };
        m_date = find("DÁTUM");
        m_time = find("IDŐPONT");
        m_postcode = find("IRSZ");
        m_settlement = find("TELEPÜLÉS");
        m_institution = find("HELYSZÍN (intézmény neve)");
        m_address = find("Cím");
    }

    // Dates are read as text like 2026.11.03; any other form gives an invalid QDate.
    QDate date(int n) const { return QDate::fromString(text(n, m_date), QStringLiteral("yyyy.MM.dd")); }

    QStringList row(int n) const
    {
        const QString date = text(n, m_date);
        const QDate day = this->date(n);
        // The weekday is added only when the date parses, e.g. "2026.11.03" becomes "2026.11.03.
        // kedd"; text that does not parse is printed as it is.
        return {day.isValid() ? date + QStringLiteral(". ") + HungarianWeekday(day) : date, text(n, m_time),
                text(n, m_postcode) + u' ' + text(n, m_settlement), text(n, m_institution), text(n, m_address)};
    }
    MonthGrid::Appointment appointment(int n) const
    {
        // The appointment carries the source row index n, the time, and "settlement – institution"
        // for the calendar cell.
        return {n, text(n, m_time), text(n, m_settlement) + QStringLiteral(" – ") + text(n, m_institution)};
    }

private:
    QString text(int row, int column) const { return m_rows.cell(row, column).toString(); }

    const DataTable& m_rows;
    int m_date, m_time, m_postcode, m_settlement, m_institution, m_address;
};

// The month as a printed table, with its calendar on the first page.
PrintedTable monthTable(const DataTable& rows, const QString& title, int year, int month)
{
    const SourceColumns source(rows);
    PrintedTable table{title, printedColumns, {}, {}};
    MonthGrid grid = MonthGrid::of(year, month);
    for (int n = 0; n < rows.rowCount(); ++n) {
        table.rows << source.row(n);
        const QDate day = source.date(n);
        // Every row goes into the table, but only rows dated inside the given year and month reach
        // the calendar grid.
        if (day.isValid() && day.year() == year && day.month() == month)
            grid.add(day.day(), source.appointment(n));
    }
    // The front page is set only when the grid has weeks. The grid is captured by value, so it
    // stays alive inside the returned table.
    if (!grid.weeks.isEmpty())
        table.front = [grid](QPainter& painter, const QRectF& area) { drawMonthGrid(painter, area, grid); };
    return table;
}

} // namespace

namespace PrintableMonth {

QString title(const QString& county, int year, const QString& monthName)
{
    return QStringLiteral("%1 Megye – %2. %3 véradási időpontjai").arg(county).arg(year).arg(monthName);
}

int write(QIODevice& out, const DataTable& rows, const QString& title, int year, int month)
{
    return PrintedTable::write(out, monthTable(rows, title, year, month));
}

void writeFile(const QString& path, const DataTable& rows, const QString& title, int year, int month)
{
    PrintedTable::writeFile(path, monthTable(rows, title, year, month));
}

} // namespace PrintableMonth
