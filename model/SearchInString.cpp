/*
 * Prepares texts for search: one function shortens runs of blanks, the other strips accents and
 * case.
 */
#include "model/SearchInString.h"

QString CollapseBlanks(const QString& s)
{
    QString r;
    r.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A blank survives only when a non-blank follows it, so "a   b " becomes "a b".
        if (s[i] != u' ')
            r.append(s[i]);
        else if (i + 1 < n && s[i + 1] != u' ')
            r.append(u' ');
    }
    return r;
}

QString FoldedForSearch(const QString& s)
{
    // Compatibility decomposition splits "ő" into "o" and a combining mark, which the loop below
    // drops.
    const QString decomposed = s.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar ch : decomposed) {
        if (ch.category() != QChar::Mark_NonSpacing)
            folded += ch;
    }
    return folded.toCaseFolded();
}
