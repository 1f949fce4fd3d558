#pragma once

#include <QDateTime>
#include <QString>

// A database file as a whole: copied while programs use it, checked, put
// back from a copy. Failures throw DatabaseError with a Hungarian message
// naming the file.
namespace DatabaseFile {

// Copies the database at source into destination, an empty regular file
// its caller has made (private, beside where the copy will stand), with the
// engine's online backup: the copy holds one consistent state even while
// other programs write the source, and the source's writers are held up
// only for moments at a time. Then checks the copy (check()).
void copy(const QString& source, const QString& destination);

// Refuses a file that is not a whole Kelmir database: one the engine's
// integrity check finds fault with, or that lacks one of the program's
// five tables.
void check(const QString& path);

// Puts a copy back in place of target (a database file, which may be
// missing): the copy is checked first; refused while a program has target
// open (OpenMark) or when something other than a regular file stands at
// its name. The new file is written beside target (mode 600) and checked,
// then the replaced file is kept beside it as "<target>.elotte-<stamp>"
// (with a journal it had) and the new one takes its name. Returns the kept
// file's path, or an empty text when there was no file to replace.
QString restore(const QString& copy, const QString& target, const QDateTime& now);

} // namespace DatabaseFile
