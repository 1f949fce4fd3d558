// The connection, the Query contract, guarded statements and the file the
// builder writes.

#include "TestConfig.h"
#include "app/ErrorReport.h"
#include "store/Connection.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/ExportTable.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Statement.h"
#include "store/Transaction.h"
#include "store/postgres/PostgresDialect.h"
#include "support/FilePrivileges.h"
#include "support/Fixture.h"

#include "model/Records.h"
#include "store/DonationStore.h"
#include "store/LocationStore.h"
#include "store/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <sys/stat.h>

class TestQuery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void connectionRefusesMissingAndForeignFiles();
    void serverRefusesWhatItCannotServe();
    void lostServerConnectionIsMadeAgain();
    void statementsAreTranslatedForTheServer_data();
    void statementsAreTranslatedForTheServer();
    void connectionUsesWorkingDirectory();
    void builtFileHoldsReferenceData();
    void builderRefusesExistingFile();
    void builderWritesAPrivateFile();
    void builderRefusesAPasswordOnItsCommandLine_data();
    void builderRefusesAPasswordOnItsCommandLine();
    void halfSurrogatesAreStoredAsReplacements();
    void lockWaitIsBoundedAndReported();
    void twoConnectionsInsertingAtOnceLoseNothing();
    void failedLockWaitLeavesTheSessionUsable();
    void batchStopsAtItsFirstRefusal();

    void textParametersRoundTrip_data();
    void textParametersRoundTrip();
    void duplicateColumnsAreQualified();
    void recordCountAndNumber();
    void nullRules();
    void resultValuesSurviveReuse();
    void parameterDeclarationRules();
    void settlementsSortInHungarianOrder();
    void guardedStatementReportsAndCloses();
    void closingFullStop_data();
    void closingFullStop();

private:
    std::unique_ptr<DatabaseFolder> m_folder;
    std::unique_ptr<DataModule> m_dm;
};

void TestQuery::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    m_dm = std::make_unique<DataModule>();
    m_dm->datacore.open(m_folder->databasePath());
}

void TestQuery::cleanup()
{
    m_dm.reset();
    m_folder.reset();
}

static void select(Query& q, const QStringList& lines)
{
    q.close();
    q.enableParameters();
    q.clearParameters();
    q.clearText();
    for (const QString& line : lines)
        q.addLine(line);
    q.prepare();
    q.open();
}

void TestQuery::connectionRefusesMissingAndForeignFiles()
{
    if (DatabaseFolder::onServer())
        QSKIP("files only");
    QTemporaryDir dir;
    Connection connection;
    const QString missing = dir.filePath("datacore.vdf");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open(missing));
    QVERIFY(!QFile::exists(missing)); // never created

    QFile foreign(dir.filePath("foreign.vdf"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(4096, 'x'));
    foreign.close();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open(foreign.fileName()));
    QVERIFY(!connection.isOpen());

    QFile::copy(m_folder->databasePath(), dir.filePath("readonly.vdf"));
    QFile::setPermissions(dir.filePath("readonly.vdf"), QFile::ReadOwner);
    {
        const WithoutFilePrivileges asAUser;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open(dir.filePath("readonly.vdf")));
    }

    // A writable file in a folder that cannot be written: the engine could
    // not keep its journal there, so every save would fail later.
    QTemporaryDir locked;
    QVERIFY(QFile::copy(m_folder->databasePath(), locked.filePath("datacore.vdf")));
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
    {
        const WithoutFilePrivileges asAUser;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open(locked.filePath("datacore.vdf")));
        QVERIFY(!connection.isOpen());
    }
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    connection.open(locked.filePath("datacore.vdf"));
    QVERIFY(connection.isOpen());
}

void TestQuery::halfSurrogatesAreStoredAsReplacements()
{
    // A lone half of a pair cannot be stored as typed: it becomes U+FFFD,
    // and the characters around it, a whole pair included, stay.
    const QString typed = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b🩸c") + QChar(0xDC00);
    Query& q = m_dm->aq_helyszinek;
    q.execute(QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) VALUES (0, 1, :vcim, "
                             "'x');"),
              {{"vcim", typed}});
    select(q, {"SELECT cim, length(cim) AS n FROM at_helyszinek;"});
    QCOMPARE(q.field("cim").asString(),
             QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b🩸c")
                 + QChar(QChar::ReplacementCharacter));
    QCOMPARE(q.field("n").asInteger(), 6);
}

void TestQuery::lockWaitIsBoundedAndReported()
{
    // Another program holds the file's write lock: a statement waits a
    // bounded time, tells the hook when the wait starts and ends, then fails.
    Connection other;
    other.open(m_folder->databasePath());
    DatabaseFolder::lockEverything(other);
    QStringList waits;
    m_dm->datacore.setBusyTimeout(200);
    m_dm->datacore.setWaitHook([&waits](bool waiting) { waits << (waiting ? "waiting" : "done"); });
    Query& q = m_dm->aq_helyszinek;
    const QString insert = QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod) VALUES (0, 1);");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.execute(insert));
    QCOMPARE(waits, QStringList({"waiting", "done"}));
    other.execute("ROLLBACK;");
    waits.clear();
    q.execute();
    QVERIFY(waits.isEmpty()); // no wait, nothing to show
}

// Another workstation holds the write lock longer than the wait: the
// transaction fails to begin, and the next one, once the lock is free, works.
void TestQuery::failedLockWaitLeavesTheSessionUsable()
{
    Connection other;
    other.open(m_folder->databasePath());
    auto held = std::make_optional<Transaction>(other);
    Connection& mine = m_dm->datacore;
    mine.setBusyTimeout(200);
    try {
        Transaction refused(mine);
        QFAIL("the transaction began under another's lock");
    } catch (const DatabaseError& error) {
        QCOMPARE(error.cause(), DatabaseError::Cause::Locked);
    }
    held.reset(); // rolled back: the lock is free
    {
        Transaction transaction(mine);
        QCOMPARE(mine.run(QStringLiteral("UPDATE at_megyek SET megye_nev=megye_nev WHERE id=:vid;"), {{"vid", 6}}), 1);
        transaction.commit();
    }
    QCOMPARE(mine.select(QStringLiteral("SELECT count(*) AS n FROM at_megyek;")).value(0, 0).toInt(), 20);
}

// Rows written as one batch inside a transaction: a refused row ends the
// batch with the engine's words, the transaction takes back the rows before
// it, and the session goes on.
void TestQuery::batchStopsAtItsFirstRefusal()
{
    Connection& connection = m_dm->datacore;
    const QString insert =
        QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod, cim) VALUES (0, :vkod, :vcim);");
    auto row = [](qint32 settlement, const QString& address) {
        return boundParameters({{"vkod", settlement}, {"vcim", address}});
    };
    std::vector<std::vector<BoundParameter>> rows;
    for (int i = 0; i < 1500; ++i) // more than one pipeline's worth on the server
        rows.push_back(row(1, QStringLiteral("Fő utca %1.").arg(i)));
    rows[1200][0].value = QVariant(); // telepules_kod is NOT NULL
    {
        Transaction transaction(connection);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.runEach(insert, rows));
    }
    const QString count = QStringLiteral("SELECT count(*) AS n FROM at_helyszinek;");
    QCOMPARE(connection.select(count).value(0, 0).toInt(), 0);
    rows[1200] = row(1, QStringLiteral("Fő utca 1200."));
    {
        Transaction transaction(connection);
        connection.runEach(insert, rows);
        transaction.commit();
    }
    const StatementResult written = connection.select(QStringLiteral("SELECT cim FROM at_helyszinek ORDER BY id;"));
    QCOMPARE(written.rows, 1500);
    QCOMPARE(written.value(0, 0).toString(), QStringLiteral("Fő utca 0."));
    QCOMPARE(written.value(1499, 0).toString(), QStringLiteral("Fő utca 1499."));
}

void TestQuery::serverRefusesWhatItCannotServe()
{
    Connection connection;
    // No server behind the socket folder: refused within the connect timeout.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open("postgresql://kelmir@/kelmir?host=/nonexistent"));
    QVERIFY(!connection.isOpen());
    if (!DatabaseFolder::onServer())
        return;
    QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open(DatabaseFolder::serverDatabaseUri("no_such_database")));
    QVERIFY(!connection.isOpen());
}

// Two programs saving locations and appointments at the same moment: every
// row arrives, each under a number of its own.
void TestQuery::twoConnectionsInsertingAtOnceLoseNothing()
{
    constexpr int perProgram = 150;
    const QString target = m_folder->databasePath();
    QStringList failures;
    QMutex failuresLock;
    auto program = [&](int which) {
        auto fail = [&](const QString& why) {
            const QMutexLocker locked(&failuresLock);
            failures << why;
        };
        try {
            DataModule dm;
            dm.datacore.open(target);
            for (int i = 0; i < perProgram; ++i) {
                Location location;
                location.SetValues(0, 1 + which, QStringLiteral("Fő utca %1").arg(i),
                                   QStringLiteral("Iskola %1/%2").arg(which).arg(i));
                Donation donation;
                donation.SetValues(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("10"),
                                   QStringLiteral("08:00"), QStringLiteral("12:00"), 1 + which);
                if (SaveLocation(dm.aq_helyszinek, location, EditModes::New) != WriteResult::Written
                    || SaveDonation(dm.aq_veradasok, donation, EditModes::New) != WriteResult::Written)
                    fail(QStringLiteral("not written"));
            }
        } catch (const DatabaseError& error) {
            fail(error.message());
        }
    };
    std::thread first(program, 0);
    std::thread second(program, 1);
    first.join();
    second.join();
    QCOMPARE(failures, QStringList());
    for (const char* table : {"at_helyszinek", "at_veradasok"}) {
        QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)),
                 QString::number(2 * perProgram));
        QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(DISTINCT id) FROM %1").arg(table)),
                 QString::number(2 * perProgram));
    }
}

// The server ends the program's session (a restart, an administrator): the
// statement under way fails with a message, the next one connects again.
void TestQuery::lostServerConnectionIsMadeAgain()
{
    if (!DatabaseFolder::onServer())
        QSKIP("a server's connections only");
    Query q(m_dm->datacore, QStringLiteral("aq_megyek"));
    select(q, {"SELECT count(*) AS n FROM at_megyek;"});
    m_folder->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                   "AND pid <> pg_backend_pid()");
    try {
        select(q, {"SELECT count(*) AS n FROM at_megyek;"});
        QFAIL("the lost session answered");
    } catch (const DatabaseError& error) {
        QVERIFY2(error.message().startsWith("Megszakadt a kapcsolat az adatbázis-kiszolgálóval."),
                 qPrintable(error.message()));
    }
    QVERIFY(!q.isOpen());
    select(q, {"SELECT count(*) AS n FROM at_megyek;"});
    QCOMPARE(q.field("n").asInteger(), 20);

    // The session made again is set up as a fresh one: the lock wait, and
    // an export table of its own that hides the shared one.
    m_dm->datacore.setBusyTimeout(1234);
    m_folder->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                   "AND pid <> pg_backend_pid()");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, select(q, {"SELECT 1 AS n;"}));
    select(q, {"SELECT current_setting('lock_timeout') AS n;"});
    QCOMPARE(q.field("n").asString(), QStringLiteral("1234ms"));
    m_folder->chooseCounty(6);
    m_folder->addDonation("2020", "09", "05", "08:00", "12:00",
                          m_folder->addLocation("Szeged", 6720, "Dugonics tér 13.", "Egyetem"));
    QCOMPARE(BuildExportTable(m_dm->datacore, m_dm->aq_toExcel, 6, QStringLiteral("Csongrád-Csanád"), 2020, 9), 1);
    select(q, {"SELECT count(*) AS n FROM pg_temp.at_toexcel;"});
    QCOMPARE(q.field("n").asInteger(), 1);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM public.at_toexcel"), QStringLiteral("0"));
}

void TestQuery::statementsAreTranslatedForTheServer_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QStringList>("parameters");
    QTest::newRow("parameters numbered") << "WHERE ev=:vev AND honap=:vhonap"
                                         << "WHERE ev=$1 AND honap=$2" << QStringList{"vev", "vhonap"};
    QTest::newRow("a repeated name keeps its number") << "VALUES (0, :vkod, :vcim, :vcim, :vkod)"
                                                      << "VALUES (0, $1, $2, $2, $1)" << QStringList{"vkod", "vcim"};
    QTest::newRow("quoted texts untouched")
        << "SELECT ':x', 'O''Brien :y', \"a:b\" FROM t WHERE c=:x"
        << "SELECT ':x', 'O''Brien :y', \"a:b\" FROM t WHERE c=$1" << QStringList{"x"};
    QTest::newRow("brackets") << "((at_veradasok.helyszin_kod)=[at_helyszinek].[id])"
                              << "((at_veradasok.helyszin_kod)=\"at_helyszinek\".\"id\")" << QStringList();
    QTest::newRow("headings keep their letters")
        << "SELECT datum AS DÁTUM, helyszin AS [HELYSZÍN (intézmény neve)], cim AS Cím, megye_kod AS kod_s FROM t"
        << "SELECT datum AS \"DÁTUM\", helyszin AS \"HELYSZÍN (intézmény neve)\", cim AS \"Cím\", megye_kod AS "
           "\"kod_s\" FROM t"
        << QStringList();
    QTest::newRow("casts left alone") << "SELECT CAST(:n AS INTEGER), x::text, CAST(y AS VARCHAR(10))"
                                      << "SELECT CAST($1 AS INTEGER), x::text, CAST(y AS VARCHAR(10))"
                                      << QStringList{"n"};
}

void TestQuery::statementsAreTranslatedForTheServer()
{
    QFETCH(QString, written);
    QFETCH(QString, sent);
    QFETCH(QStringList, parameters);
    const PostgresDialect::Statement statement = PostgresDialect::translate(written);
    QCOMPARE(QString::fromUtf8(statement.text), sent);
    QCOMPARE(statement.parameters, parameters);
}

void TestQuery::connectionUsesWorkingDirectory()
{
    if (DatabaseFolder::onServer())
        QSKIP("files only");
    Connection connection;
    connection.open(); // bare datacore.vdf in the folder made current by the fixture
    QVERIFY(connection.isOpen());
    QTemporaryDir elsewhere;
    QDir::setCurrent(elsewhere.path());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open());
    QDir::setCurrent(m_folder->path());
}

void TestQuery::builtFileHoldsReferenceData()
{
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_megyek"), QStringLiteral("20"));
    QCOMPARE(m_folder->scalar("SELECT min(id) || '-' || max(id) FROM at_megyek"), QStringLiteral("1-20"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_telepulesek"), QStringLiteral("3574"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_telepulesek t LEFT JOIN at_megyek m ON m.id=t.megye_kod "
                              "WHERE m.id IS NULL"),
             QStringLiteral("0"));
    for (const char* table : {"at_helyszinek", "at_veradasok", "at_settings", "at_toExcel"})
        QCOMPARE(m_folder->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringLiteral("0"));

    // Stored order is ascending id order, as the county drop-down relies on.
    m_dm->at_megyek.open();
    QVERIFY(m_dm->at_megyek.isOpen());
    QCOMPARE(LoadCounties(m_dm->datacore), m_folder->lines("SELECT megye_nev FROM at_megyek ORDER BY id"));

    // A fresh counter numbers its first row 1.
    m_folder->exec("INSERT INTO at_settings (megye_kod, cel) VALUES (0, '')");
    QCOMPARE(m_folder->scalar("SELECT id FROM at_settings"), QStringLiteral("1"));
}

void TestQuery::builderRefusesExistingFile()
{
    const QString tool = QStringLiteral(KELMIR_BINARY_DIR "/bin/kelmir-newdb");
    if (DatabaseFolder::onServer()) {
        // The folder's database holds the tables already: refused, untouched.
        m_folder->exec("INSERT INTO at_settings (megye_kod, cel) VALUES (3, 'x@example.hu')");
        QCOMPARE(QProcess::execute(tool, {m_folder->databasePath()}), 1);
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_settings"), QStringLiteral("1"));
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_telepulesek"), QStringLiteral("3574"));
        return;
    }
    QTemporaryDir dir;
    const QString target = dir.filePath("datacore.vdf");
    QCOMPARE(QProcess::execute(tool, {target}), 0);
    const QByteArray before = [&] {
        QFile f(target);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QCOMPARE(QProcess::execute(tool, {target}), 1);
    QFile after(target);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QVERIFY(!QFile::exists(target + ".part"));
}

// The settings keep a password: under the usual umask 022 the file is still
// the owner's alone, and so is its journal.
void TestQuery::builderWritesAPrivateFile()
{
    if (DatabaseFolder::onServer())
        QSKIP("files only");
    QTemporaryDir dir;
    const QString target = dir.filePath("datacore.vdf");
    const mode_t previous = ::umask(022);
    const int exitCode = QProcess::execute(QStringLiteral(KELMIR_BINARY_DIR "/bin/kelmir-newdb"), {target});
    ::umask(previous);
    QCOMPARE(exitCode, 0);
    struct stat status { };
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
}

void TestQuery::builderRefusesAPasswordOnItsCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("new database, user:password@") << QStringList{"postgresql://kelmir:titok@127.0.0.1:1/kelmir"};
    QTest::newRow("mending, ?password=") << QStringList{"--update-reference",
                                                        "postgres://kelmir@127.0.0.1:1/kelmir?password=titok"};
}

// Every user of the machine can read a command line: a password there is
// refused before anything is connected to.
void TestQuery::builderRefusesAPasswordOnItsCommandLine()
{
    QFETCH(QStringList, arguments);
    QProcess tool;
    tool.start(QStringLiteral(KELMIR_BINARY_DIR "/bin/kelmir-newdb"), arguments);
    QVERIFY(tool.waitForFinished(20000));
    QCOMPARE(tool.exitCode(), 2);
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("~/.pgpass")) && said.contains(QStringLiteral("PGPASSWORD")),
             qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("titok")) && !said.contains(QStringLiteral("nem érhető el")),
             qPrintable(said));
}

void TestQuery::textParametersRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe and quote") << QStringLiteral("O'Brien \"Kis\" u. 1.");
    QTest::newRow("accents") << QStringLiteral("Árvíztűrő tükörfúrógép áéíóöőúüű ÁÉÍÓÖŐÚÜŰ");
    QTest::newRow("looks like SQL") << QStringLiteral("x'); DROP TABLE at_helyszinek; --");
    QTest::newRow("wildcards") << QStringLiteral("100% _a_");
    QTest::newRow("128 characters") << QString(128, QChar(u'ő'));
    QTest::newRow("empty") << QString();
}

void TestQuery::textParametersRoundTrip()
{
    QFETCH(QString, text);
    Query& q = m_dm->aq_helyszinek;
    q.close();
    q.enableParameters();
    q.clearParameters();
    q.declareParameter("vcim", ParamType::Text);
    q.declareParameter("vtelepules_kod", ParamType::Integer);
    q.clearText();
    q.addLine("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin)");
    q.addLine("VALUES (0, :vtelepules_kod, :vcim, :vcim);");
    q.bind("vtelepules_kod", 12);
    q.bind("vcim", text);
    q.prepare();
    q.execute();
    select(q, {"SELECT * FROM at_helyszinek;"});
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field("cim").asString(), text);
    QVERIFY(!q.field("cim").isNull());
    QCOMPARE(q.field("telepules_kod").asInteger(), 12);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_helyszinek"), QStringLiteral("1"));
}

void TestQuery::duplicateColumnsAreQualified()
{
    m_folder->exec("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) VALUES (0, 1, 'a', 'b');"
                   "INSERT INTO at_veradasok (ev, honap, nap, kezdes, befejezes, helyszin_kod) "
                   "VALUES ('2016', '04', '09', '08:00', '12:00', 1);");
    Query& q = m_dm->aq_veradasok;
    select(q,
           {"SELECT at_veradasok.id, at_veradasok.nap, at_helyszinek.id, at_helyszinek.cim",
            "FROM at_veradasok INNER JOIN at_helyszinek ON at_veradasok.helyszin_kod=at_helyszinek.id;"});
    QCOMPARE(q.columnNames(), QStringList({"at_veradasok.id", "nap", "at_helyszinek.id", "cim"}));
    QCOMPARE(q.field("at_helyszinek.id").asInteger(), 1);
    QCOMPARE(q.field("nap").asString(), QStringLiteral("09"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.field("id"));
}

void TestQuery::recordCountAndNumber()
{
    Query q(m_dm->datacore, QStringLiteral("aq_telepulesek"));
    select(q, {"SELECT * FROM at_telepulesek WHERE megye_kod=1", "ORDER BY id;"});
    const int count = q.recordCount();
    QVERIFY(count > 5);
    QCOMPARE(q.recNo(), 1);
    QVERIFY(!q.eof());
    q.setRecNo(4);
    QCOMPARE(q.recNo(), 4);
    const int fourth = q.field("id").asInteger();
    q.first();
    q.next();
    q.next();
    q.next();
    QCOMPARE(q.field("id").asInteger(), fourth);
    q.setRecNo(count + 10);
    QCOMPARE(q.recNo(), count);
    q.next();
    QVERIFY(q.eof());

    select(q, {"SELECT * FROM at_telepulesek WHERE megye_kod=99;"});
    QCOMPARE(q.recordCount(), 0);
    QVERIFY(q.eof());
    QCOMPARE(q.recNo(), 0);
    QVERIFY(q.field("telepules").isNull()); // every field of an empty result is null

    q.close();
    QCOMPARE(q.recordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.field("telepules"));
}

void TestQuery::nullRules()
{
    Query q(m_dm->datacore, QStringLiteral("CommandQuery"));
    select(q, {"SELECT NULL AS n, 'x' AS t, 7 AS i;"});
    QCOMPARE(q.field("n").valueAsText(), QString());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.field("n").valueAsInteger());
    QCOMPARE(q.field("n").asString(), QString());
    QCOMPARE(q.field("n").asInteger(), 0);
    QCOMPARE(q.field("i").valueAsInteger(), 7);
    QCOMPARE(q.field("i").valueAsText(), QStringLiteral("7"));
    QCOMPARE(q.field("t").asString(), QStringLiteral("x"));
}

// A result is stored compactly and its storage reused by the next one: every
// kind of value must come back as it went in, after a large result and
// after a failed statement alike.
void TestQuery::resultValuesSurviveReuse()
{
    Query q(m_dm->datacore, QStringLiteral("CommandQuery"));
    select(q,
           {"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<99999)",
            "SELECT i, 'Árvíztűrő ' || i AS t FROM n;"});
    QCOMPARE(q.recordCount(), 100000);
    QCOMPARE(q.cell(99999, 1).toString(), QStringLiteral("Árvíztűrő 99999"));

    QVERIFY_THROWS_EXCEPTION(DatabaseError, select(q, {"SELECT nosuchcolumn FROM at_megyek;"}));
    QVERIFY(!q.isOpen());
    QCOMPARE(q.recordCount(), 0);

    for (int round = 0; round < 2; ++round) {
        // Bytes only where the engine keeps them as such.
        select(q,
               {DatabaseFolder::onServer() ? "SELECT NULL AS n, '' AS e, 'tűz 😀 ő' AS t, 7 AS i, 2.5 AS r, "
                                             "NULL AS b, -9000000000 AS l;"
                                           : "SELECT NULL AS n, '' AS e, 'tűz 😀 ő' AS t, 7 AS i, 2.5 AS r, "
                                             "x'00ff' AS b, -9000000000 AS l;"});
        QCOMPARE(q.recordCount(), 1);
        QVERIFY(q.cell(0, 0).isNull());
        QVERIFY(q.cell(0, 1).toString().isEmpty());
        QVERIFY(!q.cell(0, 1).isNull());
        QCOMPARE(q.textCell(0, 2), QStringView(u"tűz 😀 ő"));
        QCOMPARE(q.cell(0, 3), QVariant(qint64(7)));
        QCOMPARE(q.cell(0, 4), QVariant(2.5));
        if (!DatabaseFolder::onServer())
            QCOMPARE(q.cell(0, 5), QVariant(QByteArray("\x00\xff", 2)));
        QCOMPARE(q.cell(0, 6), QVariant(qint64(-9000000000)));
        QVERIFY(q.textCell(0, 3).isNull());
    }
}

void TestQuery::parameterDeclarationRules()
{
    Query q(m_dm->datacore, QStringLiteral("aq_settings"));
    // Declared for the update form, unused by the insert form: harmless.
    q.close();
    q.enableParameters();
    q.clearParameters();
    q.declareParameter("vid", ParamType::Integer);
    q.declareParameter("vmegye_kod", ParamType::Byte);
    q.clearText();
    q.addLine("INSERT INTO at_settings (megye_kod, cel)");
    q.addLine("VALUES (:vmegye_kod, :vcel);");
    q.bindByte("vmegye_kod", 255);
    q.bind("vcel", QStringLiteral("undeclared, typed by its value")); // written in the text only
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.bind("vnowhere", 1));
    q.prepare();
    q.execute();
    QCOMPARE(q.changes(), 1);
    QCOMPARE(m_folder->scalar("SELECT megye_kod || '|' || cel FROM at_settings"),
             QStringLiteral("255|undeclared, typed by its value"));

    // Lines reach the engine joined by line breaks, unchanged.
    q.clearText();
    q.addLine("SELECT 1 AS a   ");
    q.addLine("FROM at_settings;");
    QCOMPARE(q.text(), QStringLiteral("SELECT 1 AS a   \nFROM at_settings;"));

    // Two statements in one text are refused rather than half-run.
    select(q, {"SELECT 1;"});
    q.clearText();
    q.addLine("DELETE FROM at_settings; DELETE FROM at_megyek;");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.execute());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_settings"), QStringLiteral("1"));
}

void TestQuery::settlementsSortInHungarianOrder()
{
    m_folder->exec("INSERT INTO at_telepulesek (id, megye_kod, telepules, irsz) VALUES "
                   "(9001, 99, 'Csepel', 1210), (9002, 99, 'Baja', 6500), (9003, 99, 'Ág', 7381), "
                   "(9004, 99, 'Cukor', 1000), (9005, 99, 'Ács', 2941), (9006, 99, 'Zánka', 8251), "
                   "(9007, 99, 'Ács', 2940)");
    Query q(m_dm->datacore, QStringLiteral("aq_telepulesek"));
    select(q, {"SELECT * FROM at_telepulesek WHERE megye_kod=99 ORDER BY telepules, irsz ASC;"});
    QStringList order;
    for (q.first(); !q.eof(); q.next())
        order << q.field("telepules").asString() + u' ' + q.field("irsz").valueAsText();
    QCOMPARE(order,
             QStringList({"Ács 2940", "Ács 2941", "Ág 7381", "Baja 6500", "Cukor 1000", "Csepel 1210", "Zánka 8251"}));
}

void TestQuery::guardedStatementReportsAndCloses()
{
    RecordingMessages messages;
    Query& q = m_dm->aq_helyszinek;
    select(q, {"SELECT * FROM at_megyek;"});
    QVERIFY(q.isOpen());
    q.clearText();
    q.addLine("SELECT * FROM no_such_table;");
    QVERIFY(!guarded(messages, [&] { q.open(); }));
    QVERIFY(!q.isOpen()); // a grid showing it shows no rows
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].caption, QStringLiteral("Hiba az SQL script futásakor!"));
    QVERIFY(messages.boxes[0].text.contains("no_such_table"));
    QCOMPARE(messages.boxes[0].icon, UserMessages::Icon::Warning);
    QCOMPARE(messages.boxes[0].buttons, UserMessages::Buttons::Ok);

    q.clearText();
    q.addLine("INSERT INTO at_helyszinek (deleted, telepules_kod) VALUES (0, NULL);");
    QVERIFY(!guarded(messages, [&] { q.execute(); }));
    QCOMPARE(messages.boxes.size(), 2);
    q.clearText();
    q.addLine("INSERT INTO at_helyszinek (deleted, telepules_kod) VALUES (0, 1);");
    QVERIFY(guarded(messages, [&] { q.execute(); }));
    QCOMPARE(messages.boxes.size(), 2);
    // A statement with a value gives it, or nothing after the box.
    q.clearText();
    q.addLine("SELECT count(*) AS n FROM at_helyszinek;");
    QCOMPARE(guarded(messages,
                     [&] {
                         q.open();
                         return q.field("n").asInteger();
                     }),
             std::optional<int>(1));
    QCOMPARE(guarded(messages,
                     [&] {
                         throw DatabaseError("x");
                         return 0;
                     }),
             std::optional<int>());
    QCOMPARE(messages.boxes.size(), 3);
}

void TestQuery::closingFullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter") << "no such table"
                            << "no such table.";
    QTest::newRow("digit") << "error 42"
                           << "error 42.";
    QTest::newRow("accented") << "hibás érték: ő"
                              << "hibás érték: ő.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("parenthesis") << "(a)"
                                 << "(a)";
    QTest::newRow("exclamation") << "Hiba!"
                                 << "Hiba!";
    QTest::newRow("blank") << "a "
                           << "a ";
    QTest::newRow("colon is above the full stop") << "a:"
                                                  << "a:.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestQuery::closingFullStop()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(withClosingFullStop(text), expected);
}

QTEST_GUILESS_MAIN(TestQuery)
#include "TestQuery.moc"
