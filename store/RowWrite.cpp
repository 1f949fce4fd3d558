/*
 * Runs one row write in an editor's list query inside its own transaction and reports the outcome.
 * insertOrUpdate only picks the insert or the update text with its values, then hands them to
 * writeRow, which uses writeResult to map the changed-row count to a WriteResult.
 */
#include "store/RowWrite.h"

#include "store/Query.h"
#include "store/Transaction.h"

WriteResult writeRow(Query& list, const QString& text, Values values)
{
    Transaction transaction(list.connection());
    // execute closes the list's rows before the write, and commit is reached only if execute
    // returns.
    const int changed = list.execute(text, values);
    transaction.commit();
    return writeResult(changed);
}

WriteResult insertOrUpdate(Query& list, EditModes mode, const QString& insert, Values insertValues,
                           const QString& update, Values updateValues)
{
    const bool inserting = mode == EditModes::New;
    return writeRow(list, inserting ? insert : update, inserting ? insertValues : updateValues);
}
