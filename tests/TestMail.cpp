// The mail composer and the SMTP client: exact lines, Python's email parser
// and a real aiosmtpd server with STARTTLS and AUTH LOGIN. The scripted,
// hostile servers are met through the program's send action (TestExport).

#include "export/ExportError.h"
#include "export/MailAccount.h"
#include "export/MailMessage.h"
#include "export/MonthDispatch.h"
#include "export/RandomSource.h"
#include "export/SmtpClient.h"
#include "export/SmtpTexts.h"
#include "store/DataModule.h"
#include "support/Fixture.h"
#include "support/PythonPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same number sequence on every call, so the boundary is fixed.
class FixedRandom final : public RandomSource {
public:
    // Each call returns seven times a running counter, reduced modulo the bound. With a bound of
    // 62 the draws are 0, 7, 14, 21 and so on. The counter lives in the object, so a fresh
    // FixedRandom starts the same sequence again.
    quint32 bounded(quint32 bound) override { return (m_next++ * 7) % bound; }
    quint32 m_next = 0;
};

// The offset is fixed at two hours east, so the Date header comes out with +0200 whatever the
// machine's own zone.
const QDateTime sendTime(QDate(2020, 9, 15), QTime(14, 30, 5), QTimeZone(2 * 3600));

// The sender's name holds one non-ASCII word, so one encoded word sits between plain ones. There
// are two recipients and an empty middle body line. The attachment has a line that begins with "."
// and 3000 two-byte UTF-8 letters, so its base64 runs over many lines.
MailMessage sampleMail()
{
    MailMessage mail;
    mail.fromName = QStringLiteral("Devere Dedizavevide Csongrád Megyei Szervezete");
    mail.fromAddress = QStringLiteral("veradas@example.hu");
    mail.replyTo = mail.fromAddress;
    mail.to = {QStringLiteral("cel@example.hu"), QStringLiteral("masik@example.hu")};
    mail.subject = QStringLiteral("Véradónapok: Szeptember");
    mail.organization = mail.fromName;
    mail.mailer = QStringLiteral("Kelmir 1.2.2");
    mail.bodyLines = {QStringLiteral("Ez egy automatikusan generált email, amit a Kelmir program küldött."), QString(),
                      QStringLiteral("Kérlek ne válaszolj rá!")};
    mail.attachments.append({QStringLiteral("Csongrád Megye Szeptember havi véradásai (2020. 09. 15.14.30.05).xml"),
                             QByteArray("<xml>\n.pont a sor elején\n") + QString(3000, u'ő').toUtf8()});
    return mail;
}

// Turns a JSON array from a Python peer into a QStringList, keeping the order of its items; an
// item that is not a string becomes an empty string.
QStringList stringList(const QJsonValue& value)
{
    QStringList result;
    for (const QJsonValue& item : value.toArray())
        result << item.toString();
    return result;
}

} // namespace

// QtTest runs the private slots in declaration order, and each slot ending in _data supplies the
// rows for the slot of the same name without it.
class TestMail : public QObject {
    Q_OBJECT
private slots:
    void headerLines();
    void parsedByPythonWithoutDefects();
    void layoutAndStreaming();
    void folding_data();
    void folding();
    void quotedPrintable_data();
    void quotedPrintable();
    void boundaryShape();
    void recipients_data();
    void recipients();
    void longRecipientsFoldWithinTheLimit();
    void encodedWordsOfLongHeaders();
    void sendsToRealServerOverStartTls();
    void noServerFailsToConnect();
    void everyClientTextIsProperHungarian();
    void monthIsSentWithoutAWindow();
    void mailAccountFiles_data();
    void mailAccountFiles();

private:
    // One temporary directory serves every slot, under distinct names: message.eml, real, dispatch
    // and broken.conf. It is removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestMail::headerLines()
{
    FixedRandom random;
    // composeMessage takes its boundary from the random source, here a fresh FixedRandom at the
    // start of its sequence.
    const QByteArray message = composeMessage(sampleMail(), sendTime, random);
    // The head ends at the first blank line. Splitting at LF leaves every line but the last with
    // its CR, so only the last expected line lacks a trailing "\r".
    const QList<QByteArray> lines = message.left(message.indexOf("\r\n\r\n")).split('\n');
    // A second fresh FixedRandom repeats the same draws, so this boundary matches the message's
    // only if composeMessage draws the boundary first.
    const QByteArray boundary = mime::boundary(*std::make_unique<FixedRandom>());
    // The From line is longer than 78 characters, so it folds at the blank before the address.
    // Only the word with a non-ASCII letter becomes an encoded word; the plain words around it
    // stay as written.
    QList<QByteArray> expected = {
        "From: Devere Dedizavevide =?UTF-8?B?Q3Nvbmdyw6Fk?= Megyei Szervezete\r",
        " <veradas@example.hu>\r",
        "Subject: =?UTF-8?B?VsOpcmFkw7NuYXBvazo=?= Szeptember\r",
        "To: cel@example.hu, masik@example.hu\r",
        "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r",
        "MIME-Version: 1.0\r",
        "Reply-To: veradas@example.hu\r",
        "Organization: Devere Dedizavevide =?UTF-8?B?Q3Nvbmdyw6Fk?= Megyei Szervezete\r",
        "Date: Tue, 15 Sep 2020 14:30:05 +0200\r",
        "X-Mailer: Kelmir 1.2.2",
    };
    QCOMPARE(lines, expected);
    // The whole message is checked, body included, and not just the head: each line is at most 78
    // characters before its CR.
    for (const QByteArray& line : message.split('\n'))
        QVERIFY2(line.size() <= 79, line.constData()); // 78 and the CR
    // The composer writes no Message-Id, Cc or Bcc header for this mail.
    QVERIFY(!message.contains("Message-Id") && !message.contains("Cc:") && !message.contains("Bcc:"));
    // A negative half-hour offset is checked here. The day is written without a leading zero
    // ("3"), the hour is padded ("07"), and -(4*3600+1800) seconds becomes "-0430".
    QCOMPARE(mime::dateTime(QDateTime(QDate(2021, 1, 3), QTime(7, 5, 9), QTimeZone(-(4 * 3600 + 1800)))),
             QByteArray("Sun, 3 Jan 2021 07:05:09 -0430"));
    // The message has CR LF line ends only.
    QCOMPARE(message.count('\n'), message.count("\r\n"));
}

void TestMail::parsedByPythonWithoutDefects()
{
    FixedRandom random;
    const MailMessage mail = sampleMail();
    const QString path = m_dir.filePath("message.eml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(composeMessage(mail, sendTime, random));
    file.close();
    // The Python script parses the file under two email policies and returns one JSON object,
    // keyed by policy name, with defects, content type, decoded headers and parts.
    const QJsonObject parsed = runPythonPeer(peerScript("parse_mail.py"), {path}).object();
    for (const char* policy : {"compat32", "default"}) {
        const QJsonObject result = parsed.value(policy).toObject();
        // An empty defects list means the parser met nothing it had to repair or guess about under
        // that policy.
        QCOMPARE(result.value("defects").toArray(), QJsonArray());
        QCOMPARE(result.value("multipart").toString(), QStringLiteral("multipart/mixed"));
        const QJsonObject headers = result.value("headers").toObject();
        QCOMPARE(headers.value("From").toString(), mail.fromName + " <veradas@example.hu>");
        QCOMPARE(headers.value("Subject").toString(), mail.subject);
        QCOMPARE(headers.value("Organization").toString(), mail.organization);
        QCOMPARE(headers.value("To").toString(), QStringLiteral("cel@example.hu, masik@example.hu"));
        QCOMPARE(headers.value("Reply-To").toString(), QStringLiteral("veradas@example.hu"));
        QCOMPARE(headers.value("X-Mailer").toString(), QStringLiteral("Kelmir 1.2.2"));
        // The attachment first, the text part after it.
        const QJsonArray parts = result.value("parts").toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].toObject().value("type").toString(), QStringLiteral("text/plain"));
        // The text part may carry more after the body lines, such as a trailing line end. So only
        // its first three CRLF-separated lines are compared with bodyLines, the empty middle line
        // included.
        QCOMPARE(parts[1].toObject().value("text").toString().split(QStringLiteral("\r\n")).mid(0, 3), mail.bodyLines);
        const QJsonObject attachment = parts[0].toObject();
        QCOMPARE(attachment.value("filename").toString(), mail.attachments[0].fileName);
        // The script reports the attachment's decoded bytes as base64 text, so they are decoded
        // here and compared with the raw data.
        QCOMPARE(QByteArray::fromBase64(attachment.value("data").toString().toLatin1()), mail.attachments[0].data);
    }
}

void TestMail::folding_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");
    // A line within the limit comes back unchanged.
    QTest::newRow("short stays") << QByteArray("Subject: hello") << QByteArray("Subject: hello");
    // "To: " and 70 letters make 74 characters, and the blank and ten letters push the line to 85.
    // The fold goes before the blank, and the blank starts the continuation line.
    QTest::newRow("at a blank") << QByteArray("To: " + QByteArray(70, 'a') + " bbbbbbbbbb")
                                << QByteArray("To: " + QByteArray(70, 'a') + "\r\n bbbbbbbbbb");
    // Without a blank, the break goes after the comma: the first line ends at 75 characters with
    // the comma, and a blank opens the next line.
    QTest::newRow("after a comma") << QByteArray("To: " + QByteArray(70, 'a') + ",bbbbbbbbbb")
                                   << QByteArray("To: " + QByteArray(70, 'a') + ",\r\n bbbbbbbbbb");
    // A 93-character line with no blank or comma has no place to break, so it stays whole even
    // though it passes the limit.
    QTest::newRow("one long word") << QByteArray("X: " + QByteArray(90, 'c'))
                                   << QByteArray("X: " + QByteArray(90, 'c'));
}

void TestMail::folding()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    QCOMPARE(mime::fold(line), expected);
}

void TestMail::layoutAndStreaming()
{
    FixedRandom random;
    const MailMessage mail = sampleMail();
    // The boundary is drawn once and handed to both writeMessage and messageSize, so the two
    // describe the same bytes.
    const QByteArray boundary = mime::boundary(random);
    // Written in pieces, the message is the one measured.
    QByteArray pieces;
    int calls = 0;
    // The writer hands its output to the callback piece by piece. More than two calls shows the
    // message is not delivered as one buffer.
    writeMessage(mail, sendTime, boundary, [&](const char* data, qsizetype n) {
        pieces.append(data, n);
        ++calls;
    });
    QVERIFY(calls > 2);
    // messageSize must give the exact number of bytes the writer produces, computed without
    // writing them.
    QCOMPARE(messageSize(mail, sendTime, boundary), pieces.size());
    // Preamble, attachment part, text part, closing boundary.
    const QByteArray body = pieces.mid(pieces.indexOf("\r\n\r\n") + 4);
    // Right after the preamble and its blank line, the first part begins, and it is the
    // attachment.
    QVERIFY(body.startsWith("This is a multi-part message in MIME format\r\n\r\n--" + boundary
                            + "\r\n"
                              "Content-Type: application/octet-stream;\r\n"));
    const qsizetype text = body.indexOf("--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\n");
    // The text part's boundary comes only after the attachment's base64 header, so the attachment
    // comes first.
    QVERIFY(text > body.indexOf("Content-Transfer-Encoding: base64"));
    // The closing boundary carries the trailing "--" and is followed by an empty line.
    QVERIFY(body.endsWith("\r\n--" + boundary + "--\r\n\r\n"));
    // Base64 in lines of 76, whatever the size, and its size known ahead.
    for (const int size : {0, 1, 57, 58, 57 * 1024, 57 * 1024 + 1, 200000}) {
        const QByteArray data(size, 'x');
        QByteArray lines;
        mime::writeBase64Lines(data, [&](const char* d, qsizetype n) { lines.append(d, n); });
        // The size of the base64 lines must follow from the input length alone, matching what
        // writeBase64Lines emits.
        QCOMPARE(lines.size(), mime::base64LinesSize(size));
        // With the line breaks removed, the text decodes back to the original bytes.
        QCOMPARE(QByteArray::fromBase64(QByteArray(lines).replace("\r\n", "")), data);
        // The piece after the last LF is not a line and is skipped. Each real line must then end
        // in CR and be at most 76 characters plus that CR.
        for (const QByteArray& line : lines.split('\n').mid(0, lines.count('\n')))
            QVERIFY(line.size() <= 77 && line.endsWith('\r'));
    }
}

void TestMail::quotedPrintable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // Each accented letter becomes its two UTF-8 bytes in =XX form, while ASCII letters and the
    // blanks between words stay literal.
    QTest::newRow("accented letters") << "Kérlek ne válaszolj rá!"
                                      << QByteArray("K=C3=A9rlek ne v=C3=A1laszolj r=C3=A1!");
    // A bare LF becomes CR LF, and an empty line survives as an empty line.
    QTest::newRow("empty lines kept") << "a\n\nb" << QByteArray("a\r\n\r\nb");
    // "=" is always escaped as =3D, but the blank before the last one stays literal because it is
    // not at a line end.
    QTest::newRow("equals sign") << "1+1=2 =" << QByteArray("1+1=3D2 =3D");
    // A blank or tab right before a line end is escaped as =20 or =09, so it survives the
    // end-of-line stripping that mail transport may do.
    QTest::newRow("blank and tab at a line end")
        << "szóköz \nfül\t\nvég" << QByteArray("sz=C3=B3k=C3=B6z=20\r\nf=C3=BCl=09\r\nv=C3=A9g");
    // Eighty letters and "=b" overflow a line. The first line takes 75 letters plus "=" as a soft
    // break, 76 in all, and the rest ends with the escaped "=3D".
    QTest::newRow("long line, soft breaks")
        << QString(80, u'a') + QStringLiteral("=b") << QByteArray(75, 'a') + "=\r\n" + QByteArray(5, 'a') + "=3Db";
}

void TestMail::quotedPrintable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    const QByteArray encoded = mime::quotedPrintable(text.toUtf8());
    QCOMPARE(encoded, expected);
    for (const QByteArray& line : encoded.split('\n'))
        QVERIFY(line.size() <= 77); // 76 and the CR
}

void TestMail::boundaryShape()
{
    // The real random source is drawn 200 times, so the shape must hold for arbitrary draws and
    // not just the fixed sequence.
    SystemRandom random;
    for (int i = 0; i < 200; ++i) {
        const QByteArray boundary = mime::boundary(random);
        // The boundary is 34 characters. "=_" starts between positions 1 and 31, so at least one
        // character precedes it and one follows it.
        QCOMPARE(boundary.size(), 34);
        const qsizetype at = boundary.indexOf("=_");
        QVERIFY(at >= 1 && at <= 31);
        // Only one "=" is allowed. "=_" never appears in quoted-printable output, where "=" is
        // followed by hex digits or a line end, and "_" is not a base64 character.
        QCOMPARE(boundary.count('='), 1);
        QVERIFY(QByteArray(boundary).remove(at, 2).toStdString().find_first_not_of(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                == std::string::npos);
    }
}

void TestMail::recipients_data()
{
    QTest::addColumn<QString>("text");
    // An empty expected list marks a row whose input parseRecipients must refuse with ExportError.
    QTest::addColumn<QStringList>("expected"); // empty: refused
    QTest::newRow("one") << "cel@example.hu" << QStringList{"cel@example.hu"};
    // Commas separate addresses, and the blanks around each one are trimmed.
    QTest::newRow("two with blanks") << " a@b.hu ,  c@d.hu " << QStringList{"a@b.hu", "c@d.hu"};
    // Empty pieces between commas are dropped, but a list with no address left is refused (next
    // two rows).
    QTest::newRow("empty pieces dropped") << "a@b.hu,,  ," << QStringList{"a@b.hu"};
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("blanks only") << "  ,  " << QStringList();
    // A CR, LF or tab anywhere refuses the whole list, since a line break would carry a second
    // SMTP command or header line.
    QTest::newRow("line break") << "a@b.hu\r\nRCPT TO:<x@evil>" << QStringList();
    QTest::newRow("line feed") << "a@b.hu\nBcc: x@evil" << QStringList();
    QTest::newRow("tab") << "a@\tb.hu" << QStringList();
    // Only bare ASCII addresses pass: no accented letters, angle brackets or display names.
    QTest::newRow("accented letters") << QStringLiteral("józsef@példa.hu") << QStringList();
    QTest::newRow("angle brackets") << "<a@b.hu>" << QStringList();
    QTest::newRow("display name") << "Kovács <a@b.hu>" << QStringList();
    QTest::newRow("no domain") << "a@" << QStringList();
    QTest::newRow("two at signs") << "a@b@c.hu" << QStringList();
    // 64 + 1 + 186 + 3 makes 254 characters, which passes. One more domain letter (255) or a
    // 65-character local part is refused.
    QTest::newRow("254 characters") << QString(64, u'a') + "@" + QString(186, u'b') + ".hu"
                                    << QStringList{QString(64, u'a') + "@" + QString(186, u'b') + ".hu"};
    QTest::newRow("255 characters") << QString(64, u'a') + "@" + QString(187, u'b') + ".hu" << QStringList();
    QTest::newRow("local part of 65") << QString(65, u'a') + "@b.hu" << QStringList();
    QTest::newRow("1,000 characters") << QString(995, u'a') + "@b.hu" << QStringList();
    // One bad address refuses the whole list, good addresses included.
    QTest::newRow("a good one and a bad one") << "a@b.hu, <c@d.hu>" << QStringList();
}

void TestMail::recipients()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    if (expected.isEmpty())
        QVERIFY_THROWS_EXCEPTION(ExportError, parseRecipients(text));
    else
        QCOMPARE(parseRecipients(text), expected);
}

void TestMail::longRecipientsFoldWithinTheLimit()
{
    MailMessage mail = sampleMail();
    mail.to.clear();
    // Each address is 254 characters, so the five together far exceed one line and the To header
    // must fold.
    for (const char letter : {'a', 'b', 'c', 'd', 'e'})
        mail.to << QString(64, QChar(letter)) + "@" + QString(186, QChar(letter)) + ".hu";
    FixedRandom random;
    const QByteArray message = composeMessage(mail, sendTime, random);
    const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
    // The folded head must keep each line within 998 characters before the CR.
    for (const QByteArray& line : head.split('\n'))
        QVERIFY2(line.size() <= 999, line.left(40).constData()); // RFC 5322: 998 and the CR
    // The fold goes after each comma: "To: " with one address and its comma makes a 259-character
    // first line, and the next address starts a continuation.
    QVERIFY(head.contains("To: " + mail.to[0].toLatin1() + ",\r\n " + mail.to[1].toLatin1() + ","));
}

// RFC 2047: an encoded word is at most 75 characters, and each holds whole
// characters of UTF-8, however long the non-ASCII text it is part of.
void TestMail::encodedWordsOfLongHeaders()
{
    MailMessage mail = sampleMail();
    const QString longCounty = QStringLiteral(
        "Szabolcs-Szatmár-Bereg-Hajdú-Bihar-Borsod-Abaúj-Zemplén-Győr-Moson-Sopron-Jász-Nagykun-Szolnok");
    mail.fromName = QStringLiteral("Devere Dedizavevide ") + longCounty + QStringLiteral(" Megyei Szervezete");
    mail.organization = mail.fromName;
    // The subject mixes 40 two-byte letters with characters outside the Basic Multilingual Plane,
    // four UTF-8 bytes each, so splitting it into words must not cut a multibyte sequence.
    mail.subject = QStringLiteral("Véradónapok: ") + QString(40, u'ő') + QStringLiteral(" 🩸🩸🩸 ") + longCounty;
    // The long file name also goes into a header, the attachment's part header.
    mail.attachments[0].fileName =
        longCounty + QStringLiteral(" Megye Szeptember havi véradásai (2020. 09. 15.14.30.05).xml");
    FixedRandom random;
    const QByteArray message = composeMessage(mail, sendTime, random);
    // The capture is the base64 payload of one encoded word; the full match is the word with its
    // delimiters.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    int words = 0;
    for (auto match = word.globalMatch(QString::fromLatin1(message)); match.hasNext(); ++words) {
        const QRegularExpressionMatch found = match.next();
        // Each encoded word, delimiters included, is at most 75 characters.
        QVERIFY2(found.capturedLength() <= 75, qPrintable(found.captured()));
        // A stateless decoder decodes every word on its own. A sequence cut at the end of one word
        // leaves an error or a replacement character and is not completed by the next word.
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = strict.decode(QByteArray::fromBase64(found.captured(1).toLatin1()));
        QVERIFY2(!strict.hasError(), qPrintable(found.captured())); // no character split between two words
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
    }
    // More than ten words shows the long texts really were split across many encoded words.
    QVERIFY(words > 10);
    // A line that holds encoded words is at most 76 characters (and its CR).
    for (const QByteArray& line : message.left(message.indexOf("\r\n\r\n--")).split('\n'))
        QVERIFY2(!line.contains("=?UTF-8?B?") || line.size() <= 77, line.constData());
}

void TestMail::sendsToRealServerOverStartTls()
{
    PeerServer server;
    // The peer server writes what it saw under the given directory and supplies the port and the
    // CA file the client uses to verify STARTTLS.
    QVERIFY(server.start(peerScript("smtp_server.py"), {m_dir.filePath("real")}));
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    // The user name and password hold non-ASCII letters, so AUTH LOGIN must carry their UTF-8
    // bytes through its base64 exchange.
    settings.user = QStringLiteral("feladó@example.hu");
    settings.password = QStringLiteral("titkos-jelszó");
    settings.caFile = server.caFile();
    int tlsCallbacks = 0;
    qint64 lastBytes = 0;
    QStringList statuses;
    int acceptanceWaits = 0;
    // The four callbacks record status texts, the latest byte count, each TLS callback, and each
    // wait for the server's acceptance.
    SmtpClient client(settings,
                      {[&](const QString& s) { statuses << s; }, [&](qint64 b) { lastBytes = b; },
                       [&] { ++tlsCallbacks; }, [&] { ++acceptanceWaits; }});
    FixedRandom random;
    MailMessage mail = sampleMail();
    // Lines that begin with "." on the wire: the receiver must get them back.
    mail.bodyLines << QStringLiteral(".pont a sor elején") << QStringLiteral(".") << QStringLiteral("..két pont");
    const QByteArray message = composeMessage(mail, sendTime, random);
    // The composed message itself is not dot-stuffed; quoted-printable changes only the accented
    // letters on these lines.
    QVERIFY(message.contains("\r\n.pont a sor elej=C3=A9n\r\n.\r\n..k=C3=A9t pont\r\n"));
    try {
        client.connectToServer();
        // After connecting, the session is still plain: STARTTLS and AUTH happen within send, as
        // the later checks and the transcript show.
        QVERIFY(client.isConnected() && !client.isEncrypted());
        client.send(mail.fromAddress, mail.to, message);
    } catch (const ExportError& error) {
        QFAIL(qPrintable(error.message()));
    }
    QVERIFY(client.isEncrypted() && client.isAuthenticated());
    client.disconnect();
    // disconnect clears the connected and authenticated states alike.
    QVERIFY(!client.isConnected() && !client.isAuthenticated());
    QVERIFY(tlsCallbacks > 0);
    // One message is sent, so the client waits for the server's acceptance once.
    QCOMPARE(acceptanceWaits, 1);
    // The byte count may exceed the message, since the doubled dots and the terminating line also
    // go out.
    QVERIFY(lastBytes >= message.size());
    QVERIFY(!statuses.isEmpty());

    const QJsonObject seen = server.finish();
    // EHLO comes again after STARTTLS because the server's capabilities must be asked again over
    // the encrypted channel. One RCPT TO goes out per recipient, after RSET and MAIL FROM.
    QCOMPARE(stringList(seen.value("transcript")),
             QStringList({"EHLO", "STARTTLS", "EHLO", "AUTH LOGIN", "RSET", "MAIL FROM", "RCPT TO", "RCPT TO", "DATA",
                          "QUIT"}));
    const QJsonObject received = seen.value("messages").toArray()[0].toObject();
    QVERIFY(received.value("tls").toBool());
    QVERIFY(received.value("authenticated").toBool());
    QCOMPARE(stringList(received.value("to")), mail.to);
    QCOMPARE(received.value("from").toString(), mail.fromAddress);
    // The lines beginning with "." arrive as they were written: the
    // composed message is received byte for byte.
    QCOMPARE(received.value("data").toString().toUtf8(), message);
}

void TestMail::noServerFailsToConnect()
{
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    // Connecting to port 1 is refused on the loopback address, so connectToServer throws.
    settings.port = 1; // nothing listens there
    SmtpClient client(settings);
    QVERIFY_THROWS_EXCEPTION(ExportError, client.connectToServer());
    QVERIFY(!client.isConnected());
    // Sending without a connection throws rather than connecting on its own.
    QVERIFY_THROWS_EXCEPTION(ExportError, client.send("a@b.hu", {"c@d.hu"}, "x"));
    client.disconnect(); // harmless without a connection
}

void TestMail::everyClientTextIsProperHungarian()
{
    // samples returns the client's message texts so that each one can be checked for encoding
    // damage.
    const QStringList texts = SmtpText::samples();
    QVERIFY(texts.size() > 20);
    for (const QString& text : texts) {
        QVERIFY2(!text.isEmpty(), "empty text");
        // A round trip through UTF-8 leaves the text unchanged, which fails for a lone surrogate.
        QCOMPARE(QString::fromUtf8(text.toUtf8()), text);
        // Mojibake of UTF-8 read as Latin-1 shows as Ã, Â or Å followed by
        // another character of the Latin-1 supplement.
        static const QRegularExpression mojibake(QStringLiteral("[ÃÂÅ][\\x{80}-\\x{BF}]"));
        // The mojibake pattern must not match anywhere in the text.
        QVERIFY2(!mojibake.match(text).hasMatch(), qPrintable(text));
        // Every character must be printable and none may be the replacement character.
        for (const QChar ch : text)
            QVERIFY2(ch.isPrint() && ch != QChar::ReplacementCharacter, qPrintable(text));
    }
    // A server's text is shown as an excerpt: a few readable lines.
    QStringList flood;
    // 20000 continuation lines of 304 characters (about 6 MB) end with a final line that holds an
    // escape sequence.
    for (int i = 0; i < 20000; ++i)
        flood << QStringLiteral("550-") + QString(300, u'x');
    const QString shown = SmtpText::excerpt(flood.join(u'\n') + QStringLiteral("\n550 \x1b[31mvége"));
    // The excerpt must shrink this flood to under 1200 characters and at most eight lines, and
    // must say that further lines were left out.
    QVERIFY(shown.size() < 1200);
    QVERIFY(shown.count(u'\n') <= 7);
    QVERIFY(shown.contains(QStringLiteral("további")));
    // A control character (BEL, code 7) is shown as "?", and the rest of the text stays as it is.
    QCOMPARE(SmtpText::excerpt(QStringLiteral("550 5.1.1 ") + QChar(7) + QStringLiteral("csengő")),
             QStringLiteral("550 5.1.1 ?csengő"));
}

void TestMail::monthIsSentWithoutAWindow()
{
    // The fixture database holds one location and one donation in September 2020 for county 6, so
    // the month has something to export.
    DatabaseFolder folder;
    folder.chooseCounty(6);
    const int location = folder.addLocation("Szeged", 6720, "Dugonics tér 13.", "Egyetem");
    folder.addDonation("2020", "09", "05", "08:00", "12:30", location);
    PeerServer server;
    // This server is started with a sender and password, which the dispatch must present through
    // AUTH.
    QVERIFY(server.start(peerScript("smtp_server.py"), {m_dir.filePath("dispatch"), "veradas@example.hu", "jelszo"}));
    DataModule dm;
    dm.datacore.open();
    MailAccount account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = server.port();
    account.user = QStringLiteral("veradas@example.hu");
    account.password = QStringLiteral("jelszo");
    account.caFile = server.caFile();
    account.agent = QStringLiteral("Kelmir teszt");
    MonthExport month{6,
                      QStringLiteral("Csongrád"),
                      2020,
                      9,
                      QStringLiteral("Szeptember"),
                      QStringLiteral("2020. 09. 15.14.30.05"),
                      folder.path()};

    MonthDispatch dispatch(dm.datacore, dm.aq_toExcel);
    // An empty list of account files makes the dispatch use exactly the account passed to start.
    dispatch.setAccountFiles({}); // the account above, whatever mail account files any machine holds
    QSignalSpy measured(&dispatch, &MonthDispatch::messageMeasured);
    QSignalSpy written(&dispatch, &MonthDispatch::bytesWritten);
    QSignalSpy finished(&dispatch, &MonthDispatch::finished);
    // start returns at once and the send goes on in the background, so busy is true until finished
    // is emitted.
    dispatch.start(month, QStringLiteral("cel@example.hu"), account, sendTime);
    QVERIFY(dispatch.busy());
    // The spy's wait runs the event loop for up to 30 seconds, and the dispatch makes its progress
    // there.
    QVERIFY(finished.wait(30000));
    QVERIFY(!dispatch.busy());
    // The first argument of finished carries the DispatchOutcome.
    const auto outcome = finished.first().first().value<DispatchOutcome>();
    QVERIFY2(!outcome.failed(), qPrintable(outcome.message));
    QVERIFY(QFile::exists(month.filePath("xml", "xml")));

    // The length told ahead is the length that went out.
    const QJsonObject received = server.finish()["messages"].toArray()[0].toObject();
    const QByteArray data = received["data"].toString().toUtf8();
    // The size announced ahead by messageMeasured and the last bytesWritten count must both equal
    // the bytes the server received.
    QCOMPARE(measured.first().first().toLongLong(), qint64(data.size()));
    QCOMPARE(written.last().first().toLongLong(), qint64(data.size()));
    QVERIFY(data.contains("X-Mailer: Kelmir teszt"));

    // A mail account file that cannot be used ends the send at once, with
    // nothing written and nothing sent.
    QDir(folder.path() + "/xml").removeRecursively();
    QFile broken(m_dir.filePath("broken.conf"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("[mail]\nhost posta.example.hu\n");
    broken.close();
    dispatch.setAccountFiles({broken.fileName()});
    finished.clear();
    dispatch.start(month, QStringLiteral("cel@example.hu"), account, sendTime);
    // A refusal is emitted within start itself, so finished already has one entry without waiting.
    QCOMPARE(finished.size(), 1);
    const auto refused = finished.first().first().value<DispatchOutcome>();
    QCOMPARE(refused.stage, DispatchOutcome::Stage::Account);
    QVERIFY(refused.message.contains(QStringLiteral("2. sor")));
    QVERIFY(!QDir(folder.path() + "/xml").exists());
    // The account files are emptied again, so the cases below are not refused because of the
    // broken file.
    dispatch.setAccountFiles({});

    // An account without a sender (the package's built-in one, before the
    // office names its mailbox) is refused before anything is connected to.
    MailAccount anonymous = account;
    // With no user, the account has no sender and is refused at the Account stage, before any
    // connection.
    anonymous.user.clear();
    finished.clear();
    dispatch.start(month, QStringLiteral("cel@example.hu"), anonymous, sendTime);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<DispatchOutcome>().stage, DispatchOutcome::Stage::Account);
    QVERIFY(finished.first().first().value<DispatchOutcome>().message.contains(QStringLiteral("sender")));
    QVERIFY(!QDir(folder.path() + "/xml").exists());

    // A refused recipient ends the send at once, with nothing written.
    finished.clear();
    // An address in angle brackets is refused by recipient parsing, at the Recipients stage, again
    // before the XML is written.
    dispatch.start(month, QStringLiteral("<cel@example.hu>"), account, sendTime);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<DispatchOutcome>().stage, DispatchOutcome::Stage::Recipients);
    QVERIFY(!finished.first().first().value<DispatchOutcome>().message.isEmpty());
    QVERIFY(!QDir(folder.path() + "/xml").exists());
}

void TestMail::mailAccountFiles_data()
{
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QByteArray>("user");
    // The shape is one of 640, 644 or 660 for file modes, or link, fifo, big or foreign for what
    // stands at the system file's name.
    QTest::addColumn<QString>("shape");    // of the system file: mode, link, fifo, big, foreign
    QTest::addColumn<QString>("expected"); // host:port:sender:password:ca_file:agent, or "!" and part of the refusal
    // The system file's password is quoted and holds a blank, and its ca_file is given empty.
    const QByteArray system = "# the office's account\n[mail]\nhost = posta.example.hu\nport = 465\n"
                              "sender = veradas@example.hu\npassword = \"titok jelszó\"\nca_file =\n";
    // The built-in string repeats the defaults set in mailAccountFiles, with the default port 587.
    const QString builtIn = QStringLiteral("beepitett.hu:587:beepitett@hu:jelszo:/ca.pem:Kelmir 1.2.2");
    QTest::newRow("no file: the built-in values") << QByteArray() << QByteArray() << "640" << builtIn;
    // Each key the system file gives replaces the default, and the empty ca_file clears it. The
    // agent, which the file does not give, keeps the default.
    QTest::newRow("the system file") << system << QByteArray() << "640"
                                     << "posta.example.hu:465:veradas@example.hu:titok jelszó::Kelmir 1.2.2";
    // The user's file is read after the system file, so its host wins, and the other keys stay as
    // the system file set them. The [other] section is ignored.
    QTest::newRow("the user's file overrides one key")
        << system << QByteArray("[other]\nx = 1\n[mail]\nhost = sajat.example.hu\n") << "640"
        << "sajat.example.hu:465:veradas@example.hu:titok jelszó::Kelmir 1.2.2";
    // With 644 the password is readable by every user, so the file is refused.
    QTest::newRow("a password readable by everyone") << system << QByteArray() << "644"
                                                     << "!minden felhasználója";
    // A world-readable file is accepted when it holds no password.
    QTest::newRow("readable by everyone, without a password")
        << QByteArray("[mail]\nagent = Kelmir iroda\n") << QByteArray() << "644"
        << "beepitett.hu:587:beepitett@hu:jelszo:/ca.pem:Kelmir iroda";
    // A group that may write the file could change the password, so 660 is refused.
    QTest::newRow("a password the group may change") << system << QByteArray() << "660"
                                                     << "!más is írhatja";
    // A file that holds a password and is owned by another user is refused.
    QTest::newRow("a password in another user's file") << system << QByteArray() << "foreign"
                                                       << "!nem is a te tulajdonod";
    // A symbolic link, a FIFO or a 100 MB file at the file's name is refused before its contents
    // are read.
    QTest::newRow("a link at the file's name") << system << QByteArray() << "link"
                                               << "!hivatkozás";
    QTest::newRow("a FIFO at the file's name") << QByteArray() << QByteArray() << "fifo"
                                               << "!nem közönséges fájl";
    QTest::newRow("a file of 100 MB") << QByteArray() << QByteArray() << "big"
                                      << "!túl nagy";
    // Syntax errors name the line number only, never the line's text.
    QTest::newRow("a line without =") << QByteArray("[mail]\nhost posta.example.hu\n") << QByteArray() << "640"
                                      << "!2. sor nem „kulcs = érték” alakú.";
    QTest::newRow("an unknown key") << QByteArray() << QByteArray("[mail]\nhots = x\n") << "640"
                                    << "!2. sor ismeretlen kulcsot ad meg a [mail] szakaszban";
    // 70000 is outside 1 to 65535.
    QTest::newRow("a port that is no port") << QByteArray("[mail]\nport = 70000\n") << QByteArray() << "640"
                                            << "!a port nem egy szám 1 és 65535 között";
    // A CR inside the quoted sender would split an SMTP command, so the sender is refused.
    QTest::newRow("a sender with a line break")
        << QByteArray("[mail]\nsender = \"veradas@example.hu\rRCPT TO:<x@y.hu>\"\n") << QByteArray() << "640"
        << "!feladója (sender) nem használható";
    // An empty sender is refused rather than mail going out without one.
    QTest::newRow("no sender at all: nothing goes out anonymous")
        << QByteArray("[mail]\nsender =\n") << QByteArray() << "640"
        << "!hiányzik a feladó címe: add meg a levelezési fiók beállítófájljának [mail] szakaszában a sender kulcsot";
    // A sender with a non-ASCII letter is refused like any other address parseRecipients would
    // refuse.
    QTest::newRow("a sender with an accented letter")
        << QByteArray("[mail]\nsender = véradás@example.hu\n") << QByteArray() << "640"
        << "!feladója (sender) nem használható";
}

// The refusals name the file and the line, never what the file holds.
void TestMail::mailAccountFiles()
{
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, user);
    QFETCH(QString, shape);
    QFETCH(QString, expected);
    // Each row gets its own directory, so files and modes from one row never reach the next.
    QTemporaryDir dir;
    auto write = [&dir](const char* name, const QByteArray& text, QFile::Permissions permissions) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // A null text means the file is not created, and the path is still returned, so the reader
        // meets a missing file.
        if (text.isNull())
            return path; // no such file
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        file.close();
        // The mode is set after writing, so the owner can always write the file first.
        file.setPermissions(permissions);
        return path;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    // The base mode is 640: owner read and write, group read.
    QFile::Permissions permissions = owner | QFile::ReadGroup;
    if (shape == QLatin1String("644"))
        permissions |= QFile::ReadOther;
    if (shape == QLatin1String("660"))
        permissions |= QFile::WriteGroup;
    // For fifo and big the system text is null, so the name is left free for mkfifo or the large
    // file below.
    QString systemPath = write("system.conf", system, permissions);
    if (shape == QLatin1String("link")) {
        // The link's target is a proper file with the same contents, so only the link itself can
        // cause the refusal.
        const QString target = write("target.conf", system, permissions);
        systemPath = dir.filePath("link.conf");
        QVERIFY(QFile::link(target, systemPath));
    } else if (shape == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(systemPath).constData(), 0640), 0);
    } else if (shape == QLatin1String("big")) {
        QFile big(systemPath);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Resizing an empty file creates a sparse file, so the size check is reached without 100
        // MB of disk.
        QVERIFY(big.resize(100 * 1024 * 1024)); // sparse: takes no room
    } else if (shape == QLatin1String("foreign")) {
        // Only root can chown, so the row is skipped for other users; 65534 is used as another
        // user's id and group.
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QCOMPARE(::chown(QFile::encodeName(systemPath).constData(), 65534, 65534), 0);
    }
    MailAccount defaults;
    defaults.host = QStringLiteral("beepitett.hu");
    defaults.user = QStringLiteral("beepitett@hu");
    defaults.password = QStringLiteral("jelszo");
    defaults.caFile = QStringLiteral("/ca.pem");
    defaults.agent = QStringLiteral("Kelmir 1.2.2");
    // The system file comes before the user's file, and the user's file gets owner-only
    // permissions.
    const QStringList files = {systemPath, write("user.conf", user, owner)};
    try {
        const MailAccount account = MailAccount::configured(defaults, files);
        // The six fields are joined with ":" in the order of the expected column, so one string
        // comparison covers them all.
        QCOMPARE(QStringList({account.host, QString::number(account.port), account.user, account.password,
                              account.caFile, account.agent})
                     .join(u':'),
                 expected);
    } catch (const ExportError& error) {
        // A refusal is expected exactly when the row starts with "!", and the message must contain
        // the rest of that text.
        QVERIFY2(expected.startsWith(u'!') && error.message().contains(expected.mid(1)), qPrintable(error.message()));
        // No refusal may quote the file's values: the password, the host, the mistyped key, the
        // port, the injected text or the accented sender.
        for (const char* content : {"titok", "posta.example.hu", "hots", "70000", "RCPT", "véradás"})
            QVERIFY2(!error.message().contains(QString::fromUtf8(content)), qPrintable(error.message()));
    }
}

// A core application without a GUI is enough here, and it still gives QSignalSpy::wait an event
// loop to run.
QTEST_GUILESS_MAIN(TestMail)
#include "TestMail.moc"
