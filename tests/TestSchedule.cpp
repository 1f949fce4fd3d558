// Months, appointments and their editor, on the real window with a real
// database file, Csongrád (county 6) chosen and a fixed clock.

#include "app/grid/ListGrid.h"
#include "app/schedule/DonationsPanel.h"
#include "app/schedule/OpenMonthPanel.h"
#include "model/Base.h"
#include "store/Connection.h"
#include "store/DataModule.h"
#include "store/DatabaseTarget.h"
#include "support/Fixture.h"
#include "support/PythonPeer.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The county's four locations (CountyFixture), and 5 in another county.
class ScheduleFixture : public CountyFixture {
public:
    // Adds one live location in county 7 (Fejér), on the first settlement row of that county. Its
    // appointments must never show while Csongrád is chosen, and the tests refer to it as location
    // 5.
    ScheduleFixture()
    {
        folder.exec("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) "
                    "SELECT 0, id, 'Más megye', 'Máshol' FROM at_telepulesek WHERE megye_kod=7 LIMIT 1");
    }
};

// Looks widgets up by object name on each call. It holds a reference to the running program, so it
// must not outlive that program.
struct ScheduleView {
    RunningProgram& program;
    ListGrid* grid() const { return program.find<ListGrid>("dbgVeradasok"); }
    QComboBox* combo(const char* name) const { return program.find<QComboBox>(name); }
    QLineEdit* time(const char* name) const { return program.find<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return program.find<QPushButton>(name); }
    Base& base() const { return program.window->base(); }
    DonationsPanel& editor() const { return *program.window->donationsPanel(); }
    void click(const char* name) const { QTest::mouseClick(program.find<QAbstractButton>(name), Qt::LeftButton); }

    // New month through the toolbar, choosing year and month by text.
    void startMonth(const QString& year, const QString& month) const
    {
        // The order matters: btnNew shows the panel whose combos are set next, and btnMakeTable
        // takes the chosen year and month. A text the combo does not offer gives index -1, which
        // leaves the combo without a choice.
        click("btnNew");
        QComboBox* years = combo("cmbYear");
        years->setCurrentIndex(years->findText(year));
        combo("cmbMonth")->setCurrentIndex(combo("cmbMonth")->findText(month));
        click("btnMakeTable");
    }
    void openMonth(int entry) const
    {
        click("btnOpen");
        combo("cmbVeradasok")->setCurrentIndex(entry);
        click("btnOpenVeradasok");
    }
    // Grid columns as the panel numbers them, hidden ones counted.
    QPoint cellCentre(int row, int column = 8) const
    {
        // viewColumn maps a model column to its view column and gives -1 for the hidden ones (0,
        // 1, 2, 10 and 11). The default column 8 is shown, so clicks on it land on a row.
        return grid()->visualRect(grid()->model()->index(row, grid()->queryModel()->viewColumn(column))).center();
    }
    void clickRow(int row) const { QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row)); }
    void doubleClickRow(int row) const
    {
        // The single click comes first, so the row is already current when the double click
        // arrives at the same point.
        clickRow(row);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row));
    }
    void clickTitle(int column) const
    {
        // The click lands at the middle of the section that shows the given model column, half way
        // down the header.
        QHeaderView* header = grid()->horizontalHeader();
        const int section = grid()->queryModel()->viewColumn(column);
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // Rows as "nap kezdes-befejezes telepules/helyszin".
    QStringList rows() const
    {
        QStringList result;
        // Reads the query model's rows in their current order from columns 3, 4, 5, 7 and 9,
        // giving text such as "09 08:00-12:00 Szeged/Egyetem".
        for (int r = 0; r < grid()->queryModel()->rowCount(); ++r)
            result << grid()->value(r, 3).toString() + u' ' + grid()->value(r, 4).toString() + u'-'
                    + grid()->value(r, 5).toString() + u' ' + grid()->value(r, 7).toString() + u'/'
                    + grid()->value(r, 9).toString();
        return result;
    }
    void fill(const QString& day, const QString& start, const QString& end, int location) const
    {
        // The day is chosen by its text ("09"). The location is chosen by combo position, where 0
        // is the placeholder and so means no location.
        combo("cmbDay")->setCurrentIndex(combo("cmbDay")->findText(day));
        time("edtKezdes")->setText(start);
        time("edtBefejezes")->setText(end);
        combo("cmbHelyszinek")->setCurrentIndex(location);
    }
    int locationPosition(const QString& prefix) const
    {
        QComboBox* locations = combo("cmbHelyszinek");
        for (int i = 0; i < locations->count(); ++i)
            if (locations->itemText(i).startsWith(prefix))
                return i;
        return -1;
    }
};

} // namespace

class TestSchedule : public QObject {
    Q_OBJECT
private slots:
    void gatesRefuseWithoutCounty();
    void twoProgramsSeeEachOthersAppointments();
    void newMonthPreselection_data();
    void newMonthPreselection();
    void yearBeforeTheListIsRefusedUntilChosen();
    void daysOfTheMonth_data();
    void daysOfTheMonth();
    void newOnAMonthWithAppointmentsListsThem();
    void openMonthListAndMapping();
    void openWithNoMonths();
    void saveChecks_data();
    void saveChecks();
    void keyboardOnlyEntry();
    void timeFieldRefusesToBeLeftUnfilled();
    void changeThenNextSaveInserts();
    void identicalAppointmentsAndWithdrawnLocation();
    void changingNeedsAnAppointmentOfThisMonth();
    void deleteIsDisabledWhileEditing();
    void deleteLastRowAndQuestion();
    void deleteNamesTheRowMovedTo();
    void titleClicks();
    void sortMarkLeavesANarrowTitleInPlace();
    void failedListLoadShowsOneBox();
    void everythingSurvivesARestart();
    void failedMonthQueryLeavesAUsableToolbar();
    void openingAnotherMonthNeverShowsTheFormerRows();
    void cancelAfterAFailedSaveShowsTheList();
    void changeOrDeleteOfAnAppointmentDeletedElsewhere();
    void lockWaitShowsTheWaitCursor();
    void lostAnswerSaysTheSaveMayHaveHappened();
    void pressAndReleaseOnTheEditorButtons();
};

// Two workstations on one database: a month one of them fills in, the
// other finds among the months it can open, with its appointments.
void TestSchedule::twoProgramsSeeEachOthersAppointments()
{
    ScheduleFixture fixture;
    // One April 2016 appointment at location 1 exists before either program starts.
    fixture.addDonation("2016", "04", "09", "08:00", "12:00", 1);
    START_PROGRAM(first);
    START_PROGRAM(second);
    ScheduleView mine{first};
    ScheduleView theirs{second};
    // The second program opens entry 0, April, the only month so far.
    theirs.openMonth(0);
    QCOMPARE(theirs.rows(), QStringList{"09 08:00-12:00 Szeged/Egyetem"});
    // The first program creates May 2016 and saves an appointment at Makó in it, with no box.
    mine.startMonth("2016", "Május");
    mine.click("btnNewVeradas");
    mine.fill("13", "08:30", "12:30", mine.locationPosition("6900"));
    mine.click("btnAddVeradas");
    QVERIFY(first.messages.boxes.isEmpty());
    // Closing and reopening makes the second program read the month list again. May is entry 1,
    // after April, and shows the appointment the first program saved.
    theirs.click("btnCloseVeradasok");
    theirs.openMonth(1);
    QCOMPARE(theirs.rows(), QStringList{"13 08:30-12:30 Makó/Városháza"});
    QVERIFY(second.messages.boxes.isEmpty());
}

void TestSchedule::gatesRefuseWithoutCounty()
{
    // A fresh database with no county chosen. The boxes shown at start are cleared, so only the
    // two refusals are counted.
    DatabaseFolder folder;
    START_PROGRAM(program);
    program.messages.clear();
    ScheduleView view{program};
    view.click("btnNew");
    view.click("btnOpen");
    QCOMPARE(program.messages.boxes.size(), 2);
    QCOMPARE(program.messages.boxes[0].text,
             QStringLiteral("Az adatok felvitelét nem lehet elkezdeni, amig nincsen "
                            "kiválasztva a Megye! [BEÁLLÍTÁSOK]"));
    QCOMPARE(program.messages.boxes[1].text,
             QStringLiteral("Az adatok megnyitását nem lehet elvégezni, amig nincsen "
                            "kiválasztva a Megye! [BEÁLLÍTÁSOK]"));
    // Both refusals share the caption and the warning icon, and New stays enabled afterwards.
    for (const auto& box : program.messages.boxes) {
        QCOMPARE(box.caption, QStringLiteral("Hiányos adatok!"));
        QCOMPARE(box.icon, UserMessages::Icon::Warning);
    }
    QVERIFY(program.find<QToolButton>("btnNew")->isEnabled());
}

void TestSchedule::newMonthPreselection_data()
{
    // The preselection is the month after today: 15 March 2016 gives April 2016, 3 December 2016
    // rolls over to January 2017, and 31 January 2012 gives February.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::newRow("15 March 2016") << QDate(2016, 3, 15) << "2016"
                                   << "Április";
    QTest::newRow("3 December 2016") << QDate(2016, 12, 3) << "2017"
                                     << "Január";
    QTest::newRow("today") << QDate::currentDate() << QString::number(QDate::currentDate().addMonths(1).year())
                           << MonthNames[QDate::currentDate().addMonths(1).month() - 1];
    QTest::newRow("January 2012") << QDate(2012, 1, 31) << "2012"
                                  << "Február";
}

void TestSchedule::newMonthPreselection()
{
    QFETCH(QDate, today);
    QFETCH(QString, year);
    QFETCH(QString, month);
    ScheduleFixture fixture;
    RunningProgram program;
    // The clock is fixed before the program starts, so the preselection follows the row's date.
    program.clock.fixed = QDateTime(today, QTime(9, 0));
    QVERIFY(program.start());
    ScheduleView view{program};
    view.click("btnNew");
    QWidget* panel = program.find<QWidget>("pnlNewTable");
    QVERIFY(panel->isVisible());
    // The year list starts at 2012, so the expected index is year minus 2012: 2017 sits at 5.
    // Focus must be on the month combo.
    QCOMPARE(panel->pos(), QPoint(327, 247));
    QCOMPARE(view.combo("cmbYear")->currentText(), year);
    QCOMPARE(view.combo("cmbYear")->itemText(0), QStringLiteral("2012"));
    QCOMPARE(view.combo("cmbYear")->currentIndex(), year.toInt() - 2012);
    QCOMPARE(view.combo("cmbMonth")->currentText(), month);
    QCOMPARE(view.combo("cmbMonth")->count(), 12);
    QCOMPARE(QApplication::focusWidget(), view.combo("cmbMonth"));
    program.screenshot("new-month-panel");
    // While the panel is open, New is disabled. Cancelling hides the panel and enables New again.
    QVERIFY(!program.find<QToolButton>("btnNew")->isEnabled());
    view.click("btnCancelTable");
    QVERIFY(!panel->isVisible());
    QVERIFY(program.find<QToolButton>("btnNew")->isEnabled());
}

void TestSchedule::yearBeforeTheListIsRefusedUntilChosen()
{
    ScheduleFixture fixture;
    RunningProgram program;
    // 1 June 2010: the month after is July 2010, a year missing from the list, which starts at
    // 2012. July is preselected with no year.
    program.clock.fixed = QDateTime(QDate(2010, 6, 1), QTime(9, 0));
    QVERIFY(program.start());
    ScheduleView view{program};
    view.click("btnNew");
    QCOMPARE(view.combo("cmbYear")->currentIndex(), -1);
    QCOMPARE(view.combo("cmbMonth")->currentText(), QStringLiteral("Július"));
    // Making the table without a year is refused with one box, and the panel stays open. Once 2012
    // is chosen the table opens with the month kept as 7.
    view.click("btnMakeTable");
    QCOMPARE(program.messages.captions(), QStringList{"Hiányos adatok!"});
    QVERIFY(program.find<QWidget>("pnlNewTable")->isVisible());
    QVERIFY(!program.find<QWidget>("pnlVeradasok")->isVisible());
    view.combo("cmbYear")->setCurrentIndex(view.combo("cmbYear")->findText("2012"));
    view.click("btnMakeTable");
    QCOMPARE(view.base().SelectedYear, 2012);
    QCOMPARE(int(view.base().SelectedMonth), 7);
}

void TestSchedule::daysOfTheMonth_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("days");
    // Expected day counts: February 29 in the leap year 2016, February 28 in 2013, April 30,
    // December 31.
    QTest::newRow("February 2016") << "2016"
                                   << "Február" << 29;
    QTest::newRow("February 2013") << "2013"
                                   << "Február" << 28;
    QTest::newRow("April 2013") << "2013"
                                << "Április" << 30;
    QTest::newRow("December 2016") << "2016"
                                   << "December" << 31;
}

void TestSchedule::daysOfTheMonth()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(int, days);
    ScheduleFixture fixture;
    START_PROGRAM(program);
    ScheduleView view{program};
    view.startMonth(year, month);
    QCOMPARE(view.base().DaysInSelectedMonth, days);
    QComboBox* dayList = view.combo("cmbDay");
    QCOMPARE(dayList->count(), days);
    // Days are two-digit text: index 0 is "01", 8 is "09", 9 is "10", and the last item equals the
    // day count.
    QCOMPARE(dayList->itemText(0), QStringLiteral("01"));
    QCOMPARE(dayList->itemText(8), QStringLiteral("09"));
    QCOMPARE(dayList->itemText(9), QStringLiteral("10"));
    QCOMPARE(dayList->itemText(days - 1), QString::number(days));
    QCOMPARE(program.find<QLabel>("lblHaviVeradas")->text(),
             year + u' ' + month + QStringLiteral(" havi véradó napok"));
}

void TestSchedule::newOnAMonthWithAppointmentsListsThem()
{
    ScheduleFixture fixture;
    fixture.addDonation("2016", "04", "12", "08:00", "12:00", 2);
    fixture.addDonation("2016", "04", "05", "09:00", "13:00", 1);
    fixture.addDonation("2016", "05", "05", "09:00", "13:00", 1); // another month
    fixture.addDonation("2016", "4", "01", "09:00", "13:00", 1);  // a month text without its zero is never selected
    fixture.folder.exec("INSERT INTO at_veradasok (ev, honap, nap, kezdes, befejezes, helyszin_kod) "
                        "VALUES ('2016', '04', '01', '07:00', '08:00', 5)"); // another county's location
    START_PROGRAM(program);
    ScheduleView view{program};
    view.click("btnNew"); // 15 March 2016: April preselected
    view.click("btnMakeTable");
    QWidget* panel = program.find<QWidget>("pnlVeradasok");
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->pos(), QPoint(38, 47));
    // Only the two April rows with month "04" at this county's locations show. They are ordered by
    // day, 05 before 12, though they were stored the other way round.
    QCOMPARE(view.rows(), QStringList({"05 09:00-13:00 Szeged/Egyetem", "12 08:00-12:00 Makó/Városháza"}));
    QCOMPARE(fixture.stored().size(), 5); // nothing written
    QVERIFY(!program.find<QToolButton>("btnNew")->isEnabled());
    QVERIFY(program.find<QWidget>("tlbMain")->isEnabled());
    // Once the table opens, focus is on New. Delete stays off until a row is chosen, and the day
    // combo stays off until an entry starts.
    QCOMPARE(QApplication::focusWidget(), view.button("btnNewVeradas"));
    QVERIFY(!view.button("btnDeleteVeradas")->isEnabled());
    QVERIFY(!view.combo("cmbDay")->isEnabled());

    // Location choices: live ones of the county, by name; the placeholder first.
    QComboBox* locations = view.combo("cmbHelyszinek");
    // Four items: the placeholder and three live locations ordered by location name (Egyetem,
    // Kórház, Városháza). The withdrawn fourth location is not offered.
    QCOMPARE(locations->count(), 4);
    QCOMPARE(locations->itemText(0), QStringLiteral("- Helyszin kiválasztása -"));
    QCOMPARE(locations->itemText(1), QStringLiteral("6720 Szeged, Dugonics tér 13. - Egyetem"));
    QCOMPARE(locations->itemText(2), QStringLiteral("6600 Szentes, Sima F. u. 44. - Kórház"));
    QCOMPARE(locations->itemText(3), QStringLiteral("6900 Makó, Széchenyi tér 22. - Városháza"));

    // The view has only the columns a user sees: the ids and keys stay in the model.
    QCOMPARE(view.grid()->model()->columnCount(), 7);
    for (int c : {0, 1, 2, 10, 11})
        QCOMPARE(view.grid()->queryModel()->viewColumn(c), -1);
    // Pixel widths of the seven shown columns, in view order.
    const QList<int> widths = {24, 56, 56, 32, 167, 207, 240};
    for (int c = 0; c < 7; ++c)
        QCOMPARE(view.grid()->columnWidth(c), widths[c]);
    program.screenshot("schedule-panel");

    // Closing hides the panel and enables New again.
    view.click("btnCloseVeradasok");
    QVERIFY(!panel->isVisible());
    QVERIFY(program.find<QToolButton>("btnNew")->isEnabled());
}

void TestSchedule::openMonthListAndMapping()
{
    ScheduleFixture fixture;
    // The months come from the county's locations, withdrawn location 4 included. Location 5's
    // October 2013 row adds no month.
    fixture.addDonation("2014", "01", "20", "08:00", "12:00", 3);
    fixture.addDonation("2013", "09", "05", "08:00", "12:30", 1);
    fixture.addDonation("2013", "09", "06", "08:00", "12:30", 4); // withdrawn locations count too
    fixture.addDonation("2013", "10", "06", "08:00", "12:30", 5); // another county
    START_PROGRAM(program);
    ScheduleView view{program};
    view.click("btnOpen");
    QWidget* panel = program.find<QWidget>("pnlMegnyitas");
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->pos(), QPoint(327, 272));
    QComboBox* months = view.combo("cmbVeradasok");
    // Two months, oldest first, with the first selected.
    QCOMPARE(months->count(), 2);
    QCOMPARE(months->itemText(0), QStringLiteral("2013 Szeptember"));
    QCOMPARE(months->itemText(1), QStringLiteral("2014 Január"));
    QCOMPARE(months->currentIndex(), 0);
    // MonthList counts months from 0, so January is 0 there. SelectedMonth counts from 1 once the
    // month is open.
    QCOMPARE(program.window->openMonthPanel()->MonthList.at(1).ev, 2014);
    QCOMPARE(int(program.window->openMonthPanel()->MonthList.at(1).honap), 0);
    program.screenshot("open-month-panel");
    months->setCurrentIndex(1);
    view.click("btnOpenVeradasok");
    QCOMPARE(view.base().SelectedYear, 2014);
    QCOMPARE(int(view.base().SelectedMonth), 1);
    QCOMPARE(program.find<QLabel>("lblHaviVeradas")->text(), QStringLiteral("2014 Január havi véradó napok"));
    QCOMPARE(view.rows(), QStringList{"20 08:00-12:00 Szentes/Kórház"});
    view.click("btnCloseVeradasok");

    // September lists both days, including the row at the withdrawn location.
    view.openMonth(0);
    QCOMPARE(view.rows(), QStringList({"05 08:00-12:30 Szeged/Egyetem", "06 08:00-12:30 Algyő/Faluház"}));
    // A withdrawn location is listed but is not a choice: the row shows the placeholder.
    view.clickRow(1);
    QCOMPARE(view.combo("cmbHelyszinek")->currentIndex(), 0);
    QCOMPARE(view.combo("cmbDay")->currentText(), QStringLiteral("06"));
    QCOMPARE(view.time("edtBefejezes")->text(), QStringLiteral("12:30"));
    // The editor keeps the row's location id 4 even though the combo shows no choice.
    QCOMPARE(view.editor().CurrentDonation.helyszin_kod, 4);
}

void TestSchedule::openWithNoMonths()
{
    ScheduleFixture fixture;
    START_PROGRAM(program);
    ScheduleView view{program};
    view.click("btnOpen");
    QVERIFY(program.find<QWidget>("pnlMegnyitas")->isVisible());
    // With no months the combo is empty, and no box appears until Open is pressed. Open then gives
    // an information box and leaves the panel up, and Cancel makes the toolbar's Open usable
    // again.
    QCOMPARE(view.combo("cmbVeradasok")->count(), 0);
    QVERIFY(program.messages.boxes.isEmpty());
    view.click("btnOpenVeradasok");
    QCOMPARE(program.messages.boxes.size(), 1);
    QCOMPARE(program.messages.boxes[0].text, QStringLiteral("Még nem rögzítettél adatot, így nincs mit megnyitni!"));
    QCOMPARE(program.messages.boxes[0].caption, QStringLiteral("Hiányos adatok!"));
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Information);
    QVERIFY(program.find<QWidget>("pnlMegnyitas")->isVisible());
    view.click("btnCancelMegnyitas");
    QVERIFY(program.find<QToolButton>("btnOpen")->isEnabled());
}

void TestSchedule::saveChecks_data()
{
    // Each row gives the start, the end and the location combo position, the warning expected
    // (empty when the save must succeed), and the widget that must hold focus afterwards.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("text"); // empty: saved
    QTest::addColumn<QString>("focus");
    const QString startMessage = "Értelmezhetetlen Kezdési időpontot adtál meg. Kérlek nézd át!";
    const QString endMessage = "Értelmezhetetlen Befejezési időpontot adtál meg. Kérlek nézd át!";
    const QString locationMessage = "A véradás rögzítéséhez a helyszínt ki kell választanod!";
    // 24:00, 12:60 and 99:99 are out of range, and "08:" is unfilled. When both times are bad,
    // only the start is reported.
    QTest::newRow("start 24:00") << "24:00"
                                 << "12:00" << 1 << startMessage << "edtKezdes";
    QTest::newRow("end 12:60") << "09:30"
                               << "12:60" << 1 << endMessage << "edtBefejezes";
    QTest::newRow("both invalid") << "25:00"
                                  << "99:99" << 0 << startMessage << "edtKezdes";
    QTest::newRow("start unfilled") << "08:"
                                    << "12:00" << 1 << startMessage << "edtKezdes";
    QTest::newRow("no location") << "08:00"
                                 << "12:00" << 0 << locationMessage << "cmbHelyszinek";
    // An end before the start is not checked, and 00:00 and 23:59 are accepted as times.
    QTest::newRow("end before start is kept") << "08:00"
                                              << "07:00" << 1 << ""
                                              << "cmbDay";
    QTest::newRow("cleared times") << "00:00"
                                   << "00:00" << 2 << ""
                                   << "cmbDay";
    QTest::newRow("last minute") << "23:59"
                                 << "23:59" << 3 << ""
                                 << "cmbDay";
}

void TestSchedule::saveChecks()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, location);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    ScheduleFixture fixture;
    START_PROGRAM(program);
    ScheduleView view{program};
    view.startMonth("2013", "Szeptember");
    view.click("btnNewVeradas");
    view.fill("09", start, end, location); // a Monday: no weekend warning
    view.click("btnAddVeradas");
    if (text.isEmpty()) {
        QVERIFY(program.messages.boxes.isEmpty());
        // Maps the combo position to the location's name (1 Egyetem, 2 Kórház, 3 Városháza) to
        // look up the id the stored row must carry.
        const QString id = fixture.folder.scalar(QStringLiteral("SELECT id FROM at_helyszinek WHERE helyszin='%1'")
                                                     .arg(location == 1       ? "Egyetem"
                                                              : location == 2 ? "Kórház"
                                                                              : "Városháza"));
        // A stored line is date, times and location id, such as "20130909 08:00-07:00 @1". After a
        // save the fields reset to 00:00 and the placeholder, and the list shows the new row.
        QCOMPARE(fixture.stored(), QStringList{"20130909 " + start + u'-' + end + " @" + id});
        QCOMPARE(view.time("edtKezdes")->text(), QStringLiteral("00:00"));
        QCOMPARE(view.combo("cmbHelyszinek")->currentIndex(), 0);
        QCOMPARE(view.rows().size(), 1);
    } else {
        // A refused save shows exactly one warning and writes nothing.
        QCOMPARE(program.messages.boxes.size(), 1);
        QCOMPARE(program.messages.boxes[0].text, text);
        QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Warning);
        QVERIFY(fixture.stored().isEmpty());
    }
    // In every case the editor stays in New mode. Focus is on the field to correct, or back on the
    // day after a save.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(view.editor().EditMode, EditModes::New);
}

void TestSchedule::keyboardOnlyEntry()
{
    ScheduleFixture fixture;
    START_PROGRAM(program);
    ScheduleView view{program};
    view.startMonth("2016", "Május");
    QWidget* focus = QApplication::focusWidget();
    // Return walks the entry in order: New, day, start, end, location, Add.
    QCOMPARE(focus, view.button("btnNewVeradas"));
    QTest::keyClick(focus, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), view.combo("cmbDay"));
    QTest::keyClicks(view.combo("cmbDay"), "13");
    QCOMPARE(view.combo("cmbDay")->currentText(), QStringLiteral("13"));
    QTest::keyClick(view.combo("cmbDay"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), view.time("edtKezdes"));
    view.time("edtKezdes")->selectAll();
    // The time field is masked, so typing "0830" into the selected text fills it as 08:30.
    QTest::keyClicks(view.time("edtKezdes"), "0830");
    QTest::keyClick(view.time("edtKezdes"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), view.time("edtBefejezes"));
    view.time("edtBefejezes")->selectAll();
    QTest::keyClicks(view.time("edtBefejezes"), "1230");
    QTest::keyClick(view.time("edtBefejezes"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), view.combo("cmbHelyszinek"));
    // Typing "6900" on the location combo selects the item that begins with it, Makó, whose id is
    // 2 in the stored row.
    QTest::keyClicks(view.combo("cmbHelyszinek"), "6900");
    QTest::keyClick(view.combo("cmbHelyszinek"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), view.button("btnAddVeradas"));
    QTest::keyClick(view.button("btnAddVeradas"), Qt::Key_Return);
    QVERIFY(program.messages.boxes.isEmpty());
    QCOMPARE(fixture.stored(), QStringList{"20160513 08:30-12:30 @2"});
    QCOMPARE(view.rows(), QStringList{"13 08:30-12:30 Makó/Városháza"});
    // Escape on the day drop-down ends the entry.
    QTest::keyClick(view.combo("cmbDay"), Qt::Key_Escape);
    // Escape ends in Idle, with focus on the grid and New enabled.
    QCOMPARE(view.editor().EditMode, EditModes::Idle);
    QCOMPARE(QApplication::focusWidget(), view.grid());
    QVERIFY(view.button("btnNewVeradas")->isEnabled());
}

void TestSchedule::timeFieldRefusesToBeLeftUnfilled()
{
    ScheduleFixture fixture;
    START_PROGRAM(program);
    ScheduleView view{program};
    view.startMonth("2016", "Május");
    view.click("btnNewVeradas");
    QLineEdit* start = view.time("edtKezdes");
    QCOMPARE(start->text(), QStringLiteral("00:00"));
    // Each field starts at 00:00 under the mask 99:99.
    QCOMPARE(start->inputMask(), QStringLiteral("99:99"));
    start->setFocus();
    start->selectAll();
    QTest::keyClick(start, Qt::Key_Delete);
    // The mask takes digits only, so the "a" is dropped and "17:  " stays unfilled.
    QTest::keyClicks(start, "1a7");
    QCOMPARE(start->displayText(), QStringLiteral("17:  "));
    // Neither Tab nor Return lets focus leave an unfilled field. The short wait lets any queued
    // focus change happen before the check.
    QTest::keyClick(start, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Return);
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), start);
    // Completing the field as 17:45 lets Tab move on to the end field.
    QTest::keyClicks(start, "45");
    QTest::keyClick(start, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view.time("edtBefejezes"));
    QCOMPARE(start->text(), QStringLiteral("17:45"));
    // Escape leaves even an unfilled field: the entry is abandoned.
    view.time("edtBefejezes")->selectAll();
    QTest::keyClick(view.time("edtBefejezes"), Qt::Key_Delete);
    QTest::keyClick(view.time("edtBefejezes"), Qt::Key_Escape);
    QCOMPARE(view.editor().EditMode, EditModes::Idle);
    // Abandoning the entry also resets the emptied end field to 00:00.
    QCOMPARE(view.time("edtBefejezes")->text(), QStringLiteral("00:00"));
}

void TestSchedule::changeThenNextSaveInserts()
{
    ScheduleFixture fixture;
    fixture.addDonation("2016", "04", "05", "09:00", "13:00", 1);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.click("btnNew");
    view.click("btnMakeTable");
    // The double click puts the April row into Change mode, which disables the grid, New and close
    // until the change is saved or cancelled.
    view.doubleClickRow(0);
    QCOMPARE(view.editor().EditMode, EditModes::Change);
    QVERIFY(!view.grid()->isEnabled());
    QVERIFY(!view.button("btnNewVeradas")->isEnabled());
    QVERIFY(!program.find<QToolButton>("btnCloseVeradasok")->isEnabled());
    view.time("edtBefejezes")->setText("14:00");
    // Saving the change rewrites the same row, so one row is still stored. The editor then
    // switches to New, so the next save inserts a second row at Szentes (id 3).
    view.click("btnAddVeradas");
    QCOMPARE(fixture.stored(), QStringList{"20160405 09:00-14:00 @1"});
    QCOMPARE(view.editor().EditMode, EditModes::New);
    view.fill("06", "10:00", "11:00", view.locationPosition("6600"));
    view.click("btnAddVeradas");
    QCOMPARE(fixture.stored(), QStringList({"20160405 09:00-14:00 @1", "20160406 10:00-11:00 @3"}));
}

void TestSchedule::identicalAppointmentsAndWithdrawnLocation()
{
    ScheduleFixture fixture;
    START_PROGRAM(program);
    ScheduleView view{program};
    view.startMonth("2016", "Június");
    view.click("btnNewVeradas");
    // The second is a double booking: asked about, and stored on "Igen".
    program.messages.answerNext(UserMessages::Answer::Yes);
    // Both passes save identical values. Only the second asks a question, so one caption is
    // recorded and both rows are stored.
    for (int i = 0; i < 2; ++i) {
        view.fill("10", "08:00", "12:00", view.locationPosition("6720"));
        view.click("btnAddVeradas");
    }
    QCOMPARE(program.messages.captions(), QStringList{"Figyelmeztetés"});
    QCOMPARE(view.rows(), QStringList({"10 08:00-12:00 Szeged/Egyetem", "10 08:00-12:00 Szeged/Egyetem"}));
    QCOMPARE(fixture.stored().size(), 2);
}

void TestSchedule::changingNeedsAnAppointmentOfThisMonth()
{
    ScheduleFixture fixture;
    fixture.addDonation("2016", "04", "05", "09:00", "13:00", 1);
    fixture.addDonation("2016", "05", "07", "09:00", "13:00", 2);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0); // April
    view.clickRow(0);
    view.click("btnCloseVeradasok");
    view.openMonth(1); // May: the April appointment must not be changeable from here
    QTest::mouseDClick(view.grid()->viewport(), Qt::LeftButton, {}, QPoint(300, 300)); // below the last row
    QCOMPARE(view.editor().EditMode, EditModes::Idle);
    // A double click on the title of column 8 does not start a change, nor does the edit button,
    // and the stored rows stay as they were.
    QHeaderView* header = view.grid()->horizontalHeader();
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(header->sectionViewportPosition(view.grid()->queryModel()->viewColumn(8)) + 5, 10));
    QCOMPARE(view.editor().EditMode, EditModes::Idle);
    view.click("btnEditVeradas");
    QCOMPARE(view.editor().EditMode, EditModes::Idle);
    QCOMPARE(fixture.stored(), QStringList({"20160405 09:00-13:00 @1", "20160507 09:00-13:00 @2"}));
}

// "Töröl" is of the browsing state: an edit started with "Új" or a double
// click disables it, as it disables the grid, "Új" and the close button.
void TestSchedule::deleteIsDisabledWhileEditing()
{
    ScheduleFixture fixture;
    fixture.addDonation("2016", "04", "09", "08:00", "12:00", 1);
    fixture.addDonation("2016", "04", "11", "08:00", "12:00", 2);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    // Runs twice, entering the edit once with New and once with a double click. Each round
    // reselects row 1, which enables Delete again, and cancels at the end.
    for (const bool doubleClick : {false, true}) {
        view.clickRow(1);
        QVERIFY(view.button("btnDeleteVeradas")->isEnabled());
        if (doubleClick)
            view.doubleClickRow(1);
        else
            view.click("btnNewVeradas");
        QVERIFY(view.combo("cmbDay")->isEnabled());
        QVERIFY(!view.button("btnDeleteVeradas")->isEnabled());
        QVERIFY(!view.button("btnNewVeradas")->isEnabled());
        QVERIFY(!view.grid()->isEnabled());
        QVERIFY(!program.find<QToolButton>("btnCloseVeradasok")->isEnabled());
        view.click("btnCancelVeradas");
    }
}

void TestSchedule::deleteLastRowAndQuestion()
{
    ScheduleFixture fixture;
    fixture.addDonation("2013", "09", "05", "08:00", "12:30", 1);
    fixture.addDonation("2013", "09", "06", "08:00", "12:30", 2);
    fixture.addDonation("2013", "09", "07", "08:00", "12:30", 3);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    // Row 2 is the last row. After the confirmed delete, two rows remain with the current row
    // moved to 1, Delete is off until a new click, the editor is cleared and focus is on the grid.
    view.clickRow(2);
    QVERIFY(view.button("btnDeleteVeradas")->isEnabled());
    program.messages.answerNext(UserMessages::Answer::Yes);
    view.click("btnDeleteVeradas");
    QCOMPARE(program.messages.boxes[0].text,
             QStringLiteral(
                 "Biztosan törlöd a következő Véradást? \n\"Szeptember 07. 08:00-12:30, Szentes - Kórház\""));
    QCOMPARE(program.messages.boxes[0].caption, QStringLiteral("Véradó időpont törlése"));
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Warning);
    QCOMPARE(view.rows().size(), 2);
    QCOMPARE(view.grid()->currentIndex().row(), 1);
    QVERIFY(!view.button("btnDeleteVeradas")->isEnabled());
    QCOMPARE(view.time("edtKezdes")->text(), QStringLiteral("00:00"));
    QCOMPARE(QApplication::focusWidget(), view.grid());

    view.clickRow(0);
    // Answering No keeps the row. The last two confirmed deletes empty both the list and the
    // table.
    program.messages.answerNext(UserMessages::Answer::No);
    view.click("btnDeleteVeradas");
    QCOMPARE(view.rows().size(), 2);
    view.clickRow(0);
    program.messages.answerNext(UserMessages::Answer::Yes);
    view.click("btnDeleteVeradas");
    view.clickRow(0);
    program.messages.answerNext(UserMessages::Answer::Yes);
    view.click("btnDeleteVeradas");
    QVERIFY(view.rows().isEmpty());
    QVERIFY(fixture.stored().isEmpty());
}

void TestSchedule::deleteNamesTheRowMovedTo()
{
    ScheduleFixture fixture;
    fixture.addDonation("2013", "09", "05", "08:00", "12:30", 1);
    fixture.addDonation("2013", "09", "06", "09:00", "11:00", 2);
    fixture.addDonation("2013", "09", "07", "10:00", "12:00", 3);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    view.clickRow(0);
    // Down moves the current row from 0 to 1 (Makó, 06). The question and the delete follow the
    // current row, not the clicked one.
    QTest::keyClick(view.grid(), Qt::Key_Down);
    program.messages.answerNext(UserMessages::Answer::Yes);
    view.click("btnDeleteVeradas");
    QCOMPARE(program.messages.boxes.last().text,
             QStringLiteral(
                 "Biztosan törlöd a következő Véradást? \n\"Szeptember 06. 09:00-11:00, Makó - Városháza\""));
    QCOMPARE(fixture.stored(), QStringList({"20130905 08:00-12:30 @1", "20130907 10:00-12:00 @3"}));

    // A title click re-sorts under the chosen row; it stays the one named and deleted.
    view.clickRow(1); // Szentes
    view.clickTitle(9);
    program.messages.answerNext(UserMessages::Answer::Yes);
    view.click("btnDeleteVeradas");
    QCOMPARE(program.messages.boxes.last().text,
             QStringLiteral(
                 "Biztosan törlöd a következő Véradást? \n\"Szeptember 07. 10:00-12:00, Szentes - Kórház\""));
    // Only the 05 Szeged row remains, so the row deleted was the Szentes row chosen before the
    // sort.
    QCOMPARE(fixture.stored(), QStringList{"20130905 08:00-12:30 @1"});
}

void TestSchedule::titleClicks()
{
    ScheduleFixture fixture;
    fixture.addDonation("2013", "09", "05", "10:00", "12:00", 2); // Makó Városháza
    fixture.addDonation("2013", "09", "03", "14:00", "15:00", 1); // Szeged Egyetem
    fixture.addDonation("2013", "09", "05", "08:00", "09:00", 3); // Szentes Kórház
    fixture.addDonation("2013", "09", "04", "08:00", "18:00", 1); // Szeged Egyetem
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    // The start order is by day. The two rows of day 05 come 08:00 before 10:00.
    const QStringList byDay = {"03 14:00-15:00 Szeged/Egyetem", "04 08:00-18:00 Szeged/Egyetem",
                               "05 08:00-09:00 Szentes/Kórház", "05 10:00-12:00 Makó/Városháza"};
    QCOMPARE(view.rows(), byDay);
    QStringList byDayDescending = byDay;
    std::reverse(byDayDescending.begin(), byDayDescending.end());
    // Each step clicks one column's title and gives the rows and the mark expected afterwards. A
    // second click on the same column turns ascending into descending, as 9 and 5 show.
    struct Step {
        int column;
        Qt::SortOrder mark;
        QStringList rows;
    };
    const QList<Step> steps = {
        {9,
         Qt::AscendingOrder,
         {"03 14:00-15:00 Szeged/Egyetem", "04 08:00-18:00 Szeged/Egyetem", "05 08:00-09:00 Szentes/Kórház",
          "05 10:00-12:00 Makó/Városháza"}},
        {9,
         Qt::DescendingOrder,
         {"05 10:00-12:00 Makó/Városháza", "05 08:00-09:00 Szentes/Kórház", "04 08:00-18:00 Szeged/Egyetem",
          "03 14:00-15:00 Szeged/Egyetem"}},
        {4,
         Qt::AscendingOrder,
         {"04 08:00-18:00 Szeged/Egyetem", "05 08:00-09:00 Szentes/Kórház", "05 10:00-12:00 Makó/Városháza",
          "03 14:00-15:00 Szeged/Egyetem"}},
        {7,
         Qt::AscendingOrder,
         {"05 10:00-12:00 Makó/Városháza", "03 14:00-15:00 Szeged/Egyetem", "04 08:00-18:00 Szeged/Egyetem",
          "05 08:00-09:00 Szentes/Kórház"}},
        {5, Qt::AscendingOrder, byDay}, // the end time orders like the day
        {5, Qt::DescendingOrder, byDayDescending},
        {3, Qt::AscendingOrder, byDay},
    };
    // After each step the indicator must sit on the view column of the clicked model column.
    for (const Step& step : steps) {
        view.clickTitle(step.column);
        QCOMPARE(view.rows(), step.rows);
        QCOMPARE(view.grid()->horizontalHeader()->sortIndicatorSection(),
                 view.grid()->queryModel()->viewColumn(step.column));
        QCOMPARE(drawnSortMark(view.grid()->horizontalHeader()), step.mark);
    }
    // Reopening restores the start order and clears the marks.
    view.clickTitle(9);
    view.clickTitle(9);
    view.click("btnCloseVeradasok");
    view.openMonth(0);
    QCOMPARE(view.rows(), byDay);
    QCOMPARE(view.grid()->horizontalHeader()->sortIndicatorSection(), -1);

    // On an empty month a click sets only the direction for the next load.
    view.click("btnCloseVeradasok");
    // On an empty October, the click on column 4 draws no indicator but records ascending order,
    // and the recorded order starts with at_veradasok.nap.
    view.startMonth("2013", "Október");
    view.clickTitle(4);
    QCOMPARE(view.grid()->horizontalHeader()->sortIndicatorSection(), -1);
    QVERIFY(view.editor().Sort.ascending());
    QCOMPARE(view.editor().Sort.columns().first(), QStringLiteral("at_veradasok.nap"));
}

// "Nap" is 24 pixels wide: its mark goes above the title, and the title's
// pixels stay exactly where they were without it.
void TestSchedule::sortMarkLeavesANarrowTitleInPlace()
{
    ScheduleFixture fixture;
    fixture.addDonation("2016", "04", "09", "08:00", "12:00", 1);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    QHeaderView* header = view.grid()->horizontalHeader();
    // Grabs the section's pixels from row 7 down, below the rows where the mark is drawn.
    auto title = [header](int column) {
        const QRect section(header->sectionViewportPosition(column), 7, header->sectionSize(column),
                            header->height() - 7); // below the mark's rows
        return header->viewport()->grab(section).toImage();
    };
    const QImage unmarked = title(0);
    // Model column 3 is view section 0. Its title pixels must match the image taken before the
    // mark existed.
    view.clickTitle(3); // the day, the first column shown
    QCOMPARE(view.grid()->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(title(0), unmarked);
    QCOMPARE(drawnSortMark(header), Qt::AscendingOrder);
}

void TestSchedule::failedListLoadShowsOneBox()
{
    ScheduleFixture fixture;
    fixture.addDonation("2013", "09", "05", "10:00", "12:00", 2);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    // Renaming a column the list query reads makes the reload after the title click fail. The
    // result is one SQL error box and an empty grid, with close still enabled.
    fixture.folder.exec("ALTER TABLE at_veradasok RENAME COLUMN kezdes TO kezdet");
    view.clickTitle(3);
    QCOMPARE(program.messages.captions(), QStringList{"Hiba az SQL script futásakor!"});
    QCOMPARE(view.grid()->queryModel()->rowCount(), 0);
    QVERIFY(program.find<QToolButton>("btnCloseVeradasok")->isEnabled());
}

void TestSchedule::everythingSurvivesARestart()
{
    ScheduleFixture fixture;
    {
        START_PROGRAM(program);
        ScheduleView view{program};
        view.startMonth("2016", "Április");
        view.click("btnNewVeradas");
        view.fill("21", "07:30", "11:45", view.locationPosition("6900"));
        view.click("btnAddVeradas");
        view.click("btnCancelVeradas");
    }
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    QCOMPARE(view.rows(), QStringList{"21 07:30-11:45 Makó/Városháza"});
}

void TestSchedule::failedMonthQueryLeavesAUsableToolbar()
{
    ScheduleFixture fixture;
    fixture.addDonation("2013", "09", "05", "10:00", "12:00", 2);
    fixture.folder.exec("ALTER TABLE at_veradasok RENAME COLUMN honap TO ho"); // the month query fails
    START_PROGRAM(program);
    ScheduleView view{program};
    view.click("btnOpen");
    // One box captioned Kelmir appears, the open panel stays hidden, and each toolbar button
    // listed stays enabled.
    QCOMPARE(program.messages.captions(), QStringList{"Kelmir"});
    QVERIFY(!program.find<QWidget>("pnlMegnyitas")->isVisible());
    for (const char* name : {"btnNew", "btnOpen", "btnEditHelyszinek", "btnExport", "btnSettings", "btnExit"})
        QVERIFY2(program.find<QToolButton>(name)->isEnabled(), name);
}

void TestSchedule::openingAnotherMonthNeverShowsTheFormerRows()
{
    ScheduleFixture fixture;
    fixture.addDonation("2013", "09", "05", "10:00", "12:00", 2);
    fixture.addDonation("2013", "10", "07", "08:00", "09:00", 1);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0); // September
    view.clickRow(0);
    QVERIFY(view.button("btnDeleteVeradas")->isEnabled());
    view.click("btnCloseVeradasok");
    fixture.folder.exec("ALTER TABLE at_helyszinek RENAME COLUMN deleted TO torolt"); // the location choices fail
    view.openMonth(1);                                                                // October
    QCOMPARE(program.messages.captions(), QStringList{"Kelmir"});
    // Nothing of September is left to see, change or delete.
    QCOMPARE(view.grid()->queryModel()->rowCount(), 0);
    QCOMPARE(view.editor().CurrentDonation.id, 0);
    QCOMPARE(view.time("edtKezdes")->text(), QStringLiteral("00:00"));
    QCOMPARE(view.time("edtBefejezes")->text(), QStringLiteral("00:00"));
    QVERIFY(!view.button("btnDeleteVeradas")->isEnabled());
    // The bare window, with a usable toolbar.
    QVERIFY(!program.find<QWidget>("pnlVeradasok")->isVisible());
    QVERIFY(program.find<QToolButton>("btnOpen")->isEnabled());
    // Nothing was written: both stored rows remain.
    QCOMPARE(fixture.stored().size(), 2);
}

void TestSchedule::cancelAfterAFailedSaveShowsTheList()
{
    ScheduleFixture fixture;
    fixture.addDonation("2016", "05", "05", "10:00", "12:00", 2);
    // Every insert into at_veradasok now fails with "tele a lemez", so each save below fails.
    fixture.folder.refuseWrites("at_veradasok", "INSERT", "tele a lemez");
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    // Runs twice, ending the failed entry first with Cancel and then with Escape. The failure
    // leaves the grid empty, and either way of ending reloads the list with the 05 row.
    for (const bool escape : {false, true}) {
        view.click("btnNewVeradas");
        view.fill("13", "08:30", "12:30", view.locationPosition("6900"));
        program.messages.answerNext(UserMessages::Answer::Yes); // eight days after the one there
        view.click("btnAddVeradas");
        QCOMPARE(program.messages.captions().last(), QStringLiteral("Programhiba!"));
        QCOMPARE(view.grid()->queryModel()->rowCount(), 0);
        if (escape)
            QTest::keyClick(view.combo("cmbDay"), Qt::Key_Escape);
        else
            view.click("btnCancelVeradas");
        QCOMPARE(view.editor().EditMode, EditModes::Idle);
        QCOMPARE(view.rows(), QStringList{"05 10:00-12:00 Makó/Városháza"});
    }
}

void TestSchedule::changeOrDeleteOfAnAppointmentDeletedElsewhere()
{
    ScheduleFixture fixture;
    fixture.addDonation("2016", "05", "05", "10:00", "12:00", 2);
    fixture.addDonation("2016", "05", "06", "10:00", "12:00", 1);
    START_PROGRAM(program);
    ScheduleView view{program};
    view.openMonth(0);
    // The 05 row is in Change mode before another program deletes it.
    view.doubleClickRow(0);
    QCOMPARE(view.editor().EditMode, EditModes::Change);
    fixture.folder.exec("DELETE FROM at_veradasok WHERE nap='05'"); // another program
    view.time("edtKezdes")->setText("09:00");
    view.click("btnAddVeradas");
    // Saving the change reports the appointment not found, returns to Idle and reloads the list
    // with only the 06 row. Nothing is inserted in place of the deleted row.
    QCOMPARE(program.messages.captions(), QStringList{"A véradó időpont nem található!"});
    QCOMPARE(view.editor().EditMode, EditModes::Idle);
    QCOMPARE(view.rows(), QStringList{"06 10:00-12:00 Szeged/Egyetem"});
    QCOMPARE(fixture.stored(), QStringList{"20160506 10:00-12:00 @1"});

    // A delete that finds the row gone is not reported as done either.
    program.messages.clear();
    view.clickRow(0);
    fixture.folder.exec("DELETE FROM at_veradasok"); // another program
    program.messages.answerNext(UserMessages::Answer::Yes);
    view.click("btnDeleteVeradas");
    // The confirmation comes first and the not-found box second, and the grid is reloaded empty.
    QCOMPARE(program.messages.captions(), QStringList({"Véradó időpont törlése", "A véradó időpont nem található!"}));
    QCOMPARE(view.grid()->queryModel()->rowCount(), 0);
}

void TestSchedule::lockWaitShowsTheWaitCursor()
{
    ScheduleFixture fixture;
    START_PROGRAM(program);
    ScheduleView view{program};
    view.startMonth("2016", "Május");
    view.click("btnNewVeradas");
    view.fill("13", "08:30", "12:30", view.locationPosition("6900"));
    // Another program holds the file's lock while the save waits for it.
    Connection other;
    other.open(fixture.folder.databasePath());
    DatabaseFolder::lockEverything(other);
    // A busy timeout of 300 keeps the save's wait for the lock short.
    program.dm->datacore.setBusyTimeout(300);
    // The wrapper calls the program's own hook first, then records whether the override cursor is
    // the wait cursor: true when the wait starts, false when it ends.
    const Connection::WaitHook showCursor = program.dm->datacore.waitHook();
    QList<bool> cursorDuringWait;
    program.dm->datacore.setWaitHook([&](bool waiting) {
        showCursor(waiting);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorDuringWait << (cursor && cursor->shape() == Qt::WaitCursor);
    });
    view.click("btnAddVeradas");
    // Releases the other connection's lock after the save has given up.
    other.execute("ROLLBACK;");
    QCOMPARE(cursorDuringWait, QList<bool>({true, false}));
    // No override cursor is left behind. The failure gives the SQL error box and then the
    // Programhiba box.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(program.messages.captions(), QStringList({"Hiba az SQL script futásakor!", "Programhiba!"}));
    // The engine's words come after a Hungarian sentence that says what they mean.
    QVERIFY2(program.messages.boxes[0].text.startsWith(
                 QStringLiteral("Egy másik munkaállomás vagy program éppen használja az adatokat")),
             qPrintable(program.messages.boxes[0].text));
}

// The link drops after the server has saved the appointment, and the server
// cannot be reached for a while: the box says the save may have happened, the
// entry stays in the editor, and once the server answers again the list
// shows that it holds the row, without a box for each try on the way.
void TestSchedule::lostAnswerSaysTheSaveMayHaveHappened()
{
    if (!DatabaseFolder::onServer())
        QSKIP("a server's link only");
    ScheduleFixture fixture;
    // A peer running link_proxy.py sits between the program and the server. The environment
    // variable makes the program connect through the proxy's port.
    PeerServer link;
    QVERIFY(link.start(peerScript("link_proxy.py"), {DatabaseFolder::serverSocket()}));
    qputenv(DatabaseTarget::environmentVariable, fixture.folder.databaseUriThrough(link.port()).toUtf8());
    START_PROGRAM(program);
    ScheduleView view{program};
    view.startMonth("2016", "Május");
    view.click("btnNewVeradas");
    view.fill("13", "08:30", "12:30", view.locationPosition("6900"));
    // "cut-commit" and "down" are commands to the proxy, given before the save.
    link.command("cut-commit");
    link.command("down");
    view.click("btnAddVeradas");
    QCOMPARE(program.messages.captions(), QStringList{"Hiba az SQL script futásakor!"});
    QVERIFY2(program.messages.boxes[0].text.contains(
                 "lehet, hogy a mentés mégis megtörtént; a lista újratöltése után ellenőrizze"),
             qPrintable(program.messages.boxes[0].text));
    // The server holds the row (count 1), while the grid stays empty and the entry keeps day 13.
    QCOMPARE(fixture.folder.scalar("SELECT count(*) FROM at_veradasok"), QStringLiteral("1"));
    QCOMPARE(view.grid()->queryModel()->rowCount(), 0);
    QCOMPARE(view.combo("cmbDay")->currentText(), QStringLiteral("13"));
    QTest::qWait(2500); // a try while the server is still out of reach
    link.command("up");
    // Waits up to 10 seconds for the reloaded list to show the row. Still only the one box has
    // appeared.
    QTRY_COMPARE_WITH_TIMEOUT(view.grid()->queryModel()->rowCount(), 1, 10000);
    QCOMPARE(program.messages.captions(), QStringList{"Hiba az SQL script futásakor!"});
    QCOMPARE(view.combo("cmbDay")->currentText(), QStringLiteral("13"));
}

void TestSchedule::pressAndReleaseOnTheEditorButtons()
{
    // As in a real window: press and release arrive apart, with the event
    // loop running between them, so the focus moves on the press.
    auto clickInTwoSteps = [](QWidget* button) {
        // Press, 50 ms of running event loop, release, then 20 ms more for the events the release
        // causes.
        QTest::mousePress(button, Qt::LeftButton);
        QTest::qWait(50);
        QTest::mouseRelease(button, Qt::LeftButton);
        QTest::qWait(20);
    };
    ScheduleFixture fixture;
    START_PROGRAM(program);
    ScheduleView view{program};
    view.startMonth("2016", "Május");
    view.click("btnNewVeradas");
    view.fill("13", "08:30", "12:30", view.locationPosition("6900"));
    QLineEdit* start = view.time("edtKezdes");
    start->setFocus();
    start->selectAll();
    QTest::keyClick(start, Qt::Key_Delete);
    QTest::keyClicks(start, "090");
    // The mask leaves "09:0 " unfilled, so Add is refused with the start-time box and focus goes
    // back to the start field.
    QCOMPARE(start->displayText(), QStringLiteral("09:0 "));
    program.messages.clear();
    clickInTwoSteps(view.button("btnAddVeradas"));
    QCOMPARE(program.messages.captions(), QStringList{"Hibás idő érték!"});
    QCOMPARE(program.messages.boxes[0].text,
             QStringLiteral("Értelmezhetetlen Kezdési időpontot adtál meg. Kérlek nézd át!"));
    QCOMPARE(QApplication::focusWidget(), start);
    QVERIFY(fixture.stored().isEmpty());

    // An unfilled end time: "Mégsem" still ends the entry.
    QTest::keyClicks(start, "0");
    QLineEdit* end = view.time("edtBefejezes");
    end->setFocus();
    end->selectAll();
    QTest::keyClick(end, Qt::Key_Delete);
    QTest::keyClicks(end, "1");
    clickInTwoSteps(view.button("btnCancelVeradas"));
    QCOMPARE(view.editor().EditMode, EditModes::Idle);
    QVERIFY(fixture.stored().isEmpty());
}

QTEST_MAIN(TestSchedule)
#include "TestSchedule.moc"
