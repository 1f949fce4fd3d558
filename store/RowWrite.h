#pragma once

#include "model/Records.h"
#include "store/Values.h"

class Query;

// What a write of one row did. An update or delete by id that changes no
// row (another program deleted the row meanwhile) did not happen, and is
// never reported as done.
// Declined: the user, asked again about what appeared meanwhile, chose not
// to write; nothing was written.
enum class WriteResult { Written, NoRowChanged, Declined };

inline WriteResult writeResult(int changedRows)
{
    return changedRows > 0 ? WriteResult::Written : WriteResult::NoRowChanged;
}

// One write of a row in its list's query, in a transaction of its own that
// holds the program's write lock.
WriteResult writeRow(Query& list, const QString& text, Values values);

// An editor's save of one row in its list's query: the insert with its
// values (mode New) or the update by id with its own (otherwise).
WriteResult insertOrUpdate(Query& list, EditModes mode, const QString& insert, Values insertValues,
                           const QString& update, Values updateValues);
