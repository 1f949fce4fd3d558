#pragma once

#include <QDateTime>
#include <QStringList>

#include <optional>

class Connection;

// A delivered send of a county's month, as at_kuldesek keeps it: when, to
// whom, how many rows and their checksum (RowsChecksum of the rows sent).
struct SentMonth {
    QDateTime sentAt;
    QStringList recipients;
    int rows = 0;
    QString checksum;
};

// Records a delivered send. Throws DatabaseError.
void RecordSentMonth(Connection& connection, quint8 county, int year, int month, const SentMonth& sent);

// The month's last recorded send, and whether the month's appointments
// differ from what it sent (read now, in the export's form; countyName as
// the export writes it). Without a send, no rows are read. Throws
// DatabaseError.
struct MonthSendState {
    std::optional<SentMonth> last;
    bool changedSince = false;
};
MonthSendState LoadMonthSendState(Connection& connection, quint8 county, const QString& countyName, int year,
                                  int month);
