/*
 * Builds the test suites' databases and drives the real program over them. DatabaseFolder makes a
 * fresh file in a temporary folder, or a fresh database on the test server when KELMIR_TEST_SERVER
 * is set. It points the working directory, and on the server the program's target variable, at
 * that database, and undoes both when destroyed. Its exec, lines and scalar each open their own
 * Connection. CountyFixture seeds a folder, RunningProgram builds the main window over a
 * DataModule with recording doubles, and two free helpers read a drawn sort arrow and type
 * non-ASCII text.
 */
#include "support/Fixture.h"

#include "TestConfig.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/export/ExportPanel.h"
#include "export/MonthDispatch.h"
#include "store/Connection.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/DatabaseTarget.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTest>

#include <stdexcept>

namespace {

ReferenceData readReferenceData(const QString& path)
{
    QFile csv(path);
    if (!csv.open(QIODevice::ReadOnly))
        throw std::runtime_error("reference CSV missing: " + path.toStdString());
    return ReferenceData::fromCsv(csv.readAll());
}

const ReferenceData& referenceData()
{
    // Parsed once per process, on first use, and shared by every default file-based folder; the
    // path comes from the KELMIR_REFERENCE_CSV macro.
    static const ReferenceData data = readReferenceData(QStringLiteral(KELMIR_REFERENCE_CSV));
    return data;
}

// The socket folder of the test server, read from its state file.
QString serverFolder()
{
    QFile state(qEnvironmentVariable("KELMIR_TEST_SERVER"));
    if (!state.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test server's state file cannot be read");
    // The state file's whole content is the folder; trimming keeps a trailing newline out of the
    // URI's host parameter.
    return QString::fromUtf8(state.readAll()).trimmed();
}

QString serverUri(const QString& database)
{
    // Read once per process, so the first call throws if the state file is unreadable and later
    // changes to it are not seen. A folder given as host makes the client use the Unix socket in
    // it.
    static const QString folder = serverFolder();
    return QStringLiteral("postgresql://kelmir@/%1?host=%2").arg(database, folder);
}

void onServerAdministration(const QString& statement)
{
    // Administration goes through the server's postgres database, because a database cannot be
    // dropped from a connection to itself; this connection closes at scope end.
    Connection administration;
    administration.open(serverUri(QStringLiteral("postgres")));
    administration.execute(statement);
}

} // namespace

QString DatabaseFolder::serverDatabaseUri(const QString& name)
{
    return serverUri(name);
}

QString DatabaseFolder::serverSocket()
{
    return serverFolder() + QStringLiteral("/.s.PGSQL.5432");
}

QString DatabaseFolder::databaseUriThrough(quint16 port) const
{
    // Same database as serverUri names, but over TCP to the given port, so a proxy listening there
    // sits between client and server.
    return QStringLiteral("postgresql://kelmir@127.0.0.1:%1/%2").arg(port).arg(m_serverDatabase);
}

bool DatabaseFolder::onServer()
{
    // Set but empty counts as not on the server.
    return !qEnvironmentVariableIsEmpty("KELMIR_TEST_SERVER");
}

DatabaseFolder::DatabaseFolder()
    : DatabaseFolder(QString())
{
}

DatabaseFolder::DatabaseFolder(const QString& referenceCsv)
    : m_previous(QDir::currentPath())
{
    if (onServer()) {
        // The counter is shared by all folders in the process and the pid separates concurrent
        // test processes: pid 4242's third folder is test_4242_3.
        static int made = 0;
        m_serverDatabase = QStringLiteral("test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        m_target = serverUri(m_serverDatabase);
        if (referenceCsv.isEmpty()) {
            // The built-in list comes from copying kelmir_reference, which must already exist on
            // the server; another CSV gets an empty database that createServerDatabase fills.
            onServerAdministration(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE kelmir_reference").arg(m_serverDatabase));
        } else {
            onServerAdministration(QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase));
            createServerDatabase(m_target, readReferenceData(referenceCsv));
        }
        // Points the program under test at this database; the destructor unsets it.
        qputenv(DatabaseTarget::environmentVariable, m_target.toUtf8());
    } else {
        // File mode: the file lives in the QTemporaryDir, which is removed with its contents when
        // the folder is destroyed.
        m_target = m_dir.filePath(QStringLiteral("datacore.vdf"));
        createDatabaseFile(m_target, referenceCsv.isEmpty() ? referenceData() : readReferenceData(referenceCsv));
    }
    // Done in both modes, so relative paths used by the program or the test land in the temporary
    // folder.
    QDir::setCurrent(m_dir.path());
}

DatabaseFolder::~DatabaseFolder()
{
    // Restored in the body, before members are destroyed, so the working directory is not left
    // inside the folder the QTemporaryDir then removes.
    QDir::setCurrent(m_previous);
    if (m_serverDatabase.isEmpty())
        return;
    qunsetenv(DatabaseTarget::environmentVariable);
    try {
        // WITH (FORCE) ends sessions still connected to it; a failure only warns, because a
        // destructor must not throw.
        onServerAdministration(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
    } catch (const DatabaseError& error) {
        qWarning("test database %s left behind: %s", qPrintable(m_serverDatabase), qPrintable(error.message()));
    }
}

QString DatabaseFolder::databasePath() const
{
    return m_target;
}

void DatabaseFolder::refuseWrites(const QString& table, const QString& event, const QString& message) const
{
    // event is both the SQL event and the name suffix: "INSERT" gives trigger refuse_insert BEFORE
    // INSERT. message goes inside single quotes as it stands.
    const QString name = QStringLiteral("refuse_") + event.toLower();
    if (onServer()) {
        // Server triggers call a function, so one of the same name that raises message is created
        // first; a second call with the same event on this database reuses that name.
        exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%2'; "
                            "END $$; CREATE TRIGGER %1 BEFORE %3 ON %4 FOR EACH ROW EXECUTE FUNCTION %1();")
                 .arg(name, message, event, table));
    } else {
        // In the file engine's trigger syntax, RAISE(ABORT, ...) fails the statement with message.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                 .arg(name, event, table, message));
    }
}

void DatabaseFolder::lockEverything(Connection& connection)
{
    // The transaction is left open, so the locks hold until the caller rolls back or the
    // connection closes; the server needs every table named, the file locks as a whole.
    if (onServer())
        connection.execute(QStringLiteral("BEGIN; LOCK TABLE at_megyek, at_telepulesek, at_helyszinek, at_settings, "
                                          "at_veradasok IN ACCESS EXCLUSIVE MODE;"));
    else
        connection.execute(QStringLiteral("BEGIN EXCLUSIVE;"));
}

void DatabaseFolder::exec(const QString& sql) const
{
    Connection connection;
    connection.open(databasePath());
    connection.execute(sql);
}

QStringList DatabaseFolder::lines(const QString& sql) const
{
    Connection connection;
    connection.open(databasePath());
    StatementResult result;
    // Runs through the engine rather than execute so the rows come back; only column 0 of each row
    // is kept, as text.
    connection.engine().run(sql, {}, &result);
    QStringList lines;
    for (int r = 0; r < result.rows; ++r)
        lines << result.value(r, 0).toString();
    return lines;
}

void DatabaseFolder::chooseCounty(int county, const QString& recipient) const
{
    exec(QStringLiteral("INSERT INTO at_settings (megye_kod, cel, forras, smtp, auth_sec, auth_usr, auth_psw) "
                        "VALUES (%1, '%2', '', '', 0, '', '')")
             .arg(county)
             .arg(recipient));
}

int DatabaseFolder::addLocation(const char* telepules, int irsz, const char* cim, const char* helyszin,
                                int deleted) const
{
    // The settlement id is looked up by name and postcode: no match inserts nothing, and several
    // matches insert one row each.
    exec(QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) SELECT %1, id, '%2', '%3' "
                        "FROM at_telepulesek WHERE telepules='%4' AND irsz=%5")
             .arg(deleted)
             .arg(QString::fromUtf8(cim), QString::fromUtf8(helyszin), QString::fromUtf8(telepules))
             .arg(irsz));
    // max(id) is taken as the new row's id, which holds while ids grow and nothing else writes
    // between the two calls.
    return scalar(QStringLiteral("SELECT max(id) FROM at_helyszinek")).toInt();
}

void DatabaseFolder::addDonation(const char* ev, const char* honap, const char* nap, const char* kezdes,
                                 const char* befejezes, int location) const
{
    exec(QStringLiteral("INSERT INTO at_veradasok (ev, honap, nap, kezdes, befejezes, helyszin_kod) VALUES ('%1', "
                        "'%2', '%3', '%4', '%5', %6)")
             .arg(ev, honap, nap, kezdes, befejezes)
             .arg(location));
}

QString DatabaseFolder::scalar(const QString& sql) const
{
    // First column of the first row; an empty string when the select returns no rows.
    return lines(sql).value(0);
}

CountyFixture::CountyFixture()
{
    // On a fresh database these locations get ids 1 to 4 in this order, which tests rely on; the
    // last is stored with deleted = 1.
    folder.chooseCounty(6);
    folder.addLocation("Szeged", 6720, "Dugonics tér 13.", "Egyetem");
    folder.addLocation("Makó", 6900, "Széchenyi tér 22.", "Városháza");
    folder.addLocation("Szentes", 6600, "Sima F. u. 44.", "Kórház");
    folder.addLocation("Algyő", 6750, "Kastélykert u. 40.", "Faluház", 1);
}

QStringList CountyFixture::stored() const
{
    // With ev '2024', honap '03', nap '15', kezdes '08:00', befejezes '12:00' and helyszin_kod 2 a
    // row reads "20240315 08:00-12:00 @2".
    return folder.lines("SELECT ev || honap || nap || ' ' || kezdes || '-' || befejezes || ' @' || helyszin_kod "
                        "FROM at_veradasok ORDER BY id");
}

RunningProgram::RunningProgram()
    : dm(std::make_unique<DataModule>())
{
    // The lambda runs once per process, however many programs the tests build.
    static const bool prepared = [] {
        KelmirApplication::prepare(*qApp);
        return true;
    }();
    Q_UNUSED(prepared);
    // The doubles are members declared before window, so they outlive it.
    window = std::make_unique<MainWindow>(*dm, messages, clock, viewer);
    // The account the tests give, whatever mail account files this machine
    // holds; with a sender, as an office's account has one.
    window->exportPanel()->dispatch().setAccountFiles({});
    window->context().mail.user = QStringLiteral("veradas@example.hu");
    window->setConfigurationFiles({});
    window->setDailyBackup(false); // TestBackup switches it on
}

RunningProgram::~RunningProgram()
{
    // The window goes before the database closes, since it works on dm.
    window->close();
    window.reset();
    dm->CloseDatabase();
}

bool RunningProgram::start()
{
    started = window->FormCreate();
    if (started) {
        window->show();
        // An unexposed window only warns; start still returns FormCreate's result.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
    }
    return started;
}

void RunningProgram::screenshot(const QString& name) const
{
    const QString folder = qEnvironmentVariable("KELMIR_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The folder is made when missing; the picture is the window's own rendering.
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

Qt::SortOrder drawnSortMark(QHeaderView* header)
{
    // A header of the same kind and style, one wide, untitled section, with
    // the grid's mark: the arrow drawn alone.
    QStandardItemModel model(1, 1);
    model.setHorizontalHeaderLabels({QString()});
    // A separate one-section header, so titles and other columns add no dark pixels; only the
    // style, height and sort order come from the real header.
    QHeaderView probe(Qt::Horizontal);
    probe.setModel(&model);
    probe.setStyle(header->style());
    probe.setSortIndicatorShown(true);
    probe.setSortIndicator(0, header->sortIndicatorOrder());
    probe.resize(200, header->height());
    probe.resizeSection(0, 200);
    const QImage image = probe.grab().toImage();
    // The arrow's rows, top to bottom, by how many dark pixels each holds.
    QList<int> widths;
    // Rows without dark pixels (gray below 128) are dropped, so widths run from the arrow's top
    // edge to its bottom: 1,3,5 reads as pointing up (Ascending), 5,3,1 as down.
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        if (dark > 0)
            widths << dark;
    }
    // Fewer than two dark rows gives no readable arrow; -1 is neither order, so comparing it with
    // either fails.
    if (widths.size() < 2)
        return Qt::SortOrder(-1);
    return widths.first() < widths.last() ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(widget, char(ch.unicode()));
        } else {
            // Non-ASCII characters go as an unknown key carrying the character as text, pressed
            // and released, so widgets that read the event's text still get it.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}
