#pragma once

#include <QString>

class DataTable;

// A checksum of a table's rows (SHA-256, hexadecimal): every cell's text in
// order, cells and rows kept apart, so that two tables have the same sum
// only when they hold the same texts in the same places.
QString RowsChecksum(const DataTable& rows);
