#pragma once

#include <QString>

class Connection;
class Rows;

// Lays a month's appointments of the county, already formatted, into the
// scratch table at_toExcel and reads them back into rows (aq_toExcel, which
// the export's writers read) under the seven Hungarian headings, in day,
// start, settlement and address order: one transaction, in which the rows
// read are the rows just written (a server gets it in one round trip).
// Returns the number of rows. Throws DatabaseError, leaving the table as it
// was.
int BuildExportTable(Connection& connection, Rows& rows, quint8 county, const QString& countyName, int year, int month);
