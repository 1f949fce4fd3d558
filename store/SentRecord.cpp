/*
 * Stores and reads the record of a county's month being sent. RecordSentMonth adds a row per send.
 * LoadMonthSendState takes the newest row for the county, year and month, and compares its
 * checksum with one computed from the month's export rows as they read now.
 */
#include "store/SentRecord.h"

#include "model/Months.h"
#include "model/RowsChecksum.h"
#include "store/Connection.h"
#include "store/Sql.h"

namespace {

// Local time as the record keeps it; the text sorts as the time does.
const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString separator = QStringLiteral(", ");

} // namespace

// The year is bound as text and the month as TwoDigitText, the same forms LoadMonthSendState
// queries by, so a recorded send is found again.
void RecordSentMonth(Connection& connection, quint8 county, int year, int month, const SentMonth& sent)
{
    connection.run(Sql::lines({"INSERT INTO at_kuldesek (megye_kod, ev, honap, elkuldve, cimzettek, sorok, ellenorzo)",
                               "VALUES (:vmegye_kod, :vev, :vhonap, :velkuldve, :vcimzettek, :vsorok, :vellenorzo);"}),
                   {{"vmegye_kod", qint32(county)},
                    {"vev", QString::number(year)},
                    {"vhonap", TwoDigitText(month)},
                    {"velkuldve", sent.sentAt.toString(timeFormat)},
                    {"vcimzettek", sent.recipients.join(separator)},
                    {"vsorok", qint32(sent.rows)},
                    {"vellenorzo", sent.checksum}});
}

MonthSendState LoadMonthSendState(Connection& connection, quint8 county, const QString& countyName, int year, int month)
{
    // The highest id is taken as the latest send recorded.
    const Rows last = connection.select(Sql::lines({"SELECT elkuldve, cimzettek, sorok, ellenorzo FROM at_kuldesek",
                                                    "WHERE megye_kod = :vmegye_kod AND ev = :vev AND honap = :vhonap",
                                                    "ORDER BY id DESC LIMIT 1;"}),
                                        {{"vmegye_kod", qint32(county)},
                                         {"vev", QString::number(year)},
                                         {"vhonap", TwoDigitText(month)}});
    MonthSendState state;
    // Without a send, the state has no last entry and changedSince stays false.
    if (last.isEmpty())
        return state;
    SentMonth& sent = state.last.emplace();
    sent.sentAt = QDateTime::fromString(last.text(0, u"elkuldve"), timeFormat);
    // SkipEmptyParts turns an empty recipient text into an empty list rather than one empty name.
    sent.recipients = last.text(0, u"cimzettek").split(separator, Qt::SkipEmptyParts);
    sent.rows = last.integer(0, u"sorok");
    sent.checksum = last.text(0, u"ellenorzo");
    const Rows now = connection.select(Sql::monthExportRows() + u';',
                                       {{"vmegye", countyName},
                                        {"vev", QString::number(year)},
                                        {"vhonap", TwoDigitText(month)},
                                        {"vmegye_kod", qint32(county)}});
    // changedSince is set when the checksum of the rows read now differs from the one stored with
    // the send.
    state.changedSince = RowsChecksum(now) != sent.checksum;
    return state;
}
