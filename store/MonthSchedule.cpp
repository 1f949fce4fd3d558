/*
 * Loads one month of a county's appointments, with their places, as ScheduledDrive values. A
 * single Sql::monthSchedule select bound to year, two-digit month and county fills the list one
 * row at a time, in the order the statement gives.
 */
#include "store/MonthSchedule.h"

#include "model/Months.h"
#include "store/Connection.h"
#include "store/Sql.h"

QList<ScheduledDrive> LoadMonthSchedule(Connection& connection, quint8 county, int year, int month)
{
    const Rows rows = connection.select(Sql::monthSchedule(),
                                        {{"vev", QString::number(year)},
                                         {"vhonap", TwoDigitText(month)},
                                         {"vmegye_kod", qint32(county)}});
    QList<ScheduledDrive> drives;
    drives.reserve(rows.rowCount());
    for (const Rows::Row& row : rows) {
        ScheduledDrive& drive = drives.emplace_back();
        drive.id = row.integer(u"id");
        // ev, honap and nap go through integer(), which converts them to numbers, so a stored "05"
        // becomes 5 before the QDate is built.
        drive.date = QDate(row.integer(u"ev"), row.integer(u"honap"), row.integer(u"nap"));
        drive.start = row.text(u"kezdes");
        drive.end = row.text(u"befejezes");
        drive.irsz = row.integer(u"irsz");
        drive.telepules = row.text(u"telepules");
        drive.helyszin = row.text(u"helyszin");
        drive.cim = row.text(u"cim");
    }
    return drives;
}
