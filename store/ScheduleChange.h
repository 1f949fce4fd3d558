#pragma once

#include "model/Records.h"

#include <QList>
#include <QString>

#include <utility>

class Connection;

// What one write of the schedule did, kept so that it can be taken back: the
// appointments it added (as written, with their ids), the ones it removed
// (as they were) and the ones it changed (before, after).
struct ScheduleChange {
    QList<Donation> added;
    QList<Donation> removed;
    QList<std::pair<Donation, Donation>> changed;

    bool isEmpty() const { return added.isEmpty() && removed.isEmpty() && changed.isEmpty(); }
};

enum class TakeBackResult {
    Done,
    ChangedElsewhere // another program changed those rows since: nothing was done
};

// Takes the change back in one transaction under the write lock: the added
// appointments deleted, the changed ones set back, the removed ones written
// again under their ids. Only when every row still is as the change left
// it; otherwise nothing is done. Throws DatabaseError.
TakeBackResult TakeBack(Connection& connection, const ScheduleChange& change);

class Rows;
// The appointments of a select of Sql::donationColumns.
QList<Donation> donationsFrom(const Rows& rows);
