// A month published for donors: the newspapers' lines and the calendar
// file, through the real export panel and database, the calendar read back
// by an independent parser (python3-icalendar).

#include "export/ExportNames.h"
#include "export/IcsCalendar.h"
#include "export/PressText.h"
#include "model/Base.h"
#include "support/Fixture.h"
#include "support/PythonPeer.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a ScheduledDrive from plain strings, read as UTF-8 so accented and right-to-left names
// arrive intact; the id defaults to 1, and the UID test passes 41 and 42 because the UID is
// checked against it.
ScheduledDrive drive(const QDate& date, const char* start, const char* end, int irsz, const char* settlement,
                     const char* institution, const char* address, qint32 id = 1)
{
    return {id,
            date,
            QString::fromUtf8(start),
            QString::fromUtf8(end),
            irsz,
            QString::fromUtf8(settlement),
            QString::fromUtf8(institution),
            QString::fromUtf8(address)};
}

// The export panel on the program's first month.
struct PublishProgram : CountyFixture {
    // A fixed clock makes the stamp in every exported file name and the calendar's stamp the same
    // on each run, so path() can name the file in advance.
    PublishProgram() { program.clock.fixed = QDateTime(QDate(2026, 10, 2), QTime(9, 15, 30)); }
    // Opens the export panel and chooses index 1, the first month, before clicking the named
    // action, so that the action applies to that month.
    void press(const char* button)
    {
        QTest::mouseClick(program.find<QAbstractButton>(QStringLiteral("btnExport")), Qt::LeftButton);
        program.find<QComboBox>(QStringLiteral("cmbExport"))->setCurrentIndex(1);
        QTest::mouseClick(program.find<QAbstractButton>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // The file an export is expected to write: the subfolder, then a name built from the county,
    // October and the stamp of the same fixed clock, so it matches only while that clock is
    // unchanged.
    QString path(const char* folder, const char* extension) const
    {
        return QDir(this->folder.path())
            .filePath(QString::fromLatin1(folder) + u'/'
                      + ExportFileName(program.window->base().CurrentSettings.Megye, QStringLiteral("Október"),
                                       ExportStampText(program.clock), QString::fromLatin1(extension)));
    }
    RunningProgram program;
};

} // namespace

class TestPublish : public QObject {
    Q_OBJECT
private slots:
    void pressLines_data();
    void pressLines();
    void pressTextOnTheClipboardAndInAFile();
    void calendarReadByAnotherParser();
    void calendarKeepsItsEventsWhenImportedAgain();
};

// Each row pairs one drive with its newspaper line: settlement, institution, address in brackets,
// the month's lower-case Hungarian name, the day without a leading nought, then start and end
// joined by " - ".
void TestPublish::pressLines_data()
{
    QTest::addColumn<ScheduledDrive>("drive");
    QTest::addColumn<QString>("line");
    QTest::newRow("the newspapers' example")
        << drive({2026, 10, 20}, "13:30", "17:30", 8640, "Fonyód", "Fonyód Művelődési Ház", "Ady Endre utca 17.")
        << QStringLiteral("Fonyód, Fonyód Művelődési Ház (Ady Endre utca 17.) október 20. 13:30 - 17:30");
    QTest::newRow("a day without a leading nought, a month with an accent")
        << drive({2027, 3, 5}, "08:00", "12:00", 6720, "Szeged", "Egyetem", "Dugonics tér 13.")
        << QStringLiteral("Szeged, Egyetem (Dugonics tér 13.) március 5. 08:00 - 12:00");
    QTest::newRow("every accent, upper and lower case")
        << drive({2027, 8, 31}, "14:00", "18:30", 6800, "Hódmezővásárhely", "ŐSZI ÜNNEPI RENDELŐ", "Űrhajós u. 1/a.")
        << QStringLiteral("Hódmezővásárhely, ŐSZI ÜNNEPI RENDELŐ (Űrhajós u. 1/a.) augusztus 31. 14:00 - 18:30");
    QTest::newRow("a long name, whole")
        << drive({2027, 12, 1}, "09:00", "13:00", 6800, "Hódmezővásárhely",
                 "Hódmezővásárhelyi Kistérségi Egészségügyi Központ és Rendelőintézet, földszinti előadóterem",
                 "Szőnyi utca 31.")
        << QStringLiteral("Hódmezővásárhely, Hódmezővásárhelyi Kistérségi Egészségügyi Központ és Rendelőintézet, "
                          "földszinti előadóterem (Szőnyi utca 31.) december 1. 09:00 - 13:00");
    // A right-to-left name stays within its place in the line.
    QTest::newRow("right-to-left text isolated")
        << drive({2027, 1, 12}, "10:00", "14:00", 6720, "Szeged", "מרכז", "Fő tér 1.")
        << QStringLiteral("Szeged, \u2068מרכז\u2069 (Fő tér 1.) január 12. 10:00 - 14:00");
}

// Formats the line directly, without the window or database.
void TestPublish::pressLines()
{
    QFETCH(ScheduledDrive, drive);
    QFETCH(QString, line);
    QCOMPARE(PressText::line(drive), line);
}

// The three drives are added out of order, and the text must come back sorted by day and then by
// start time.
void TestPublish::pressTextOnTheClipboardAndInAFile()
{
    PublishProgram publish;
    publish.addDonation("2026", "10", "20", "13:30", "17:30", 2);
    publish.addDonation("2026", "10", "06", "08:00", "12:00", 1);
    publish.addDonation("2026", "10", "06", "07:30", "11:00", 3);
    QVERIFY(publish.program.start());
    // One press writes the text file, fills the clipboard and hands the file to the viewer;
    // success shows no message box.
    publish.press("btnSajto");
    QVERIFY(publish.program.messages.boxes.isEmpty());
    // Order traced: on 6 October 07:30 comes before 08:00 although it was added later, then 20
    // October; the locations 3, 1 and 2 give Szentes, Szeged and Makó.
    const QString expected = QStringLiteral("Szentes, Kórház (Sima F. u. 44.) október 6. 07:30 - 11:00\n"
                                            "Szeged, Egyetem (Dugonics tér 13.) október 6. 08:00 - 12:00\n"
                                            "Makó, Városháza (Széchenyi tér 22.) október 20. 13:30 - 17:30\n");
    QFile file(publish.path("szoveg", "txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QCOMPARE(QString::fromUtf8(file.readAll()), expected);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(publish.program.viewer.shown, QStringList{file.fileName()});
}

void TestPublish::calendarReadByAnotherParser()
{
    // Summer time ends on 25 October 2026: a drive on each side of it, with
    // texts the format must escape.
    PublishProgram publish;
    // 24 October is still summer time, so its offset must be +02:00.
    publish.addDonation("2026", "10", "24", "13:30", "17:30", 1);
    // The new location holds a semicolon, commas, quotes and a backslash that the calendar format
    // must escape, and a name long enough to push its line past 75 octets, so line folding is
    // exercised too.
    publish.addDonation("2026", "10", "26", "08:00", "12:00",
                        publish.folder.addLocation("Szeged", 6720, "Kossuth L. sgt. 1; hátsó bejárat",
                                                   "Rendelő, \"A\" épület \\ földszint, egy hosszú név, amely a "
                                                   "sort biztosan hetvenöt oktett fölé nyújtja"));
    QVERIFY(publish.program.start());
    publish.press("btnIcal");
    // A calendar export reports itself in exactly one information box, whose text must name the
    // written file.
    QCOMPARE(publish.program.messages.captions(), QStringList{"Exportálás"});
    const QString path = publish.path("naptar", "ics");
    QVERIFY(publish.program.messages.boxes[0].text.contains(path));
    // The file is read by an external Python script, which answers in JSON with what it found.
    const QJsonObject read = runPythonPeer(peerScript(QStringLiteral("read_ics.py")), {path}).object();
    QCOMPARE(read["version"].toString(), QStringLiteral("2.0"));
    QVERIFY(!read["prodid"].toString().isEmpty());
    // Only the Budapest zone is declared; every line ends in CRLF, none ends in a bare newline,
    // and none is left longer than the limit.
    QCOMPARE(read["zones"].toArray(), QJsonArray({"Europe/Budapest"}));
    QVERIFY(read["endsWithCrlf"].toBool());
    QCOMPARE(read["bareNewlines"].toInt(), 0);
    QCOMPARE(read["overlong"].toArray(), QJsonArray());
    const QJsonArray events = read["events"].toArray();
    QCOMPARE(events.size(), 2);
    const QJsonObject summer = events[0].toObject();
    // Times are read back with their offsets, so a wrong zone or a missed summer-time change shows
    // here.
    QCOMPARE(summer["start"].toString(), QStringLiteral("2026-10-24T13:30:00+02:00"));
    QCOMPARE(summer["end"].toString(), QStringLiteral("2026-10-24T17:30:00+02:00"));
    QCOMPARE(summer["zone"].toString(), QStringLiteral("Europe/Budapest"));
    QCOMPARE(summer["summary"].toString(), QStringLiteral("Véradás – Egyetem"));
    QCOMPARE(summer["location"].toString(), QStringLiteral("6720 Szeged, Dugonics tér 13."));
    // The stamp is the fixed clock in UTC; the parser writes UTC as +00:00 where Qt writes Z,
    // hence the replacement.
    QCOMPARE(summer["stamp"].toString(),
             QStringLiteral("%1").arg(
                 publish.program.clock.now().toUTC().toString(Qt::ISODate).replace(u'Z', QStringLiteral("+00:00"))));
    const QJsonObject winter = events[1].toObject();
    // 26 October falls after the change, so the same zone now gives +01:00.
    QCOMPARE(winter["start"].toString(), QStringLiteral("2026-10-26T08:00:00+01:00"));
    QCOMPARE(winter["end"].toString(), QStringLiteral("2026-10-26T12:00:00+01:00"));
    QCOMPARE(winter["summary"].toString(),
             QStringLiteral("Véradás – Rendelő, \"A\" épület \\ földszint, egy hosszú név, amely a sort biztosan "
                            "hetvenöt oktett fölé nyújtja"));
    QCOMPARE(winter["location"].toString(), QStringLiteral("6720 Szeged, Kossuth L. sgt. 1; hátsó bejárat"));
    // Two drives must never share a UID, or a calendar would merge them.
    QVERIFY(summer["uid"].toString() != winter["uid"].toString());
}

// The same appointment keeps its UID when the file is written again after
// it changed; another appointment has its own.
void TestPublish::calendarKeepsItsEventsWhenImportedAgain()
{
    // Both writes go to the same path in this folder, so the second overwrites the first, as a
    // re-export would.
    QTemporaryDir dir;
    // A fixed UTC stamp keeps the two documents alike apart from the drive that changed.
    const QDateTime stamp(QDate(2027, 3, 1), QTime(8, 0), Qt::UTC);
    ScheduledDrive before = drive({2027, 3, 27}, "08:00", "12:00", 6720, "Szeged", "Egyetem", "Dugonics tér 13.", 41);
    ScheduledDrive after = before;
    // The 28th is the change to summer time, so the moved drive's offset goes from +01:00 to
    // +02:00 while its id stays 41.
    after.date = QDate(2027, 3, 29); // moved past the change to summer time (the 28th)
    after.start = QStringLiteral("09:00");
    const ScheduledDrive other = drive({2027, 3, 28}, "08:00", "12:00", 6900, "Makó", "Városháza", "Fő tér 1.", 42);
    // Writes the drives as a document for the same arguments and stamp, and returns the events the
    // parser found, in file order.
    auto read = [&](const QList<ScheduledDrive>& drives) {
        const QString path = dir.filePath(QStringLiteral("naptar/marcius.ics"));
        IcsCalendar::writeFile(path, IcsCalendar::document(drives, 6, 2027, stamp));
        return runPythonPeer(peerScript(QStringLiteral("read_ics.py")), {path}).object()["events"].toArray();
    };
    const QJsonArray first = read({before, other});
    const QJsonArray second = read({after, other});
    // The UID survives a change of date and start time, so it cannot depend on them; the other
    // drive keeps its UID as well.
    QCOMPARE(first[0].toObject()["uid"], second[0].toObject()["uid"]);
    QCOMPARE(first[1].toObject()["uid"], second[1].toObject()["uid"]);
    QVERIFY(first[0].toObject()["uid"] != first[1].toObject()["uid"]);
    QCOMPARE(first[0].toObject()["start"].toString(), QStringLiteral("2027-03-27T08:00:00+01:00"));
    QCOMPARE(second[0].toObject()["start"].toString(), QStringLiteral("2027-03-29T09:00:00+02:00"));
    // The UID is exactly what IcsCalendar::uid gives for the same first argument and the drive's
    // id.
    QCOMPARE(first[0].toObject()["uid"].toString(), QString::fromLatin1(IcsCalendar::uid(6, 41)));
}

// QTEST_MAIN builds the application object that the widgets and the clipboard in these tests need.
QTEST_MAIN(TestPublish)
#include "TestPublish.moc"
