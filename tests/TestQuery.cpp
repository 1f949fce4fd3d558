// The connection, the Query contract, guarded statements and the file the
// builder writes.

#include "TestConfig.h"
#include "app/ErrorReport.h"
#include "store/Connection.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/ExportTable.h"
#include "store/Query.h"
#include "store/RowWrite.h"
#include "store/Schema.h"
#include "store/Sql.h"
#include "store/Transaction.h"
#include "store/postgres/PostgresDialect.h"
#include "support/FilePrivileges.h"
#include "support/Fixture.h"

#include "model/Records.h"
#include "model/SortTable.h"
#include "store/DonationStore.h"
#include "store/LocationStore.h"
#include "store/SettingsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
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
    void threeWritersTakeTheirTurns();
    void writersQueueUsesOnlyARegularFile_data();
    void writersQueueUsesOnlyARegularFile();
    void failedLockWaitLeavesTheSessionUsable();
    void batchStopsAtItsFirstRefusal();

    void textParametersRoundTrip_data();
    void textParametersRoundTrip();
    void duplicateColumnsAreQualified();
    void rowsAreReadByColumnName();
    void resultValuesSurviveReuse();
    void valuesMatchTheStatementExactly_data();
    void valuesMatchTheStatementExactly();
    void oneStatementAsWritten();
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

static QString joined(std::initializer_list<const char*> lines)
{
    return Sql::lines(lines);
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
    q.open(QStringLiteral("SELECT cim, length(cim) AS n FROM at_helyszinek;"));
    QCOMPARE(q.rows().text(0, u"cim"),
             QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b🩸c")
                 + QChar(QChar::ReplacementCharacter));
    QCOMPARE(q.rows().integer(0, u"n"), 6);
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
    q.execute(insert);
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
    QCOMPARE(mine.select(QStringLiteral("SELECT count(*) AS n FROM at_megyek;")).integer(0, u"n"), 20);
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
        return valueList({{"vkod", settlement}, {"vcim", address}});
    };
    std::vector<ValueList> rows;
    for (int i = 0; i < 1500; ++i) // more than one pipeline's worth on the server
        rows.push_back(row(1, QStringLiteral("Fő utca %1.").arg(i)));
    rows[1200][0].value = QVariant(); // telepules_kod is NOT NULL
    {
        Transaction transaction(connection);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.runEach(insert, rows));
    }
    const QString count = QStringLiteral("SELECT count(*) AS n FROM at_helyszinek;");
    QCOMPARE(connection.select(count).integer(0, u"n"), 0);
    rows[1200] = row(1, QStringLiteral("Fő utca 1200."));
    {
        Transaction transaction(connection);
        connection.runEach(insert, rows);
        transaction.commit();
    }
    const Rows written = connection.select(QStringLiteral("SELECT cim FROM at_helyszinek ORDER BY id;"));
    QCOMPARE(written.rowCount(), 1500);
    QCOMPARE(written.text(0, u"cim"), QStringLiteral("Fő utca 0."));
    QCOMPARE(written.text(1499, u"cim"), QStringLiteral("Fő utca 1499."));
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
            QList<qint32> seen; // the program's own appointments, which the user was asked about
            for (int i = 0; i < perProgram; ++i) {
                Location location;
                location.SetValues(0, 1 + which, QStringLiteral("Fő utca %1").arg(i),
                                   QStringLiteral("Iskola %1/%2").arg(which).arg(i));
                Donation donation;
                donation.SetValues(QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("10"),
                                   QStringLiteral("08:00"), QStringLiteral("12:00"), 1 + which);
                const DonationSave save = SaveDonation(dm.aq_veradasok, donation, EditModes::New, seen);
                if (SaveLocation(dm.aq_helyszinek, location, EditModes::New) != WriteResult::Written
                    || save.result != WriteResult::Written)
                    fail(QStringLiteral("not written"));
                for (const Donation& added : save.change.added)
                    seen << added.id;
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

// Three programs saving appointments without a pause, each reading its
// list again after every save as the panel does: the write lock goes round
// in the order the saves asked for it, so no save is passed by more than a
// turn or so of each other program, and none waits out its time.
void TestQuery::threeWritersTakeTheirTurns()
{
    constexpr int writers = 3;
    constexpr int savesEach = 300;
    m_folder->chooseCounty(6);
    const int locations[writers] = {m_folder->addLocation("Szeged", 6720, "Dugonics tér 13.", "Egyetem"),
                                    m_folder->addLocation("Makó", 6900, "Széchenyi tér 22.", "Városháza"),
                                    m_folder->addLocation("Szentes", 6600, "Sima F. u. 44.", "Kórház")};
    const QString target = m_folder->databasePath();
    QStringList failures;
    QMutex failuresLock;
    qint64 longestWaitMs = 0;
    std::atomic<int> commits{0};
    int mostPassedBy = 0;
    auto program = [&](int which) {
        try {
            DataModule dm;
            dm.datacore.setBusyTimeout(5000);
            dm.datacore.open(target);
            const SortTable sort(donationSortStart());
            QList<qint32> seen; // the program's own appointments, which the user was asked about
            for (int i = 0; i < savesEach; ++i) {
                Donation donation;
                donation.SetValues(QStringLiteral("2027"), QStringLiteral("0%1").arg(which + 1),
                                   QStringLiteral("%1").arg(1 + i % 28, 2, 10, QChar(u'0')), QStringLiteral("08:00"),
                                   QStringLiteral("12:00"), locations[which]);
                QElapsedTimer clock;
                clock.start();
                const int before = commits.load();
                const DonationSave save = SaveDonation(dm.aq_veradasok, donation, EditModes::New, seen);
                if (save.result != WriteResult::Written)
                    throw DatabaseError(QStringLiteral("not written"));
                seen << save.change.added.first().id;
                const int passedBy = commits.fetch_add(1) - before;
                const QMutexLocker locked(&failuresLock);
                longestWaitMs = std::max(longestWaitMs, clock.elapsed());
                mostPassedBy = std::max(mostPassedBy, passedBy);
                LoadDonationList(dm.aq_veradasok, 6, 2027, which + 1, sort);
            }
        } catch (const DatabaseError& error) {
            const QMutexLocker locked(&failuresLock);
            failures << QStringLiteral("program %1: %2").arg(which).arg(error.message());
        }
    };
    std::vector<std::thread> running;
    for (int which = 0; which < writers; ++which)
        running.emplace_back(program, which);
    for (std::thread& thread : running)
        thread.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_veradasok"), QString::number(writers * savesEach));
    qInfo("longest save: %lld ms, passed by %d saves", longestWaitMs, mostPassedBy);
    // A turn or so of each other program; the count also takes in the saves
    // of a moment the system kept this thread from asking (on a loaded
    // machine a few). A lock without turns lets a waiting save be passed by
    // dozens to hundreds.
    QVERIFY2(mostPassedBy <= 5 * (writers - 1), qPrintable(QString::number(mostPassedBy)));
}

void TestQuery::writersQueueUsesOnlyARegularFile_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("a link to the user's file") << "link";
    QTest::newRow("a FIFO") << "fifo";
}

// Something planted where the writers keep their queue is never written
// through nor waited on: the writes go on under the engine's own lock.
void TestQuery::writersQueueUsesOnlyARegularFile()
{
    if (DatabaseFolder::onServer())
        QSKIP("files only");
    QFETCH(QString, planted);
    const QString queue = m_folder->databasePath() + QStringLiteral("-kelmir");
    const QString victim = m_folder->path() + QStringLiteral("/sajat.txt");
    QFile mine(victim);
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("sajat") == 5);
    mine.close();
    QFile::remove(queue); // the open connection's lock file, replaced by what is planted
    if (planted == QLatin1String("link"))
        QVERIFY(QFile::link(victim, queue));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(queue).constData(), 0600), 0);
    Location location;
    location.SetValues(0, 1, QStringLiteral("Fő utca 1."), QStringLiteral("Iskola"));
    QCOMPARE(SaveLocation(m_dm->aq_helyszinek, location, EditModes::New), WriteResult::Written);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_helyszinek"), QStringLiteral("1"));
    QFile untouched(victim);
    QVERIFY(untouched.open(QIODevice::ReadOnly));
    QCOMPARE(untouched.readAll(), QByteArray("sajat"));
}

// The server ends the program's session (a restart, an administrator): the
// statement under way fails with a message, the next one connects again.
void TestQuery::lostServerConnectionIsMadeAgain()
{
    if (!DatabaseFolder::onServer())
        QSKIP("a server's connections only");
    Query q(m_dm->datacore, QStringLiteral("aq_megyek"));
    const QString count = QStringLiteral("SELECT count(*) AS n FROM at_megyek;");
    q.open(count);
    m_folder->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                   "AND pid <> pg_backend_pid()");
    try {
        q.open(count);
        QFAIL("the lost session answered");
    } catch (const DatabaseError& error) {
        QVERIFY2(error.message().startsWith("Megszakadt a kapcsolat az adatbázis-kiszolgálóval."),
                 qPrintable(error.message()));
    }
    QVERIFY(!q.isOpen());
    q.open(count);
    QCOMPARE(q.rows().integer(0, u"n"), 20);

    // The session made again is set up as a fresh one: the lock wait, and
    // an export table of its own that hides the shared one.
    m_dm->datacore.setBusyTimeout(1234);
    m_folder->exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                   "AND pid <> pg_backend_pid()");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open(QStringLiteral("SELECT 1 AS n;")));
    q.open(QStringLiteral("SELECT current_setting('lock_timeout') AS n;"));
    QCOMPARE(q.rows().text(0, u"n"), QStringLiteral("1234ms"));
    m_folder->chooseCounty(6);
    m_folder->addDonation("2020", "09", "05", "08:00", "12:00",
                          m_folder->addLocation("Szeged", 6720, "Dugonics tér 13.", "Egyetem"));
    QCOMPARE(BuildExportTable(m_dm->datacore, m_dm->aq_toExcel, 6, QStringLiteral("Csongrád-Csanád"), 2020, 9), 1);
    q.open(QStringLiteral("SELECT count(*) AS n FROM pg_temp.at_toexcel;"));
    QCOMPARE(q.rows().integer(0, u"n"), 1);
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
    q.execute(joined({"INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin)",
                      "VALUES (0, :vtelepules_kod, :vcim, :vcim);"}),
              {{"vtelepules_kod", 12}, {"vcim", text}});
    q.open(QStringLiteral("SELECT * FROM at_helyszinek;"));
    QCOMPARE(q.rows().rowCount(), 1);
    QCOMPARE(q.rows().text(0, u"cim"), text);
    QVERIFY(!q.rows().row(0).isNull(u"cim"));
    QCOMPARE(q.rows().integer(0, u"telepules_kod"), 12);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_helyszinek"), QStringLiteral("1"));
}

void TestQuery::duplicateColumnsAreQualified()
{
    m_folder->exec("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) VALUES (0, 1, 'a', 'b');"
                   "INSERT INTO at_veradasok (ev, honap, nap, kezdes, befejezes, helyszin_kod) "
                   "VALUES ('2016', '04', '09', '08:00', '12:00', 1);");
    Query& q = m_dm->aq_veradasok;
    q.open(joined({"SELECT at_veradasok.id, at_veradasok.nap, at_helyszinek.id, at_helyszinek.cim",
                   "FROM at_veradasok INNER JOIN at_helyszinek ON at_veradasok.helyszin_kod=at_helyszinek.id;"}));
    QCOMPARE(q.rows().columnNames(), QStringList({"at_veradasok.id", "nap", "at_helyszinek.id", "cim"}));
    QCOMPARE(q.rows().integer(0, u"at_helyszinek.id"), 1);
    QCOMPARE(q.rows().text(0, u"nap"), QStringLiteral("09"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.rows().integer(0, u"id"));
}

// Rows are read by column name with one converter for each kind of value:
// a text gives a null as empty, a number refuses a null or what is not one,
// and a name the result does not hold is never read as empty.
void TestQuery::rowsAreReadByColumnName()
{
    const Rows rows =
        m_dm->datacore.select(QStringLiteral("SELECT NULL AS n, 'x' AS t, 7 AS i, '09' AS nap, 'nem szám' AS s;"));
    QCOMPARE(rows.rowCount(), 1);
    const Rows::Row row = rows.row(0);
    QCOMPARE(row.text(u"n"), QString());
    QVERIFY(row.isNull(u"n"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, row.integer(u"n"));
    QCOMPARE(row.text(u"t"), QStringLiteral("x"));
    QCOMPARE(row.integer(u"i"), 7);
    QCOMPARE(row.text(u"i"), QStringLiteral("7"));
    QCOMPARE(row.integer(u"nap"), 9); // a number stored as text
    QCOMPARE(row.integer(u"NAP"), 9); // names are matched as the engines match them
    QVERIFY_THROWS_EXCEPTION(DatabaseError, row.integer(u"s"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, row.text(u"nincs"));

    const Rows none = m_dm->datacore.select(QStringLiteral("SELECT * FROM at_telepulesek WHERE megye_kod=99;"));
    QVERIFY(none.isEmpty());
    QVERIFY(!(none.begin() != none.end()));
    QVERIFY(none.findColumn(u"telepules") >= 0);
}

// A result is stored compactly and its storage reused by the next one: every
// kind of value must come back as it went in, after a large result and
// after a failed statement alike.
void TestQuery::resultValuesSurviveReuse()
{
    Query q(m_dm->datacore, QStringLiteral("CommandQuery"));
    q.open(joined({"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<99999)",
                   "SELECT i, 'Árvíztűrő ' || i AS t FROM n;"}));
    QCOMPARE(q.rows().rowCount(), 100000);
    QCOMPARE(q.rows().cell(99999, 1).toString(), QStringLiteral("Árvíztűrő 99999"));

    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open(QStringLiteral("SELECT nosuchcolumn FROM at_megyek;")));
    QVERIFY(!q.isOpen());
    QCOMPARE(q.rows().rowCount(), 0);

    for (int round = 0; round < 2; ++round) {
        // Bytes only where the engine keeps them as such.
        q.open(QString::fromUtf8(DatabaseFolder::onServer()
                                     ? "SELECT NULL AS n, '' AS e, 'tűz 😀 ő' AS t, 7 AS i, 2.5 AS r, "
                                       "NULL AS b, -9000000000 AS l;"
                                     : "SELECT NULL AS n, '' AS e, 'tűz 😀 ő' AS t, 7 AS i, 2.5 AS r, "
                                       "x'00ff' AS b, -9000000000 AS l;"));
        const Rows& r = q.rows();
        QCOMPARE(r.rowCount(), 1);
        QVERIFY(r.cell(0, 0).isNull());
        QVERIFY(r.cell(0, 1).toString().isEmpty());
        QVERIFY(!r.cell(0, 1).isNull());
        QCOMPARE(r.textCell(0, 2), QStringView(u"tűz 😀 ő"));
        QCOMPARE(r.cell(0, 3), QVariant(qint64(7)));
        QCOMPARE(r.cell(0, 4), QVariant(2.5));
        if (!DatabaseFolder::onServer())
            QCOMPARE(r.cell(0, 5), QVariant(QByteArray("\x00\xff", 2)));
        QCOMPARE(r.cell(0, 6), QVariant(qint64(-9000000000)));
        QVERIFY(r.textCell(0, 3).isNull());
    }
}

void TestQuery::valuesMatchTheStatementExactly_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("misspelt"); // the address's value under a wrong name
    QTest::addColumn<bool>("extra");    // a value the statement does not name
    QTest::addColumn<bool>("stored");
    const QString insert = QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) VALUES "
                                          "(0, :vtelepules_kod, :vcim, 'x');");
    QTest::newRow("every value named") << insert << false << false << true;
    QTest::newRow("a misspelt name") << insert << true << false << false;
    QTest::newRow("a value the text lacks") << insert << false << true << false;
    QTest::newRow("a parameter without value")
        << QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) VALUES "
                          "(0, :vtelepules_kod, :vcim, :vhelyszin);")
        << false << false << false;
}

// A value the statement does not name, and a parameter left without one,
// are errors on both engines: nothing is stored, never a NULL in place of
// a misspelt value.
void TestQuery::valuesMatchTheStatementExactly()
{
    QFETCH(QString, statement);
    QFETCH(bool, misspelt);
    QFETCH(bool, extra);
    QFETCH(bool, stored);
    Connection& connection = m_dm->datacore;
    const QString address = QStringLiteral("Fő utca 1.");
    auto write = [&] {
        if (misspelt)
            return connection.run(statement, {{"vtelepules_kod", 12}, {"vcimx", address}});
        if (extra)
            return connection.run(statement, {{"vtelepules_kod", 12}, {"vcim", address}, {"vid", 7}});
        return connection.run(statement, {{"vtelepules_kod", 12}, {"vcim", address}});
    };
    if (stored) {
        QCOMPARE(write(), 1);
    } else {
        try {
            write();
            QFAIL("the statement ran");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(misspelt    ? "vcimx"
                                                  : extra ? "vid"
                                                          : "vhelyszin"),
                     qPrintable(error.message()));
        }
    }
    QCOMPARE(m_folder->lines("SELECT cim FROM at_helyszinek"), stored ? QStringList{address} : QStringList());
    // The connection goes on.
    QCOMPARE(connection.select(QStringLiteral("SELECT count(*) AS n FROM at_megyek;")).integer(0, u"n"), 20);
}

// Texts reach the engine as written, and two statements in one text are
// refused rather than half run.
void TestQuery::oneStatementAsWritten()
{
    Query q(m_dm->datacore, QStringLiteral("aq_settings"));
    q.execute(joined({"INSERT INTO at_settings (megye_kod, cel)", "VALUES (:vmegye_kod, :vcel);"}),
              {{"vmegye_kod", quint8(255)}, {"vcel", QStringLiteral("typed by its value")}});
    QCOMPARE(m_folder->scalar("SELECT megye_kod || '|' || cel FROM at_settings"),
             QStringLiteral("255|typed by its value"));
    q.open(joined({"SELECT 1 AS a   ", "FROM at_settings;"}));
    QCOMPARE(q.text(), QStringLiteral("SELECT 1 AS a   \nFROM at_settings;"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             q.execute(QStringLiteral("DELETE FROM at_settings; DELETE FROM at_megyek;")));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM at_settings"), QStringLiteral("1"));
}

void TestQuery::settlementsSortInHungarianOrder()
{
    m_folder->exec("INSERT INTO at_telepulesek (id, megye_kod, telepules, irsz) VALUES "
                   "(9001, 99, 'Csepel', 1210), (9002, 99, 'Baja', 6500), (9003, 99, 'Ág', 7381), "
                   "(9004, 99, 'Cukor', 1000), (9005, 99, 'Ács', 2941), (9006, 99, 'Zánka', 8251), "
                   "(9007, 99, 'Ács', 2940)");
    QStringList order;
    for (const Rows::Row& row : m_dm->datacore.select(
             QStringLiteral("SELECT * FROM at_telepulesek WHERE megye_kod=99 ORDER BY telepules, irsz ASC;")))
        order << row.text(u"telepules") + u' ' + row.text(u"irsz");
    QCOMPARE(order,
             QStringList({"Ács 2940", "Ács 2941", "Ág 7381", "Baja 6500", "Cukor 1000", "Csepel 1210", "Zánka 8251"}));
}

void TestQuery::guardedStatementReportsAndCloses()
{
    RecordingMessages messages;
    Query& q = m_dm->aq_helyszinek;
    q.open(QStringLiteral("SELECT * FROM at_megyek;"));
    QVERIFY(q.isOpen());
    QVERIFY(!guarded(messages, [&] { q.open(QStringLiteral("SELECT * FROM no_such_table;")); }));
    QVERIFY(!q.isOpen()); // a grid showing it shows no rows
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].caption, QStringLiteral("Hiba az SQL script futásakor!"));
    QVERIFY(messages.boxes[0].text.contains("no_such_table"));
    QCOMPARE(messages.boxes[0].icon, UserMessages::Icon::Warning);
    QCOMPARE(messages.boxes[0].buttons, UserMessages::Buttons::Ok);

    QVERIFY(!guarded(messages, [&] {
        q.execute(QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod) VALUES (0, NULL);"));
    }));
    QCOMPARE(messages.boxes.size(), 2);
    QVERIFY(guarded(messages, [&] {
        q.execute(QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod) VALUES (0, 1);"));
    }));
    QCOMPARE(messages.boxes.size(), 2);
    // A statement with a value gives it, or nothing after the box.
    QCOMPARE(guarded(messages,
                     [&] {
                         q.open(QStringLiteral("SELECT count(*) AS n FROM at_helyszinek;"));
                         return q.rows().integer(0, u"n");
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
