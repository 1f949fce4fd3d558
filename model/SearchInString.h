#pragma once

#include <QString>

// Shortens every run of blanks (code 32 only) to one and drops trailing
// blanks. A leading run becomes one leading blank; callers that want none
// remove it themselves. Tabs and other white space are ordinary characters.
QString CollapseBlanks(const QString& s);

// A text as a search compares it: without case and without accents
// ("Hódmezővásárhely" and "hodmezovasarhely" fold alike).
QString FoldedForSearch(const QString& s);
