#include "store/ExportTable.h"

#include "model/Months.h"
#include "store/Connection.h"
#include "store/Sql.h"

int BuildExportTable(Connection& connection, Rows& rows, quint8 county, const QString& countyName, int year, int month)
{
    // One transaction holding the write lock: a failure leaves the table as
    // it was, and two programs exporting from one file never read each
    // other's rows (the second waits until the first has read its own).
    rows = connection.runTogether(
        {{QStringLiteral("DELETE FROM at_toExcel;"), {}},
         {QStringLiteral("INSERT INTO at_toExcel (datum, idopont, megye, irsz, varos, helyszin, cim)\n")
              + Sql::monthExportRows() + u';',
          valueList({{"vmegye", countyName},
                     {"vev", QString::number(year)},
                     {"vhonap", TwoDigitText(month)},
                     {"vmegye_kod", qint32(county)}})},
         // Row order is insertion order: the rowid keeps it.
         {QStringLiteral("SELECT datum AS DÁTUM, idopont AS IDŐPONT, megye AS MEGYE, irsz AS IRSZ, varos AS "
                         "TELEPÜLÉS, helyszin AS [HELYSZÍN (intézmény neve)], cim AS Cím FROM at_toExcel "
                         "ORDER BY rowid;"),
          {}}});
    return rows.rowCount();
}
