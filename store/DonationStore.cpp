#include "store/DonationStore.h"

#include "model/IsolatedText.h"
#include "model/Months.h"
#include "model/SortTable.h"
#include "store/Connection.h"
#include "store/Query.h"
#include "store/Sql.h"

void LoadDonationList(Query& list, quint8 county, int year, int month, const SortTable& sort)
{
    list.open(Sql::lines({"SELECT at_veradasok.id, at_veradasok.ev, at_veradasok.honap, at_veradasok.nap, "
                          "at_veradasok.kezdes, at_veradasok.befejezes, ",
                          "at_telepulesek.irsz, at_telepulesek.telepules, at_helyszinek.cim, at_helyszinek.helyszin, "
                          "at_helyszinek.id, at_telepulesek.megye_kod",
                          Sql::donationsFrom, Sql::monthOfCounty})
                  + u'\n' + sort.orderByLine(),
              {{"vev", QString::number(year)}, {"vhonap", TwoDigitText(month)}, {"vmegye_kod", qint32(county)}});
}

WriteResult SaveDonation(Query& list, const Donation& donation, EditModes mode)
{
    return insertOrUpdate(list, mode, Sql::insertDonation(),
                          {{"vev", donation.ev},
                           {"vhonap", donation.honap},
                           {"vnap", donation.nap},
                           {"vkezdes", donation.kezdes},
                           {"vbefejezes", donation.befejezes},
                           {"vhelyszin_kod", donation.helyszin_kod}},
                          Sql::lines({"UPDATE at_veradasok", "SET ev=:vev,", "honap=:vhonap,", "nap=:vnap,",
                                      "kezdes=:vkezdes,", "befejezes=:vbefejezes,", "helyszin_kod=:vhelyszin_kod",
                                      "WHERE id=:vid;"}),
                          {{"vid", donation.id},
                           {"vev", donation.ev},
                           {"vhonap", donation.honap},
                           {"vnap", donation.nap},
                           {"vkezdes", donation.kezdes},
                           {"vbefejezes", donation.befejezes},
                           {"vhelyszin_kod", donation.helyszin_kod}});
}

WriteResult DeleteDonation(Query& list, qint32 id)
{
    return writeRow(list, Sql::lines({"DELETE ", "FROM at_veradasok", "WHERE id=:vid;"}), {{"vid", id}});
}

Choices LoadLocationChoices(Connection& connection, quint8 county)
{
    const Rows rows = connection.select(Sql::liveLocationsOf(county)
                                        + QStringLiteral("\nORDER BY at_helyszinek.helyszin ASC, at_telepulesek.irsz "
                                                         "ASC, at_telepulesek.telepules ASC, at_helyszinek.cim;"));
    Choices choices;
    choices.reserve(rows.rowCount());
    for (const Rows::Row& row : rows)
        choices.append({row.integer(u"id"),
                        QString::number(row.integer(u"irsz")) + u' ' + row.text(u"telepules") + QStringLiteral(", ")
                            + isolated(row.text(u"cim")) + QStringLiteral(" - ") + isolated(row.text(u"helyszin"))});
    return choices;
}

QList<MonthEntry> LoadMonthChoices(Connection& connection, quint8 county)
{
    const Rows rows = connection.select(Sql::countyMonths(), {{"vmegye_kod", qint32(county)}});
    QList<MonthEntry> months;
    for (const Rows::Row& row : rows)
        months << monthEntry(row.integer(u"ev"), row.integer(u"honap"));
    return months;
}
