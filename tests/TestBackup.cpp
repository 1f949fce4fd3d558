// Copies of the database file: the day's copy while another program writes,
// the rotation over a year of days, the copy at once from the settings
// panel, and kelmir-newdb --restore with its refusals. Files only: a
// server's database is kept with the server's own tools.

#include "TestConfig.h"
#include "app/DailyBackup.h"
#include "app/MainWindow.h"
#include "app/settings/SettingsPanel.h"
#include "export/DatabaseBackup.h"
#include "model/BackupRotation.h"
#include "store/Connection.h"
#include "store/DatabaseError.h"
#include "store/DatabaseFile.h"
#include "store/Transaction.h"
#include "support/Fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

// Permission bits of the path itself, read with lstat so a link is not followed; -1 when nothing
// is at the path.
int modeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Every file name in the folder, hidden ones and links included, in name order: what a test counts
// as copies left.
QStringList copiesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// kelmir-newdb with its arguments: exit code and what it said.
std::pair<int, QString> newdb(const QStringList& arguments)
{
    // Both output streams are joined so a test can search for a message wherever the tool printed
    // it.
    QProcess process;
    process.start(QStringLiteral(KELMIR_BINARY_DIR "/bin/kelmir-newdb"), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void copyWhileAnotherProgramWrites();
    void rotationKeepsDaysWeeksAndMonths();
    void rotationOverAYearOfStarts();
    void failedCopyRemovesNothing();
    void dailyCopyAtStartUp();
    void copyNowIntoAChosenFolder();
    void restorePutsACopyBack();
    void restoreRefuses_data();
    void restoreRefuses();
};

void TestBackup::init()
{
    // Every test here works on a file beside the program, so none runs against a server.
    if (DatabaseFolder::onServer())
        QSKIP("a server's database is kept with pg_dump");
}

// The copy holds one state of the file: every transaction of the writer
// (two rows at once) whole or not at all, and it passes the engine's check.
void TestBackup::copyWhileAnotherProgramWrites()
{
    CountyFixture county;
    std::atomic<bool> writing{true};
    std::atomic<int> committed{0};
    // A second connection on its own thread writes the same file throughout the copying.
    std::thread writer([&] {
        Connection connection;
        connection.open(county.folder.databasePath());
        for (int i = 0; writing; ++i) {
            Transaction transaction(connection);
            for (const char* nap : {"01", "02"})
                connection.run(QStringLiteral("INSERT INTO at_veradasok (ev, honap, nap, kezdes, befejezes, "
                                              "helyszin_kod) VALUES ('2027', '01', :vnap, '08:00', '12:00', 1);"),
                               {{"vnap", QString::fromLatin1(nap)}});
            transaction.commit();
            ++committed;
            QThread::usleep(500); // a busy office: a save every moment
        }
    });
    // Copying starts only after twenty commits, so the writer is surely running when the first
    // copy is taken.
    while (committed < 20)
        QThread::msleep(1);
    QString path;
    for (int round = 0; round < 5; ++round) {
        const QString folder = county.folder.path() + QStringLiteral("/mentes");
        // Each round names a different day, since takeDaily returns an empty path for a day
        // already copied, as the rotation test shows.
        path = DatabaseBackup::takeDaily(county.folder.databasePath(), folder, QDate(2027, 1, 1 + round));
        Connection copy;
        copy.open(path);
        const Rows rows = copy.select(QStringLiteral(
            "SELECT count(*) AS n, sum(CASE WHEN nap = '01' THEN 1 ELSE -1 END) AS balance FROM at_veradasok;"));
        // Each transaction adds a '01' row counted +1 and a '02' row counted −1: a copy holding 21
        // whole transactions has 42 rows and balance 0, while one that cut a transaction in half
        // would have 41 rows and balance ±1.
        QVERIFY(rows.integer(0, u"n") % 2 == 0);
        QCOMPARE(rows.integer(0, u"balance"), 0);
    }
    writing = false;
    writer.join();
    // More than the twenty seen before copying: the writer went on committing while copies were
    // taken.
    QVERIFY(committed > 20);
    DatabaseFile::check(path);
    // The copy is readable by its owner only, and the copies' folder is private too.
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700);
}

void TestBackup::rotationKeepsDaysWeeksAndMonths()
{
    QList<QDate> year;
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1))
        year << day;
    const QList<QDate> removed = BackupRotation::toRemove(year);
    QList<QDate> kept;
    for (const QDate day : year)
        if (!removed.contains(day))
            kept << day;
    // The last seven days; the newest of the ISO weeks 53, 52, 51 and 50;
    // the newest of each month.
    QList<QDate> expected;
    // For 2026 this gives eleven month-ends, then December: Dec 31 is its month's newest, and
    // weeks 53 and 52 have their newest days inside Dec 25–31, so only Dec 13 and Dec 20, ending
    // weeks 50 and 51, are added.
    for (int month = 1; month <= 11; ++month)
        expected << QDate(2026, month, QDate(2026, month, 1).daysInMonth());
    expected << QDate(2026, 12, 13) << QDate(2026, 12, 20);
    for (int day = 25; day <= 31; ++day)
        expected << QDate(2026, 12, day);
    QCOMPARE(kept, expected);
    // Days without a copy (a holiday away) do not count as days kept.
    QCOMPARE(BackupRotation::toRemove({QDate(2026, 3, 1), QDate(2026, 2, 1)}), QList<QDate>());
}

// A year of first starts on a small file: what the folder holds after the
// last is what the rotation keeps, each copy checked and private.
void TestBackup::rotationOverAYearOfStarts()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("datacore.vdf"));
    {
        // A fresh file with the schema only, in its own folder; the braces close the connection
        // before copying begins.
        Connection connection;
        connection.createNew(database);
        for (const QString& statement : connection.engine().schemaStatements())
            connection.execute(statement);
    }
    const QString folder = dir.filePath(QStringLiteral("mentes"));
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
        // The first call of a day returns the copy's path; a second call that day makes nothing
        // and returns an empty one.
        QVERIFY(!DatabaseBackup::takeDaily(database, folder, day).isEmpty());
        QVERIFY(DatabaseBackup::takeDaily(database, folder, day).isEmpty()); // the day's second start
    }
    const QStringList left = copiesIn(folder);
    // Twenty, the days the rotation test keeps for 2026: Jan 31 is a month-end, Dec 13 ends week
    // 50, and Dec 24 is neither a month-end, its week's newest (Dec 27), nor among the last seven
    // days.
    QCOMPARE(left.size(), 20);
    QVERIFY(left.contains(QStringLiteral("datacore-2026-01-31.vdf")));
    QVERIFY(left.contains(QStringLiteral("datacore-2026-12-13.vdf")));
    QVERIFY(!left.contains(QStringLiteral("datacore-2026-12-24.vdf")));
    for (const QString& name : left)
        QCOMPARE(modeOf(QDir(folder).filePath(name)), 0600);
}

// A copy that cannot be made leaves every older copy in place and is said
// in one box, naming the folder.
void TestBackup::failedCopyRemovesNothing()
{
    CountyFixture county;
    const QString folder = county.folder.path() + QStringLiteral("/mentes");
    // Nine days, Dec 1 to 9: the rotation keeps the last seven (Dec 3–9), which also hold the
    // newest of week 49 (Dec 6) and of the month, so Dec 1 and 2 go and seven remain.
    for (int day = 1; day <= 9; ++day)
        DatabaseBackup::takeDaily(county.folder.databasePath(), folder, QDate(2026, 12, day));
    QCOMPARE(copiesIn(folder).size(), 7);
    // Something planted at the day's name: a link to the user's own file.
    QFile mine(county.folder.path() + QStringLiteral("/sajat.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("sajat");
    mine.close();
    // The link sits at the exact name the copy of Dec 10 will take, pointing at a file the program
    // must never write.
    QVERIFY(QFile::link(mine.fileName(), QDir(folder).filePath(QStringLiteral("datacore-2026-12-10.vdf"))));
    // The program started on the morning of the 10th.
    RunningProgram morning;
    morning.clock.fixed = QDateTime(QDate(2026, 12, 10), QTime(8, 0));
    morning.window->setDailyBackup(true);
    QVERIFY(morning.start());
    // The copy runs in the background; the messages are checked only after it has finished.
    morning.window->dailyBackup()->wait();
    QCOMPARE(morning.messages.captions(), QStringList{"Biztonsági mentés"});
    QVERIFY2(morning.messages.boxes[0].text.contains(folder), qPrintable(morning.messages.boxes[0].text));
    // Eight also shows no rotation ran: one for Dec 10 would keep Dec 4–10 and remove the copy of
    // Dec 3.
    QCOMPARE(copiesIn(folder).size(), 8); // the seven and the link, untouched
    QFile unchanged(mine.fileName());
    QVERIFY(unchanged.open(QIODevice::ReadOnly));
    // The user's file still holds its own bytes: the link was not written through.
    QCOMPARE(unchanged.readAll(), QByteArray("sajat"));
}

void TestBackup::dailyCopyAtStartUp()
{
    CountyFixture county;
    county.addDonation("2026", "12", "03", "08:00", "12:00", 1);
    RunningProgram program;
    // The fixed clock gives the copy its date-named file; a copy that succeeds shows no box.
    program.clock.fixed = QDateTime(QDate(2026, 12, 13), QTime(7, 55));
    program.window->setDailyBackup(true);
    QVERIFY(program.start());
    program.window->dailyBackup()->wait();
    QVERIFY(program.messages.boxes.isEmpty());
    const QString copy = county.folder.path() + QStringLiteral("/mentes/datacore-2026-12-13.vdf");
    // The copy holds the fixture's one donation.
    Connection opened;
    opened.open(copy);
    QCOMPARE(opened.select(QStringLiteral("SELECT count(*) AS n FROM at_veradasok;")).integer(0, u"n"), 1);
}

void TestBackup::copyNowIntoAChosenFolder()
{
    CountyFixture county;
    QTemporaryDir stick;
    START_PROGRAM(program);
    program.clock.fixed = QDateTime(QDate(2026, 12, 13), QTime(14, 32, 5));
    auto* settings = program.find<SettingsPanel>(QStringLiteral("pnlSettingsMain"));
    // The folder chooser is replaced by a lambda returning answer: empty stands for a cancel,
    // which makes no copy and shows no box.
    QString answer; // the user cancels first
    settings->chooseBackupFolder = [&answer] { return answer; };
    QTest::mouseClick(program.find<QAbstractButton>(QStringLiteral("btnSettings")), Qt::LeftButton);
    auto* button = program.find<QAbstractButton>(QStringLiteral("btnMentes"));
    QCOMPARE(button->text(), QStringLiteral("Biztonsági mentés most"));
    program.screenshot("settings-backup");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(program.messages.boxes.isEmpty());
    QCOMPARE(copiesIn(stick.path()), QStringList());
    answer = stick.path();
    QTest::mouseClick(button, Qt::LeftButton);
    // The copy-now name carries the time to the second from the fixed clock, 14:32:05, after the
    // date.
    const QString copy = stick.filePath(QStringLiteral("datacore-2026-12-13-143205.vdf"));
    QCOMPARE(program.messages.captions(), QStringList{"Biztonsági mentés"});
    QVERIFY2(program.messages.boxes[0].text.contains(copy), qPrintable(program.messages.boxes[0].text));
    DatabaseFile::check(copy);
    QCOMPARE(modeOf(copy), 0600);
}

void TestBackup::restorePutsACopyBack()
{
    CountyFixture county;
    county.addDonation("2026", "12", "03", "08:00", "12:00", 1);
    const QString copy = DatabaseBackup::takeNow(county.folder.databasePath(), county.folder.path() + "/mentes",
                                                 QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    county.folder.exec(QStringLiteral("DELETE FROM at_veradasok")); // the mistake
    // A journal left beside the file goes with it, never onto the new one.
    QFile journal(county.folder.databasePath() + QStringLiteral("-journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.close();
    const auto [code, said] = newdb({QStringLiteral("--restore"), copy, county.folder.databasePath()});
    QVERIFY2(code == 0, qPrintable(said));
    // The restored file has the donation back, keeps the private mode, and no journal remains
    // beside it.
    QCOMPARE(county.folder.scalar(QStringLiteral("SELECT count(*) FROM at_veradasok")), QStringLiteral("1"));
    QCOMPARE(modeOf(county.folder.databasePath()), 0600);
    QVERIFY(!QFile::exists(journal.fileName()));
    const QStringList kept =
        QDir(county.folder.path()).entryList({QStringLiteral("datacore.vdf.elotte-*")}, QDir::Files, QDir::Name);
    // Both moved-aside files match the pattern; the first by name is opened below as the replaced
    // database, holding the 0 rows the mistake left, and the tool's message names it.
    QCOMPARE(kept.size(), 2); // the replaced file and its journal
    QVERIFY2(said.contains(kept[0]), qPrintable(said));
    Connection before;
    before.open(QDir(county.folder.path()).filePath(kept[0]));
    QCOMPARE(before.select(QStringLiteral("SELECT count(*) AS n FROM at_veradasok;")).integer(0, u"n"), 0);
}

void TestBackup::restoreRefuses_data()
{
    // Each row gives a way to fail and a part of the message the refusal must print.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("a text file") << "text"
                                 << "nem Kelmir adatfájl";
    QTest::newRow("a database without the tables") << "foreign"
                                                   << "hiányzik belőle a(z) at_megyek tábla";
    QTest::newRow("a damaged copy") << "damaged"
                                    << "sérült";
    QTest::newRow("the target open in a program") << "open"
                                                  << "egy program éppen használja";
    QTest::newRow("a link at the target's name") << "link"
                                                 << "hivatkozás vagy más különleges fájl";
}

// A refused restore changes nothing: the target as it was, no file left.
void TestBackup::restoreRefuses()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    CountyFixture county;
    county.addDonation("2026", "12", "03", "08:00", "12:00", 1);
    const QString folder = county.folder.path();
    QString copy = DatabaseBackup::takeNow(county.folder.databasePath(), folder + "/mentes",
                                           QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    QString target = county.folder.databasePath();
    // Declared outside the branches so that, in the open case, the connection stays open while the
    // restore runs.
    Connection program;
    if (fault == QLatin1String("text")) {
        QFile text(copy);
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write("Ez egy levél, nem adatbázis.\n");
    } else if (fault == QLatin1String("foreign")) {
        Connection other;
        // A valid database of another kind: it opens, but lacks the program's tables.
        copy = folder + QStringLiteral("/mas.db");
        other.createNew(copy);
        other.execute(QStringLiteral("CREATE TABLE jegyzet (id INTEGER PRIMARY KEY, szoveg TEXT)"));
    } else if (fault == QLatin1String("damaged")) {
        QFile damaged(copy);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        // 8192 bytes starting 12288 bytes before the end are overwritten, so the start of the file
        // stays readable while later content is ruined.
        damaged.seek(damaged.size() - 3 * 4096);
        damaged.write(QByteArray(8192, '\xA5'));
    } else if (fault == QLatin1String("open")) {
        program.open(target);
    } else {
        target = folder + QStringLiteral("/hivatkozas.vdf");
        // The target is a link to the real database; the refusal must come from the name being a
        // link, not from the file behind it.
        QVERIFY(QFile::link(county.folder.databasePath(), target));
    }
    const auto [code, text] = newdb({QStringLiteral("--restore"), copy, target});
    QCOMPARE(code, 1);
    QVERIFY2(text.contains(QStringLiteral("A visszaállítás nem történt meg")) && text.contains(said), qPrintable(text));
    QCOMPARE(county.folder.scalar(QStringLiteral("SELECT count(*) FROM at_veradasok")), QStringLiteral("1"));
    // Neither a moved-aside old file nor an unfinished restore file is left in the folder.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.elotte-*"), QStringLiteral("*.visszaallitas-*")},
                                    QDir::Files | QDir::Hidden),
             QStringList());
}

QTEST_MAIN(TestBackup)
#include "TestBackup.moc"
