/*
 * Reads and writes a county's locations and the settlement choices offered for them. Reads go
 * through the Connection directly or open the grid's Query; writes go through insertOrUpdate and
 * writeRow, which run the statement in the list's query inside a transaction of its own and turn
 * the changed-row count into a WriteResult. Because every write closes the list's rows,
 * LoadLocationList must be called again before the grid shows anything.
 */
#include "store/LocationStore.h"

#include "model/SortTable.h"
#include "store/Connection.h"
#include "store/Query.h"
#include "store/Sql.h"

Choices LoadSettlementChoices(Connection& connection, quint8 county)
{
    // Ordered by settlement name and then by postcode, so settlements of one name sit together,
    // each postcode listed separately.
    const Rows rows =
        connection.select(QStringLiteral(
                              "SELECT * FROM at_telepulesek WHERE megye_kod=:vmegye_kod ORDER BY telepules, irsz ASC;"),
                          {{"vmegye_kod", county}});
    Choices choices;
    choices.reserve(rows.rowCount());
    for (const Rows::Row& row : rows)
        choices.append({row.integer(u"id"), QString::number(row.integer(u"irsz")) + u' ' + row.text(u"telepules")});
    return choices;
}

void LoadLocationList(Query& list, quint8 county, const SortTable& sort)
{
    // The sort table supplies a whole ORDER BY line, put on a line of its own after the select of
    // live locations.
    list.open(Sql::liveLocationsOf(county) + u'\n' + sort.orderByLine());
}

WriteResult SaveLocation(Query& list, const Location& location, EditModes mode)
{
    // An update changes only a live location: one another program withdrew
    // meanwhile stays withdrawn, and the change is reported as not made.
    return insertOrUpdate(list, mode,
                          Sql::lines({"INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin)",
                                      "VALUES (:vdeleted, :vtelepules_kod, :vcim, :vhelyszin);"}),
                          {{"vdeleted", location.deleted},
                           {"vtelepules_kod", location.telepules_kod},
                           {"vcim", location.Cim},
                           {"vhelyszin", location.Helyszin}},
                          Sql::lines({"UPDATE at_helyszinek", "SET deleted=:vdeleted,",
                                      "telepules_kod=:vtelepules_kod,", "cim=:vcim,", "helyszin=:vhelyszin",
                                      "WHERE id=:vid AND deleted=0;"}),
                          {{"vid", location.id},
                           {"vdeleted", location.deleted},
                           {"vtelepules_kod", location.telepules_kod},
                           {"vcim", location.Cim},
                           {"vhelyszin", location.Helyszin}});
}

WriteResult WithdrawLocation(Query& list, qint32 id)
{
    // No deleted filter here: the row is matched by id alone, so only an id that no longer exists
    // gives NoRowChanged.
    return writeRow(list, Sql::lines({"UPDATE at_helyszinek", "SET deleted=1", "WHERE id=:vid;"}), {{"vid", id}});
}
