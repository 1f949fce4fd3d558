/*
 * Brings a database's county and settlement tables into line with a given reference list.
 * updateReferenceData first checks that the program's tables exist, with no lock held. Then, in
 * one Transaction, it renames or adds counties and moves or adds settlement rows, counting each
 * kind of change. HoldsEarlierSettlementList is a separate read-only check used to decide whether
 * this update is needed.
 */
#include "store/ReferenceUpdate.h"

#include "store/Connection.h"
#include "store/DatabaseError.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <QHash>

#include <vector>

namespace {

void requireProgramTables(Connection& connection)
{
    for (const char* table : {"at_megyek", "at_telepulesek", "at_helyszinek", "at_settings", "at_veradasok"}) {
        try {
            // WHERE 1=0 reads no rows. The statement succeeds only if the table exists, and its
            // failure is what gets caught.
            connection.select(QStringLiteral("SELECT count(*) FROM %1 WHERE 1=0;").arg(QLatin1String(table)));
        } catch (const DatabaseError& error) {
            // A lock failure is passed on unchanged, so a busy database is not reported as a
            // foreign one.
            if (error.cause() == DatabaseError::Cause::Locked)
                throw;
            throw DatabaseError(
                QStringLiteral("Ez nem a Kelmir adatbázisa: hiányzik belőle a(z) %1 tábla.").arg(QLatin1String(table)));
        }
    }
}

int renameCounties(Connection& connection, const QStringList& counties)
{
    QHash<qint32, QString> names;
    for (const Rows::Row& row : connection.select(QStringLiteral("SELECT id, megye_nev FROM at_megyek;")))
        names.insert(row.integer(u"id"), row.text(u"megye_nev"));
    int changed = 0;
    for (qsizetype i = 0; i < counties.size(); ++i) {
        // A county's id is its position in the list plus one, so counties[0] is id 1.
        const qint32 id = qint32(i + 1);
        const auto found = names.constFind(id);
        if (found == names.cend())
            connection.run(QStringLiteral("INSERT INTO at_megyek (id, megye_nev) VALUES (:id, :nev);"),
                           {{"id", id}, {"nev", counties[i]}});
        else if (*found != counties[i])
            connection.run(QStringLiteral("UPDATE at_megyek SET megye_nev=:nev WHERE id=:id;"),
                           {{"id", id}, {"nev", counties[i]}});
        else
            continue;
        // The continue on the unchanged branch skips this, so identical names do not count.
        ++changed;
    }
    return changed;
}

} // namespace

ReferenceChanges updateReferenceData(Connection& connection, const ReferenceData& data)
{
    // The check runs before the transaction begins, so a refused database has no lock taken and
    // nothing written.
    requireProgramTables(connection);
    Transaction transaction(connection);
    ReferenceChanges changes;
    changes.countyNames = renameCounties(connection, data.counties);

    struct Stored {
        qint32 id;
        qint32 county;
    };
    // A postcode-name pair can match several stored rows, so each key holds all of them, and every
    // one is moved.
    QHash<QString, std::vector<Stored>> rowsByPair; // "irsz telepules"
    qint32 nextId = 1;
    for (const Rows::Row& row :
         connection.select(QStringLiteral("SELECT id, irsz, telepules, megye_kod FROM at_telepulesek;"))) {
        const qint32 id = row.integer(u"id");
        rowsByPair[QString::number(row.integer(u"irsz")) + u' ' + row.text(u"telepules")].push_back(
            {id, row.integer(u"megye_kod")});
        // The next free id is one above the highest stored id, and 1 for an empty table.
        nextId = std::max(nextId, id + 1);
    }
    for (const ReferenceData::Settlement& settlement : data.settlements) {
        // The settlement's county id comes from the same position-plus-one rule renameCounties
        // uses.
        const qint32 county = qint32(data.counties.indexOf(settlement.megye) + 1);
        const auto found = rowsByPair.constFind(QString::number(settlement.irsz) + u' ' + settlement.telepules);
        if (found == rowsByPair.cend()) {
            connection
                .run(QStringLiteral("INSERT INTO at_telepulesek (id, megye_kod, telepules, irsz) VALUES (:id, "
                                    ":megye, :nev, :irsz);"),
                     {{"id", nextId++}, {"megye", county}, {"nev", settlement.telepules}, {"irsz", settlement.irsz}});
            ++changes.settlementsAdded;
            continue;
        }
        for (const Stored& row : *found) {
            if (row.county == county)
                continue;
            connection.run(QStringLiteral("UPDATE at_telepulesek SET megye_kod=:megye WHERE id=:id;"),
                           {{"id", row.id}, {"megye", county}});
            ++changes.settlementCounties;
        }
    }
    transaction.commit();
    return changes;
}

bool HoldsEarlierSettlementList(Connection& connection)
{
    // County 18 is Vas in both lists; 6 is Csongrád-Csanád, formerly Csongrád.
    const Rows found = connection.select(
        QStringLiteral("SELECT (SELECT count(*) FROM at_megyek WHERE id=6 AND megye_nev=:vregi) + (SELECT count(*) "
                       "FROM at_telepulesek WHERE telepules=:vtelepules AND megye_kod<>18) AS n;"),
        {{"vregi", QStringLiteral("Csongrád")}, {"vtelepules", QStringLiteral("Szombathely")}});
    // The statement adds the two counts, so either sign alone is enough to make the result true.
    return found.integer(0, u"n") > 0;
}
