#pragma once

#include "model/LocationYear.h"

#include <QString>

// The year overview as a printout (a PrintedTable, A4 landscape): a row per
// location in the order given (the panel's sort and search), the columns of
// YearOverview. Failures throw ExportError.
//
//   const QString path = PrintedYearOverview::writeFile(folder, "Csongrád-Csanád", 2026, stamp, rows, today);
namespace PrintedYearOverview {

// "<county> Megye – <year>. évi véradások helyszínenként"
QString title(const QString& county, int year);

// Writes the file under <workingFolder>/pdf/ as ExportFile writes; returns its path.
QString writeFile(const QString& workingFolder, const QString& county, int year, const QString& stamp,
                  const QList<LocationYear>& rows, QDate today);

} // namespace PrintedYearOverview
