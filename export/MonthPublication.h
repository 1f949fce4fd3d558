#pragma once

#include "export/MonthExport.h"

#include <QDateTime>

class Connection;

// A month published for donors, each from one statement of the month's
// drives: the newspapers' text (PressText) under szoveg/, and the calendar
// file (IcsCalendar) under naptar/, named as the workbook is. Each returns
// the file's path. Throws DatabaseError, ExportError.
namespace MonthPublication {

// text: what was written, for the clipboard.
QString writePressText(Connection& connection, const MonthExport& month, QString& text);
QString writeCalendar(Connection& connection, const MonthExport& month, const QDateTime& stamp);

} // namespace MonthPublication
