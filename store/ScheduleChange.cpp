/*
 * Undoes one recorded write of the appointment table. TakeBack gathers the ids the change touched
 * and the rows it expects to find. It reads those rows back inside one transaction, and only when
 * they match does it delete the added rows, restore the changed ones and re-insert the removed
 * ones before committing. donationsFrom turns a select of Sql::donationColumns into Donation
 * values for that check.
 */
#include "store/ScheduleChange.h"

#include "model/DonationRule.h"
#include "store/Connection.h"
#include "store/Sql.h"
#include "store/Transaction.h"

#include <QHash>

// Builds one Donation per row, in row order; each row must carry the columns read here, as a
// select of Sql::donationColumns does.
QList<Donation> donationsFrom(const Rows& rows)
{
    QList<Donation> donations;
    donations.reserve(rows.rowCount());
    for (const Rows::Row& row : rows) {
        Donation& donation = donations.emplace_back();
        donation.SetAllValues(row.integer(u"id"), row.text(u"ev"), row.text(u"honap"), row.text(u"nap"),
                              row.text(u"kezdes"), row.text(u"befejezes"), row.integer(u"helyszin_kod"));
    }
    return donations;
}

namespace {

// The ids as a list written into the statement: numbers only.
QString idList(const QList<qint32>& ids)
{
    QStringList numbers;
    for (const qint32 id : ids)
        numbers << QString::number(id);
    return numbers.join(QStringLiteral(", "));
}

ValueList rowValues(const Donation& donation)
{
    return valueList({{"vid", donation.id},
                      {"vev", donation.ev},
                      {"vhonap", donation.honap},
                      {"vnap", donation.nap},
                      {"vkezdes", donation.kezdes},
                      {"vbefejezes", donation.befejezes},
                      {"vhelyszin_kod", donation.helyszin_kod}});
}

} // namespace

TakeBackResult TakeBack(Connection& connection, const ScheduleChange& change)
{
    // What the change left: the added and the changed rows as they were
    // written, the removed ones absent.
    QHash<qint32, Donation> expected;
    // Every touched id is read back, removed ones included, so that a removed row which exists
    // again is noticed.
    QList<qint32> ids;
    for (const Donation& added : change.added) {
        expected.insert(added.id, added);
        ids << added.id;
    }
    for (const auto& [before, after] : change.changed) {
        expected.insert(after.id, after);
        ids << after.id;
    }
    for (const Donation& removed : change.removed)
        ids << removed.id;
    // An empty change has nothing to check or undo and opens no transaction.
    if (ids.isEmpty())
        return TakeBackResult::Done;

    Transaction transaction(connection);
    const QList<Donation> now = donationsFrom(connection.select(
        QStringLiteral("SELECT %1 FROM at_veradasok WHERE id IN (%2);").arg(Sql::donationColumns, idList(ids))));
    // Example: two added, one changed and one removed give four ids and three expected rows; any
    // row count other than three means a row was deleted or a removed one is back.
    if (now.size() != expected.size())
        return TakeBackResult::ChangedElsewhere; // a row of it deleted, or a removed one back
    for (const Donation& row : now) {
        const auto kept = expected.constFind(row.id);
        // A row whose id is not expected (a removed one back) or whose values differ from what the
        // change left stops the undo before anything is written.
        if (kept == expected.cend() || !SameDonation(*kept, row))
            return TakeBackResult::ChangedElsewhere;
    }
    if (!change.added.isEmpty()) {
        QList<qint32> added;
        for (const Donation& donation : change.added)
            added << donation.id;
        connection.run(QStringLiteral("DELETE FROM at_veradasok WHERE id IN (%1);").arg(idList(added)));
    }
    std::vector<ValueList> setBack;
    for (const auto& [before, after] : change.changed)
        setBack.push_back(rowValues(before));
    connection.runEach(Sql::lines({"UPDATE at_veradasok", "SET ev=:vev,", "honap=:vhonap,", "nap=:vnap,",
                                   "kezdes=:vkezdes,", "befejezes=:vbefejezes,", "helyszin_kod=:vhelyszin_kod",
                                   "WHERE id=:vid;"}),
                       setBack);
    std::vector<ValueList> writtenAgain;
    for (const Donation& removed : change.removed)
        writtenAgain.push_back(rowValues(removed));
    connection.runEach(Sql::lines({"INSERT INTO at_veradasok (id, ev, honap, nap, kezdes, befejezes, helyszin_kod)",
                                   "VALUES (:vid, :vev, :vhonap, :vnap, :vkezdes, :vbefejezes, :vhelyszin_kod);"}),
                       writtenAgain);
    // Neither early return above reaches this commit.
    transaction.commit();
    return TakeBackResult::Done;
}
