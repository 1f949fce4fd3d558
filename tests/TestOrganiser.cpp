// The organiser's month on the real window and database: a month started
// as a copy of another, and the warning before an appointment lands on a
// weekend, a public holiday or over another at the same place.

#include "app/grid/ListGrid.h"
#include "app/overview/YearOverviewModel.h"
#include "app/overview/YearOverviewPanel.h"
#include "app/schedule/DonationsPanel.h"
#include "app/schedule/MonthCalendar.h"
#include "model/Calendar.h"
#include "store/Connection.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/DonationStore.h"
#include "store/MonthCopy.h"
#include "store/Transaction.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// The county's four locations (CountyFixture); the clock in December 2027,
// so the years run to 2028.
struct Organiser : CountyFixture {
    // Fixing the clock at 9:00 on 10 December 2027 sets "today" for these tests: it decides which
    // month the new-month panel starts on and how many days have passed since each drive.
    Organiser() { program.clock.fixed = QDateTime(QDate(2027, 12, 10), QTime(9, 0)); }

    template <typename T>
    T* find(const char* name) const
    {
        // Widgets are looked up by their object name in the running program.
        return program.find<T>(QString::fromLatin1(name));
    }
    void click(const char* name) const { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void choose(const char* combo, const QString& text) const
    {
        QComboBox* box = find<QComboBox>(combo);
        // findText gives -1 for a text that is not in the list, which leaves the box with no
        // current text; the check then fails and names the missing text, instead of going on with
        // the wrong choice.
        box->setCurrentIndex(box->findText(text));
        QVERIFY2(box->currentText() == text, qPrintable(text));
    }
    // The new-month panel on year and month; copying from source when given.
    void startMonth(const QString& year, const QString& month, const QString& source = {}) const
    {
        // The target year and month are chosen before the copy box is ticked, so the source chosen
        // next is the one the panel keeps; btnMakeTable then creates the month or copies into it.
        click("btnNew");
        choose("cmbYear", year);
        choose("cmbMonth", month);
        if (!source.isEmpty()) {
            find<QCheckBox>("chkCopyFrom")->setChecked(true);
            choose("cmbSourceMonth", source);
        }
        click("btnMakeTable");
    }
    // The stored appointments of a month as "YYYYMMDD kezdes-befejezes @location".
    QStringList stored(const QString& yearMonth) const
    {
        // SQL's || joins the stored text fields, so a drive on 9 February 2027, 08:00–12:00 at
        // location 1 reads "20270209 08:00-12:00 @1"; the WHERE clause joins year and month the
        // same way to match text such as "202702".
        return folder.lines(QStringLiteral("SELECT ev || honap || nap || ' ' || kezdes || '-' || befejezes || ' @' || "
                                           "helyszin_kod FROM at_veradasok WHERE ev || honap = '%1' "
                                           "ORDER BY nap, kezdes, helyszin_kod")
                                .arg(yearMonth));
    }
    void fill(const QString& day, const QString& start, const QString& end, int location) const
    {
        // location is an index into the location drop-down, which lists locations by name; it is
        // not a location id.
        choose("cmbDay", day);
        find<QLineEdit>("edtKezdes")->setText(start);
        find<QLineEdit>("edtBefejezes")->setText(end);
        find<QComboBox>("cmbHelyszinek")->setCurrentIndex(location);
    }

    // The program under test; each test starts it itself through start(), after preparing the
    // database.
    RunningProgram program;
};

using SourceRows = QList<QStringList>; // ev, honap, nap, kezdes, befejezes, location

} // namespace

class TestOrganiser : public QObject {
    Q_OBJECT
private slots:
    void copyAMonth_data();
    void copyAMonth();
    void copyIntoAMonthWithAppointmentsIsRefused();
    void copyWaitsForAMonthAnotherProgramIsFilling();
    void sourceOffersLastYearsMonth();
    void warningBeforeAnUnusualDay_data();
    void warningBeforeAnUnusualDay();
    void aChangedRowDoesNotClashWithItself();
    void dayLabelHoldsEveryNamedDay();
    void clashStoredElsewhereIsAskedAbout();
    void clashAppearingWhileAskedIsAskedAgain_data();
    void clashAppearingWhileAskedIsAskedAgain();
    void twoWorkstationsSavingAClashAtOnce();
    void everyScheduleWriteTakesTheWriteLock_data();
    void everyScheduleWriteTakesTheWriteLock();
    void emptyTheMonthAndTakeItBack();
    void takeBackStepByStep();
    void takeBackRefusedWhenChangedElsewhere();
    void monthAsACalendar();
    void everyLocationsYear();
    void yearOverviewSortsAndSearches_data();
    void yearOverviewSortsAndSearches();
    void unreadableYearLeavesAUsableToolbar();
};

void TestOrganiser::copyAMonth_data()
{
    // Each row gives the source appointments, the source month as the drop-down shows it, the
    // target year and month, the target month's stored rows afterwards and the exact text of the
    // report box.
    QTest::addColumn<SourceRows>("source");
    QTest::addColumn<QString>("from"); // the source drop-down's text
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QString>("report");
    // 10 March 2026 is the second Tuesday and lands on 9 February 2027; 30 March is a fifth Monday
    // ((30 - 1) / 7 = 4), and February 2027 has only four Mondays, so that drive is left out and
    // listed with its location.
    QTest::newRow("a 5th weekday is left out")
        << SourceRows{{"2026", "03", "10", "08:00", "12:00", "1"}, {"2026", "03", "30", "09:00", "13:00", "2"}}
        << "2026 Március"
        << "2027"
        << "Február" << QStringList{"20270209 08:00-12:00 @1"}
        << "1 véradást másoltam át a(z) 2026 Március hónapból a(z) 2027 Február hónapba.\n\n"
           "Kimaradt, mert a hónapban nincs ilyen nap (például 5. hétfő):\n"
           "  2026. 03. 30. hétfő, 09:00-13:00, Makó - Városháza";
    // Location 4 (Algyő - Faluház) is withdrawn, so its row is dropped; the other row, on Tuesday
    // 4 May 2027, a first Tuesday, goes to 2 May 2028.
    QTest::newRow("a withdrawn location is left out")
        << SourceRows{{"2027", "05", "04", "08:00", "12:00", "4"}, {"2027", "05", "04", "14:00", "18:00", "3"}}
        << "2027 Május"
        << "2028"
        << "Május" << QStringList{"20280502 14:00-18:00 @3"}
        << "1 véradást másoltam át a(z) 2027 Május hónapból a(z) 2028 Május hónapba.\n\n"
           "Kimaradt, mert a helyszín megszűnt:\n"
           "  2027. 05. 04. kedd, 08:00-12:00, Algyő - Faluház";
    // December's first Friday, the 3rd, becomes 7 January 2028, and its second Tuesday, the 14th,
    // becomes the 11th; each copy is within 56 days of its source at the same place (35 and 28
    // days), so all three are listed for review, each naming its earlier date.
    QTest::newRow("December into January")
        << SourceRows{{"2027", "12", "03", "08:00", "12:00", "1"},
                      {"2027", "12", "14", "10:00", "14:00", "2"},
                      {"2027", "12", "14", "10:00", "14:00", "3"}}
        << "2027 December"
        << "2028"
        << "Január" << QStringList{"20280107 08:00-12:00 @1", "20280111 10:00-14:00 @2", "20280111 10:00-14:00 @3"}
        << "3 véradást másoltam át a(z) 2027 December hónapból a(z) 2028 Január hónapba.\n\n"
           "Ugyanazon a helyszínen 56 napon belül van másik véradás, érdemes átnézni:\n"
           "  2028. 01. 07. péntek, 08:00-12:00, Szeged - Egyetem (ugyanitt: 2027.12.03.)\n"
           "  2028. 01. 11. kedd, 10:00-14:00, Makó - Városháza (ugyanitt: 2027.12.14.)\n"
           "  2028. 01. 11. kedd, 10:00-14:00, Szentes - Kórház (ugyanitt: 2027.12.14.)";
    // 6 March 2027 is a first Saturday and lands on Saturday 5 February 2028, which is copied but
    // listed as a weekend; the fifth Tuesday goes to the leap day, and the stored list puts the
    // 5th before the 29th because it is ordered by day.
    QTest::newRow("a 5th Tuesday into a leap February")
        << SourceRows{{"2027", "03", "30", "08:00", "12:00", "1"}, {"2027", "03", "06", "08:00", "12:00", "2"}}
        << "2027 Március"
        << "2028"
        << "Február" << QStringList{"20280205 08:00-12:00 @2", "20280229 08:00-12:00 @1"}
        << "2 véradást másoltam át a(z) 2027 Március hónapból a(z) 2028 Február hónapba.\n\n"
           "Hétvégére, munkaszüneti napra vagy pihenőnapra esik, érdemes átnézni:\n"
           "  2028. 02. 05. szombat, 08:00-12:00, Makó - Városháza";
    // Seven half-hour drives on each of 30 and 31 March 2026, a fifth Monday and a fifth Tuesday,
    // all at location 1: none has a match in February 2027, so all fourteen are left out.
    SourceRows fifthWeek;
    for (const char* day : {"30", "31"}) {
        for (int hour = 8; hour < 15; ++hour)
            fifthWeek << QStringList{"2026",
                                     "03",
                                     day,
                                     QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("%1:30").arg(hour, 2, 10, QLatin1Char('0')),
                                     "1"};
    }
    // The box shows the first twelve rows that were left out, then "… és még 2" for the other two,
    // then a line pointing to the details button.
    QStringList summarised{"0 véradást másoltam át a(z) 2026 Március hónapból a(z) 2027 Február hónapba.", "",
                           "Kimaradt, mert a hónapban nincs ilyen nap (például 5. hétfő):"};
    // n from 0 to 6 gives the seven Monday hours, 08 to 14; n from 7 to 11 gives the first five
    // Tuesday hours, because n % 7 starts again at 0.
    for (int n = 0; n < 12; ++n)
        summarised << QStringLiteral("  2026. 03. %1. %2, %3:00-%3:30, Szeged - Egyetem")
                          .arg(n < 7 ? "30" : "31", n < 7 ? "hétfő" : "kedd")
                          .arg(8 + n % 7, 2, 10, QLatin1Char('0'));
    summarised << QStringLiteral("  … és még 2") << QString()
               << QStringLiteral("A teljes lista a „Részletek megjelenítése…” gombbal nyitható meg.");
    QTest::newRow("a long list of the left out is cut") << fifthWeek << "2026 Március"
                                                        << "2027"
                                                        << "Február" << QStringList() << summarised.join(u'\n');
    // 1 May 2026 is a first Friday and lands on 1 January 2027, a public holiday, so it is copied
    // but flagged with the day's name; the June row lies outside the source month and is not
    // copied.
    QTest::newRow("a 1st Friday onto New Year's Day")
        << SourceRows{{"2026", "05", "01", "08:00", "12:00", "1"}, {"2026", "06", "05", "08:00", "12:00", "2"}}
        << "2026 Május"
        << "2027"
        << "Január" << QStringList{"20270101 08:00-12:00 @1"}
        << "1 véradást másoltam át a(z) 2026 Május hónapból a(z) 2027 Január hónapba.\n\n"
           "Hétvégére, munkaszüneti napra vagy pihenőnapra esik, érdemes átnézni:\n"
           "  2027. 01. 01. péntek – újév, 08:00-12:00, Szeged - Egyetem";
}

// Each appointment to the same weekday of the same week, in one go, then
// the month open as a new month opens, and a box that says what happened.
void TestOrganiser::copyAMonth()
{
    QFETCH(SourceRows, source);
    QFETCH(QString, from);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QStringList, copied);
    QFETCH(QString, report);
    Organiser organiser;
    // The source rows go into the database before the program starts, so the program reads them as
    // existing data.
    for (const QStringList& row : source)
        organiser.folder.addDonation(qPrintable(row[0]), qPrintable(row[1]), qPrintable(row[2]), qPrintable(row[3]),
                                     qPrintable(row[4]), row[5].toInt());
    // The row count taken before is compared with the count after, so any write beyond the copied
    // rows, to any month, fails the test.
    const int before = organiser.folder.scalar(QStringLiteral("SELECT COUNT(*) FROM at_veradasok")).toInt();
    QVERIFY(organiser.program.start());
    organiser.startMonth(year, month, from);
    // The target month's number is rebuilt from the month drop-down's index: Február is index 1,
    // which gives "02", so February 2027 becomes "202702".
    const QString target = year
        + QStringLiteral("%1").arg(organiser.find<QComboBox>("cmbMonth")->currentIndex() + 1, 2, 10, QLatin1Char('0'));
    QCOMPARE(organiser.stored(target), copied);
    QCOMPARE(organiser.folder.scalar(QStringLiteral("SELECT COUNT(*) FROM at_veradasok")).toInt(),
             before + copied.size());
    // Exactly one box is shown, and it is the copy report.
    QCOMPARE(organiser.program.messages.captions(), QStringList{"Másolás"});
    QCOMPARE(organiser.program.messages.boxes[0].text, report);
    // A list cut in the box is whole behind its details button.
    const QString details = organiser.program.messages.boxes[0].details;
    // A details text must exist exactly when the box text is cut; when it exists it holds the full
    // list, naming location 1 once for each source row, 14 times in the long-list row.
    QCOMPARE(details.isEmpty(), !report.contains(QStringLiteral("… és még")));
    if (!details.isEmpty()) {
        QVERIFY(!details.contains(QStringLiteral("… és még")));
        QCOMPARE(details.count(QStringLiteral("Szeged - Egyetem")), source.size());
    }
    // After the copy, the appointments panel is open on the target month, and its grid holds
    // exactly the copied rows.
    QVERIFY(organiser.find<QWidget>("pnlVeradasok")->isVisible());
    QCOMPARE(organiser.find<ListGrid>("dbgVeradasok")->queryModel()->rowCount(), copied.size());
    organiser.program.screenshot("copied-month");
}

void TestOrganiser::copyIntoAMonthWithAppointmentsIsRefused()
{
    Organiser organiser;
    // The target month, March 2028, already holds a drive on the 14th, so the copy from March 2027
    // must write nothing.
    organiser.folder.addDonation("2027", "03", "09", "08:00", "12:00", 1);
    organiser.folder.addDonation("2028", "03", "14", "10:00", "12:00", 2);
    QVERIFY(organiser.program.start());
    organiser.startMonth("2028", "Március", "2027 Március");
    QCOMPARE(organiser.program.messages.captions(), QStringList{"Másolás"});
    QCOMPARE(organiser.program.messages.boxes[0].text,
             QStringLiteral("A(z) 2028 Március hónapban már vannak véradások, ezért nem másoltam bele semmit. "
                            "Másolni csak üres hónapba lehet."));
    // Only the drive that was already there is stored in March 2028; 9 March 2027 was not copied.
    QCOMPARE(organiser.stored("202803"), QStringList{"20280314 10:00-12:00 @2"});
    // The panel stays for another choice; "Mégsem" gives the toolbar back.
    QVERIFY(organiser.find<QWidget>("pnlNewTable")->isVisible());
    QVERIFY(!organiser.find<QWidget>("pnlVeradasok")->isVisible());
    // Only after "Mégsem" does the toolbar's new-month button work again.
    organiser.click("btnCancelTable");
    QVERIFY(organiser.find<QAbstractButton>("btnNew")->isEnabled());
}

// The source list runs latest first and starts on the target's month of
// the year before; the box can be ticked only when there is a month to copy.
// Another program fills the target month and commits while the copy waits
// for the write lock: the copy looks at the month only once it holds the
// lock, finds it filled and copies nothing.
void TestOrganiser::copyWaitsForAMonthAnotherProgramIsFilling()
{
    // This test talks to the database directly, without a window.
    CountyFixture fixture;
    fixture.addDonation("2027", "03", "09", "08:00", "12:00", 1);
    const QString target = fixture.folder.databasePath();
    QSemaphore holding;
    QString otherFailed;
    // The other program inserts into March 2028 inside an open transaction and only then signals
    // the semaphore; CopyMonth is called after that signal, so it starts while the insert is still
    // uncommitted.
    std::thread other([&] {
        try {
            Connection connection;
            connection.open(target);
            Transaction transaction(connection);
            connection.run(QStringLiteral("INSERT INTO at_veradasok (ev, honap, nap, kezdes, befejezes, helyszin_kod) "
                                          "VALUES ('2028', '03', '14', '10:00', '12:00', 2);"));
            holding.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(400)); // the copy is waiting by now
            transaction.commit();
        } catch (const Error& error) {
            otherFailed = error.message();
            holding.release();
        }
    });
    // This waits up to ten seconds for the other thread to reach its uncommitted insert;
    // tryAcquire returns false on a timeout, and the test fails.
    QVERIFY(holding.tryAcquire(1, 10000));
    Connection mine;
    mine.open(target);
    // The copy goes from March 2027 to March 2028; 6 is passed as it stands.
    const MonthCopyOutcome outcome = CopyMonth(mine, 6, 2027, 3, 2028, 3);
    // The join comes before the checks, so the other thread's commit and any error it recorded are
    // settled.
    other.join();
    QCOMPARE(otherFailed, QString());
    // The outcome reports that the target already held appointments, which proves the copy looked
    // at the month after the other program's commit.
    QVERIFY(outcome.targetHeldAppointments);
    QCOMPARE(outcome.copiedCount(), 0);
    // Both drives are present, and no copy of 9 March 2027 was added.
    QCOMPARE(fixture.stored(), QStringList({"20270309 08:00-12:00 @1", "20280314 10:00-12:00 @2"}));
}

void TestOrganiser::sourceOffersLastYearsMonth()
{
    Organiser organiser;
    QVERIFY(organiser.program.start());
    organiser.click("btnNew");
    // With no appointment in the database there is nothing to copy, so the copy box cannot be
    // ticked.
    QVERIFY(!organiser.find<QCheckBox>("chkCopyFrom")->isEnabled());
    organiser.click("btnCancelTable");
    // The drives are added while the program runs; the panel still lists them when it is opened
    // again, so it reads the source months as it opens.
    for (const char* month : {"01", "02", "11"})
        organiser.folder.addDonation("2027", month, "05", "08:00", "12:00", 1);
    organiser.click("btnNew");
    QComboBox* sources = organiser.find<QComboBox>("cmbSourceMonth");
    QCOMPARE(sources->accessibleName(), QStringLiteral("Forrás hónap"));
    // Three months hold drives, listed latest first: November, February and January 2027.
    QCOMPARE(sources->count(), 3);
    QCOMPARE(sources->itemText(0), QStringLiteral("2027 November"));
    // December 2027 today: January 2028 is offered, and January 2027 with it.
    QCOMPARE(sources->currentText(), QStringLiteral("2027 Január"));
    // The source drop-down stays disabled until the copy box is ticked.
    QVERIFY(!sources->isEnabled());
    organiser.find<QCheckBox>("chkCopyFrom")->setChecked(true);
    QVERIFY(sources->isEnabled());
    // While the user has not picked a source, changing the target month to February moves the
    // offered source to February of the year before.
    organiser.choose("cmbMonth", QStringLiteral("Február"));
    QCOMPARE(sources->currentText(), QStringLiteral("2027 Február"));
    organiser.program.screenshot("new-month-panel-copy");
    // A source the user chose stays, whatever target is chosen after it.
    sources->setFocus();
    QTest::keyClick(sources, Qt::Key_Up); // to 2027 November, the latest
    QCOMPARE(sources->currentText(), QStringLiteral("2027 November"));
    // Once the user has picked a source, changing the target's month and year leaves it alone.
    organiser.choose("cmbMonth", QStringLiteral("Január"));
    organiser.choose("cmbYear", QStringLiteral("2027"));
    QCOMPARE(sources->currentText(), QStringLiteral("2027 November"));
    // Opened again, the panel offers last year's month afresh.
    organiser.click("btnCancelTable");
    organiser.click("btnNew");
    QCOMPARE(sources->currentText(), QStringLiteral("2027 Január"));
}

void TestOrganiser::warningBeforeAnUnusualDay_data()
{
    QTest::addColumn<QString>("year"); // January 2027 unless told; its 05 holds 10:00-12:00 at Szeged
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("warning"); // empty: saved without a box
    // 1 January 2027 at location 1 is a holiday and is also within 56 days of the drive on the 5th
    // at the same place, so the warning names both, joined by a semicolon.
    QTest::newRow("New Year's Day") << "2027"
                                    << "Január"
                                    << "01"
                                    << "08:00"
                                    << "12:00" << 1 << "péntek – újév"
                                    << "2027. 01. 01. péntek: újév (munkaszüneti nap); Ugyanitt 56 napon belül: "
                                       "2027.01.05. Biztosan rögzíted?";
    QTest::newRow("Saturday") << "2027"
                              << "Január"
                              << "02"
                              << "08:00"
                              << "12:00" << 1 << "szombat"
                              << "2027. 01. 02. szombat: hétvégi nap; Ugyanitt 56 napon belül: 2027.01.05. Biztosan "
                                 "rögzíted?";
    // 11:00–13:00 overlaps 10:00–12:00 by an hour at the same location, so the box quotes the
    // existing range.
    QTest::newRow("overlap at the same place")
        << "2027"
        << "Január"
        << "05"
        << "11:00"
        << "13:00" << 1 << "kedd"
        << "2027. 01. 05. kedd: ugyanezen a helyszínen ezen a napon már van véradás, amely egybeesik vele "
           "(10:00-12:00). Biztosan rögzíted?";
    // 12:00–14:00 only touches the end of 10:00–12:00, which does not count as an overlap, so the
    // drive is saved without a box.
    QTest::newRow("touching ends") << "2027"
                                   << "Január"
                                   << "05"
                                   << "12:00"
                                   << "14:00" << 1 << "kedd"
                                   << "";
    // Drop-down index 2 is a different location with no drive, so the same hours raise no
    // question.
    QTest::newRow("same time elsewhere") << "2027"
                                         << "Január"
                                         << "05"
                                         << "10:00"
                                         << "12:00" << 2 << "kedd"
                                         << "";
    // Index 2 has no drive near 24 December 2026, so only the decreed rest day is named.
    QTest::newRow("a decreed rest day") << "2026"
                                        << "December"
                                        << "24"
                                        << "08:00"
                                        << "12:00" << 2 << "csütörtök – pihenőnap"
                                        << "2026. 12. 24. csütörtök: pihenőnap. Biztosan rögzíted?";
    // 12 December 2026 is a Saturday decreed a working day, so the drive is saved without a box.
    QTest::newRow("a Saturday decreed a working day") << "2026"
                                                      << "December"
                                                      << "12"
                                                      << "08:00"
                                                      << "12:00" << 2 << "szombat – munkanap"
                                                      << "";
}

// Asked before the save; "Igen" stores, "Nem" goes back to the entry as it
// was and stores nothing.
void TestOrganiser::warningBeforeAnUnusualDay()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, location);
    QFETCH(QString, label);
    QFETCH(QString, warning);
    // The rows use only January and December, so the month number is picked from those two.
    const QString yearMonth = year + (month == QStringLiteral("Január") ? "01" : "12");
    // "No" runs first; each answer gets a fresh program and database, so the "Yes" pass starts
    // from the same state.
    for (const auto answer : {UserMessages::Answer::No, UserMessages::Answer::Yes}) {
        Organiser organiser;
        organiser.folder.addDonation("2027", "01", "05", "10:00", "12:00", 1);
        QVERIFY(organiser.program.start());
        organiser.startMonth(year, month);
        organiser.click("btnNewVeradas");
        organiser.fill(day, start, end, location);
        QCOMPARE(organiser.find<QLabel>("lblNapNeve")->text(), label);
        organiser.program.messages.answerNext(answer);
        organiser.click("btnAddVeradas");
        // Only January 2027 holds the drive on the 5th; December 2026 starts empty.
        const QStringList existing =
            yearMonth == QLatin1String("202701") ? QStringList{"20270105 10:00-12:00 @1"} : QStringList();
        QStringList withNew = existing;
        // The drop-down is in name order: Egyetem (1), Kórház (3), Városháza (2).
        const int id = location == 1 ? 1 : location == 2 ? 3 : 2;
        // The new drive is written in the form stored() returns; within one month, sorting these
        // strings gives the same day-then-start order as the query.
        withNew << QStringLiteral("%1%2 %3-%4 @%5").arg(yearMonth, day, start, end).arg(id);
        withNew.sort();
        if (warning.isEmpty()) {
            QVERIFY(organiser.program.messages.boxes.isEmpty());
            QCOMPARE(organiser.stored(yearMonth), withNew);
            // With an empty warning the drive must be stored at once and no box may appear.
            break; // nothing was asked, so the answer does not matter
        }
        QCOMPARE(organiser.program.messages.captions(), QStringList{"Figyelmeztetés"});
        QCOMPARE(organiser.program.messages.boxes[0].text, warning);
        // The box defaults to "Nem", so pressing Enter without thinking stores nothing.
        QCOMPARE(organiser.program.messages.boxes[0].buttons, UserMessages::Buttons::YesNoDefaultNo);
        DonationsPanel* panel = organiser.program.window->donationsPanel();
        // After "Nem", nothing is stored, and the editor stays in New mode with the day, start
        // time and location as they were filled in, ready to be corrected.
        if (answer == UserMessages::Answer::No) {
            QCOMPARE(organiser.stored(yearMonth), existing);
            QCOMPARE(panel->EditMode, EditModes::New);
            QCOMPARE(organiser.find<QComboBox>("cmbDay")->currentText(), day);
            QCOMPARE(organiser.find<QLineEdit>("edtKezdes")->text(), start);
            QCOMPARE(organiser.find<QComboBox>("cmbHelyszinek")->currentIndex(), location);
            organiser.program.screenshot("warning-day-label");
        } else {
            QCOMPARE(organiser.stored(yearMonth), withNew);
        }
    }
}

void TestOrganiser::aChangedRowDoesNotClashWithItself()
{
    Organiser organiser;
    organiser.folder.addDonation("2027", "01", "05", "10:00", "12:00", 1);
    QVERIFY(organiser.program.start());
    organiser.startMonth("2027", "Január");
    ListGrid* grid = organiser.find<ListGrid>("dbgVeradasok");
    // viewColumn(8) finds where the query's column 8 is shown; the click chooses the row, and the
    // double click opens it in Change mode.
    const QPoint cell = grid->visualRect(grid->model()->index(0, grid->queryModel()->viewColumn(8))).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(organiser.program.window->donationsPanel()->EditMode, EditModes::Change);
    // With the end moved to 12:30, the row would overlap its own stored 10:00–12:00 if the check
    // counted it; no box appears, so the row being changed is left out of the check.
    organiser.find<QLineEdit>("edtBefejezes")->setText(QStringLiteral("12:30"));
    organiser.click("btnAddVeradas");
    QVERIFY(organiser.program.messages.boxes.isEmpty());
    // The row is updated in place; no second row is added.
    QCOMPARE(organiser.stored("202701"), QStringList{"20270105 10:00-12:30 @1"});
}

// The longest weekday with the longest holiday name still fits beside the
// day drop-down, in the window's own font.
void TestOrganiser::dayLabelHoldsEveryNamedDay()
{
    Organiser organiser;
    QVERIFY(organiser.program.start());
    organiser.startMonth("2027", "Január");
    QLabel* label = organiser.find<QLabel>("lblNapNeve");
    const QFontMetrics metrics(label->font());
    // Between 2019 and 2030 only holidays and decreed days get a second part in their description,
    // so only those are measured; other days show the weekday alone.
    for (QDate date(2019, 1, 1); date.year() <= 2030; date = date.addDays(1)) {
        if (HolidayName(date).isEmpty() && !DayOf(date).decreed)
            continue;
        const QString text = DayDescription(date);
        // The text's width in pixels, in the label's font, is compared with the label's inner
        // rectangle, so the label's margins are not counted.
        QVERIFY2(metrics.horizontalAdvance(text) <= label->contentsRect().width(), qPrintable(text));
    }
}

// Another workstation stores an appointment after this one read the month:
// the save looks at the database, not at the list on screen, and asks.
void TestOrganiser::clashStoredElsewhereIsAskedAbout()
{
    Organiser organiser;
    QVERIFY(organiser.program.start());
    organiser.startMonth("2027", "Január");
    // The drive is written after the month was read, so the grid on screen does not show it.
    organiser.folder.addDonation("2027", "01", "05", "10:00", "12:00", 1); // by another workstation
    organiser.click("btnNewVeradas");
    organiser.fill("05", "11:00", "13:00", 1);
    // No answer is queued, so the box gets the recorder's default answer; the stored list shows
    // that nothing was written.
    organiser.click("btnAddVeradas");
    QCOMPARE(organiser.program.messages.captions(), QStringList{"Figyelmeztetés"});
    QVERIFY2(organiser.program.messages.boxes[0].text.contains(QStringLiteral("egybeesik vele (10:00-12:00)")),
             qPrintable(organiser.program.messages.boxes[0].text));
    QCOMPARE(organiser.stored("202701"), QStringList{"20270105 10:00-12:00 @1"});
}

void TestOrganiser::clashAppearingWhileAskedIsAskedAgain_data()
{
    QTest::addColumn<bool>("saveAfterAll"); // the answer to the second question
    QTest::newRow("Igen") << true;
    QTest::newRow("Nem") << false;
}

// While the question about a Saturday is open, another workstation stores
// an appointment that overlaps this one. The save notices it in its own
// transaction and asks again, naming it; only "Igen" then stores.
void TestOrganiser::clashAppearingWhileAskedIsAskedAgain()
{
    QFETCH(bool, saveAfterAll);
    Organiser organiser;
    QVERIFY(organiser.program.start());
    organiser.startMonth("2027", "Január");
    organiser.click("btnNewVeradas");
    organiser.fill("02", "08:00", "12:00", 1);
    RecordingMessages& messages = organiser.program.messages;
    // The hook runs while a box is shown, after the box has been recorded, so a size of 1 means
    // the first question; only then does the other workstation's overlapping drive appear.
    messages.whileShown = [&](const RecordingMessages::Box&) {
        if (messages.boxes.size() == 1)
            organiser.folder.addDonation("2027", "01", "02", "09:00", "10:00", 1);
    };
    // Two answers are queued in order: "Igen" to the weekend question, then the row's answer to
    // the second question.
    messages.answerNext(UserMessages::Answer::Yes);
    messages.answerNext(saveAfterAll ? UserMessages::Answer::Yes : UserMessages::Answer::No);
    organiser.click("btnAddVeradas");
    QCOMPARE(messages.captions(), QStringList({"Figyelmeztetés", "Figyelmeztetés"}));
    QCOMPARE(messages.boxes[0].text, QStringLiteral("2027. 01. 02. szombat: hétvégi nap. Biztosan rögzíted?"));
    // The second box repeats the weekend reason and adds the overlap with the 09:00–10:00 drive
    // stored in the meantime.
    QCOMPARE(messages.boxes[1].text,
             QStringLiteral("2027. 01. 02. szombat: hétvégi nap; ugyanezen a helyszínen ezen a napon már van véradás, "
                            "amely egybeesik vele (09:00-10:00). Biztosan rögzíted?"));
    QStringList stored{"20270102 09:00-10:00 @1"};
    // stored() orders by start time, so 08:00 comes before 09:00.
    if (saveAfterAll)
        stored.prepend("20270102 08:00-12:00 @1");
    QCOMPARE(organiser.stored("202701"), stored);
}

// Two workstations check the same free slot and save at the same moment:
// the second save finds the first's appointment in its own transaction,
// and writes nothing until its user is asked.
void TestOrganiser::twoWorkstationsSavingAClashAtOnce()
{
    CountyFixture fixture;
    // Two DataModules stand for two workstations, each with its own connection to the same
    // database file.
    DataModule first;
    DataModule second;
    first.datacore.open(fixture.folder.databasePath());
    second.datacore.open(fixture.folder.databasePath());
    Donation mine;
    mine.SetValues("2027", "01", "12", "08:00", "12:00", 1);
    Donation theirs;
    theirs.SetValues("2027", "01", "12", "10:00", "14:00", 1);
    // Both checks run before either save, so each workstation sees a free slot.
    QVERIFY(LoadConflicts(first.datacore, mine).isEmpty());
    QVERIFY(LoadConflicts(second.datacore, theirs).isEmpty());
    const DonationSave saved = SaveDonation(first.aq_veradasok, mine, EditModes::New, {});
    QCOMPARE(saved.result, WriteResult::Written);
    // The second save finds the first workstation's row inside its own transaction and writes
    // nothing; it reports NoRowChanged and the row it had not seen, identified by the id the first
    // save added.
    const DonationSave refused = SaveDonation(second.aq_veradasok, theirs, EditModes::New, {});
    QCOMPARE(refused.result, WriteResult::NoRowChanged);
    QCOMPARE(refused.unseenConflicts.size(), 1);
    QCOMPARE(refused.unseenConflicts[0].id, saved.change.added[0].id);
    // Only the first workstation's 08:00–12:00 drive is stored.
    QCOMPARE(fixture.stored(), QStringList{"20270112 08:00-12:00 @1"});
}

void TestOrganiser::everyScheduleWriteTakesTheWriteLock_data()
{
    QTest::addColumn<QString>("write");
    // There is one row for each kind of schedule write; the thread below picks its call from the
    // row's name.
    for (const char* write : {"save", "change", "delete", "empty the month", "take back"})
        QTest::newRow(write) << write;
}

// Another workstation holds the program's write lock (a copy checking that
// its month is empty, say): every write of the schedule waits for it, so a
// check made under the lock holds until its commit.
void TestOrganiser::everyScheduleWriteTakesTheWriteLock()
{
    QFETCH(QString, write);
    CountyFixture fixture;
    fixture.addDonation("2027", "03", "09", "08:00", "12:00", 1);
    const QString target = fixture.folder.databasePath();
    Connection other;
    other.open(target);
    // std::optional holds the transaction, so it can be ended at a chosen moment with reset while
    // the other connection stays open.
    auto held = std::make_optional<Transaction>(other);
    std::atomic<bool> done{false};
    QString failed;
    std::thread workstation([&] {
        try {
            DataModule dm;
            dm.datacore.open(target);
            Donation donation;
            // Id 1 is the single stored row; each branch below starts from it.
            donation.SetAllValues(1, "2027", "03", "09", "09:00", "12:00", 1);
            if (write == QLatin1String("save")) {
                // For a save, the id is cleared and the day moved to the 23rd, so a new row is
                // added instead of row 1 being changed.
                donation.id = 0;
                donation.nap = QStringLiteral("23");
                SaveDonation(dm.aq_veradasok, donation, EditModes::New, {1});
            } else if (write == QLatin1String("change")) {
                SaveDonation(dm.aq_veradasok, donation, EditModes::Change, {});
            } else if (write == QLatin1String("delete")) {
                DeleteDonation(dm.aq_veradasok, 1);
            } else if (write == QLatin1String("empty the month")) {
                // March 2027 holds the stored row; 6 is passed as it stands.
                EmptyMonth(dm.aq_veradasok, 6, 2027, 3);
            } else {
                ScheduleChange change;
                Donation gone;
                // Taking back a removal adds row 7 again, and no row 7 exists in the table.
                gone.SetAllValues(7, "2027", "03", "10", "08:00", "12:00", 2);
                change.removed << gone;
                TakeBack(dm.datacore, change);
            }
        } catch (const Error& error) {
            failed = error.message();
        }
        // done is atomic because the main thread reads it while this thread may still be writing
        // it.
        done = true;
    });
    // After 400 milliseconds the write must still be blocked; had it not waited for the lock, done
    // would already be true.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const bool waited = !done;
    held.reset(); // the other workstation lets go
    workstation.join();
    // Once the lock is let go, the write must finish without an error.
    QCOMPARE(failed, QString());
    QVERIFY2(waited, "the write did not wait for the write lock");
}

// "Hónap ürítése" asks once, naming the month and its number of
// appointments ("Nem" by default), then deletes them all in one
// transaction; "Visszavonás" brings them back under their own ids.
void TestOrganiser::emptyTheMonthAndTakeItBack()
{
    Organiser organiser;
    organiser.folder.addDonation("2027", "01", "05", "10:00", "12:00", 1);
    organiser.folder.addDonation("2027", "01", "12", "10:00", "12:00", 2);
    organiser.folder.addDonation("2027", "02", "02", "10:00", "12:00", 2);
    QVERIFY(organiser.program.start());
    organiser.startMonth("2027", "Január");
    QAbstractButton* undo = organiser.find<QAbstractButton>("btnUndo");
    QVERIFY(!undo->isEnabled());
    // The ids and days of all rows are kept, so the check after the take-back can prove that the
    // same ids return.
    const QStringList before = organiser.folder.lines("SELECT id || ' ' || nap FROM at_veradasok ORDER BY id");
    RecordingMessages& messages = organiser.program.messages;
    organiser.click("btnEmptyMonth"); // answered "Nem"
    QCOMPARE(messages.captions(), QStringList{"Hónap ürítése"});
    QCOMPARE(messages.boxes[0].text,
             QStringLiteral("Biztosan törlöd a(z) 2027 Január hónap mind a(z) 2 véradását? A "
                            "törlés a Visszavonás gombbal (Ctrl+Z) visszavonható."));
    QCOMPARE(messages.boxes[0].buttons, UserMessages::Buttons::YesNoDefaultNo);
    // After "Nem", both January drives remain.
    QCOMPARE(organiser.stored("202701").size(), 2);
    messages.answerNext(UserMessages::Answer::Yes);
    organiser.click("btnEmptyMonth");
    QVERIFY(organiser.stored("202701").isEmpty());
    // Emptying January leaves February's drive alone.
    QCOMPARE(organiser.stored("202702").size(), 1);
    QCOMPARE(organiser.find<ListGrid>("dbgVeradasok")->queryModel()->rowCount(), 0);
    QVERIFY(undo->isEnabled());
    // Ctrl+Z on the grid does what the Visszavonás button does.
    QTest::keyClick(organiser.find<ListGrid>("dbgVeradasok"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(organiser.folder.lines("SELECT id || ' ' || nap FROM at_veradasok ORDER BY id"), before);
    QCOMPARE(organiser.find<ListGrid>("dbgVeradasok")->queryModel()->rowCount(), 2);
    QCOMPARE(organiser.program.window->donationsPanel()->EditMode, EditModes::Idle);
    // Taking back the only change leaves nothing more to take back, so the button is disabled
    // again.
    QVERIFY(!undo->isEnabled());
    // Taking back asks nothing: only the two emptying questions were ever shown.
    QCOMPARE(messages.boxes.size(), 2);
}

// Each "Visszavonás" takes back one change, the latest first: a save, a
// change, a deletion, a copy into the month.
void TestOrganiser::takeBackStepByStep()
{
    Organiser organiser;
    // 1 December 2026 is a first Tuesday, and the first Tuesday of January 2027 is the 5th.
    organiser.folder.addDonation("2026", "12", "01", "08:00", "12:00", 3);
    QVERIFY(organiser.program.start());
    organiser.startMonth("2027", "Január", "2026 December"); // the copy: 2027-01-05 at 3
    organiser.click("btnNewVeradas");
    organiser.fill("20", "08:00", "12:00", 1);
    organiser.click("btnAddVeradas"); // a save
    organiser.click("btnCancelVeradas");
    const QStringList afterSave{"20270105 08:00-12:00 @3", "20270120 08:00-12:00 @1"};
    QCOMPARE(organiser.stored("202701"), afterSave);
    ListGrid* grid = organiser.find<ListGrid>("dbgVeradasok");
    // choose clicks the address column of a grid row and returns the centre of that cell, so a
    // double click can follow on the same spot.
    auto choose = [&](int row) {
        const QPoint cell = grid->visualRect(grid->model()->index(row, grid->queryModel()->viewColumn(8))).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        return cell;
    };
    // Row 1 is the drive on the 20th, because the grid lists drives by day.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, choose(1)); // a change
    organiser.find<QLineEdit>("edtBefejezes")->setText(QStringLiteral("13:00"));
    organiser.click("btnAddVeradas");
    organiser.click("btnCancelVeradas");
    // Row 0, the copied drive on the 5th, is deleted after the queued "Igen".
    choose(0);
    organiser.program.messages.answerNext(UserMessages::Answer::Yes);
    organiser.click("btnDeleteVeradas"); // a deletion
    QCOMPARE(organiser.stored("202701"), QStringList{"20270120 08:00-13:00 @1"});
    // The status line names the deleted drive with its postal code, settlement, address and
    // location name.
    QCOMPARE(organiser.find<QLabel>("lblStatusVeradasok")->text(),
             QStringLiteral("Törölve: 2027.01.05 08:00-12:00, 6600 Szentes, Sima F. u. 44. - Kórház"));
    organiser.program.screenshot("appointments-after-deletion");
    // The takes-back run in reverse: the deletion first, then the change back to 12:00, then the
    // save, and last the copy.
    organiser.click("btnUndo");
    QCOMPARE(organiser.stored("202701"), QStringList({"20270105 08:00-12:00 @3", "20270120 08:00-13:00 @1"}));
    organiser.click("btnUndo");
    QCOMPARE(organiser.stored("202701"), afterSave);
    organiser.click("btnUndo");
    QCOMPARE(organiser.stored("202701"), QStringList{"20270105 08:00-12:00 @3"});
    organiser.click("btnUndo");
    QVERIFY(organiser.stored("202701").isEmpty());
    QVERIFY(!organiser.find<QAbstractButton>("btnUndo")->isEnabled());
    // The copy's source month is left untouched throughout.
    QCOMPARE(organiser.stored("202612"), QStringList{"20261201 08:00-12:00 @3"});
}

// Another workstation changed the appointment since it was saved here:
// taking the save back is refused with a message, and nothing changes.
void TestOrganiser::takeBackRefusedWhenChangedElsewhere()
{
    Organiser organiser;
    QVERIFY(organiser.program.start());
    organiser.startMonth("2027", "Január");
    organiser.click("btnNewVeradas");
    organiser.fill("20", "08:00", "12:00", 1);
    organiser.click("btnAddVeradas");
    organiser.click("btnCancelVeradas");
    // The UPDATE changes every row; here only the saved drive exists.
    organiser.folder.exec("UPDATE at_veradasok SET kezdes='09:00'");
    organiser.click("btnUndo");
    QCOMPARE(organiser.program.messages.captions(), QStringList{"Visszavonás"});
    // The refusal says nothing changed, the drive keeps the other workstation's 09:00 start, and
    // the take-back step is dropped, so the button is disabled.
    QVERIFY(organiser.program.messages.boxes[0].text.contains(QStringLiteral("Semmi sem változott")));
    QCOMPARE(organiser.stored("202701"), QStringList{"20270120 09:00-12:00 @1"});
    QVERIFY(!organiser.find<QAbstractButton>("btnUndo")->isEnabled());
}

// "Naptár" shows the open month as a calendar in the list's place, drawn from
// the list's rows: each day with its drives, the law's names, an empty week
// marked. Choosing a drive there chooses its row; Enter on a day starts a
// new appointment on it; a save shows at once.
void TestOrganiser::monthAsACalendar()
{
    Organiser organiser;
    organiser.folder.addDonation("2027", "01", "05", "10:00", "12:00", 1);
    organiser.folder.addDonation("2027", "01", "05", "13:00", "15:00", 2);
    organiser.folder.addDonation("2027", "01", "20", "08:00", "12:00", 3);
    QVERIFY(organiser.program.start());
    // The window is made active first so that the focus checks below have a focused window to look
    // at.
    organiser.program.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(organiser.program.window.get()));
    organiser.startMonth("2027", "Január");
    ListGrid* grid = organiser.find<ListGrid>("dbgVeradasok");
    auto* days = organiser.find<QTableView>("tblNaptar");
    QVERIFY(!days->isVisible());
    organiser.click("btnNaptar");
    QVERIFY(days->isVisible() && !grid->isVisible());
    QCOMPARE(QApplication::focusWidget(), days);
    // The seven columns are the weekdays, starting with Monday's "H".
    QCOMPARE(days->model()->columnCount(), 7);
    QCOMPARE(days->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("H"));
    // cell finds the calendar cell whose UserRole holds the given day of the month and returns its
    // text; a day not found gives an empty string.
    auto cell = [&](int day) {
        for (int w = 0; w < days->model()->rowCount(); ++w)
            for (int c = 0; c < 7; ++c)
                if (days->model()->index(w, c).data(Qt::UserRole).toInt() == day)
                    return days->model()->index(w, c).data().toString();
        return QString();
    };
    QCOMPARE(cell(1), QStringLiteral("1 újév"));
    // The 5th shows its number of drives, then each drive's times, settlement and location,
    // earliest start first.
    QCOMPARE(cell(5), QStringLiteral("5\n2 véradás\n10:00-12:00 Szeged – Egyetem\n13:00-15:00 Makó – Városháza"));
    QCOMPARE(cell(11), QStringLiteral("11\nnincs véradás a héten")); // 11 to 17 January: no drive
    QCOMPARE(cell(16), QStringLiteral("16"));                        // a Saturday
    organiser.program.screenshot("calendar-view");

    // A drive chosen in the calendar is the grid's chosen row.
    organiser.program.window->donationsPanel()->calendar()->setCurrentDay(5);
    auto* dayList = organiser.find<QListWidget>("lstNapVeradasai");
    QCOMPARE(dayList->count(), 2);
    dayList->setFocus();
    // Row 1 is the 13:00 drive at Makó; Enter makes its row the grid's chosen row.
    dayList->setCurrentRow(1);
    QTest::keyClick(dayList, Qt::Key_Return);
    // Grid column 8 holds the address, here Makó's.
    QCOMPARE(grid->value(grid->chosenRow(), 8).toString(), QStringLiteral("Széchenyi tér 22."));
    QCOMPARE(organiser.find<QComboBox>("cmbHelyszinek")->currentIndex(), 3); // Makó Városháza
    // Deleting is enabled because a row is chosen.
    QVERIFY(organiser.find<QPushButton>("btnDeleteVeradas")->isEnabled());

    // Enter on a day: a new appointment on it; saved, it shows at once.
    organiser.program.window->donationsPanel()->calendar()->setCurrentDay(12);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(organiser.program.window->donationsPanel()->EditMode, EditModes::New);
    QCOMPARE(organiser.find<QComboBox>("cmbDay")->currentText(), QStringLiteral("12"));
    QVERIFY(!days->isEnabled()); // as the grid, while the editor is in use
    organiser.find<QLineEdit>("edtKezdes")->setText(QStringLiteral("09:00"));
    organiser.find<QLineEdit>("edtBefejezes")->setText(QStringLiteral("11:00"));
    organiser.find<QComboBox>("cmbHelyszinek")->setCurrentIndex(2); // Szentes Kórház, 8 days from the 20th
    // "Igen" is queued for the question that a drive eight days from another at the same location
    // can bring up.
    organiser.program.messages.answerNext(UserMessages::Answer::Yes);
    organiser.click("btnAddVeradas");
    // The saved drive shows in the calendar at once, without reopening it.
    QCOMPARE(cell(12), QStringLiteral("12\n1 véradás\n09:00-11:00 Szentes – Kórház"));
    // Escape leaves the editor and gives the focus back to the calendar.
    QTest::keyClick(organiser.find<QComboBox>("cmbDay"), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), days);
    // Ctrl+K switches from the calendar back to the list.
    QTest::keyClick(days, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(grid->isVisible() && !days->isVisible());
}

namespace {

// The county's locations in 2027 with the clock on 10 December 2027: Szeged
// with three drives, Makó with its last in 2026, Szentes with none until
// 2028, the withdrawn Algyő with one, a withdrawn Öttömös with none that
// year, and Ópusztaszer of the same county with none at all; a location of
// another county is never shown.
struct YearOverviewFixture : Organiser {
    YearOverviewFixture()
    {
        // The location ids follow the county fixture, as the copy reports show: 1 Szeged, 2 Makó,
        // 3 Szentes, 4 Algyő.
        addDonation("2027", "03", "03", "08:00", "12:00", 1);
        addDonation("2027", "03", "17", "08:00", "12:00", 1);
        addDonation("2027", "09", "01", "08:00", "12:00", 1);
        addDonation("2026", "11", "10", "09:00", "13:00", 2);
        addDonation("2028", "01", "12", "09:00", "13:00", 3);
        addDonation("2027", "02", "02", "10:00", "14:00", 4);
        // addLocation returns the new id, which the next drive uses; the last argument is passed
        // as it stands.
        const int ottomos = folder.addLocation("Öttömös", 6784, "Fő u. 1.", "Iskola", 1);
        addDonation("2025", "05", "05", "10:00", "14:00", ottomos);
        folder.addLocation("Ópusztaszer", 6767, "Kossuth u. 2.", "Művelődési Ház");
        const int elsewhere = folder.addLocation("Budapest", 1011, "Fő utca 1.", "Budai Vár");
        // This Budapest drive in March 2027 must not show anywhere, since its location belongs to
        // another county.
        addDonation("2027", "03", "03", "08:00", "12:00", elsewhere);
    }
    // The grid's rows as "settlement | institution | month texts… | last | count | days | due".
    QStringList rows() const
    {
        auto* grid = find<QTableView>("dbgEves");
        QStringList lines;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            // Columns from the first up to, but not including, Address are joined with "|", so the
            // address stays out of the compared text.
            for (int c = 0; c < YearOverview::Address; ++c)
                cells << grid->model()->index(r, c).data().toString();
            lines << cells.join(u'|');
        }
        return lines;
    }
    QStringList settlements() const
    {
        auto* grid = find<QTableView>("dbgEves");
        QStringList names;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, YearOverview::Settlement).data().toString();
        return names;
    }
};

} // namespace

void TestOrganiser::everyLocationsYear()
{
    YearOverviewFixture overview;
    QVERIFY(overview.program.start());
    overview.program.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(overview.program.window.get()));
    // Ctrl+T on the window opens the year overview.
    QTest::keyClick(overview.program.window.get(), Qt::Key_T, Qt::ControlModifier);
    auto* panel = overview.find<YearOverviewPanel>("pnlEves");
    QVERIFY(panel->isVisible());
    QVERIFY(!overview.find<QAbstractButton>("btnYear")->isEnabled()); // the toolbar, while the panel is open
    QCOMPARE(overview.find<QComboBox>("cmbEv")->currentText(), QStringLiteral("2027"));
    QCOMPARE(QApplication::focusWidget(), overview.find<QLineEdit>("edtKereses"));
    auto* grid = overview.find<QTableView>("dbgEves");
    // The month columns start at January, so January + 2 is March.
    QCOMPARE(grid->model()->headerData(YearOverview::January + 2, Qt::Horizontal).toString(),
             QStringLiteral("Március"));
    // In Hungarian order (Ó and Ö among the Os, not after the Zs); the
    // columns empty where there is nothing to say.
    // A row as the grid shows it: place, the months' days, the figures.
    auto line = [](const QString& place, const QMap<int, QString>& days, const QString& figures) {
        QStringList months;
        for (int month = 1; month <= 12; ++month)
            months << days.value(month);
        return place + u'|' + months.join(u'|') + u'|' + figures;
    };
    // The figures are the last drive, the drives in the year, the days since the last drive and
    // the date the next is due: Algyő's 2 February 2027 lies 311 days before 10 December 2027, and
    // its due date is 56 days later, 30 March; Makó's 10 November 2026 gives 395 days and 5
    // January 2027.
    QCOMPARE(overview.rows(),
             QStringList(
                 {line(QStringLiteral("6750 Algyő|Faluház (megszűnt)"), {{2, QStringLiteral("2")}},
                       QStringLiteral("2027.02.02|1|311|2027.03.30")),
                  line(QStringLiteral("6900 Makó|Városháza"), {}, QStringLiteral("2026.11.10|0|395|2027.01.05")),
                  line(QStringLiteral("6767 Ópusztaszer|Művelődési Ház"), {}, QStringLiteral("|0||")),
                  line(QStringLiteral("6720 Szeged|Egyetem"), {{3, QStringLiteral("3,17")}, {9, QStringLiteral("1")}},
                       QStringLiteral("2027.09.01|3|100|2027.10.27")),
                  line(QStringLiteral("6600 Szentes|Kórház"), {}, QStringLiteral("|0||"))}));
    // Row 3 is Szeged; its address sits in a column apart from the compared ones.
    QCOMPARE(grid->model()->index(3, YearOverview::Address).data().toString(), QStringLiteral("Dugonics tér 13."));
    // A month cell's accessible text spells out the month and its days, with a space after each
    // comma.
    QCOMPARE(grid->model()->index(3, YearOverview::January + 2).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Március: 3, 17"));
    overview.program.screenshot("year-overview");

    // Another year: Makó's November, and the withdrawn Algyő gone with its
    // drive; Öttömös had none in 2026 either.
    overview.choose("cmbEv", QStringLiteral("2026"));
    QCOMPARE(overview.settlements(),
             QStringList({QStringLiteral("6900 Makó"), QStringLiteral("6767 Ópusztaszer"),
                          QStringLiteral("6720 Szeged"), QStringLiteral("6600 Szentes")}));
    // In 2026, row 0 is Makó, whose November column shows the 10th.
    QCOMPARE(grid->model()->index(0, YearOverview::January + 10).data().toString(), QStringLiteral("10"));
    overview.choose("cmbEv", QStringLiteral("2027"));

    // Enter on a month opens it among the appointments; on any other column
    // it does nothing.
    grid->setFocus();
    // Enter on the settlement column leaves the panel open.
    grid->setCurrentIndex(grid->model()->index(3, YearOverview::Settlement));
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(panel->isVisible());
    grid->setCurrentIndex(grid->model()->index(3, YearOverview::January + 2));
    // Enter on March opens March 2027 among the appointments; the grid shows two rows, Szeged's
    // drives, and the Budapest drive of the other county is not among them.
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(!panel->isVisible());
    QCOMPARE(overview.find<QLabel>("lblHaviVeradas")->text(), QStringLiteral("2027 Március havi véradó napok"));
    QCOMPARE(overview.find<ListGrid>("dbgVeradasok")->model()->rowCount(), 2);
    // Closing the appointments gives the toolbar back.
    overview.click("btnCloseVeradasok");
    QVERIFY(overview.find<QAbstractButton>("btnYear")->isEnabled());

    // Printed as shown: the search's rows, in the grid's order.
    overview.click("btnYear");
    overview.find<QLineEdit>("edtKereses")
        ->setText(QStringLiteral("U.")); // the addresses of Algyő, Ópusztaszer and Szentes
    // Three of the five locations match the search.
    QCOMPARE(overview.find<QLabel>("lblTalalat")->text(), QStringLiteral("3 / 5 helyszín"));
    overview.click("btnPrintEves");
    // No box appeared and the viewer was asked to show one file, saved in the folder's pdf
    // subfolder.
    QVERIFY(overview.program.messages.boxes.isEmpty());
    QCOMPARE(overview.program.viewer.shown.size(), 1);
    const QString path = overview.program.viewer.shown.last();
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(overview.folder.path()).filePath(QStringLiteral("pdf")));
    QVERIFY2(QFileInfo(path).fileName().contains(QStringLiteral(" Megye 2027 éves áttekintés (")), qPrintable(path));
    QProcess text;
    // pdftotext writes the file's text to standard output ("-") and keeps the layout, so the
    // printed order can be checked with indexOf.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The external tool gets up to a minute.
    QVERIFY(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("Megye – 2027. évi véradások helyszínenként")), qPrintable(printed));
    // The printed rows follow the search and the grid's order: Algyő, then Ópusztaszer, then
    // Szentes, with Algyő's due date; Makó and Szeged, filtered out by the search, are absent.
    QVERIFY2(printed.indexOf(QStringLiteral("Algyő")) < printed.indexOf(QStringLiteral("Ópusztaszer"))
                 && printed.indexOf(QStringLiteral("Ópusztaszer")) < printed.indexOf(QStringLiteral("Szentes"))
                 && printed.contains(QStringLiteral("2027.03.30")) && !printed.contains(QStringLiteral("Makó"))
                 && !printed.contains(QStringLiteral("Szeged")),
             qPrintable(printed));
    overview.click("btnCloseEves");
}

void TestOrganiser::yearOverviewSortsAndSearches_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("column");
    // Ctrl+R on the column: once ascending, twice descending; the panel
    // opens sorted by settlement, so once there turns it round.
    QTest::addColumn<int>("presses");
    QTest::addColumn<QStringList>("expected");
    const QString algyo = QStringLiteral("6750 Algyő"), mako = QStringLiteral("6900 Makó"),
                  puszta = QStringLiteral("6767 Ópusztaszer"), szeged = QStringLiteral("6720 Szeged"),
                  szentes = QStringLiteral("6600 Szentes");
    // One Ctrl+R on the settlement column reverses the order the panel opens in.
    QTest::newRow("settlements, the other way")
        << QString() << int(YearOverview::Settlement) << 1 << QStringList({szentes, szeged, puszta, mako, algyo});
    // Two presses on Count sort it descending: Szeged's 3, Algyő's 1, then the zero counts, which
    // keep their settlement order.
    QTest::newRow("most drives first") << QString() << int(YearOverview::Count) << 2
                                       << QStringList({szeged, algyo, mako, puszta, szentes});
    // One press on Due sorts it ascending with empty due dates first: Ópusztaszer and Szentes,
    // then Makó's January, Algyő's March and Szeged's October.
    QTest::newRow("due soonest first, never-visited first")
        << QString() << int(YearOverview::Due) << 1 << QStringList({puszta, szentes, mako, algyo, szeged});
    // The search ignores accents and case: "varoshaza" finds Makó's Városháza.
    QTest::newRow("institution, without accents")
        << QStringLiteral("varoshaza") << int(YearOverview::Settlement) << 0 << QStringList({mako});
    // Leading and trailing spaces are ignored, and case does not matter.
    QTest::newRow("settlement, any case")
        << QStringLiteral("  óPUSZTA ") << int(YearOverview::Settlement) << 0 << QStringList({puszta});
    // "sima f" matches Szentes's address, Sima F. u. 44.
    QTest::newRow("address") << QStringLiteral("sima f") << int(YearOverview::Settlement) << 0
                             << QStringList({szentes});
    // A search with no match leaves the grid empty.
    QTest::newRow("nothing found") << QStringLiteral("Debrecen") << int(YearOverview::Settlement) << 0 << QStringList();
}

void TestOrganiser::yearOverviewSortsAndSearches()
{
    QFETCH(QString, search);
    QFETCH(int, column);
    QFETCH(int, presses);
    QFETCH(QStringList, expected);
    YearOverviewFixture overview;
    QVERIFY(overview.program.start());
    overview.click("btnYear");
    // The search is applied before sorting, so only the matching rows are sorted.
    overview.find<QLineEdit>("edtKereses")->setText(search);
    auto* grid = overview.find<QTableView>("dbgEves");
    grid->setFocus();
    // The current index decides which column Ctrl+R sorts on.
    grid->setCurrentIndex(grid->model()->index(0, column));
    for (int n = 0; n < presses; ++n)
        QTest::keyClick(grid, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(overview.settlements(), expected);
}

// A year that cannot be read is said in a box; no panel stays open, and the
// toolbar can be used again.
void TestOrganiser::unreadableYearLeavesAUsableToolbar()
{
    Organiser organiser;
    QVERIFY(organiser.program.start());
    // With the table renamed before the click, the year's query fails; renaming it back afterwards
    // lets the second click succeed.
    organiser.folder.exec(QStringLiteral("ALTER TABLE at_veradasok RENAME TO at_veradasok_el"));
    organiser.click("btnYear");
    organiser.folder.exec(QStringLiteral("ALTER TABLE at_veradasok_el RENAME TO at_veradasok"));
    // The failure is reported in a single box under the SQL error caption.
    QCOMPARE(organiser.program.messages.captions(), QStringList{"Hiba az SQL script futásakor!"});
    QVERIFY(!organiser.find<QWidget>("pnlEves")->isVisible());
    QVERIFY(organiser.find<QAbstractButton>("btnYear")->isEnabled());
    organiser.click("btnYear");
    QVERIFY(organiser.find<QWidget>("pnlEves")->isVisible());
}

QTEST_MAIN(TestOrganiser)
#include "TestOrganiser.moc"
