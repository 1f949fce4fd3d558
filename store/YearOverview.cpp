/*
 * Reads a county's locations and their drives of one year with a single statement, folding its
 * row-per-drive result into one LocationYear per location.
 */
#include "store/YearOverview.h"

#include "store/Connection.h"
#include "store/Sql.h"

QList<LocationYear> LoadYearOverview(Connection& connection, quint8 county, int year)
{
    const Rows rows =
        connection.select(Sql::yearOverview(), {{"vev", QString::number(year)}, {"vmegye_kod", qint32(county)}});
    QList<LocationYear> locations;
    for (const Rows::Row& row : rows) {
        const qint32 id = row.integer(u"id");
        // Rows come ordered by location id, so a new id starts a new location, filled from its
        // first row.
        if (locations.isEmpty() || locations.last().id != id) {
            LocationYear& location = locations.emplace_back();
            location.id = id;
            location.withdrawn = row.integer(u"deleted") != 0;
            location.irsz = row.integer(u"irsz");
            location.telepules = row.text(u"telepules");
            location.cim = row.text(u"cim");
            location.helyszin = row.text(u"helyszin");
            location.last = QDate::fromString(row.text(u"utolso"), QStringLiteral("yyyyMMdd"));
        }
        // A null month is the LEFT JOIN's row for a location without a drive in the year.
        if (!row.isNull(u"honap"))
            locations.last().drives << QDate(year, row.integer(u"honap"), row.integer(u"nap"));
    }
    return locations;
}
