#include "store/Sql.h"

namespace Sql {

QString lines(std::initializer_list<const char*> utf8Lines)
{
    QString text;
    for (const char* line : utf8Lines) {
        if (!text.isEmpty())
            text += u'\n';
        text += QString::fromUtf8(line);
    }
    return text;
}

QString liveLocationsOf(quint8 county)
{
    return lines({"SELECT at_helyszinek.id, at_helyszinek.deleted, at_helyszinek.telepules_kod, "
                  "at_telepulesek.irsz, at_telepulesek.telepules, at_helyszinek.cim, at_helyszinek.helyszin "
                  "FROM at_helyszinek",
                  "INNER JOIN at_telepulesek ON at_helyszinek.telepules_kod=at_telepulesek.id"})
        + QStringLiteral("\nWHERE at_telepulesek.megye_kod=%1 AND deleted=0").arg(county);
}

QString insertDonation()
{
    return lines({"INSERT INTO at_veradasok (ev, honap, nap, kezdes, befejezes, helyszin_kod)",
                  "VALUES (:vev, :vhonap, :vnap, :vkezdes, :vbefejezes, :vhelyszin_kod);"});
}

QString countyMonths()
{
    // The months that hold any appointment are found by stepping through
    // the month index, a few look-ups a month (the next month of the same
    // year, else the first of the next year), never reading a month's rows;
    // each is kept when one of the county's locations has an appointment
    // in it. The cost follows the number of months, not the number of
    // appointments of the years.
    return lines(
        {"WITH RECURSIVE honapok(ev, honap) AS (",
         "SELECT (SELECT ev FROM at_veradasok ORDER BY ev, honap LIMIT 1), "
         "(SELECT honap FROM at_veradasok ORDER BY ev, honap LIMIT 1)",
         "UNION ALL",
         "SELECT CASE WHEN EXISTS (SELECT 1 FROM at_veradasok v WHERE v.ev = m.ev AND v.honap > m.honap) THEN m.ev "
         "ELSE (SELECT v.ev FROM at_veradasok v WHERE v.ev > m.ev ORDER BY v.ev LIMIT 1) END, "
         "COALESCE((SELECT v.honap FROM at_veradasok v WHERE v.ev = m.ev AND v.honap > m.honap ORDER BY v.honap "
         "LIMIT 1), (SELECT v.honap FROM at_veradasok v WHERE v.ev = (SELECT w.ev FROM at_veradasok w WHERE w.ev > "
         "m.ev ORDER BY w.ev LIMIT 1) ORDER BY v.honap LIMIT 1))",
         "FROM honapok m WHERE m.ev IS NOT NULL)", "SELECT honapok.ev, honapok.honap FROM honapok",
         "WHERE honapok.ev IS NOT NULL AND EXISTS (SELECT 1 FROM at_telepulesek CROSS JOIN at_helyszinek "
         "CROSS JOIN at_veradasok",
         "WHERE at_telepulesek.megye_kod=:vmegye_kod AND at_helyszinek.telepules_kod=at_telepulesek.id "
         "AND at_veradasok.helyszin_kod=at_helyszinek.id AND at_veradasok.ev=honapok.ev AND "
         "at_veradasok.honap=honapok.honap)",
         "ORDER BY honapok.ev, honapok.honap;"});
}

QString monthExportRows()
{
    return QString::fromUtf8("SELECT at_veradasok.ev || '.' || at_veradasok.honap || '.' || at_veradasok.nap AS datum, "
                             "at_veradasok.kezdes || '-' || at_veradasok.befejezes AS idopont, :vmegye AS megye, "
                             "at_telepulesek.irsz AS irsz, at_telepulesek.telepules AS varos, at_helyszinek.helyszin "
                             "AS helyszin, at_helyszinek.cim AS cim\n")
        + QString::fromUtf8(donationsFrom) + u'\n' + QString::fromUtf8(monthOfCounty)
        + QStringLiteral("\nORDER BY at_veradasok.nap, at_veradasok.kezdes, at_telepulesek.telepules, "
                         "at_helyszinek.cim");
}

QString monthSchedule()
{
    return QStringLiteral("SELECT at_veradasok.id, at_veradasok.ev, at_veradasok.honap, at_veradasok.nap, "
                          "at_veradasok.kezdes, at_veradasok.befejezes, at_telepulesek.irsz, at_telepulesek.telepules, "
                          "at_helyszinek.helyszin, at_helyszinek.cim\n")
        + QString::fromUtf8(donationsFrom) + u'\n' + QString::fromUtf8(monthOfCounty)
        + QStringLiteral("\nORDER BY at_veradasok.nap, at_veradasok.kezdes, at_telepulesek.telepules, "
                         "at_helyszinek.cim;");
}

QString yearOverview()
{
    // The county's locations first, each with its last drive up to the end
    // of the year (found in the location-and-month index, read once a
    // location), then the year's drives joined to them.
    return lines({"WITH helyszinek AS MATERIALIZED (",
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
                  "ORDER BY helyszinek.id, at_veradasok.honap, at_veradasok.nap;"});
}

} // namespace Sql
