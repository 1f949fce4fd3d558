/*
 * Puts a Hungarian explanation in front of the English error messages of databases, the system and
 * TLS. withHungarianCause walks the causes in table order and looks for each cause's phrases,
 * ignoring case. The first phrase found puts that cause's sentence first and the original text
 * after it in parentheses. When phrases of several causes are present, the earlier table entry
 * wins.
 */
#include "model/ErrorCause.h"

#include <array>

namespace {

struct Cause {
    // The lists have up to seven phrases; the unused slots are null pointers from aggregate
    // initialisation.
    std::array<const char*, 7> words; // any of them, matched without regard to case
    const char* sentence;
};

// The more particular causes first.
const Cause causes[] = {
    {{"database is locked", "database table is locked", "lock timeout", "could not obtain lock", "deadlock detected"},
     "Egy másik munkaállomás vagy program éppen használja az adatokat; próbáld újra néhány másodperc múlva."},
    {{"database or disk is full", "no space left on device", "could not extend file", "disk quota exceeded"},
     "Betelt a lemez: nincs hely az adatok mentéséhez."},
    {{"attempt to write a readonly database", "read-only file system", "readonly database"},
     "Az adatfájl vagy a mappája csak olvasható, ezért semmi sem menthető bele."},
    {{"permission denied", "operation not permitted"},
     "Nincs jogosultság a művelethez: a fájl, a mappa vagy az adatbázis hozzáférése nem engedi."},
    {{"certificate has expired"}, "A kiszolgáló tanúsítványa lejárt."},
    {{"hostname mismatch", "ip address mismatch"}, "A kiszolgáló tanúsítványa más névre szól, mint a kiszolgáló."},
    {{"self-signed certificate", "self signed certificate", "unable to get local issuer certificate",
      "unable to get issuer certificate", "unable to verify the first certificate", "certificate verify failed",
      "certificate not trusted"},
     "A kiszolgáló tanúsítványát nem megbízható kiadó állította ki."},
    {{"broken pipe", "connection reset by peer", "server closed the connection unexpectedly", "connection refused",
      "network is unreachable", "no route to host"},
     "Megszakadt a kapcsolat, vagy létre sem jött."},
};

} // namespace

QString withHungarianCause(const QString& text)
{
    for (const Cause& cause : causes) {
        for (const char* words : cause.words) {
            // The null check skips the empty slots of a shorter list.
            if (!words || !text.contains(QLatin1String(words), Qt::CaseInsensitive))
                continue;
            const QString sentence = QString::fromUtf8(cause.sentence);
            // A text that already holds the sentence is returned unchanged. "…(database is
            // locked)" passed in again keeps a single explanation.
            if (text.contains(sentence))
                return text;
            return sentence + QStringLiteral(" (") + text + u')';
        }
    }
    return text;
}
