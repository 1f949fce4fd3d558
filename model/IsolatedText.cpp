/*
 * Wraps a user's text in FIRST STRONG ISOLATE (U+2068) and POP DIRECTIONAL ISOLATE (U+2069). This
 * is done as soon as any character is right-to-left, an Arabic number or a directional formatting
 * mark. inMessage first cuts a long text and then isolates it.
 */
#include "model/IsolatedText.h"

namespace {

bool mayTurnItsSurroundings(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

QString isolated(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is read as one code point so that the direction of characters beyond
        // the Basic Multilingual Plane is checked. A high surrogate at the very end is read on its
        // own.
        const char32_t code = text[i].isHighSurrogate() && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text[i], text[i + 1])
            : text[i].unicode();
        if (mayTurnItsSurroundings(QChar::direction(code)))
            return QChar(0x2068) + text + QChar(0x2069);
        // Skips the low surrogate already read as part of the pair.
        if (code > 0xFFFF)
            ++i;
    }
    return text;
}

QString inMessage(const QString& text)
{
    constexpr qsizetype longest = 120;
    if (text.size() <= longest)
        return isolated(text);
    qsizetype cut = longest;
    // Cuts at 120 units, or at 119 when the 120th is a high surrogate, so a pair is never split.
    // After trimming and "…", the result is at most 121 units before isolation.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return isolated(text.left(cut).trimmed() + QChar(0x2026));
}
