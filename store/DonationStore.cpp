/*
 * Runs the appointment reads and writes over Connection, passing year and month as texts to match
 * the stored text columns. Each write opens a Transaction, closes the grid's Query, runs one
 * statement and commits; a return before commit() writes nothing. SaveDonation rereads the
 * conflicts inside its transaction before writing, and the writes report the rows they touched in
 * a ScheduleChange.
 */
#include "store/DonationStore.h"

#include "model/DonationRule.h"
#include "model/IsolatedText.h"
#include "model/Months.h"
#include "model/SortTable.h"
#include "store/Connection.h"
#include "store/Query.h"
#include "store/Sql.h"
#include "store/Transaction.h"

#include <algorithm>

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

namespace {

// The rows that may clash with donation, and the row itself: the
// appointments at its location within the 56 days either side, compared as
// their stored "YYYYMMDD" texts.
QList<Donation> nearbyAndItself(Connection& connection, const Donation& donation)
{
    const QDate day = DonationDate(donation);
    // The bounds are fixed-width yyyyMMdd texts, so BETWEEN on ev||honap||nap orders them like
    // dates: "20231230" falls before "20240105".
    auto stamp = [](QDate date) { return date.toString(QStringLiteral("yyyyMMdd")); };
    // The OR id=:vid clause also brings back the stored row itself, even when the edit moves it to
    // another place or date, so SaveDonation can find its state before the update.
    return donationsFrom(connection.select(
        QStringLiteral("SELECT %1 FROM at_veradasok\n").arg(Sql::donationColumns)
            + Sql::lines({"WHERE (helyszin_kod=:vhelyszin_kod AND ev || honap || nap BETWEEN :vtol AND :vig) OR "
                          "id=:vid",
                          "ORDER BY ev, honap, nap, kezdes;"}),
        {{"vhelyszin_kod", donation.helyszin_kod},
         {"vtol", stamp(day.addDays(-wholeBloodIntervalDays))},
         {"vig", stamp(day.addDays(wholeBloodIntervalDays))},
         {"vid", donation.id}}));
}

} // namespace

QList<Donation> LoadConflicts(Connection& connection, const Donation& donation)
{
    return ConflictsOf(donation, nearbyAndItself(connection, donation));
}

DonationSave SaveDonation(Query& list, const Donation& donation, EditModes mode, const QList<qint32>& seenConflicts)
{
    DonationSave save;
    Connection& connection = list.connection();
    // The transaction opens before the reread, so the conflict check and the write happen in one
    // transaction.
    Transaction transaction(connection);
    const QList<Donation> rows = nearbyAndItself(connection, donation);
    const QList<Donation> conflicts = ConflictsOf(donation, rows);
    for (const Donation& conflict : conflicts) {
        // One unknown conflict stops the save: seen ids {4, 9} against current conflicts {4, 9,
        // 12} return all three, and the result stays NoRowChanged.
        if (!seenConflicts.contains(conflict.id)) {
            save.unseenConflicts = conflicts;
            return save; // rolled back; asked again
        }
    }
    // Closed only after the check passes, so an early return leaves the grid's rows open.
    list.close(); // the list's rows go with the write, as for every write run in it
    const Values values = {{"vev", donation.ev},
                           {"vhonap", donation.honap},
                           {"vnap", donation.nap},
                           {"vkezdes", donation.kezdes},
                           {"vbefejezes", donation.befejezes},
                           {"vhelyszin_kod", donation.helyszin_kod}};
    if (mode == EditModes::New) {
        // chopped(1) drops the insert text's last character so that " RETURNING id;" can end the
        // statement and select can read the new id.
        const Rows inserted =
            connection.select(Sql::insertDonation().chopped(1) + QStringLiteral(" RETURNING id;"), values);
        Donation added = donation;
        added.id = inserted.integer(0, u"id");
        save.change.added << added;
    } else {
        // The state before the update comes from the reread rows.
        const auto before = std::find_if(rows.cbegin(), rows.cend(),
                                         [&donation](const Donation& row) { return row.id == donation.id; });
        const int changed = connection.run(Sql::lines({"UPDATE at_veradasok", "SET ev=:vev,", "honap=:vhonap,",
                                                       "nap=:vnap,", "kezdes=:vkezdes,", "befejezes=:vbefejezes,",
                                                       "helyszin_kod=:vhelyszin_kod", "WHERE id=:vid;"}),
                                           {{"vid", donation.id},
                                            {"vev", donation.ev},
                                            {"vhonap", donation.honap},
                                            {"vnap", donation.nap},
                                            {"vkezdes", donation.kezdes},
                                            {"vbefejezes", donation.befejezes},
                                            {"vhelyszin_kod", donation.helyszin_kod}});
        // Returning here without commit leaves the result NoRowChanged and the change empty.
        if (changed == 0 || before == rows.cend())
            return save; // deleted meanwhile: nothing written
        // The change pairs the row as it was read with the donation as written.
        save.change.changed << std::pair{*before, donation};
    }
    transaction.commit();
    save.result = WriteResult::Written;
    return save;
}

std::pair<WriteResult, ScheduleChange> DeleteDonation(Query& list, qint32 id)
{
    Connection& connection = list.connection();
    Transaction transaction(connection);
    list.close();
    ScheduleChange change;
    // DELETE ... RETURNING yields the removed rows in one statement; no row means the id was
    // already gone, reported as NoRowChanged.
    change.removed =
        donationsFrom(connection.select(QStringLiteral("DELETE FROM at_veradasok WHERE id=:vid RETURNING %1;")
                                            .arg(Sql::donationColumns),
                                        {{"vid", id}}));
    transaction.commit();
    return {change.removed.isEmpty() ? WriteResult::NoRowChanged : WriteResult::Written, change};
}

ScheduleChange EmptyMonth(Query& list, quint8 county, int year, int month)
{
    Connection& connection = list.connection();
    Transaction transaction(connection);
    list.close();
    ScheduleChange change;
    // The ids are chosen with the same donationsFrom and monthOfCounty fragments and values as
    // LoadDonationList, so the delete covers the rows that list would show.
    change.removed =
        donationsFrom(connection.select(Sql::lines({"DELETE FROM at_veradasok WHERE id IN (SELECT at_veradasok.id",
                                                    Sql::donationsFrom, Sql::monthOfCounty})
                                            + QStringLiteral(")\nRETURNING %1;").arg(Sql::donationColumns),
                                        {{"vev", QString::number(year)},
                                         {"vhonap", TwoDigitText(month)},
                                         {"vmegye_kod", qint32(county)}}));
    transaction.commit();
    // A month with no appointments returns an empty change.
    return change;
}

Choices LoadLocationChoices(Connection& connection, quint8 county)
{
    const Rows rows = connection.select(Sql::liveLocationsOf(county)
                                        + QStringLiteral("\nORDER BY at_helyszinek.helyszin ASC, at_telepulesek.irsz "
                                                         "ASC, at_telepulesek.telepules ASC, at_helyszinek.cim;"));
    Choices choices;
    choices.reserve(rows.rowCount());
    // The postcode is read as a number and printed with QString::number; the address and the place
    // name go through isolated() before joining.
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
    // The months keep the order in which Sql::countyMonths() returns them.
    for (const Rows::Row& row : rows)
        months << monthEntry(row.integer(u"ev"), row.integer(u"honap"));
    return months;
}
