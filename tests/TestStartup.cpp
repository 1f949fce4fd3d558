// Start-up, shutdown, the main window, its toolbar and panel placement, on
// the real window and a real database file.

#include "app/ErrorReport.h"
#include "app/Panel.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/DatabaseTarget.h"
#include "support/Fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

const QStringList toolbarButtons = {"btnNew", "btnOpen", "btnEditHelyszinek", "btnExport", "btnSettings", "btnExit"};
const QStringList panelNames = {"pnlSettingsMain", "pnlHelyszinek", "pnlNewTable",
                                "pnlMegnyitas",    "pnlVeradasok",  "pnlExport"};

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
    QCOMPARE(program.messages.captions(), QStringList{"Adatbázis hiba!"});
    QVERIFY(program.messages.boxes[0].text.contains(broken.fileName()));
    QVERIFY(!program.window->isVisible());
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
    RunningProgram program;
    QVERIFY(program.start());
    if (reminder) {
        QCOMPARE(program.messages.captions(), QStringList{"Információ"});
        QCOMPARE(program.messages.boxes[0].text,
                 QStringLiteral("Az adatok felvitele előtt be kell állítania a megye-azonosítót! [BEÁLLÍTÁSOK]"));
        QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Information);
    } else {
        QVERIFY(program.messages.boxes.isEmpty());
    }
    const tSettings& settings = program.window->base().CurrentSettings;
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
    RunningProgram program;
    QVERIFY(program.start());
    // The load fails and is reported; the recipient load still runs; then the reminder.
    QCOMPARE(program.messages.captions(), QStringList({"Hiba az SQL script futásakor!", "Információ"}));
    QCOMPARE(int(program.window->base().CurrentSettings.megye_kod), 0);
    QCOMPARE(program.window->base().CurrentSettings.Cel, QStringLiteral("cel@example.hu"));
    QVERIFY(program.window->isVisible());
}

void TestStartup::windowAfterShowStep()
{
    DatabaseFolder folder;
    RunningProgram program;
    QVERIFY(program.start());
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
                               "Beállítások",
                               "Kilépés a programból"};
    const QList<int> lefts = {0, 48, 96, 152, 208, 256};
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
    QTest::newRow("new month") << "pnlNewTable" << QPoint(327, 272);
    QTest::newRow("open month") << "pnlMegnyitas" << QPoint(327, 272);
    QTest::newRow("export") << "pnlExport" << QPoint(327, 202);
}

void TestStartup::panelsAreCentred()
{
    QFETCH(QString, panel);
    QFETCH(QPoint, expected);
    DatabaseFolder folder;
    RunningProgram program;
    QVERIFY(program.start());
    auto* widget = program.find<QWidget>(panel);
    QCOMPARE(Panel::centredIn(program.window->size(), widget->size()), expected);
}

void TestStartup::exitAsksAndNoKeepsToolbarUsable()
{
    DatabaseFolder folder;
    RunningProgram program;
    QVERIFY(program.start());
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

QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
