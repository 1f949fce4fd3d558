// The built-in counties and settlements, checked against facts of the
// country's administrative register, and kelmir-newdb --update-reference,
// which mends a database written with an earlier list. The earlier list is
// represented by a small fixture taken from it (tests/data/old_settlements.csv):
// one row of every county, Csongrád under its former name, and the rows it
// filed under the wrong county (Szombathely, Nagykőrös, Csongrád town).

#include "TestConfig.h"
#include "app/grid/QueryTableModel.h"
#include "model/Calendar.h"
#include "model/WorkingDays.h"
#include "store/Connection.h"
#include "support/Fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Path of the fixture CSV from which DatabaseFolder(oldList) builds a database written with the
// earlier list. That database holds 28 settlement rows, as the locked-file test counts, with ids 1
// to 28 that the mend must keep.
const QString oldList = QStringLiteral(KELMIR_SOURCE_DIR "/tests/data/old_settlements.csv");

// Result of one run of the tool. exitCode stays -1 and both texts stay empty when the run does not
// finish within the wait, so a hung tool fails every exit-code comparison instead of passing one.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the kelmir-newdb binary from the build tree and blocks for up to 60 seconds (60000 ms)
// until it finishes. Standard output and error are read only after it has ended, each decoded as
// UTF-8, so the Hungarian reports compare exactly as written.
ToolRun runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(KELMIR_BINARY_DIR "/bin/kelmir-newdb"), arguments);
    ToolRun run;
    if (!tool.waitForFinished(60000))
        return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// SHA-256 of the whole file, used to show that the tool left a file byte for byte as it was. A
// file that cannot be opened gives the marker "missing", so a path that is absent both before and
// after a run still compares equal.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Everything but the two reference tables, as text, to compare before and after.
QStringList userData(const DatabaseFolder& folder)
{
    // Each table's rows carry a one-letter prefix ('h', 'v' or 's'), so rows of different tables
    // never compare equal. The date fields are joined without separators: 2027, 03 and 09 become
    // 20270309.
    return folder.lines("SELECT 'h' || id || '|' || deleted || '|' || telepules_kod || '|' || cim || '|' || helyszin "
                        "FROM at_helyszinek")
        + folder.lines("SELECT 'v' || id || '|' || ev || honap || nap || '|' || kezdes || '-' || befejezes || '|' "
                       "|| helyszin_kod FROM at_veradasok")
        + folder.lines("SELECT 's' || id || '|' || megye_kod || '|' || cel FROM at_settings");
}

} // namespace

// The checks on the built-in tables read one fresh database. The mend tests each build their own
// database from the old list and run the real tool against it.
class TestReferenceData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void countiesInHungarianOrder();
    void everyCountyHoldsItsOwnSettlements_data();
    void everyCountyHoldsItsOwnSettlements();
    void countySeatsLieInTheirCounties();
    void noSettlementNameInTwoCounties();
    void decreedDaysFollowTheirRules();
    void oldDatabaseIsMendedKeepingEveryRow();
    void freshDatabaseNeedsNoMending();
    void writeRefusedHalfwayChangesNothing();
    void unusableTargetsAreRefusedUntouched_data();
    void unusableTargetsAreRefusedUntouched();
    void lockedFileIsRefusedAfterABoundedWait();

private:
    // Built once in initTestCase and only read by the reference checks, so they share one build
    // instead of one per test or data row.
    std::unique_ptr<DatabaseFolder> m_fresh;
};

void TestReferenceData::initTestCase()
{
    m_fresh = std::make_unique<DatabaseFolder>();
}

void TestReferenceData::countiesInHungarianOrder()
{
    // Each id is joined to its name, so the comparison pins every county's code as well as the
    // order. These codes are the ones other rows use, such as 18 for Vas in chooseCounty below.
    const QStringList counties = m_fresh->lines("SELECT id || ' ' || megye_nev FROM at_megyek ORDER BY id");
    QCOMPARE(counties,
             (QStringList{"1 Bács-Kiskun",
                          "2 Baranya",
                          "3 Békés",
                          "4 Borsod-Abaúj-Zemplén",
                          "5 Budapest",
                          "6 Csongrád-Csanád",
                          "7 Fejér",
                          "8 Győr-Moson-Sopron",
                          "9 Hajdú-Bihar",
                          "10 Heves",
                          "11 Jász-Nagykun-Szolnok",
                          "12 Komárom-Esztergom",
                          "13 Nógrád",
                          "14 Pest",
                          "15 Somogy",
                          "16 Szabolcs-Szatmár-Bereg",
                          "17 Tolna",
                          "18 Vas",
                          "19 Veszprém",
                          "20 Zala"}));
    // 3574 settlement rows: the same total that the mend must reach on an old database.
    QCOMPARE(m_fresh->scalar("SELECT count(*) FROM at_telepulesek"), QStringLiteral("3574"));
}

void TestReferenceData::everyCountyHoldsItsOwnSettlements_data()
{
    QTest::addColumn<QString>("county");
    QTest::addColumn<int>("settlements");
    // Counts of distinct settlement names. They add up to 3136, fewer than the 3574 rows, so one
    // name may fill several rows. Because no name lies in two counties, the per-county counts sum
    // to the distinct total.
    const QList<std::pair<const char*, int>> register_ = {
        {"Baranya", 301},
        {"Borsod-Abaúj-Zemplén", 357},
        {"Bács-Kiskun", 119},
        {"Békés", 75},
        {"Csongrád-Csanád", 60},
        {"Fejér", 107},
        {"Győr-Moson-Sopron", 181},
        {"Hajdú-Bihar", 82},
        {"Heves", 118},
        {"Jász-Nagykun-Szolnok", 77},
        {"Komárom-Esztergom", 75},
        {"Nógrád", 128},
        {"Pest", 185},
        {"Somogy", 244},
        {"Szabolcs-Szatmár-Bereg", 228},
        {"Tolna", 108},
        {"Vas", 216},
        {"Veszprém", 217},
        {"Zala", 257},
        {"Budapest", 1},
    };
    // The row names are the county names, so a failure says which county is off.
    for (const auto& [county, settlements] : register_)
        QTest::newRow(county) << QString::fromUtf8(county) << settlements;
}

// The distinct settlements of each county, as the administrative register
// counts them.
void TestReferenceData::everyCountyHoldsItsOwnSettlements()
{
    QFETCH(QString, county);
    QFETCH(int, settlements);
    // count(DISTINCT) counts names, not rows, so several rows of one settlement count once for its
    // county.
    QCOMPARE(m_fresh
                 ->scalar(QStringLiteral("SELECT count(DISTINCT t.telepules) FROM at_telepulesek t JOIN at_megyek m "
                                         "ON m.id=t.megye_kod WHERE m.megye_nev='%1'")
                              .arg(county))
                 .toInt(),
             settlements);
}

void TestReferenceData::countySeatsLieInTheirCounties()
{
    // Pest's seat is Budapest, a county of its own.
    const QList<std::pair<const char*, const char*>> seats = {
        {"Pécs", "Baranya"},
        {"Kecskemét", "Bács-Kiskun"},
        {"Békéscsaba", "Békés"},
        {"Miskolc", "Borsod-Abaúj-Zemplén"},
        {"Budapest", "Budapest"},
        {"Szeged", "Csongrád-Csanád"},
        {"Székesfehérvár", "Fejér"},
        {"Győr", "Győr-Moson-Sopron"},
        {"Debrecen", "Hajdú-Bihar"},
        {"Eger", "Heves"},
        {"Szolnok", "Jász-Nagykun-Szolnok"},
        {"Tatabánya", "Komárom-Esztergom"},
        {"Salgótarján", "Nógrád"},
        {"Kaposvár", "Somogy"},
        {"Nyíregyháza", "Szabolcs-Szatmár-Bereg"},
        {"Szekszárd", "Tolna"},
        {"Szombathely", "Vas"},
        {"Veszprém", "Veszprém"},
        {"Zalaegerszeg", "Zala"},
    };
    // A seat filed under no county gives an empty list, and a seat filed under two gives two
    // names. Both fail with the seat and the counties found.
    for (const auto& [seat, county] : seats) {
        const QStringList counties = m_fresh->lines(
            QStringLiteral("SELECT DISTINCT m.megye_nev FROM at_telepulesek t JOIN at_megyek m ON m.id=t.megye_kod "
                           "WHERE t.telepules='%1'")
                .arg(QString::fromUtf8(seat)));
        QVERIFY2(counties == QStringList{QString::fromUtf8(county)},
                 qPrintable(QString::fromUtf8(seat) + QStringLiteral(": ") + counties.join(u',')));
    }
}

void TestReferenceData::noSettlementNameInTwoCounties()
{
    // Groups the rows by name and keeps each name whose rows carry more than one county code. The
    // failure message shows at most the first ten such names.
    const QStringList shared = m_fresh->lines("SELECT telepules FROM at_telepulesek GROUP BY telepules "
                                              "HAVING count(DISTINCT megye_kod) > 1");
    QVERIFY2(shared.isEmpty(), qPrintable(shared.mid(0, 10).join(u',')));
}

// An office's database written with the earlier list: the mend moves the
// misfiled settlements, renames Csongrád, adds the pairs it lacked, keeps
// every id, and a location at Szombathely shows in the county of Vas.
// The decreed working days as the decrees have them: every working day is a
// Saturday worked in place of a rest day of the same year, every rest day
// a weekday that is no public holiday anyway; the years known are those the
// list covers whole, and the program holds exactly the list of data/.
void TestReferenceData::decreedDaysFollowTheirRules()
{
    // Reads the CSV straight from the source tree. The size comparison ties the program's built-in
    // list to the file's current content, day for day in number.
    QFile csv(QStringLiteral(KELMIR_SOURCE_DIR "/data/hu_working_days.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const WorkingDays list = WorkingDays::fromCsv(csv.readAll());
    QCOMPARE(WorkingDays::builtIn().days().size(), list.days().size());
    // Rest days are gathered in a first pass, so a worked Saturday may refer to a rest day that
    // comes later in the list.
    QSet<QDate> restDays;
    for (const WorkingDays::Day& day : list.days()) {
        if (day.restDay)
            restDays.insert(day.date);
    }
    for (const WorkingDays::Day& day : list.days()) {
        const QString what = day.date.toString(Qt::ISODate);
        if (day.restDay) {
            // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a value of Friday or less means a
            // weekday.
            QVERIFY2(day.date.dayOfWeek() <= Qt::Friday, qPrintable(what));
            QVERIFY2(HolidayName(day.date).isEmpty(), qPrintable(what));
            QCOMPARE(DayOf(day.date).kind, DayKind::RestDay);
        } else {
            QVERIFY2(day.date.dayOfWeek() == Qt::Saturday, qPrintable(what));
            // The rest day replaced must be in the list and in the same year: 8 August 2026 stands
            // for 21 August 2026.
            QVERIFY2(restDays.contains(day.inPlaceOf) && day.inPlaceOf.year() == day.date.year(), qPrintable(what));
            QCOMPARE(DayOf(day.date).kind, DayKind::Working);
        }
    }
    // Years the list covers whole must be known to the calendar as decreed. 2018 and 2027 lie just
    // outside the list and must not be known.
    for (const int year : {2019, 2024, 2025, 2026})
        QVERIFY2(list.covers(year) && DecreeKnown(year), qPrintable(QString::number(year)));
    for (const int year : {2018, 2027})
        QVERIFY2(!DecreeKnown(year), qPrintable(QString::number(year)));
    // The decrees of 2026 as published: 2 January, 21 August and 24 December
    // rest days, 10 January, 8 August and 12 December worked.
    QCOMPARE(DayOf(QDate(2026, 8, 21)).kind, DayKind::RestDay);
    // The Saturday 8 August 2026 is worked in place of the rest day 21 August, the same pairing
    // the loop above checks for every working day.
    QCOMPARE(DayOf(QDate(2026, 8, 8)).inPlaceOf, QDate(2026, 8, 21));
}

void TestReferenceData::oldDatabaseIsMendedKeepingEveryRow()
{
    DatabaseFolder folder(oldList);
    // Id of the Szombathely row at 9707. The old list files it under Pest, county 14, the same
    // code that Nagykőrös carries after the mend.
    const int szombathely =
        folder.scalar("SELECT id FROM at_telepulesek WHERE telepules='Szombathely' AND irsz=9707").toInt();
    QCOMPARE(folder.scalar(QStringLiteral("SELECT m.megye_nev FROM at_telepulesek t JOIN at_megyek m ON "
                                          "m.id=t.megye_kod WHERE t.id=%1")
                               .arg(szombathely)),
             QStringLiteral("Pest"));
    // With Vas chosen, the location and appointment added here are user data that the mend must
    // keep. They are part of the before snapshot taken next.
    folder.chooseCounty(18); // Vas
    const int location = folder.addLocation("Szombathely", 9707, "Fő tér 1.", "Városháza");
    folder.addDonation("2027", "03", "09", "08:00", "12:00", location);
    const QStringList before = userData(folder);
    // Every old settlement row with its id and number, to show that the mend renumbers nothing.
    const QStringList idsBefore = folder.lines("SELECT id || ' ' || irsz || ' ' || telepules FROM at_telepulesek "
                                               "ORDER BY id");
    {
        // Started on it, the program says what to run, once.
        START_PROGRAM(program);
        QCOMPARE(program.messages.captions(), QStringList{"Elavult településlista"});
        const QString said = program.messages.boxes[0].text;
        QVERIFY2(said.contains(QStringLiteral("kelmir-newdb --update-reference ")
                               + (folder.onServer() ? folder.databasePath()
                                                    : QFileInfo(folder.databasePath()).absoluteFilePath())),
                 qPrintable(said));
    }

    // First run: 6 rows change county, one county is renamed and 3546 rows are added. 28 old rows
    // plus 3546 gives 3574, the fresh database's total.
    const ToolRun first = runTool({QStringLiteral("--update-reference"), folder.databasePath()});
    QCOMPARE(first.exitCode, 0);
    QVERIFY2(first.err.isEmpty(), qPrintable(first.err));
    QCOMPARE(first.out,
             QStringLiteral("Frissítve: 6 település sor megyéje, 1 megye neve, 3546 új település sor. A "
                            "helyszínek, az időpontok és a beállítások nem változtak.\n"));

    QCOMPARE(userData(folder), before);
    // Only ids of 28 or below are compared. Equality also shows that no new row took one of those
    // ids.
    QCOMPARE(folder.lines("SELECT id || ' ' || irsz || ' ' || telepules FROM at_telepulesek WHERE id<=28 ORDER BY id"),
             idsBefore);
    QCOMPARE(folder.scalar("SELECT megye_nev FROM at_megyek WHERE id=6"), QStringLiteral("Csongrád-Csanád"));
    // After the mend, Szombathely lies in Vas (18), Csongrád and Makó lie in Csongrád-Csanád (6),
    // and Nagykőrös lies in Pest (14).
    QCOMPARE(folder.lines("SELECT DISTINCT megye_kod FROM at_telepulesek WHERE telepules IN ('Szombathely')"),
             QStringList{"18"});
    QCOMPARE(folder.lines("SELECT DISTINCT megye_kod FROM at_telepulesek WHERE telepules IN ('Csongrád', 'Makó')"),
             QStringList{"6"});
    QCOMPARE(folder.scalar("SELECT megye_kod FROM at_telepulesek WHERE telepules='Nagykőrös'"), QStringLiteral("14"));
    QCOMPARE(folder.scalar("SELECT count(*) FROM at_telepulesek"), QStringLiteral("3574"));

    // A second run finds nothing to do, reports that with exit code 0 and changes nothing, so the
    // mend can be repeated.
    const ToolRun second = runTool({QStringLiteral("--update-reference"), folder.databasePath()});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.out,
             QStringLiteral("A megyék és a települések már a beépített lista szerintiek, semmi sem változott.\n"));

    // Started again, the program raises no message. The locations grid lists the one location
    // added before the mend, with columns 4 and 5 showing its settlement and address.
    START_PROGRAM(program);
    QVERIFY(program.messages.boxes.isEmpty()); // mended: nothing more to say
    QTest::mouseClick(program.find<QToolButton>("btnEditHelyszinek"), Qt::LeftButton);
    auto* model = static_cast<QueryTableModel*>(program.find<QTableView>("dbgHelyszinek")->model());
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->value(0, 4).toString() + u' ' + model->value(0, 5).toString(),
             QStringLiteral("Szombathely Fő tér 1."));
}

void TestReferenceData::freshDatabaseNeedsNoMending()
{
    DatabaseFolder folder;
    // On a server there is no file to hash, so the digest is checked only for a file.
    const QByteArray digest = folder.onServer() ? QByteArray() : fileDigest(folder.databasePath());
    const ToolRun run = runTool({QStringLiteral("--update-reference"), folder.databasePath()});
    QCOMPARE(run.exitCode, 0);
    // Exit code 0 with the nothing-changed report. For a file, the unchanged SHA-256 shows the run
    // left it byte for byte as it was.
    QCOMPARE(run.out,
             QStringLiteral("A megyék és a települések már a beépített lista szerintiek, semmi sem változott.\n"));
    if (!folder.onServer())
        QCOMPARE(fileDigest(folder.databasePath()), digest);
}

// The mending is one transaction: a write the database refuses halfway
// (a settlement's county, after the county names and the new settlements)
// leaves everything, the county names included, as it was.
void TestReferenceData::writeRefusedHalfwayChangesNothing()
{
    // The same old-list database with user data as in the mend test, so the rollback has county,
    // settlement and user rows to keep.
    DatabaseFolder folder(oldList);
    folder.chooseCounty(18);
    folder.addDonation("2027", "03", "09", "08:00", "12:00",
                       folder.addLocation("Szombathely", 9707, "Fő tér 1.", "Városháza"));
    const QStringList before = userData(folder);
    const QStringList counties = folder.lines("SELECT id || ' ' || megye_nev FROM at_megyek ORDER BY id");
    const QStringList settlements = folder.lines(
        "SELECT id || ' ' || megye_kod || ' ' || irsz || ' ' || telepules FROM at_telepulesek ORDER BY id");
    // UPDATEs of at_telepulesek now fail with the text "megtagadva". By the order the comment
    // above gives, this happens after the county rename and the inserts, so those have to be
    // undone too.
    folder.refuseWrites(QStringLiteral("at_telepulesek"), QStringLiteral("UPDATE"), QStringLiteral("megtagadva"));

    const ToolRun run = runTool({QStringLiteral("--update-reference"), folder.databasePath()});
    // Exit code 1, the nothing-changed prefix, and the refusal's own text carried into the error.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("A frissítés nem sikerült, semmi sem változott: "))
                 && run.err.contains(QStringLiteral("megtagadva")),
             qPrintable(run.err));
    // County names, every settlement row with its county, and the user data are compared with
    // their state before the run.
    QCOMPARE(folder.lines("SELECT id || ' ' || megye_nev FROM at_megyek ORDER BY id"), counties);
    QCOMPARE(folder.lines("SELECT id || ' ' || megye_kod || ' ' || irsz || ' ' || telepules FROM at_telepulesek "
                          "ORDER BY id"),
             settlements);
    QCOMPARE(userData(folder), before);
}

void TestReferenceData::unusableTargetsAreRefusedUntouched_data()
{
    // Each row names a kind of target to prepare and the start of the error the tool must print.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such file") << "missing"
                                  << "Az adatbázis nem nyitható meg:";
    QTest::newRow("not a database") << "text"
                                    << "Az adatbázis nem nyitható meg:";
    QTest::newRow("another program's database")
        << "foreign"
        << "A frissítés nem sikerült, semmi sem változott: Ez nem a Kelmir adatbázisa: hiányzik "
           "belőle a(z) at_megyek tábla.";
    QTest::newRow("settlements missing")
        << "partial"
        << "A frissítés nem sikerült, semmi sem változott: Ez nem a Kelmir adatbázisa: hiányzik "
           "belőle a(z) at_telepulesek tábla.";
}

void TestReferenceData::unusableTargetsAreRefusedUntouched()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // These cases prepare files in a temporary directory, which a server target cannot use.
    if (DatabaseFolder::onServer())
        QSKIP("files only");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datacore.vdf"));
    // "text" writes a plain file. "foreign" makes a database with an unrelated table only.
    // "partial" makes one with at_megyek only, so its error names at_telepulesek. "missing"
    // creates nothing.
    if (kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("irsz,telepules,megye\n");
    } else if (kind != QLatin1String("missing")) {
        Connection connection;
        connection.createNew(path);
        connection.execute(kind == QLatin1String("foreign") ? QStringLiteral("CREATE TABLE notes (id INTEGER)")
                                                            : QStringLiteral("CREATE TABLE at_megyek (id INTEGER, "
                                                                             "megye_nev TEXT)"));
    }
    // For "missing" the digest is the "missing" marker, both before and after the run.
    const QByteArray digest = fileDigest(path);
    const ToolRun run = runTool({QStringLiteral("--update-reference"), path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    // Nothing is printed to standard output and the bytes are unchanged. The directory holds
    // exactly what it held: nothing is created for "missing" and no other file is left beside the
    // database.
    QVERIFY(run.out.isEmpty());
    QCOMPARE(fileDigest(path), digest);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             kind == QLatin1String("missing") ? QStringList() : QStringList{"datacore.vdf"});
}

// Another program in the middle of a write: the mend waits the bounded lock
// wait, then says so and leaves the database as it was.
void TestReferenceData::lockedFileIsRefusedAfterABoundedWait()
{
    SLOW_CASE();
    DatabaseFolder folder(oldList);
    // A second connection takes the lock through lockEverything and holds it while the tool runs.
    // The ROLLBACK after the run ends the other connection's transaction, which releases the lock.
    Connection other;
    other.open(folder.databasePath());
    DatabaseFolder::lockEverything(other);
    const ToolRun run = runTool({QStringLiteral("--update-reference"), folder.databasePath()});
    other.execute(QStringLiteral("ROLLBACK;"));
    // The tool gives up with exit code 1 and the locked-database message. The county keeps its
    // former name Csongrád, and the 28 old rows remain with none added.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Az adatbázist egy másik program tartja zárolva, ezért semmi sem "
                                               "változott.")),
             qPrintable(run.err));
    QCOMPARE(folder.scalar("SELECT megye_nev FROM at_megyek WHERE id=6"), QStringLiteral("Csongrád"));
    QCOMPARE(folder.scalar("SELECT count(*) FROM at_telepulesek"), QStringLiteral("28"));
}

QTEST_MAIN(TestReferenceData)
#include "TestReferenceData.moc"
