// Start-up, shutdown, the main window, its toolbar and panel placement, on
// the real window and a real database file.

#include "TestConfig.h"
#include "app/ErrorReport.h"
#include "app/Panel.h"
#include "app/WorkingFolder.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/DatabaseTarget.h"
#include "support/FilePrivileges.h"
#include "support/Fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList toolbarButtons = {"btnNew",      "btnOpen", "btnEditHelyszinek", "btnExport", "btnYear",
                                    "btnSettings", "btnExit"};
const QStringList panelNames = {"pnlSettingsMain", "pnlHelyszinek", "pnlNewTable", "pnlMegnyitas",
                                "pnlVeradasok",    "pnlExport",     "pnlEves"};

bool toolbarUsable(const RunningProgram& program)
{
    for (const QString& name : toolbarButtons) {
        if (!program.find<QToolButton>(name)->isEnabled())
            return false;
    }
    return program.find<QWidget>("tlbMain")->isEnabled();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void missingDatabaseShowsOnlyTheConnectionError_data();
    void missingDatabaseShowsOnlyTheConnectionError();
    void databaseTargetIsChosen_data();
    void databaseTargetIsChosen();
    void unusableConfigurationEndsStartup();
    void startupPassesOverFilesItCannotRead_data();
    void startupPassesOverFilesItCannotRead();
    void kelmirConfNamesTheDatabase();
    void missingTableEndsStartup_data();
    void missingTableEndsStartup();
    void settingsRowDecidesTheReminder_data();
    void settingsRowDecidesTheReminder();
    void failedSettingsLoadStartsCleared();
    void windowAfterShowStep();
    void panelsAreCentred_data();
    void panelsAreCentred();
    void exitAsksAndNoKeepsToolbarUsable();
    void generalErrorReportEndsTheAction();
    void workingFolderIsPreparedPrivately();
    void unpreparableWorkingFolderIsSaidInABox_data();
    void unpreparableWorkingFolderIsSaidInABox();
    void programRunsWithoutCoreDumps();
    void toolbarByKeyboard();
    void shortcutsDoWhatClicksDo_data();
    void shortcutsDoWhatClicksDo();
    void everyControlHasAName();
    void qtOwnTextsAreHungarian();
};

void TestStartup::missingDatabaseShowsOnlyTheConnectionError_data()
{
    QTest::addColumn<QString>("target"); // empty: datacore.vdf in an empty folder
    QTest::newRow("no file") << QString();
    QTest::newRow("no server") << QStringLiteral("postgresql://kelmir@/kelmir?host=/nonexistent");
    if (DatabaseFolder::onServer())
        QTest::newRow("no such database") << DatabaseFolder::serverDatabaseUri(QStringLiteral("no_such_database"));
}

void TestStartup::missingDatabaseShowsOnlyTheConnectionError()
{
    QFETCH(QString, target);
    QTemporaryDir empty;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(empty.path());
    if (!target.isEmpty())
        qputenv(DatabaseTarget::environmentVariable, target.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv(DatabaseTarget::environmentVariable); });
    {
        RunningProgram program;
        QVERIFY(!program.start());
        QCOMPARE(program.messages.boxes.size(), 1);
        const auto& box = program.messages.boxes[0];
        QCOMPARE(box.caption, QStringLiteral("Adatbázis hiba!"));
        QCOMPARE(box.text,
                 QStringLiteral("Hiba az adatkapcsolatnál. Lehetséges, hogy az adatfájl nem létezik, "
                                "vagy a hozzáférés nem megfelelő!"));
        QCOMPARE(box.icon, UserMessages::Icon::Error);
        QVERIFY(!program.window->isVisible());
        QVERIFY(!QFile::exists(empty.filePath("datacore.vdf")));
    }
    QDir::setCurrent(previous);
}

void TestStartup::databaseTargetIsChosen_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QByteArray>("systemFile");
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<bool>("userFileForEveryone"); // readable by every user of the machine
    QTest::addColumn<QString>("chosen");           // empty: refused with a message naming the file

    const QByteArray office = "[data]\ndatabase = postgresql://iroda.example.hu/kelmir\n";
    const QByteArray mine = "[mail]\nhost = posta.example.hu\n[data]\ndatabase = postgresql:///sajat\n";
    const QByteArray secret = "[data]\ndatabase = postgresql://kelmir:titok@iroda.example.hu/kelmir\n";
    QTest::newRow("nothing: the file") << QString() << QByteArray() << QByteArray() << false
                                       << QStringLiteral("datacore.vdf");
    QTest::newRow("system file") << QString() << office << QByteArray() << false
                                 << QStringLiteral("postgresql://iroda.example.hu/kelmir");
    QTest::newRow("user file wins") << QString() << office << mine << false << QStringLiteral("postgresql:///sajat");
    QTest::newRow("environment wins") << QStringLiteral("postgresql:///env") << office << mine << false
                                      << QStringLiteral("postgresql:///env");
    QTest::newRow("password, private file") << QString() << QByteArray() << secret << false
                                            << QStringLiteral("postgresql://kelmir:titok@iroda.example.hu/kelmir");
    QTest::newRow("password, file for everyone") << QString() << QByteArray() << secret << true << QString();
    QTest::newRow("unknown key") << QString() << QByteArray() << QByteArray("[data]\nadatbazis = x\n") << false
                                 << QString();
    QTest::newRow("a malformed [data] line")
        << QString() << QByteArray() << QByteArray("[data]\nez nem kulcs\n") << false << QString();
    // What the other sections hold is the send's business, not start-up's.
    QTest::newRow("[mail] problems beside the data")
        << QString() << QByteArray("[mail]\nhost posta.example.hu\nhots = x\n[mail\n[data]\n" + office.mid(7))
        << QByteArray() << false << QStringLiteral("postgresql://iroda.example.hu/kelmir");
}

void TestStartup::databaseTargetIsChosen()
{
    QFETCH(QString, environment);
    QFETCH(QByteArray, systemFile);
    QFETCH(QByteArray, userFile);
    QFETCH(bool, userFileForEveryone);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    auto write = [&dir](const char* name, const QByteArray& content, bool forEveryone) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        if (!content.isEmpty() && file.open(QIODevice::WriteOnly)) {
            file.write(content);
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner
                                | (forEveryone ? QFile::ReadGroup | QFile::ReadOther : QFile::Permissions()));
        }
        return file.fileName();
    };
    const QStringList files{write("system.conf", systemFile, true), write("user.conf", userFile, userFileForEveryone)};
    const QByteArray previous = qgetenv(DatabaseTarget::environmentVariable);
    qputenv(DatabaseTarget::environmentVariable, environment.toUtf8());
    const auto restore = qScopeGuard([&] { qputenv(DatabaseTarget::environmentVariable, previous); });
    if (chosen.isEmpty()) {
        try {
            DatabaseTarget::configured(files);
            QFAIL("accepted");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(files[1]), qPrintable(error.message()));
        }
    } else {
        QCOMPARE(DatabaseTarget::configured(files), chosen);
    }
}

// A configuration file the program cannot use ends start-up with its own
// message, before any database is touched.
void TestStartup::unusableConfigurationEndsStartup()
{
    DatabaseFolder folder;
    QTemporaryDir dir;
    QFile broken(dir.filePath("mail.conf"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("[data]\nez nem kulcs\n");
    broken.close();
    qunsetenv(DatabaseTarget::environmentVariable);
    RunningProgram program;
    program.window->setConfigurationFiles({broken.fileName()});
    QVERIFY(!program.start());
    QCOMPARE(program.messages.captions(), QStringList{"Hibás adatbázis-beállítás!"});
    QVERIFY(program.messages.boxes[0].text.contains(broken.fileName()));
    QVERIFY(!program.window->isVisible());
}

void TestStartup::startupPassesOverFilesItCannotRead_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("the system file for the kelmir group only") << "unreadable";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link") << "link";
}

// A file start-up cannot read at all holds nothing it may rely on: the
// program starts on its own machine's file, and says so, naming the file:
// the office's server may have been named there.
void TestStartup::startupPassesOverFilesItCannotRead()
{
    QFETCH(QString, shape);
    if (DatabaseFolder::onServer())
        QSKIP("the environment names the server: no file is read");
    DatabaseFolder folder;
    folder.chooseCounty(6);
    QTemporaryDir dir;
    const QString path = dir.filePath("mail.conf");
    if (shape == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
        QFile file(dir.filePath("target.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[mail]\npassword = titok\n");
        file.close();
        QVERIFY(shape == QLatin1String("link") ? QFile::link(file.fileName(), path) : file.rename(path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        if (shape == QLatin1String("unreadable") && ::geteuid() == 0) // root:kelmir 0640 seen by a user
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    qunsetenv(DatabaseTarget::environmentVariable);
    const WithoutFilePrivileges user; // as root, meet the file as a user does
    RunningProgram program;
    program.window->setConfigurationFiles({path});
    QVERIFY(program.start());
    QCOMPARE(program.messages.captions(), QStringList{"Beállítófájl nem olvasható"});
    const QString said = program.messages.boxes[0].text;
    QVERIFY2(said.contains(path) && said.contains(QStringLiteral("a program a saját gépén lévő adatfájllal indul"))
                 && said.contains(QStringLiteral("/etc/kelmir/kelmir.conf")),
             qPrintable(said));
    QVERIFY(!said.contains(QStringLiteral("titok")));
    QVERIFY(program.window->isVisible());
}

// The database is named in kelmir.conf, which every user may read: a
// mail.conf the user cannot read changes nothing then, and a password in
// kelmir.conf is refused even in a private copy.
void TestStartup::kelmirConfNamesTheDatabase()
{
    QTemporaryDir dir;
    auto write = [&dir](const char* folder, const char* name, const QByteArray& content, QFile::Permissions mode) {
        QDir(dir.path()).mkpath(QString::fromLatin1(folder));
        QFile file(dir.filePath(QStringLiteral("%1/%2").arg(QLatin1String(folder), QLatin1String(name))));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(content);
            file.close();
            file.setPermissions(mode);
        }
        return file.fileName();
    };
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions groupOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    const QString mail = write("etc", "mail.conf", "[data]\ndatabase = postgresql:///regi\n", groupOnly);
    const QString shared =
        write("etc", "kelmir.conf", "[data]\ndatabase = postgresql://iroda.example.hu/kelmir\n", everyone);
    if (::geteuid() == 0) // root:kelmir 0640, as a user outside the group meets it
        QCOMPARE(::chown(QFile::encodeName(mail).constData(), 65534, 65534), 0);
    qunsetenv(DatabaseTarget::environmentVariable);
    {
        const WithoutFilePrivileges user;
        const DatabaseTarget::Choice choice = DatabaseTarget::choose({mail, shared});
        QCOMPARE(choice.target, QStringLiteral("postgresql://iroda.example.hu/kelmir"));
        QCOMPARE(choice.unreadable.size(), 1);
        QVERIFY(choice.unreadable[0].contains(mail));
    }
    // A user's own kelmir.conf wins over the system's, and names no password.
    const QString mine = write("home", "kelmir.conf", "[data]\ndatabase = postgresql:///sajat\n", groupOnly);
    QCOMPARE(DatabaseTarget::configured({shared, mine}), QStringLiteral("postgresql:///sajat"));
    const QString secret =
        write("home2", "kelmir.conf", "[data]\ndatabase = postgresql://kelmir:titok@iroda.example.hu/kelmir\n",
              QFile::ReadOwner | QFile::WriteOwner);
    try {
        DatabaseTarget::choose({shared, secret});
        QFAIL("a password in kelmir.conf was accepted");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(secret) && error.message().contains(QStringLiteral("~/.pgpass"))
                     && !error.message().contains(QStringLiteral("titok")),
                 qPrintable(error.message()));
    }
    // The files read, in order: mail.conf before kelmir.conf, the system's before the user's.
    const QStringList paths = DatabaseTarget::filePaths();
    QCOMPARE(paths.size(), 4);
    QVERIFY(paths[0].endsWith(QStringLiteral("/mail.conf")) && paths[1].endsWith(QStringLiteral("/kelmir.conf")));
    QVERIFY(paths[3].endsWith(QStringLiteral(".config/kelmir/kelmir.conf")));
}

void TestStartup::missingTableEndsStartup_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("counties") << "at_megyek"
                              << "A Megyék táblát nem lehet megnyitni. A program futása befejeződik.";
    QTest::newRow("settlements") << "at_telepulesek"
                                 << "A Települések táblát nem lehet megnyitni. A program futása befejeződik.";
    QTest::newRow("locations") << "at_helyszinek"
                               << "A Helyszínek táblát nem lehet megnyitni. A program futása befejeződik.";
    QTest::newRow("settings") << "at_settings"
                              << "A Beállítások táblát nem lehet megnyitni. A program futása befejeződik.";
    QTest::newRow("appointments") << "at_veradasok"
                                  << "A Véradások táblát nem lehet megnyitni. A program futása befejeződik.";
}

void TestStartup::missingTableEndsStartup()
{
    QFETCH(QString, table);
    QFETCH(QString, message);
    DatabaseFolder folder;
    folder.exec(QStringLiteral("DROP TABLE %1").arg(table));
    RunningProgram program;
    QVERIFY(!program.start());
    QCOMPARE(program.messages.boxes.size(), 1);
    QCOMPARE(program.messages.boxes[0].text, message);
    QCOMPARE(program.messages.boxes[0].caption, QStringLiteral("Adatbázis hiba!"));
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Error);
    QVERIFY(!program.dm->datacore.isOpen());
    for (Table* t : program.dm->tablesInOpeningOrder)
        QVERIFY(!t->isOpen());
    QVERIFY(!program.window->isVisible());
}

void TestStartup::settingsRowDecidesTheReminder_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("reminder");
    QTest::addColumn<int>("county");
    QTest::addColumn<QString>("recipient");
    QTest::newRow("no settings row") << "" << true << 0 << "";
    QTest::newRow("county 0 with a recipient")
        << "0, 'iroda@example.hu', 'f', 's', 1, 'u', 'p'" << true << 0 << "iroda@example.hu";
    QTest::newRow("county that does not exist") << "77, 'x@y.hu', '', '', 0, '', ''" << true << 0 << "x@y.hu";
    QTest::newRow("county 7") << "7, 'cel@example.hu', '', '', 1, 'usr', 'psw'" << false << 7 << "cel@example.hu";
}

void TestStartup::settingsRowDecidesTheReminder()
{
    QFETCH(QString, row);
    QFETCH(bool, reminder);
    QFETCH(int, county);
    QFETCH(QString, recipient);
    DatabaseFolder folder;
    if (!row.isEmpty())
        folder.exec("INSERT INTO at_settings (megye_kod, cel, forras, smtp, auth_sec, auth_usr, auth_psw) VALUES ("
                    + row + ")");
    START_PROGRAM(program);
    if (reminder) {
        QCOMPARE(program.messages.captions(), QStringList{"Információ"});
        QCOMPARE(program.messages.boxes[0].text,
                 QStringLiteral("Az adatok felvitele előtt be kell állítania a megye-azonosítót! [BEÁLLÍTÁSOK]"));
        QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Information);
    } else {
        QVERIFY(program.messages.boxes.isEmpty());
    }
    const Settings& settings = program.window->base().CurrentSettings;
    QCOMPARE(int(settings.megye_kod), county);
    QCOMPARE(settings.Cel, recipient);
    if (county == 0) {
        QVERIFY(settings.User.isEmpty());
        QCOMPARE(int(settings.Hitelesites), 0);
    } else {
        QCOMPARE(settings.Megye,
                 folder.scalar(QStringLiteral("SELECT megye_nev FROM at_megyek WHERE id=%1").arg(county)));
        QCOMPARE(settings.User, QStringLiteral("usr"));
    }

    auto* combo = program.find<QComboBox>("cmbMegye");
    QCOMPARE(combo->count(), 21);
    QCOMPARE(combo->itemText(0), QStringLiteral("- Szervezet kiválasztása -"));
    QCOMPARE(combo->currentIndex(), county);
    QCOMPARE(combo->itemText(5), folder.scalar("SELECT megye_nev FROM at_megyek WHERE id=5"));
}

void TestStartup::failedSettingsLoadStartsCleared()
{
    DatabaseFolder folder;
    folder.exec("INSERT INTO at_settings (megye_kod, cel, auth_psw) VALUES (7, 'cel@example.hu', 'p');"
                "ALTER TABLE at_settings RENAME COLUMN auth_psw TO jelszo;");
    START_PROGRAM(program);
    // The load fails and is reported; the recipient load still runs; then the reminder.
    QCOMPARE(program.messages.captions(), QStringList({"Hiba az SQL script futásakor!", "Információ"}));
    QCOMPARE(int(program.window->base().CurrentSettings.megye_kod), 0);
    QCOMPARE(program.window->base().CurrentSettings.Cel, QStringLiteral("cel@example.hu"));
    QVERIFY(program.window->isVisible());
}

void TestStartup::windowAfterShowStep()
{
    DatabaseFolder folder;
    START_PROGRAM(program);
    QCOMPARE(program.window->windowTitle(), QStringLiteral("Kelmir - Daventor - v1.2.2"));
    QCOMPARE(program.window->size(), QSize(900, 680));
    QCOMPARE(program.window->minimumSize(), program.window->maximumSize());
    QVERIFY(!(program.window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(toolbarUsable(program));
    program.screenshot("main-window");
    for (const QString& name : panelNames)
        QVERIFY2(!program.find<QWidget>(name)->isVisible(), qPrintable(name));

    const QStringList hints = {"Véradó időpontok felvitele",
                               "Véradó időpontok megnyitása",
                               "Helyszinek",
                               "Exportálás",
                               "Éves áttekintés",
                               "Beállítások",
                               "Kilépés a programból"};
    const QList<int> lefts = {0, 48, 96, 152, 200, 256, 304};
    for (int i = 0; i < toolbarButtons.size(); ++i) {
        auto* button = program.find<QToolButton>(toolbarButtons[i]);
        QCOMPARE(button->toolTip(), hints[i]);
        QCOMPARE(button->geometry(), QRect(lefts[i], 0, 48, 41));
        QCOMPARE(button->iconSize(), QSize(32, 32));
        const QIcon icon = button->icon();
        QVERIFY(icon.pixmap(32, 32, QIcon::Normal).toImage() != icon.pixmap(32, 32, QIcon::Disabled).toImage());
    }

    // The settings panel was centred by the show step; its credential fields are disabled.
    QCOMPARE(program.find<QWidget>("pnlSettingsMain")->pos(), QPoint(246, 243));
    QVERIFY(!program.find<QWidget>("edtUSR")->isEnabled());
    QVERIFY(!program.find<QWidget>("pnlHitelesites")->isEnabled());

    // While a panel is shown, the toolbar does nothing.
    QTest::mouseClick(program.find<QToolButton>("btnSettings"), Qt::LeftButton);
    QVERIFY(program.find<QWidget>("pnlSettingsMain")->isVisible());
    for (const QString& name : toolbarButtons)
        QVERIFY(!program.find<QToolButton>(name)->isEnabled());
    QTest::mouseClick(program.find<QToolButton>("btnExit"), Qt::LeftButton);
    QVERIFY(program.messages.boxes.size() == 1); // only the start-up reminder
}

void TestStartup::panelsAreCentred_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("settings, 409 wide") << "pnlSettingsMain" << QPoint(246, 243);
    QTest::newRow("locations") << "pnlHelyszinek" << QPoint(217, 128);
    QTest::newRow("new month") << "pnlNewTable" << QPoint(327, 247);
    QTest::newRow("open month") << "pnlMegnyitas" << QPoint(327, 272);
    QTest::newRow("export") << "pnlExport" << QPoint(327, 161);
}

void TestStartup::panelsAreCentred()
{
    QFETCH(QString, panel);
    QFETCH(QPoint, expected);
    DatabaseFolder folder;
    START_PROGRAM(program);
    auto* widget = program.find<QWidget>(panel);
    QCOMPARE(Panel::centredIn(program.window->size(), widget->size()), expected);
}

void TestStartup::exitAsksAndNoKeepsToolbarUsable()
{
    DatabaseFolder folder;
    START_PROGRAM(program);
    program.messages.clear();

    program.messages.answerNext(UserMessages::Answer::No);
    QTest::mouseClick(program.find<QToolButton>("btnExit"), Qt::LeftButton);
    QCOMPARE(program.messages.boxes.size(), 1);
    const auto& box = program.messages.boxes[0];
    QCOMPARE(box.text, QStringLiteral("Biztosan bezárod a programot ?"));
    QCOMPARE(box.caption, QStringLiteral("Kilépés a Kelmirből"));
    QCOMPARE(box.icon, UserMessages::Icon::Question);
    QCOMPARE(box.buttons, UserMessages::Buttons::YesNo);
    QVERIFY(program.window->isVisible());
    QVERIFY(toolbarUsable(program));
    QVERIFY(program.dm->datacore.isOpen());

    program.messages.answerNext(UserMessages::Answer::Yes);
    QTest::mouseClick(program.find<QToolButton>("btnExit"), Qt::LeftButton);
    QVERIFY(!program.window->isVisible());
    QVERIFY(!program.dm->datacore.isOpen());
}

void TestStartup::generalErrorReportEndsTheAction()
{
    RecordingMessages messages;
    bool reachedEnd = false;
    QVERIFY(!runAction(messages, [&] {
        throw DatabaseError(QStringLiteral("no such column: telepules"));
        reachedEnd = true;
    }));
    QVERIFY(!reachedEnd);
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("no such column: telepules."));
    QCOMPARE(messages.boxes[0].caption, QStringLiteral("Kelmir"));
    QCOMPARE(messages.boxes[0].icon, UserMessages::Icon::Error);
    QVERIFY(runAction(messages, [] {}));
}

static mode_t modeOf(const QString& path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// What the kelmir command asks for on first use: the folder and the file
// private to the user whatever the umask, and the process inside the folder.
void TestStartup::workingFolderIsPreparedPrivately()
{
    if (DatabaseFolder::onServer())
        QSKIP("files only");
    QTemporaryDir home;
    const QString folder = home.filePath("share/kelmir");
    const QString previous = QDir::currentPath();
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    RecordingMessages messages;
    const mode_t umask = ::umask(022);
    const bool prepared = prepareWorkingFolder(folder, messages);
    ::umask(umask);
    QVERIFY(prepared);
    QVERIFY(messages.boxes.isEmpty());
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(folder + "/datacore.vdf"), mode_t(0600));
    // Once there, folder and file are the user's: nothing is changed again.
    ::chmod(QFile::encodeName(folder + "/datacore.vdf").constData(), 0604);
    const QDateTime written = QFileInfo(folder + "/datacore.vdf").lastModified();
    QVERIFY(prepareWorkingFolder(folder, messages));
    QCOMPARE(modeOf(folder + "/datacore.vdf"), mode_t(0604));
    QCOMPARE(QFileInfo(folder + "/datacore.vdf").lastModified(), written);
    QVERIFY(messages.boxes.isEmpty());
}

void TestStartup::unpreparableWorkingFolderIsSaidInABox_data()
{
    QTest::addColumn<QString>("blocker"); // what stands in the way
    QTest::addColumn<QString>("named");   // what the box names
    QTest::newRow("a file where a parent folder belongs") << "file-parent"
                                                          << "kelmir";
    QTest::newRow("a file where the folder belongs") << "file-folder"
                                                     << "kelmir";
    QTest::newRow("a folder the user may not write") << "read-only"
                                                     << "datacore.vdf";
}

void TestStartup::unpreparableWorkingFolderIsSaidInABox()
{
    QFETCH(QString, blocker);
    QFETCH(QString, named);
    QTemporaryDir home;
    QString folder = home.filePath("kelmir");
    if (blocker == QLatin1String("file-parent")) {
        QFile(home.filePath("share")).open(QIODevice::WriteOnly);
        folder = home.filePath("share/kelmir");
    } else if (blocker == QLatin1String("file-folder")) {
        QFile(folder).open(QIODevice::WriteOnly);
    } else {
        QVERIFY(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    const QString previous = QDir::currentPath();
    RecordingMessages messages;
    bool prepared = true;
    {
        const WithoutFilePrivileges user;
        prepared = prepareWorkingFolder(folder, messages);
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!prepared);
    QCOMPARE(QDir::currentPath(), previous);
    QCOMPARE(messages.captions(), QStringList{"Kelmir"});
    QCOMPARE(messages.boxes[0].icon, UserMessages::Icon::Error);
    QVERIFY2(messages.boxes[0].text.contains(named) && messages.boxes[0].text.endsWith(QStringLiteral("befejeződik.")),
             qPrintable(messages.boxes[0].text));
}

// The passwords the program holds never reach a core file: read from the
// running program's own limits while its first box waits for an answer.
void TestStartup::programRunsWithoutCoreDumps()
{
    QTemporaryDir empty;
    QProcess program;
    program.setWorkingDirectory(empty.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELMIR_DATABASE"), empty.filePath("datacore.vdf")); // whatever /etc/kelmir says
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KELMIR_BINARY_DIR "/bin/kelmir"),
                  {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(program.waitForStarted());
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    QString limits;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QFile file(QStringLiteral("/proc/%1/limits").arg(program.processId()));
            if (!file.open(QIODevice::ReadOnly))
                return false;
            limits = QString::fromLatin1(file.readAll());
            return QFile::exists(QStringLiteral("/proc/%1/fd").arg(program.processId()))
                && program.state() == QProcess::Running;
        }(),
        5000);
    QTest::qWait(300); // past the first lines of main()
    QFile file(QStringLiteral("/proc/%1/limits").arg(program.processId()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    limits = QString::fromLatin1(file.readAll());
    static const QRegularExpression core(QStringLiteral("Max core file size\\s+(\\S+)\\s+(\\S+)"));
    const QRegularExpressionMatch found = core.match(limits);
    QVERIFY2(found.hasMatch(), qPrintable(limits));
    QCOMPARE(found.captured(1), QStringLiteral("0"));
    QCOMPARE(found.captured(2), QStringLiteral("0"));
}

// The toolbar takes the focus: Tab into it, the arrow keys along it (past
// the separators, round at the ends), Space or Enter presses a button.
void TestStartup::toolbarByKeyboard()
{
    DatabaseFolder folder;
    folder.chooseCounty(6);
    START_PROGRAM(program);
    auto* first = program.find<QToolButton>("btnNew");
    first->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), first);
    QStringList visited;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited,
             QStringList({"btnOpen", "btnEditHelyszinek", "btnExport", "btnYear", "btnSettings", "btnExit", "btnNew"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnExit"));
    // Enter on "Helyszinek" opens the panel; closing it brings the keyboard back.
    program.find<QToolButton>("btnEditHelyszinek")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(program.find<QWidget>("pnlHelyszinek")->isVisible());
    QTest::mouseClick(program.find<QToolButton>("btnCloseHelyszinek"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), program.find<QToolButton>("btnEditHelyszinek"));
    // Space on "Exportálás": the panel opens with the month list in hand.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(program.find<QWidget>("pnlExport")->isVisible());
    QCOMPARE(QApplication::focusWidget(), program.find<QWidget>("cmbExport"));
    // A tab stop too: after an action the keyboard comes back to it.
    QCOMPARE(program.find<QWidget>("cmbExport")->focusPolicy(), Qt::StrongFocus);
}

void TestStartup::shortcutsDoWhatClicksDo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("panel"); // opened with a county; empty: a question or a box
    QTest::addColumn<QString>("gate");  // shown without a county; empty: none
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << "pnlNewTable"
                            << "Az adatok felvitelét nem lehet elkezdeni";
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "pnlMegnyitas"
                            << "Az adatok megnyitását nem lehet elvégezni";
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << "pnlHelyszinek"
                            << "Az helyszinek szerkesztését nem lehet";
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << "pnlExport"
                            << "Az adatok exportálását nem lehet";
    QTest::newRow("Ctrl+T") << int(Qt::Key_T) << "pnlEves"
                            << "Az éves áttekintést nem lehet megnyitni";
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << "pnlSettingsMain"
                            << "";
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ""
                            << "";
}

// A shortcut is a click: the county gate holds, and while a panel is open
// (the toolbar disabled) no shortcut opens another.
void TestStartup::shortcutsDoWhatClicksDo()
{
    QFETCH(int, key);
    QFETCH(QString, panel);
    QFETCH(QString, gate);
    for (const bool county : {false, true}) {
        DatabaseFolder folder;
        folder.addDonation("2016", "03", "10", "08:00", "12:00",
                           folder.addLocation("Szeged", 6720, "Dugonics tér 13.", "Egyetem"));
        if (county)
            folder.chooseCounty(6);
        START_PROGRAM(program);
        program.messages.clear();
        program.messages.answerNext(UserMessages::Answer::No); // to the exit question
        QTest::keyClick(program.window.get(), Qt::Key(key), Qt::ControlModifier);
        if (!county && !gate.isEmpty()) {
            QCOMPARE(program.messages.captions(), QStringList{"Hiányos adatok!"});
            QVERIFY2(program.messages.boxes[0].text.startsWith(gate), qPrintable(program.messages.boxes[0].text));
            QVERIFY(toolbarUsable(program));
            continue;
        }
        if (panel.isEmpty()) {
            QCOMPARE(program.messages.captions(), QStringList{"Kilépés a Kelmirből"});
            QVERIFY(program.window->isVisible());
            continue;
        }
        QVERIFY(program.messages.boxes.isEmpty());
        QVERIFY(program.find<QWidget>(panel)->isVisible());
        QVERIFY(!program.find<QToolButton>("btnSettings")->isEnabled());
        // The toolbar is disabled: another key opens nothing over the panel.
        QTest::keyClick(program.window.get(), key == Qt::Key_B ? Qt::Key_L : Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(program.window.get(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(program.messages.boxes.isEmpty());
        QVERIFY(program.find<QWidget>(panel)->isVisible());
        QVERIFY(!program.find<QWidget>(key == Qt::Key_B ? "pnlHelyszinek" : "pnlSettingsMain")->isVisible());
    }
}

// What a screen reader says for each control: no button, field, drop-down
// or grid of any panel is nameless; an image button says its hint, a field
// its label.
void TestStartup::everyControlHasAName()
{
    DatabaseFolder folder;
    folder.chooseCounty(6);
    START_PROGRAM(program);
    auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    QStringList nameless;
    for (QWidget* widget : program.window->findChildren<QWidget*>()) {
        const bool named = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
            || qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget);
        if (named && !widget->objectName().isEmpty() && nameOf(widget).trimmed().isEmpty())
            nameless << widget->objectName();
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u',')));
    QCOMPARE(nameOf(program.find<QWidget>("btnExport")), QStringLiteral("Exportálás"));
    QCOMPARE(nameOf(program.find<QWidget>("btnCloseHelyszinek")), QStringLiteral("Bezárás"));
    QCOMPARE(nameOf(program.find<QWidget>("edtCim")), QStringLiteral("Cím:"));
    // A drop-down has a name of its own; the entry it shows is its value.
    QCOMPARE(nameOf(program.find<QWidget>("cmbTelepulesek")), QStringLiteral("Település"));
    auto* year = program.find<QComboBox>("cmbYear");
    year->addItem(QStringLiteral("2027"));
    year->setCurrentIndex(year->count() - 1);
    QCOMPARE(nameOf(year), QStringLiteral("Év"));
    QCOMPARE(QAccessible::queryAccessibleInterface(year)->text(QAccessible::Value), QStringLiteral("2027"));
    QCOMPARE(nameOf(program.find<QWidget>("cmbMonth")), QStringLiteral("Hónap"));
    QCOMPARE(nameOf(program.find<QWidget>("dbgHelyszinek")), QStringLiteral("Helyszinek"));
    QCOMPARE(program.find<QToolButton>("btnNew")->toolTip(), QStringLiteral("Véradó időpontok felvitele"));
}

// Qt's own texts (a field's context menu) speak Hungarian, whatever the
// desktop's language: this suite runs under LC_ALL=C.UTF-8.
void TestStartup::qtOwnTextsAreHungarian()
{
    DatabaseFolder folder;
    folder.chooseCounty(6);
    START_PROGRAM(program);
    std::unique_ptr<QMenu> menu(program.find<QLineEdit>("edtDestinationEmail")->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text().section(u'\t', 0, 0); // without the key
    QVERIFY2(texts.contains(QStringLiteral("&Visszavonás")) && texts.contains(QStringLiteral("Összes kijelölése")),
             qPrintable(texts.join(u'|')));
}

QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
