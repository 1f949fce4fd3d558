#pragma once

#include "model/DataTable.h"

#include <QString>

class QIODevice;

// The month as a printable schedule (a PrintedTable): the title and the
// month as a calendar on the first page, then one table row per row of the
// export table (in its order): the day with its weekday ("2026.11.03. kedd"),
// the time, the settlement, the institution and the address. Failures throw
// ExportError.
//
//   PrintableMonth::writeFile(path, rows, PrintableMonth::title("Csongrád-Csanád", 2026, "November"), 2026, 11);
namespace PrintableMonth {

// "<county> Megye – <year>. <month> véradási időpontjai"
QString title(const QString& county, int year, const QString& monthName);

// Writes the document to an open device; returns its number of pages.
int write(QIODevice& out, const DataTable& rows, const QString& title, int year, int month);
// Writes the file under path as ExportFile writes: never through a link, an
// existing regular file replaced only once the new file is complete.
void writeFile(const QString& path, const DataTable& rows, const QString& title, int year, int month);

} // namespace PrintableMonth
