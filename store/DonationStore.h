#pragma once

#include "model/Records.h"
#include "store/Choice.h"
#include "store/RowWrite.h"
#include "store/ScheduleChange.h"

#include <QList>

class Connection;
class Query;
class SortTable;
struct MonthEntry;

// The appointments of a month in the county, their writes, the county's
// months that hold appointments, and the live locations offered for an
// appointment. Dates and times are stored as fixed, zero-padded texts, so
// that text order is chronological. The writes run in the list's query
// (the one the appointment grid shows), which closes its rows: the panel
// reads the list again after a write. Every operation throws DatabaseError;
// the windows decide how a failure is shown.

// Opens list on the month's appointments in the county, in the sort
// table's order.
void LoadDonationList(Query& list, quint8 county, int year, int month, const SortTable& sort);

// The appointments at the donation's location that a save of it would
// clash with (ConflictsOf: overlapping it that day, or within 56 days of
// it), read from the database as it is now; never the donation itself.
QList<Donation> LoadConflicts(Connection& connection, const Donation& donation);

// What a save did. When conflicts came that were not among those the user
// was asked about (another program stored them meanwhile), nothing was
// written: unseenConflicts holds every conflict there is now, to ask again.
struct DonationSave {
    WriteResult result = WriteResult::NoRowChanged;
    QList<Donation> unseenConflicts;
    ScheduleChange change;
};

// Inserts the appointment (mode New) or updates it by id (otherwise), in one
// transaction under the write lock that first reads its conflicts again:
// the write happens only when each of them is among seenConflicts (ids).
DonationSave SaveDonation(Query& list, const Donation& donation, EditModes mode, const QList<qint32>& seenConflicts);

// Deletes the appointment with that id; the change holds it as it was.
std::pair<WriteResult, ScheduleChange> DeleteDonation(Query& list, qint32 id);

// Deletes every appointment of the month in the county, in one transaction
// under the write lock; the change holds them as they were.
ScheduleChange EmptyMonth(Query& list, quint8 county, int year, int month);

// The county's live locations ordered by name, postcode, settlement and
// address, as "7621 Pécs, Széchenyi tér 1. - Városháza".
Choices LoadLocationChoices(Connection& connection, quint8 county);

// The county's months that hold appointments, in chronological order.
QList<MonthEntry> LoadMonthChoices(Connection& connection, quint8 county);
