// The export panel, the export table and the workbook through the real
// window, with a real database file and a fixed clock.

#include "app/DesktopViewer.h"
#include "app/export/ExportPanel.h"
#include "export/AdoXmlWriter.h"
#include "export/ExportFile.h"
#include "export/ExportNames.h"
#include "export/MonthDispatch.h"
#include "export/SmtpClient.h"
#include "model/Base.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/ExportTable.h"
#include "support/Fixture.h"
#include "support/PythonPeer.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QMutex>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <thread>
#include <tuple>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The county's four locations (CountyFixture), and 5 Szeged (6721) Kórház,
// a second location in Szeged.
class ExportFixture : public CountyFixture {
public:
    // The extra location shares Szeged with the county's Egyetem location (6720) and is location 5
    // for addDonation, so exportTableContentAndOrder can put two appointments of the same day and
    // start at two Szeged sites and check which one comes first.
    ExportFixture() { folder.addLocation("Szeged", 6721, "Ady tér 10.", "Kórház"); }
    // The program's at_toExcel as "datum idopont megye irsz varos helyszin
    // cim" lines, in stored order (read on its own connection: on a server
    // the table is the connection's own).
    static QStringList table(const RunningProgram& program)
    {
        // The seven columns are joined with single spaces in SQL, so each row compares as one
        // string against the expected lines. ORDER BY rowid keeps the order in which the export
        // inserted its rows, so the tests check the export's own order rather than one imposed
        // here. Being static and taking the program, it reads each program of a two-program test
        // through that program's own dm->datacore.
        const Rows rows = program.dm->datacore.select(
            QStringLiteral("SELECT datum || ' ' || idopont || ' ' || megye || ' ' || irsz || ' ' || varos || ' ' "
                           "|| helyszin || ' ' || cim AS line FROM at_toExcel ORDER BY rowid"));
        QStringList lines;
        for (const Rows::Row& row : rows)
            lines << row.text(u"line");
        return lines;
    }
    // Only non-hidden files are listed, because QDir::Files is used without QDir::Hidden, so
    // hidden files never count. A missing folder gives an empty list, which is what the tests
    // compare against when nothing was exported.
    QStringList excelFiles() const { return QDir(folder.path() + QStringLiteral("/excel")).entryList(QDir::Files); }
    // The attachments of sends are counted in the folder's xml subfolder, with the same listing
    // rules as excelFiles.
    QStringList xmlFiles() const { return QDir(folder.path() + QStringLiteral("/xml")).entryList(QDir::Files); }
};

// A thin handle on the export panel's widgets, each found by object name on every call. It keeps a
// reference to the RunningProgram, so it must not outlive the program it was made for.
struct ExportView {
    RunningProgram& program;
    QComboBox* months() const { return program.find<QComboBox>("cmbExport"); }
    QToolButton* button(const char* name) const { return program.find<QToolButton>(name); }
    QProgressBar* gauge() const { return program.find<QProgressBar>("prbSending"); }
    // Opening goes through the toolbar button, so the county gate in front of the panel runs just
    // as it does for a user.
    void open() const { QTest::mouseClick(button("btnExport"), Qt::LeftButton); }
    // setCurrentIndex emits currentIndexChanged just as a user's choice does, so setting the index
    // is enough to enable the buttons. Setting the index that is already current emits nothing,
    // which is why some tests pass through 0 first.
    void choose(int item) const { months()->setCurrentIndex(item); }
    // The tests read the workbook's results right after this click, without waiting for anything.
    void excel() const { QTest::mouseClick(button("btnExcel"), Qt::LeftButton); }
    // Clicks the letter button and waits until the send and its boxes are over.
    void send() const
    {
        QTest::mouseClick(button("btnSend"), Qt::LeftButton);
        // The click only starts the send. QTRY_VERIFY_WITH_TIMEOUT keeps the event loop running
        // and polls busy() for up to 30 s, so the boxes raised at the end of the send are
        // collected before the caller checks them.
        QTRY_VERIFY_WITH_TIMEOUT(!program.window->exportPanel()->busy(), 30000);
    }
    bool idle() const
    {
        // This is the resting state every action must return to: the placeholder at index 0 is
        // chosen, the three action buttons are disabled, and neither the sending label nor the
        // gauge is visible.
        return months()->currentIndex() == 0 && !button("btnExcel")->isEnabled() && !button("btnSend")->isEnabled()
            && !button("btnPrint")->isEnabled() && !program.find<QLabel>("lblSend")->isVisible()
            && !gauge()->isVisible();
    }
};

} // namespace

// Each private slot is one test run by QTEST_MAIN. A slot ending in _data fills the rows for the
// slot of the same name, which then runs once per row.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void gateRefusesWithoutCounty();
    void monthsFollowThePlaceholder();
    void exportTableContentAndOrder();
    void twoProgramsExportTheirOwnMonths();
    void exportsAtTheSameMomentReadTheirOwnRows();
    void failedExportLeavesTheTableAsItWas();
    void workbookIsSavedAndShown();
    void viewerMissingNamesTheFile();
    void desktopViewerGoesByTheOpenersAnswer_data();
    void desktopViewerGoesByTheOpenersAnswer();
    void unwritableFolderRecovers();
    void sendReachesTheServer();
    void noServerShowsThreeBoxes();
    void unrecordedSendIsSaidAfterItsSuccess();
    void unsafeRecipientIsRefusedBeforeConnecting();
    void sendAgainstScriptedServers_data();
    void sendAgainstScriptedServers();
    void attachmentKeepsEveryCharacter();
    void emptyMonthStillTypesThePostcode();
    void closingDuringASendClosesAfterIt();
    void failingComposerEndsTheSend();
    void exportWritesOnlyRegularFiles_data();
    void exportWritesOnlyRegularFiles();
    void staleNewFilesOfAKilledExportAreRemoved();
    void fullDiskNamesTheFile_data();
    void fullDiskNamesTheFile();
    void failedMonthListLeavesAUsableToolbar();
    void stampForLocales_data();
    void stampForLocales();
};

// A bare DatabaseFolder has neither CountyFixture's county nor its locations, and with it the
// panel must refuse to open.
void TestExport::gateRefusesWithoutCounty()
{
    DatabaseFolder folder;
    START_PROGRAM(program);
    // Boxes raised while the program started are dropped, so the count below sees only the
    // refusal.
    program.messages.clear();
    ExportView view{program};
    view.open();
    QCOMPARE(program.messages.boxes.size(), 1);
    QCOMPARE(program.messages.boxes[0].text,
             QStringLiteral("Az adatok exportálását nem lehet végrehajtani, amig "
                            "nincsen kiválasztva a Megye! [BEÁLLÍTÁSOK]"));
    QCOMPARE(program.messages.boxes[0].caption, QStringLiteral("Hiányos adatok!"));
    // The refusal leaves the panel hidden and the export button enabled, so the user can set the
    // county and try again.
    QVERIFY(!program.find<QWidget>("pnlExport")->isVisible());
    QVERIFY(view.button("btnExport")->isEnabled());
}

void TestExport::monthsFollowThePlaceholder()
{
    ExportFixture fixture;
    fixture.addDonation("2021", "01", "10", "08:00", "12:00", 1);
    fixture.addDonation("2020", "09", "05", "08:00", "12:00", 4); // only at a withdrawn location: still listed
    START_PROGRAM(program);
    ExportView view{program};
    view.open();
    QWidget* panel = program.find<QWidget>("pnlExport");
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->pos(), QPoint(327, 161));
    QVERIFY(!view.button("btnNew")->isEnabled());
    // The list holds the placeholder plus one item per month that has a donation. 2020 September
    // comes before 2021 January, so the list runs by date, not by the months' names.
    QCOMPARE(view.months()->count(), 3);
    QCOMPARE(view.months()->itemText(0), QStringLiteral("- Havi véradások -"));
    QCOMPARE(view.months()->itemText(1), QStringLiteral("2020 Szeptember"));
    QCOMPARE(view.months()->itemText(2), QStringLiteral("2021 Január"));
    QVERIFY(view.idle());

    // Choosing with the keyboard, with the list closed, moves the buttons too.
    view.months()->setFocus();
    // With the list closed, Key_Down changes currentIndex directly instead of opening the popup,
    // so the buttons must follow currentIndex rather than a click in the popup.
    QTest::keyClick(view.months(), Qt::Key_Down);
    QCOMPARE(view.months()->currentIndex(), 1);
    QVERIFY(view.button("btnExcel")->isEnabled());
    QVERIFY(view.button("btnSend")->isEnabled());
    QVERIFY(program.find<QLabel>("lblSend")->isVisible());
    program.screenshot("export-panel");
    // Back on the placeholder, every action button is disabled again and the label and gauge are
    // hidden.
    QTest::keyClick(view.months(), Qt::Key_Up);
    QVERIFY(view.idle());

    // Closing the panel gives the toolbar's new-record button back.
    QTest::mouseClick(view.button("btnCloseExport"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(view.button("btnNew")->isEnabled());
}

void TestExport::exportTableContentAndOrder()
{
    ExportFixture fixture;
    // The donations are added out of date order. The expected list shows the export sorts by day
    // and then by start time: 08:00 on the 9th comes before 10:30, and 07:00 on the 10th comes
    // before the two 08:00 ones.
    fixture.addDonation("2020", "09", "10", "08:00", "12:00", 1);
    fixture.addDonation("2020", "09", "09", "10:30", "12:00", 2);
    fixture.addDonation("2020", "09", "10", "08:00", "11:00", 5); // same day and start: Szeged Ady before Dugonics
    fixture.addDonation("2020", "09", "09", "08:00", "09:00", 4); // withdrawn location, still exported
    fixture.addDonation("2020", "09", "10", "07:00", "09:00", 2);
    // The October appointment stays out of the September export.
    fixture.addDonation("2020", "10", "01", "07:00", "09:00", 2);
    START_PROGRAM(program);
    ExportView view{program};
    view.open();
    view.choose(1);
    view.excel();
    // No box appears: the export succeeded.
    QVERIFY(program.messages.boxes.isEmpty());
    const QString county = program.window->base().CurrentSettings.Megye;
    // At 08:00 on the 10th, Kórház (6721) comes before Egyetem (6720), so a tie of day and start
    // is not broken by ascending postcode.
    QCOMPARE(fixture.table(program),
             QStringList({"2020.09.09 08:00-09:00 " + county + " 6750 Algyő Faluház Kastélykert u. 40.",
                          "2020.09.09 10:30-12:00 " + county + " 6900 Makó Városháza Széchenyi tér 22.",
                          "2020.09.10 07:00-09:00 " + county + " 6900 Makó Városháza Széchenyi tér 22.",
                          "2020.09.10 08:00-11:00 " + county + " 6721 Szeged Kórház Ady tér 10.",
                          "2020.09.10 08:00-12:00 " + county + " 6720 Szeged Egyetem Dugonics tér 13."}));
    // The query's column names are the long headers that the attachment's fields also carry, as
    // sendReachesTheServer checks. They are not the short table column names used by table().
    QCOMPARE(program.dm->aq_toExcel.columnNames(),
             QStringList({"DÁTUM", "IDŐPONT", "MEGYE", "IRSZ", "TELEPÜLÉS", "HELYSZÍN (intézmény neve)", "Cím"}));
    // The chosen month's name is kept in base() after the export.
    QCOMPARE(program.window->base().SelectedMonthName, QStringLiteral("Szeptember"));
    QCOMPARE(view.gauge()->maximum(), 15);
    QVERIFY(view.idle());

    // A second export replaces the table.
    view.choose(2);
    view.excel();
    QCOMPARE(fixture.table(program),
             QStringList{"2020.10.01 07:00-09:00 " + county + " 6900 Makó Városháza Széchenyi tér 22."});
}

// Two workstations exporting at the same time each get their own month:
// on a server every connection has its own export table. (A file has one
// export table for whoever opens it.)
void TestExport::twoProgramsExportTheirOwnMonths()
{
    // On a single database file every connection shares one at_toExcel, so the second export would
    // replace the first's rows; only a server can pass this check.
    if (!DatabaseFolder::onServer())
        QSKIP("a server's connections only");
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    fixture.addDonation("2020", "10", "01", "07:00", "09:00", 2);
    // Both programs are running and have their panels open before either exports, so each
    // connection already exists when the other writes.
    START_PROGRAM(first);
    START_PROGRAM(second);
    ExportView mine{first};
    ExportView theirs{second};
    mine.open();
    theirs.open();
    mine.choose(1);
    theirs.choose(2);
    // September's rows must survive the October export made by the second program.
    mine.excel();
    theirs.excel();
    const QString county = first.window->base().CurrentSettings.Megye;
    QCOMPARE(fixture.table(first),
             QStringList{"2020.09.05 08:00-12:30 " + county + " 6720 Szeged Egyetem Dugonics tér 13."});
    QCOMPARE(fixture.table(second),
             QStringList{"2020.10.01 07:00-09:00 " + county + " 6900 Makó Városháza Széchenyi tér 22."});
    QVERIFY(first.messages.boxes.isEmpty());
    QVERIFY(second.messages.boxes.isEmpty());
}

// Two programs exporting different months at the same moment, over and
// over: each reads back exactly the rows it laid into the export table,
// also on the file, where the table is shared and the other's whole
// delete-and-insert could otherwise land between writing and reading.
void TestExport::exportsAtTheSameMomentReadTheirOwnRows()
{
    ExportFixture fixture;
    // Twenty days in each month give 20 rows per export, so a count or row total other than 20, or
    // a date from the other month, reveals rows of the other thread.
    for (int day = 1; day <= 20; ++day) {
        // Day 3 becomes "3", padded on the left to "03".
        const QByteArray dd = QByteArray::number(day).rightJustified(2, '0');
        fixture.addDonation("2020", "09", dd.constData(), "08:00", "12:30", 1);
        fixture.addDonation("2020", "10", dd.constData(), "07:00", "09:00", 2);
    }
    const QString target = fixture.folder.databasePath();
    QStringList failures;
    QMutex failuresLock;
    // Each thread opens its own DataModule and connection on the same database path, without a
    // window, and runs 150 exports of its month. The first mismatch is recorded and ends that
    // thread's loop.
    auto program = [&](int month) {
        try {
            DataModule dm;
            dm.datacore.open(target);
            for (int round = 0; round < 150; ++round) {
                // BuildExportTable fills dm.aq_toExcel and returns how many rows it wrote; with 20
                // appointments a month, both the count and the query's row count must be 20.
                const int count =
                    BuildExportTable(dm.datacore, dm.aq_toExcel, 6, QStringLiteral("Csongrád"), 2020, month);
                // For month 9, padding to two digits gives the prefix "2020.09.", which every
                // DÁTUM of a September export starts with.
                const QString prefix = QStringLiteral("2020.%1.").arg(month, 2, 10, QChar(u'0'));
                // own stays true only while every check passes, and the loop stops at the first
                // foreign row.
                bool own = count == 20 && dm.aq_toExcel.rowCount() == 20;
                for (int r = 0; own && r < dm.aq_toExcel.rowCount(); ++r)
                    own = dm.aq_toExcel.text(r, u"DÁTUM").startsWith(prefix);
                if (!own) {
                    // Both threads append to failures, so each append holds the mutex.
                    const QMutexLocker locked(&failuresLock);
                    failures << QStringLiteral("month %1, round %2: %3 rows").arg(month).arg(round).arg(count);
                    return;
                }
            }
        } catch (const DatabaseError& error) {
            const QMutexLocker locked(&failuresLock);
            failures << error.message();
        }
    };
    // The threads are started one right after the other so that their rounds overlap.
    std::thread september(program, 9);
    std::thread october(program, 10);
    september.join();
    october.join();
    // Comparing with an empty list prints every recorded failure when the comparison fails.
    QCOMPARE(failures, QStringList());
}

// A row the engine refuses halfway through the month: the action ends with
// the engine's words and the table keeps the last export whole.
void TestExport::failedExportLeavesTheTableAsItWas()
{
    // There is one September appointment. In October there is a Szeged one on the 1st and a Makó
    // one (location 2) on the 2nd, so the refused Makó row comes after a row that was already
    // accepted.
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    fixture.addDonation("2020", "10", "01", "07:00", "09:00", 1);
    fixture.addDonation("2020", "10", "02", "07:00", "09:00", 2);
    START_PROGRAM(program);
    ExportView view{program};
    view.open();
    view.choose(1);
    view.excel();
    // The good September export is kept to compare against after the refused one.
    const QStringList september = fixture.table(program);
    QCOMPARE(september.size(), 1);
    // On a server the export table is the connection's own: so is the trigger.
    if (DatabaseFolder::onServer())
        program.dm->datacore.execute(QStringLiteral(
            "CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.varos = 'Makó' THEN "
            "RAISE EXCEPTION 'Makó nem'; END IF; RETURN NEW; END$$; CREATE TRIGGER refuse BEFORE INSERT ON at_toexcel "
            "FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse();"));
    else
        program.dm->datacore.execute(QStringLiteral(
            "CREATE TEMP TRIGGER refuse BEFORE INSERT ON at_toExcel WHEN NEW.varos = 'Makó' BEGIN SELECT "
            "RAISE(ABORT, 'Makó nem'); END;"));
    // The boxes of the first export are dropped, so the check below sees only the refusal.
    program.messages.clear();
    view.choose(2);
    view.excel();
    // The message must carry the engine's own text, raised by the trigger.
    QVERIFY(!program.messages.boxes.isEmpty());
    QVERIFY2(program.messages.boxes.first().text.contains(QStringLiteral("Makó nem")),
             qPrintable(program.messages.boxes.first().text));
    // The table must equal September's export exactly. Neither October's accepted first row nor an
    // emptied table may be left behind.
    QCOMPARE(fixture.table(program), september);
    // No workbook is written for the failed month, so the one file is September's.
    QCOMPARE(fixture.excelFiles().size(), 1);
    QVERIFY(view.idle());
}

void TestExport::workbookIsSavedAndShown()
{
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    fixture.addDonation("2020", "09", "06", "09:00", "13:00", 2);
    RunningProgram program;
    // A fixed moment, 2020-09-15 14:30:05, makes the stamp in the file name known in advance.
    program.clock.fixed = QDateTime(QDate(2020, 9, 15), QTime(14, 30, 5));
    QVERIFY(program.start());
    ExportView view{program};
    view.open();
    view.choose(1);
    view.excel();
    const QString county = program.window->base().CurrentSettings.Megye;
    // The name is built with the program's own naming functions and then checked against the
    // literal name, so both the functions and their result are pinned.
    const QString expectedName =
        ExportFileName(county, QStringLiteral("Szeptember"), ExportStampText(program.clock), "xls");
    // The suite runs under LC_ALL=C.UTF-8: the stamp is Hungarian all the same.
    QCOMPARE(expectedName, county + QStringLiteral(" Megye Szeptember havi véradásai (2020. 09. 15.14.30.05).xls"));
    QCOMPARE(fixture.excelFiles(), QStringList{expectedName});
    const QString path = QDir(fixture.folder.path()).filePath("excel/" + expectedName);
    // The fake viewer records each path it is asked to show, and the workbook must be shown once,
    // by its full path.
    QCOMPARE(program.viewer.shown, QStringList{path});
    QVERIFY(program.messages.boxes.isEmpty());
    QCOMPARE(program.find<QLabel>("lblStatusExport")->text(), QStringLiteral("A munkafüzet elkészült."));
    program.screenshot("export-after-workbook");

    // A Python peer reads the .xls file and answers in JSON; the first sheet must be named after
    // the county.
    const QJsonObject sheet =
        runPythonPeer(peerScript("read_xls.py"), {path}).object()["sheets"].toArray()[0].toObject();
    QCOMPARE(sheet["name"].toString(), county);
    // nrows is 3: one header row and the two September appointments.
    QCOMPARE(sheet["nrows"].toInt(), 3);
    // cells[1] is the first row after the header, the appointment of the 5th.
    const QJsonArray first = sheet["cells"].toArray()[1].toArray();
    QCOMPARE(first[0].toObject()["value"].toString(), QStringLiteral("2020.09.05"));
    // The postcode column is written as a number, not as text.
    QCOMPARE(first[3].toObject()["type"].toString(), QStringLiteral("number"));
    QCOMPARE(first[3].toObject()["value"].toDouble(), 6720.0);

    // Again within the same second: the file of that name is replaced.
    fixture.addDonation("2020", "09", "07", "09:00", "13:00", 5);
    view.choose(1);
    view.excel();
    QCOMPARE(fixture.excelFiles(), QStringList{expectedName});
    QCOMPARE(
        runPythonPeer(peerScript("read_xls.py"), {path}).object()["sheets"].toArray()[0].toObject()["nrows"].toInt(),
        4);
}

void TestExport::viewerMissingNamesTheFile()
{
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    RunningProgram program;
    // The fake viewer reports that it could not show the file.
    program.viewer.succeed = false;
    QVERIFY(program.start());
    ExportView view{program};
    view.open();
    view.choose(1);
    view.excel();
    // The workbook is still written. The one box names it and is only informational, and the panel
    // is back at rest.
    QCOMPARE(fixture.excelFiles().size(), 1);
    QCOMPARE(program.messages.boxes.size(), 1);
    QVERIFY(program.messages.boxes[0].text.contains(fixture.excelFiles().first()));
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Information);
    QVERIFY(view.idle());
}

void TestExport::desktopViewerGoesByTheOpenersAnswer_data()
{
    QTest::addColumn<QString>("opener"); // the script's body; empty: no opener at all
    QTest::addColumn<bool>("shown");
    // The opener ends with status 0, so the file counts as shown.
    QTest::newRow("handed on") << "exit 0" << true;
    // Status 3 from the opener means the file was not shown.
    QTest::newRow("no program for the file") << "exit 3" << false;
    // exec replaces the shell with a 30-second sleep, so the opener is still running when
    // DesktopViewer stops waiting, and the row expects that to count as shown.
    QTest::newRow("the opener shows it itself") << "exec sleep 30" << true;
    // No script is written, so the path names nothing and the opener cannot be started.
    QTest::newRow("no opener installed") << "" << false;
}

// xdg-open ends at once and says by its status whether a program took the
// file; the viewer goes by that, not by whether the opener could be started.
void TestExport::desktopViewerGoesByTheOpenersAnswer()
{
    QFETCH(QString, opener);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    // The script is named xdg-open inside a temporary folder and its path is handed to
    // DesktopViewer, so the desktop's own opener is never reached.
    const QString script = dir.filePath("xdg-open");
    if (!opener.isEmpty()) {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script's first check exits 2 unless its first argument is an existing file, so the
        // rows expecting true also prove that the viewer passes the workbook's path.
        file.write("#!/bin/sh\n[ -f \"$1\" ] || exit 2\n" + opener.toUtf8() + "\n");
        file.close();
        // Owner read and execute are enough to run a shell script.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }
    // An empty file is enough, since the script only checks that it exists.
    QFile workbook(dir.filePath("munkafuzet.xls"));
    QVERIFY(workbook.open(QIODevice::WriteOnly));
    workbook.close();
    DesktopViewer viewer(script, 1500);
    QCOMPARE(viewer.show(workbook.fileName()), shown);
}

void TestExport::unwritableFolderRecovers()
{
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    // A plain file named excel stands where the export folder would be made, so making the folder
    // fails.
    QFile blocker(QDir(fixture.folder.path()).filePath("excel"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    START_PROGRAM(program);
    ExportView view{program};
    view.open();
    view.choose(1);
    view.excel();
    // There is exactly one box, captioned Kelmir, with an error icon. Nothing is handed to the
    // viewer, and the panel stays open and at rest.
    QCOMPARE(program.messages.captions(), QStringList{"Kelmir"});
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Error);
    QVERIFY(program.viewer.shown.isEmpty());
    QVERIFY(view.idle());
    QVERIFY(program.find<QWidget>("pnlExport")->isVisible());
    // The panel works again once the folder can be made.
    QVERIFY(blocker.remove());
    view.choose(1);
    view.excel();
    QCOMPARE(fixture.excelFiles().size(), 1);
}

void TestExport::sendReachesTheServer()
{
    ExportFixture fixture;
    // A file or a server of an earlier version, without the record of sends:
    // the program adds it on start-up.
    fixture.folder.exec("DROP TABLE at_kuldesek");
    // One setting holds two recipients separated by a comma and a space, and the server must see
    // them as two separate addresses.
    fixture.folder.exec("UPDATE at_settings SET cel='cel@example.hu, masik@example.hu'");
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    // Location 4 is the withdrawn one in Algyő, and its appointment still goes into the
    // attachment.
    fixture.addDonation("2020", "09", "06", "09:00", "13:00", 4);
    PeerServer server;
    // The peer SMTP server is given a folder for its certificates plus the user name and password
    // it accepts.
    QVERIFY(
        server.start(peerScript("smtp_server.py"), {fixture.folder.path() + "/certs", "veradas@example.hu", "jelszo"}));
    START_PROGRAM(program);
    // The mail settings on the running window's context are changed before the send, pointing at
    // the local peer and trusting its CA file.
    SmtpSettings& mail = program.window->context().mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = server.port();
    mail.user = QStringLiteral("veradas@example.hu");
    mail.password = QStringLiteral("jelszo");
    mail.caFile = server.caFile();
    ExportView view{program};
    view.open();
    view.choose(1);
    view.send();
    // A single information box says the send succeeded.
    QCOMPARE(program.messages.captions(), QStringList{"Exportálás"});
    QCOMPARE(program.messages.boxes[0].text, QStringLiteral("Az adatok sikeresen postázva!"));
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Information);
    QVERIFY(view.idle());
    QVERIFY(view.months()->isEnabled());
    // The send is recorded: the month says when and to whom, and that it
    // changed once an appointment has.
    auto* sent = program.find<QLabel>("lblElkuldve");
    // The label shows the send time to the minute, taken from the program's clock, followed by the
    // recipients as stored.
    const QString when = program.clock.now().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    view.choose(1);
    QCOMPARE(sent->text(), QStringLiteral("Elküldve: %1 – cel@example.hu, masik@example.hu").arg(when));
    // There is one record: the year and month joined as 202009, the row count 2, and a check value
    // 64 characters long.
    QCOMPARE(fixture.folder.scalar("SELECT ev || honap || ' ' || sorok || ' ' || length(ellenorzo) FROM at_kuldesek"),
             QStringLiteral("202009 2 64"));
    // Changing a start time in the sent month must make the label add that the month has changed
    // since.
    fixture.folder.exec("UPDATE at_veradasok SET kezdes='08:30' WHERE nap='05'");
    // Passing through the placeholder re-selects the month, because setting the same index again
    // emits no change.
    view.choose(0);
    view.choose(1);
    QCOMPARE(sent->text(),
             QStringLiteral("Elküldve: %1 – cel@example.hu, masik@example.hu (azóta megváltozott)").arg(when));
    program.screenshot("export-panel-sent");
    // Putting the old start time back removes the mark, so the mark follows the month's content as
    // it was sent, not whether anything was ever edited.
    fixture.folder.exec("UPDATE at_veradasok SET kezdes='08:00' WHERE nap='05'"); // as sent again
    view.choose(0);
    view.choose(1);
    QVERIFY(!sent->text().contains(QStringLiteral("azóta")));
    view.choose(0);
    // One attachment file is written into xml, named like the workbook but ending in .xml.
    QCOMPARE(fixture.xmlFiles().size(), 1);
    QVERIFY(fixture.xmlFiles()[0].endsWith(".xml"));
    QVERIFY(fixture.xmlFiles()[0].contains(" Megye Szeptember havi véradásai ("));

    const QString xmlPath = fixture.folder.path() + "/xml/" + fixture.xmlFiles()[0];
    // A second peer parses the attachment and returns its fields and rows as JSON.
    const QJsonObject xml = runPythonPeer(peerScript("read_ado_xml.py"), {xmlPath}).object();
    const QJsonArray fields = xml["fields"].toArray();
    // There are seven fields, one per workbook column. Field 5 carries the alias c5 and the long
    // header as its name, and IRSZ is typed int.
    QCOMPARE(fields.size(), 7);
    QCOMPARE(fields[5].toObject()["alias"].toString(), QStringLiteral("c5"));
    QCOMPARE(fields[5].toObject()["name"].toString(), QStringLiteral("HELYSZÍN (intézmény neve)"));
    QCOMPARE(fields[3].toObject()["type"].toString(), QStringLiteral("int"));
    QCOMPARE(fields[0].toObject()["name"].toString(), QStringLiteral("DÁTUM"));
    const QJsonArray rows = xml["rows"].toArray();
    // The rows keep the export order: the 5th in Szeged first, then Faluház on the 6th.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].toObject()["HELYSZÍN (intézmény neve)"].toString(), QStringLiteral("Faluház"));
    QCOMPARE(rows[0].toObject()["IRSZ"].toString(), QStringLiteral("6720"));

    // finish() stops the peer server and returns what it saw.
    const QJsonObject seen = server.finish();
    const QJsonObject received = seen["messages"].toArray()[0].toObject();
    // The server saw the setting's two addresses as separate recipients, and the session ran over
    // TLS.
    QCOMPARE(received["to"].toArray(), QJsonArray({"cel@example.hu", "masik@example.hu"}));
    QVERIFY(received["tls"].toBool());
    const QString data = received["data"].toString();
    // The subject is a UTF-8 encoded word in base64, followed by the month's name in plain text.
    QVERIFY(data.contains("Subject: =?UTF-8?B?VsOpcmFkw7NuYXBvazo=?= Szeptember"));
    QFile xmlFile(xmlPath);
    QVERIFY(xmlFile.open(QIODevice::ReadOnly));
    // 57 bytes encode to exactly 76 base64 characters, one full line of a MIME base64 body, so
    // this piece of the attachment cannot be split by a line break in the message.
    QVERIFY(data.contains(QString::fromLatin1(xmlFile.readAll().left(57).toBase64())));
}

void TestExport::noServerShowsThreeBoxes()
{
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    START_PROGRAM(program);
    SmtpSettings& mail = program.window->context().mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = 1; // nothing listens there
    ExportView view{program};
    view.open();
    view.choose(1);
    view.send();
    // Three boxes come in this order: the connection error, the send error, then the closing
    // summary.
    QCOMPARE(program.messages.captions(),
             QStringList({"A csatlakozásnál hiba történt!", "Hiba a küldésnél!", "Exportálás"}));
    // The first box opens with its fixed text and then carries the system's own error message.
    QVERIFY(program.messages.boxes[0].text.startsWith(QStringLiteral(
        "A számítógép valószínűleg nem kapcsolódik az internetre. Kérlek ellenőrizd!\n\nHibaüzenet:\n")));
    QCOMPARE(program.messages.boxes[2].text,
             QStringLiteral("Az adatok küldése nem sikerült. Kérlek ellenőrizd az internetkapcsolatot!"));
    QCOMPARE(program.messages.boxes[2].icon, UserMessages::Icon::Warning);
    QCOMPARE(fixture.xmlFiles().size(), 1); // the XML file is still written
    QVERIFY(view.idle());
    // The close button is usable again after the failed send.
    QVERIFY(program.find<QWidget>("btnCloseExport")->isEnabled());
    // A failed send records nothing.
    QCOMPARE(fixture.folder.scalar("SELECT count(*) FROM at_kuldesek"), QStringLiteral("0"));
    view.choose(1);
    // With no record, the month says it was never sent.
    QCOMPARE(program.find<QLabel>("lblElkuldve")->text(), QStringLiteral("Ezt a hónapot még nem küldted el."));
}

// The mail is out but its record cannot be written: the success is said,
// then that the program will not know of it; the month shows no send.
void TestExport::unrecordedSendIsSaidAfterItsSuccess()
{
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    // Inserts into at_kuldesek are refused with this text, while the mail itself can still go out.
    fixture.folder.refuseWrites(QStringLiteral("at_kuldesek"), QStringLiteral("INSERT"),
                                QStringLiteral("a nyilvantartas nem irhato"));
    PeerServer server;
    QVERIFY(
        server.start(peerScript("smtp_server.py"), {fixture.folder.path() + "/certs", "veradas@example.hu", "jelszo"}));
    START_PROGRAM(program);
    SmtpSettings& mail = program.window->context().mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = server.port();
    mail.user = QStringLiteral("veradas@example.hu");
    mail.password = QStringLiteral("jelszo");
    mail.caFile = server.caFile();
    ExportView view{program};
    view.open();
    view.choose(1);
    view.send();
    // Two boxes come in this order: the success, then a warning carrying the refusal's text.
    QCOMPARE(program.messages.captions(), QStringList({"Exportálás", "Exportálás"}));
    QCOMPARE(program.messages.boxes[0].text, QStringLiteral("Az adatok sikeresen postázva!"));
    QCOMPARE(program.messages.boxes[1].icon, UserMessages::Icon::Warning);
    QVERIFY2(program.messages.boxes[1].text.contains(QStringLiteral("a nyilvantartas nem irhato")),
             qPrintable(program.messages.boxes[1].text));
    QVERIFY(view.idle());
    // The server received exactly one message, so the failed record neither stopped the send nor
    // repeated it.
    QCOMPARE(server.finish()["messages"].toArray().size(), 1);
    view.choose(1);
    // The month shows no send, since no record exists.
    QCOMPARE(program.find<QLabel>("lblElkuldve")->text(), QStringLiteral("Ezt a hónapot még nem küldted el."));
}

void TestExport::unsafeRecipientIsRefusedBeforeConnecting()
{
    ExportFixture fixture;
    // A CR LF inside the address setting would put a second RCPT TO command on the wire if the
    // address were sent as it stands.
    fixture.folder.exec(QStringLiteral("UPDATE at_settings SET cel='cel@example.hu\r\nRCPT TO:<x@evil.example>'"));
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    START_PROGRAM(program);
    program.window->context().mail.host = QStringLiteral("127.0.0.1");
    program.window->context().mail.port = 1;
    ExportView view{program};
    view.open();
    view.choose(1);
    view.send();
    // The address is refused with "Hibás címzett!" before any connection, followed by the warning
    // summary.
    QCOMPARE(program.messages.captions(), QStringList({"Hibás címzett!", "Exportálás"}));
    QCOMPARE(program.messages.boxes[1].icon, UserMessages::Icon::Warning);
    // The xml folder was never made, so the address is checked before the attachment is written.
    QVERIFY(!QDir(fixture.folder.path() + "/xml").exists()); // nothing touched on disk
    QVERIFY(view.idle());

    // An address that is not plain ASCII is refused the same way.
    fixture.folder.exec(QStringLiteral("UPDATE at_settings SET cel='józsef@példa.hu'"));
    // Only the port is set on this program, since the address is refused before a connection would
    // use the host or port.
    START_PROGRAM(second);
    second.window->context().mail.port = 1;
    ExportView again{second};
    again.open();
    again.choose(1);
    again.send();
    QCOMPARE(second.messages.captions(), QStringList({"Hibás címzett!", "Exportálás"}));
    // The box names the refused address.
    QVERIFY(second.messages.boxes[0].text.contains(QStringLiteral("józsef@példa.hu")));
    QVERIFY(!QDir(fixture.folder.path() + "/xml").exists());
}

void TestExport::sendAgainstScriptedServers_data()
{
    // scenario names the behaviour the scripted peer server plays. commands is the exact list of
    // commands it logs, and captions lists the boxes in order. errorHas is a regular expression
    // searched for in the first box, and the search is skipped when it is empty.
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("errorHas"); // a pattern the first error box holds
    // A full delivery to the two recipients: RSET, MAIL FROM, one RCPT TO for each recipient,
    // DATA, the final dot and QUIT.
    const QStringList delivered = {"RSET", "MAIL FROM", "RCPT TO", "RCPT TO", "DATA", ".", "QUIT"};
    // The login over TLS sends EHLO again after STARTTLS, then AUTH LOGIN with the name and
    // password, which the server logs only as placeholders.
    const QStringList login = {"EHLO", "STARTTLS", "EHLO", "AUTH LOGIN", "<name>", "<password>"};
    const QStringList success = {"Exportálás"};
    const QStringList sendFailed = {"Hiba a küldésnél!", "Exportálás"};
    const QStringList connectFailed = {"A csatlakozásnál hiba történt!", "Hiba a küldésnél!", "Exportálás"};
    // With neither STARTTLS nor AUTH offered, the mail goes unencrypted and without a login.
    QTest::newRow("neither STARTTLS nor AUTH: in clear")
        << "neither" << QStringList{"EHLO"} + delivered << success << "";
    // When AUTH is offered without STARTTLS, the client quits after EHLO rather than send the
    // password in clear, and the error mentions STARTTLS.
    QTest::newRow("AUTH without STARTTLS: no password in clear")
        << "auth-without-starttls" << QStringList{"EHLO", "QUIT"} << sendFailed << "STARTTLS";
    // A 454 answer to STARTTLS ends the send, and the code appears in the message.
    QTest::newRow("STARTTLS answered 454")
        << "starttls-refused" << QStringList{"EHLO", "STARTTLS"} << sendFailed << "454";
    // When only the PLAIN mechanism is offered after STARTTLS, no AUTH command is sent and the
    // mail is delivered without a login.
    QTest::newRow("PLAIN only: no AUTH") << "plain-mechanism-only"
                                         << QStringList{"EHLO", "STARTTLS", "EHLO"} + delivered << success << "";
    // A refused EHLO falls back to HELO, and the mail still goes.
    QTest::newRow("EHLO refused: HELO") << "ehlo-refused" << QStringList{"EHLO", "HELO"} + delivered << success << "";
    // A 235 answer right after the name ends the login, so the password is never sent.
    QTest::newRow("235 on the login name")
        << "login-accepted-at-name" << QStringList{"EHLO", "STARTTLS", "EHLO", "AUTH LOGIN", "<name>"} + delivered
        << success << "";
    // When the second RCPT TO is refused, the transaction is reset with RSET, the session quits,
    // and the server's 550 line reaches the box.
    QTest::newRow("second recipient refused")
        << "second-recipient-refused" << login + QStringList{"RSET", "MAIL FROM", "RCPT TO", "RCPT TO", "RSET", "QUIT"}
        << sendFailed << "550 5.1.1 No such user here";
    // When DATA is refused, the transaction is reset and the session quits, and the 554 reply is
    // shown.
    QTest::newRow("DATA refused: RSET") << "data-refused"
                                        << login
            + QStringList{"RSET", "MAIL FROM", "RCPT TO", "RCPT TO", "DATA", "RSET", "QUIT"}
                                        << sendFailed << "554 5.5.1";
    // A server that never greets gets no command at all, and the connection fails by timeout.
    QTest::newRow("silent server") << "silent" << QStringList{} << connectFailed << "Időtúllépés";
    // In the certificate failures the handshake is refused after STARTTLS. The box gives a
    // Hungarian explanation followed by the TLS library's text in parentheses, and the dots and
    // parentheses are escaped because errorHas is a regular expression.
    QTest::newRow("untrusted certificate")
        << "untrusted-certificate" << QStringList{"EHLO", "STARTTLS", "<handshake refused>"} << sendFailed
        << "Hibaüzenet:\nA kiszolgáló tanúsítványát nem megbízható kiadó állította ki\\. \\(.*certificate.*\\)";
    QTest::newRow("expired certificate")
        << "expired-certificate" << QStringList{"EHLO", "STARTTLS", "<handshake refused>"} << sendFailed
        << "Hibaüzenet:\nA kiszolgáló tanúsítványa lejárt\\. \\(certificate has expired\\)";
    QTest::newRow("certificate for another name")
        << "certificate-for-another-name" << QStringList{"EHLO", "STARTTLS", "<handshake refused>"} << sendFailed
        << "Hibaüzenet:\nA kiszolgáló tanúsítványa más névre szól, mint a kiszolgáló\\. \\(.*mismatch\\)";
    // When TLS is reset after the 354 reply to DATA, the log ends at DATA and the message says the
    // connection broke or was closed.
    QTest::newRow("TLS reset after 354") << "tls-reset-after-354"
                                         << login + QStringList{"RSET", "MAIL FROM", "RCPT TO", "RCPT TO", "DATA"}
                                         << sendFailed << "megszakadt|bontotta";
    // When the server sends 421 after the first RCPT TO and closes, the log stops there.
    QTest::newRow("421 and close after RCPT, over TLS")
        << "421-after-rcpt" << login + QStringList{"RSET", "MAIL FROM", "RCPT TO"} << sendFailed << "421 4.3.2";
    // A 1 MB reply line with no CR LF, or 70 KiB of short continuation lines, is cut off as too
    // long and ends the connection. A multi-line reply that never ends runs into the timeout
    // instead.
    QTest::newRow("1 MB reply line without CR LF")
        << "long-line" << QStringList{"EHLO"} << connectFailed << "túl hosszú";
    QTest::newRow("70 KiB of short continuation lines")
        << "long-multiline" << QStringList{"EHLO"} << connectFailed << "túl hosszú";
    QTest::newRow("endless multi-line reply")
        << "endless-multiline" << QStringList{"EHLO"} << connectFailed << "Időtúllépés";
    // Replies dribbled a byte at a time are still read whole, and the mail goes.
    QTest::newRow("replies a byte at a time") << "dribble" << QStringList{"EHLO"} + delivered << success << "";
    // When AUTH PLAIN is offered without STARTTLS, the mail goes without a login, so no password
    // is sent in clear.
    QTest::newRow("AUTH PLAIN only, no STARTTLS: unauthenticated")
        << "plain-without-starttls" << QStringList{"EHLO"} + delivered << success << "";
    // The server accepts STARTTLS with 220 and then closes the connection while TLS is being set
    // up.
    QTest::newRow("closed after 220 to STARTTLS") << "close-after-starttls" << QStringList{"EHLO", "STARTTLS"}
                                                  << sendFailed << "TLS\\) felépítése közben bontotta";
    // The final acceptance comes later than one reply's wait but within the acceptance wait, so it
    // counts as delivered.
    QTest::newRow("acceptance later than a reply's wait") << "slow-acceptance" << login + delivered << success << "";
    // When no acceptance follows the final dot, no QUIT is sent and the box says the mail may
    // still arrive.
    QTest::newRow("acceptance that never comes: no QUIT")
        << "no-acceptance" << login + QStringList{"RSET", "MAIL FROM", "RCPT TO", "RCPT TO", "DATA", "."} << sendFailed
        << "mégis megérkezik";
}

void TestExport::sendAgainstScriptedServers()
{
    SLOW_CASE();
    QFETCH(QString, scenario);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, captions);
    QFETCH(QString, errorHas);
    ExportFixture fixture;
    fixture.folder.exec("UPDATE at_settings SET cel='cel@example.hu, masik@example.hu'");
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    PeerServer server;
    // The scripted server is started with the certificate folder and the scenario name, and it
    // plays that scenario.
    QVERIFY(server.start(peerScript("scripted_smtp.py"), {fixture.folder.path() + "/certs", scenario}));
    START_PROGRAM(program);
    SmtpSettings& mail = program.window->context().mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = server.port();
    mail.user = QStringLiteral("veradas@example.hu");
    mail.password = QStringLiteral("jelszo");
    mail.caFile = server.caFile();
    // Short waits: the scripted server's "slow" acceptance (1 s) comes after
    // a reply's wait and within the acceptance's.
    mail.replyTimeoutMs = 500;
    mail.acceptanceTimeoutMs = 1800;
    ExportView view{program};
    view.open();
    view.choose(1);
    QElapsedTimer timer;
    timer.start();
    view.send();
    QVERIFY2(timer.elapsed() < 20000, "the send must end by itself"); // a hang check, not a measurement
    // The process is alive, the boxes are the ones of a send, and the panel
    // is ready for the next action.
    QCOMPARE(program.messages.captions(), captions);
    // The first box must hold the scenario's error text when one is expected.
    if (!errorHas.isEmpty())
        QVERIFY2(program.messages.boxes[0].text.contains(QRegularExpression(errorHas)),
                 qPrintable(program.messages.boxes[0].text));
    // Every box stays below 2000 characters and 20 line breaks, so even the 1 MB or 70 KiB replies
    // are never pasted into a box whole.
    for (const auto& box : program.messages.boxes)
        QVERIFY(box.text.size() < 2000 && box.text.count(u'\n') < 20);
    QVERIFY(view.idle());
    QVERIFY(program.find<QWidget>("btnCloseExport")->isEnabled());
    // The commands the server logged must match the row's list exactly, order included, which also
    // shows that nothing was sent after a failure.
    const QJsonObject seen = server.finish();
    QStringList seenCommands;
    for (const QJsonValue& command : seen["commands"].toArray())
        seenCommands << command.toString();
    QCOMPARE(seenCommands, commands);
    // The password never crossed the wire in clear.
    const QString password = QString::fromLatin1(QByteArray("jelszo").toBase64());
    if (!commands.contains("STARTTLS"))
        QVERIFY(!seen["lines"].toArray().contains(QJsonValue(password)));
}

void TestExport::attachmentKeepsEveryCharacter()
{
    ExportFixture fixture;
    // Values with XML's special characters, a character beyond the Basic
    // Multilingual Plane, and characters XML 1.0 cannot hold at all.
    const QString special = QStringLiteral("a & b < c > d \" e ' f");
    const QString emoji = QStringLiteral("Vér 🩸 pont");
    const QString control = QStringLiteral("sor") + QChar(1) + QStringLiteral("vége") + QChar(0xFFFE) + u'!';
    const QString whitespace = QStringLiteral("fül\there\nsor ") + QString(300, u'é'); // longer than 255
    // A separate connection edits locations 1 and 2 directly in the database file before the
    // program starts, and it is closed first.
    Connection connection;
    connection.open(fixture.folder.databasePath());
    Query update(connection, QStringLiteral("update"));
    // Structured bindings over tuples give each location id its name and address. The values are
    // bound as named parameters, so quotes and control characters reach the database as written.
    for (const auto& [id, helyszin, cim] : {std::tuple{1, special, whitespace}, std::tuple{2, emoji, control}}) {
        update.execute(QStringLiteral("UPDATE at_helyszinek SET helyszin=:a, cim=:b WHERE id=%1;").arg(id),
                       {{"a", helyszin}, {"b", cim}});
    }
    connection.close();
    // One appointment at each edited location, on the 5th and the 6th, so rows[0] and rows[1]
    // follow that order.
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    fixture.addDonation("2020", "09", "06", "08:00", "12:30", 2);

    PeerServer server;
    // The "neither" scenario needs no TLS or login, so only the host and port are set.
    QVERIFY(server.start(peerScript("scripted_smtp.py"), {fixture.folder.path() + "/certs", "neither"}));
    START_PROGRAM(program);
    program.window->context().mail.host = QStringLiteral("127.0.0.1");
    program.window->context().mail.port = server.port();
    ExportView view{program};
    view.open();
    view.choose(1);
    view.send();
    QCOMPARE(program.messages.captions(), QStringList{"Exportálás"});
    server.finish();
    const QString xmlPath = fixture.folder.path() + "/xml/" + fixture.xmlFiles().value(0);
    const QJsonObject xml = runPythonPeer(peerScript("read_ado_xml.py"), {xmlPath}).object();
    const QJsonArray rows = xml["rows"].toArray();
    QCOMPARE(rows.size(), 2);
    // The special characters, the emoji, and the tab, newline, trailing space and 300 é all come
    // back exactly.
    QCOMPARE(rows[0].toObject()["HELYSZÍN (intézmény neve)"].toString(), special);
    QCOMPARE(rows[0].toObject()["Cím"].toString(), whitespace);
    QCOMPARE(rows[1].toObject()["HELYSZÍN (intézmény neve)"].toString(), emoji);
    // What XML cannot hold arrives as U+FFFD, and nothing around it changes.
    QCOMPARE(rows[1].toObject()["Cím"].toString(),
             QStringLiteral("sor") + QChar(0xFFFD) + QStringLiteral("vége") + QChar(0xFFFD) + u'!');
    // Every value fits the length its field declares.
    QCOMPARE(xml["overlong"].toArray().size(), 0);
}

void TestExport::emptyMonthStillTypesThePostcode()
{
    ExportFixture fixture;
    START_PROGRAM(program);
    // This call is made directly, without the panel. September 2020 has no appointments here, so 0
    // rows are written.
    QCOMPARE(BuildExportTable(program.dm->datacore, program.dm->aq_toExcel, 6, QStringLiteral("Csongrád"), 2020, 9),
             0); // a month without appointments
    const QString path = fixture.folder.path() + "/empty.xml";
    // The empty table is still written out as XML.
    AdoXml::saveFile(AdoXml::document(program.dm->aq_toExcel), path);
    const QJsonObject xml = runPythonPeer(peerScript("read_ado_xml.py"), {path}).object();
    QCOMPARE(xml["rows"].toArray().size(), 0);
    QStringList types;
    for (const QJsonValue& field : xml["fields"].toArray())
        types << field.toObject()["type"].toString();
    // Even without a row to look at, the fourth field, IRSZ, is typed int as in a full export.
    QCOMPARE(types, QStringList({"string", "string", "string", "int", "string", "string", "string"}));
}

void TestExport::closingDuringASendClosesAfterIt()
{
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    PeerServer server;
    // The silent scenario never answers, so the send lasts until its wait for a reply runs out.
    QVERIFY(server.start(peerScript("scripted_smtp.py"), {fixture.folder.path() + "/certs", "silent"}));
    START_PROGRAM(program);
    SmtpSettings& mail = program.window->context().mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = server.port();
    mail.replyTimeoutMs = 1000;
    ExportView view{program};
    view.open();
    view.choose(1);
    // The button is clicked directly, without send()'s wait, so the send is still running for the
    // checks below.
    QTest::mouseClick(view.button("btnSend"), Qt::LeftButton);
    QVERIFY(program.window->exportPanel()->busy());
    QVERIFY(!program.window->close()); // refused while the mail is on its way
    QVERIFY(program.window->isVisible());
    // Said at once, not only when the send ends.
    QLabel* said = program.find<QLabel>("lblSend");
    QVERIFY(said->isVisible());
    // The label tells the user that the program will close by itself at the end of the send.
    QCOMPARE(said->text(),
             QStringLiteral("A levél küldése még tart. A program a küldés végén magától bezárul, ne "
                            "kapcsold ki a gépet."));
    QTRY_VERIFY_WITH_TIMEOUT(!program.window->exportPanel()->busy(), 30000);
    // The send ended with its boxes, then the window closed as asked.
    QCOMPARE(program.messages.captions(),
             QStringList({"A csatlakozásnál hiba történt!", "Hiba a küldésnél!", "Exportálás"}));
    // The close asked for during the send happens after the send's boxes: the window is hidden and
    // the database connection is closed.
    QVERIFY(!program.window->isVisible());
    QVERIFY(!program.dm->datacore.isOpen());
}

// Whatever the worker meets (here: memory running out while the message is
// composed on the wire), the send ends with its boxes, the panel is usable
// again and the window closes when asked.
void TestExport::failingComposerEndsTheSend()
{
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    PeerServer server;
    QVERIFY(server.start(peerScript("scripted_smtp.py"), {fixture.folder.path() + "/certs", "neither"}));
    START_PROGRAM(program);
    SmtpSettings& mail = program.window->context().mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = server.port();
    mail.replyTimeoutMs = 1500;
    // The composer writes the message onto the wire through sink. This one writes the 9 bytes of
    // "From: x\r\n" and then throws std::bad_alloc, which ends the send with DATA as the last
    // logged command.
    program.window->exportPanel()->dispatch().setComposer([](const SmtpClient::Sink& sink) {
        sink("From: x\r\n", 9);
        throw std::bad_alloc();
    });
    ExportView view{program};
    view.open();
    view.choose(1);
    view.send();
    // Two boxes appear: the send error naming an unexpected error, then the summary.
    QCOMPARE(program.messages.captions(), QStringList({"Hiba a küldésnél!", "Exportálás"}));
    QVERIFY2(program.messages.boxes[0].text.contains(QStringLiteral("Váratlan hiba")),
             qPrintable(program.messages.boxes[0].text));
    QVERIFY(view.idle());
    QVERIFY(program.find<QWidget>("btnCloseExport")->isEnabled());
    QVERIFY(!program.window->exportPanel()->busy());
    // The message was cut short: the connection closed without QUIT.
    QCOMPARE(server.finish()["commands"].toArray().last().toString(), QStringLiteral("DATA"));
    // The window is no longer busy, so it closes at once when asked.
    QVERIFY(program.window->close());
}

void TestExport::exportWritesOnlyRegularFiles_data()
{
    // xls: the workbook, xml: the attachment of a send, pdf: the printout,
    // txt: the press text, ics: the calendar file
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("planted");
    // Five kinds times six plantings give 30 rows, with names such as "xls, a FIFO".
    for (const char* kind : {"xls", "xml", "pdf", "txt", "ics"}) {
        for (const char* planted :
             {"a link to another file", "a dangling link", "a FIFO", "a folder", "the folder a link", "a regular file"})
            QTest::addRow("%s, %s", kind, planted) << kind << planted;
    }
}

// What stands at the export's predictable name is never written through:
// a link, a FIFO or a folder there (or a link in place of the export
// folder) is refused with a message naming it; a regular file is replaced.
void TestExport::exportWritesOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, planted);
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    START_PROGRAM(program);
    program.window->context().mail.host = QStringLiteral("127.0.0.1");
    program.window->context().mail.port = 1; // nothing listens: only the file matters here
    const QString county = program.window->base().CurrentSettings.Megye;
    const QDir work(fixture.folder.path());
    // xls, txt and ics have their own folder names, while xml and pdf use a folder named after the
    // kind.
    const QString folder = work.filePath(kind == QLatin1String("xls")       ? QStringLiteral("excel")
                                             : kind == QLatin1String("txt") ? QStringLiteral("szoveg")
                                             : kind == QLatin1String("ics") ? QStringLiteral("naptar")
                                                                            : kind);
    // The planted thing sits at the exact name the export will use, built from the same naming
    // functions and the program's clock.
    const QString path =
        folder + u'/' + ExportFileName(county, QStringLiteral("Szeptember"), ExportStampText(program.clock), kind);
    // The user's own file sits outside the export folder and holds known bytes. After the action
    // it must be unchanged, and the folder mashol must stay empty.
    const QString victim = work.filePath("sajat.txt");
    QFile mine(victim);
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("a felhasználó saját fájlja");
    mine.close();
    const QString elsewhere = work.filePath("mashol");
    QVERIFY(work.mkdir("mashol"));
    // Here the export folder itself is a link to mashol.
    if (planted == QLatin1String("the folder a link")) {
        QVERIFY(QFile::link(elsewhere, folder));
    } else {
        // Otherwise a real export folder is made, and the planted thing goes at the file's path.
        QVERIFY(work.mkdir(QFileInfo(folder).fileName()));
        if (planted == QLatin1String("a link to another file"))
            QVERIFY(QFile::link(victim, path));
        else if (planted == QLatin1String("a dangling link"))
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/uj.bin"), path));
        else if (planted == QLatin1String("a FIFO"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (planted == QLatin1String("a folder"))
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(QFile::copy(victim, path));
    }

    ExportView view{program};
    view.open();
    view.choose(1);
    // Each kind is made by its own button. xml is made by a send, which writes the attachment even
    // though the connection to port 1 then fails.
    if (kind == QLatin1String("xls"))
        view.excel();
    else if (kind == QLatin1String("pdf"))
        QTest::mouseClick(view.button("btnPrint"), Qt::LeftButton);
    else if (kind == QLatin1String("txt"))
        QTest::mouseClick(program.find<QAbstractButton>("btnSajto"), Qt::LeftButton);
    else if (kind == QLatin1String("ics"))
        QTest::mouseClick(program.find<QAbstractButton>("btnIcal"), Qt::LeftButton);
    else
        view.send();
    QVERIFY(view.idle());
    QFile unchanged(victim);
    QVERIFY(unchanged.open(QIODevice::ReadOnly));
    QCOMPARE(unchanged.readAll(), QByteArray("a felhasználó saját fájlja"));
    // Nothing was created through a link that points into mashol.
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    const QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
    // A planted regular file is replaced: afterwards it is the folder's only entry, it is not a
    // link, and it holds the export's bytes.
    if (planted == QLatin1String("a regular file")) {
        QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QFile written(path); // the export's, not the copy's bytes
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll() != QByteArray("a felhasználó saját fájlja"));
        return;
    }
    // The refusal names what it refused; nothing half-written is left.
    const QString refused = planted == QLatin1String("the folder a link") ? folder : path;
    QVERIFY(!program.messages.boxes.isEmpty());
    const auto& box = program.messages.boxes[0];
    // The attachment's refusal has its own caption and is followed by the send's summary box; the
    // other kinds use Kelmir.
    QCOMPARE(box.caption,
             kind == QLatin1String("xml") ? QStringLiteral("Hiba a mentéskor!") : QStringLiteral("Kelmir"));
    QVERIFY2(box.text.contains(refused), qPrintable(box.text));
    if (kind == QLatin1String("xml"))
        QCOMPARE(program.messages.captions().last(), QStringLiteral("Exportálás"));
    // The planted entry stays where it was, and nothing else is left beside it.
    if (planted != QLatin1String("the folder a link"))
        QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
}

// A program killed while it wrote an export leaves its hidden new file
// behind. The next export into that folder removes such files once no
// export can still be writing them; nothing else is touched, and nothing
// is removed or followed through a link.
void TestExport::staleNewFilesOfAKilledExportAreRemoved()
{
    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("excel"));
    QVERIFY(QDir().mkdir(folder));
    const QString victim = work.filePath(QStringLiteral("sajat.txt"));
    QFile mine(victim);
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("sajat") == 5);
    mine.close();
    // age sets both the access and the modification time to the given number of minutes ago.
    // AT_SYMLINK_NOFOLLOW sets a link's own times, leaving sajat.txt as it is.
    auto age = [&](const QString& name, int minutes) {
        const timespec times[2] = {{std::time(nullptr) - minutes * 60, 0}, {std::time(nullptr) - minutes * 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folder + u'/' + name).constData(), times, AT_SYMLINK_NOFOLLOW),
                 0);
    };
    // plant writes a 4096-byte file and then ages it.
    auto plant = [&](const QString& name, int minutes) {
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
        file.close();
        age(name, minutes);
    };
    // A hidden name ending in .xls.<suffix>.uj that is an hour old is the only entry the export
    // must remove.
    const QString killed = QStringLiteral(".Csongrád-Csanád Megye Szeptember havi véradásai (x).xls.1k3x9a.uj");
    plant(killed, 60);
    plant(QStringLiteral(".masik.xls.zz.uj"), 2); // another program may be writing it now
    plant(QStringLiteral(".jegyzet.uj"), 60);     // not a name the export makes
    // This name is not hidden, so it is no new file at all.
    plant(QStringLiteral("regi.xls"), 60);
    // A link and a folder with matching names and ages are left alone, and the link's target is
    // not removed.
    QVERIFY(QFile::link(victim, folder + QStringLiteral("/.link.xls.ab.uj")));
    age(QStringLiteral(".link.xls.ab.uj"), 60);
    QVERIFY(QDir(folder).mkdir(QStringLiteral(".mappa.xls.ab.uj")));
    age(QStringLiteral(".mappa.xls.ab.uj"), 60);

    // Writing and committing one workbook through ExportFile is the export that cleans the folder.
    // The result is uj.xls beside everything planted except the killed file.
    ExportFile file(folder, QStringLiteral("uj.xls"));
    file.device().write("munkafüzet");
    file.commit();

    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QCOMPARE(left,
             QStringList(
                 {".jegyzet.uj", ".link.xls.ab.uj", ".mappa.xls.ab.uj", ".masik.xls.zz.uj", "regi.xls", "uj.xls"}));
    QFile untouched(victim);
    QVERIFY(untouched.open(QIODevice::ReadOnly));
    QCOMPARE(untouched.readAll(), QByteArray("sajat"));
}

void TestExport::fullDiskNamesTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("workbook") << "xls";
    QTest::newRow("attachment") << "xml";
}

// A disk that fills up while the export writes: the message names the file
// and says why, and the earlier file of that name, if any, is kept.
void TestExport::fullDiskNamesTheFile()
{
    QFETCH(QString, kind);
    ExportFixture fixture;
    // 28 appointments are spread over locations 1 to 3 by 1 + day % 3, so day 1 goes to 2, day 2
    // to 3 and day 3 to 1.
    for (int day = 1; day <= 28; ++day)
        fixture.addDonation("2020", "09", qPrintable(QStringLiteral("%1").arg(day, 2, 10, QChar(u'0'))), "08:00",
                            "12:30", 1 + day % 3);
    // The test makes the export folder itself and mounts a 16 KiB tmpfs on it; without root the
    // mount fails and the test is skipped.
    const QString folder = fixture.folder.path() + (kind == QLatin1String("xls") ? "/excel" : "/xml");
    QVERIFY(QDir().mkdir(folder));
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=16k", "tmpfs", folder});
    if (!mount.waitForFinished() || mount.exitCode() != 0)
        QSKIP("a small disk cannot be mounted here (needs root)");
    // The scope guard unmounts the folder however the test ends, including an early return from a
    // failed check.
    const auto unmount = qScopeGuard([&folder] { QProcess::execute(QStringLiteral("umount"), {folder}); });
    {
        QFile filler(folder + QStringLiteral("/kitoltes"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        // 1 KiB blocks are written until a write or a flush fails, which leaves the small disk
        // full.
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    // Shrinking the filler by 2048 bytes frees some room, so the export can start writing and then
    // run out of space.
    QFile::resize(folder + QStringLiteral("/kitoltes"), QFileInfo(folder + QStringLiteral("/kitoltes")).size() - 2048);
    START_PROGRAM(program);
    program.window->context().mail.host = QStringLiteral("127.0.0.1");
    program.window->context().mail.port = 1;
    ExportView view{program};
    view.open();
    view.choose(1);
    if (kind == QLatin1String("xls"))
        view.excel();
    else if (kind == QLatin1String("pdf"))
        QTest::mouseClick(view.button("btnPrint"), Qt::LeftButton);
    else if (kind == QLatin1String("txt"))
        QTest::mouseClick(program.find<QAbstractButton>("btnSajto"), Qt::LeftButton);
    else if (kind == QLatin1String("ics"))
        QTest::mouseClick(program.find<QAbstractButton>("btnIcal"), Qt::LeftButton);
    else
        view.send();
    QVERIFY(view.idle());
    QVERIFY(!program.messages.boxes.isEmpty());
    const QString text = program.messages.boxes[0].text;
    // The box must say there is not enough free space on the disk and name a path inside the
    // export folder.
    QVERIFY2(text.contains(QStringLiteral("Nincs elég szabad hely a lemezen")) && text.contains(folder + u'/'),
             qPrintable(text));
    // Only the filler is left, hidden files included, so no half-written export or new file
    // remains.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"kitoltes"});
}

void TestExport::failedMonthListLeavesAUsableToolbar()
{
    ExportFixture fixture;
    fixture.addDonation("2020", "09", "05", "08:00", "12:30", 1);
    fixture.folder.exec("ALTER TABLE at_veradasok RENAME COLUMN honap TO ho"); // the month query fails
    START_PROGRAM(program);
    ExportView view{program};
    view.open();
    // One Kelmir box appears and the panel stays closed. Every toolbar button is enabled again, so
    // the program stays usable.
    QCOMPARE(program.messages.captions(), QStringList{"Kelmir"});
    QVERIFY(!program.find<QWidget>("pnlExport")->isVisible());
    for (const char* name : {"btnNew", "btnOpen", "btnEditHelyszinek", "btnExport", "btnSettings", "btnExit"})
        QVERIFY2(program.find<QToolButton>(name)->isEnabled(), name);
}

void TestExport::stampForLocales_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stamp");
    // The Hungarian short date, then hours, minutes and seconds with nothing
    // after them, whatever the desktop's locale (no year running into the
    // hour, no AM or time zone).
    const QTime afternoon(14, 30, 5);
    // Every locale gives the same stamp: the Hungarian short date "2020. 09. 15." directly
    // followed by the hour, minute and second joined by dots.
    QTest::newRow("Hungarian") << QLocale(QLocale::Hungarian, QLocale::Hungary) << afternoon << "2020. 09. 15.14.30.05";
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates) << afternoon
                                  << "2020. 09. 15.14.30.05";
    QTest::newRow("C") << QLocale::c() << afternoon << "2020. 09. 15.14.30.05";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << afternoon << "2020. 09. 15.14.30.05";
    // Before ten the hour has one digit, "9", while the minutes and seconds keep two.
    QTest::newRow("morning, as the Hungarian long time writes it")
        << QLocale(QLocale::English, QLocale::UnitedStates) << QTime(9, 5, 3) << "2020. 09. 15.9.05.03";
}

void TestExport::stampForLocales()
{
    QFETCH(QLocale, locale);
    QFETCH(QTime, time);
    QFETCH(QString, stamp);
    // A default-constructed QLocale is the current default, so it is saved before setDefault
    // changes it. The guard puts it back when the test ends, so later tests see the old default.
    const QLocale previous;
    QLocale::setDefault(locale);
    const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    // A FixedClock alone is enough here, because ExportStampText needs no running program.
    FixedClock clock;
    clock.fixed = QDateTime(QDate(2020, 9, 15), time);
    const QString text = ExportStampText(clock);
    QCOMPARE(text, stamp);
    // The stamp goes into a file name, so none of the characters Windows forbids in file names may
    // appear in it.
    for (const QChar ch : QStringLiteral("<>:\"/\\|?*"))
        QVERIFY(!text.contains(ch));
}

// QTEST_MAIN makes the application object and runs every slot of TestExport. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestExport)
#include "TestExport.moc"
