#include "store/YearOverview.h"

#include "store/Connection.h"
#include "store/Sql.h"

QList<LocationYear> LoadYearOverview(Connection& connection, quint8 county, int year)
{
    // The county's locations first, each with its last drive up to the end
    // of the year (found in the location-and-month index, read once a
    // location), then the year's drives joined to them.
    const Rows rows = connection.select(
        Sql::lines({"WITH helyszinek AS MATERIALIZED (",
                    "SELECT at_helyszinek.id, at_helyszinek.deleted, at_telepulesek.irsz, at_telepulesek.telepules, "
                    "at_helyszinek.cim, at_helyszinek.helyszin,",
                    "(SELECT w.ev || w.honap || w.nap FROM at_veradasok w WHERE w.helyszin_kod = at_helyszinek.id AND "
                    "w.ev <= :vev ORDER BY w.ev DESC, w.honap DESC, w.nap DESC LIMIT 1) AS utolso",
                    "FROM at_helyszinek INNER JOIN at_telepulesek ON at_helyszinek.telepules_kod = at_telepulesek.id",
                    "WHERE at_telepulesek.megye_kod = :vmegye_kod)",
                    "SELECT helyszinek.id, helyszinek.deleted, helyszinek.irsz, helyszinek.telepules, helyszinek.cim, "
                    "helyszinek.helyszin, helyszinek.utolso, at_veradasok.honap, at_veradasok.nap",
                    "FROM helyszinek LEFT JOIN at_veradasok ON at_veradasok.helyszin_kod = helyszinek.id AND "
                    "at_veradasok.ev = :vev",
                    "WHERE helyszinek.deleted = 0 OR at_veradasok.id IS NOT NULL",
                    "ORDER BY helyszinek.id, at_veradasok.honap, at_veradasok.nap;"}),
        {{"vev", QString::number(year)}, {"vmegye_kod", qint32(county)}});
    QList<LocationYear> locations;
    for (const Rows::Row& row : rows) {
        const qint32 id = row.integer(u"id");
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
        if (!row.isNull(u"honap"))
            locations.last().drives << QDate(year, row.integer(u"honap"), row.integer(u"nap"));
    }
    return locations;
}
