// The shared records, lookup tables, sort tables and blank tidying; the
// calendar an appointment is checked against.

#include "model/Base.h"
#include "model/Calendar.h"
#include "model/ErrorCause.h"
#include "model/IdTable.h"
#include "model/SearchInString.h"
#include "model/SortTable.h"
#include "model/TimeText.h"

#include <QTest>

// Each slot ending in _data fills rows, and QTest then runs the slot of the same name once per
// row, fetching each column by its name and type.
class TestModel : public QObject {
    Q_OBJECT
private slots:
    void collapseBlanks_data();
    void collapseBlanks();
    void idTableLookups();
    void monthListEntry();
    void orderByLine_data();
    void orderByLine();
    void recordOperations();
    void holidaysOfAYear_data();
    void holidaysOfAYear();
    void englishWordsGetAHungarianCause_data();
    void englishWordsGetAHungarianCause();
    void dayDescriptions_data();
    void dayDescriptions();
    void sameWeekdayOfTheSameWeek_data();
    void sameWeekdayOfTheSameWeek();
    void timesOverlap_data();
    void timesOverlap();
};

void TestModel::collapseBlanks_data()
{
    // Each row pairs an input with what CollapseBlanks must return: a run of spaces inside the
    // text shrinks to one space, a trailing run vanishes, and a leading run keeps a single space;
    // tabs do not count as blanks.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("one blank") << " "
                               << "";
    QTest::newRow("three blanks") << "   "
                                  << "";
    QTest::newRow("inner run") << "a   b"
                               << "a b";
    // "  a" becomes " a": the leading run is cut down to one space rather than removed.
    QTest::newRow("leading run keeps one") << "  a"
                                           << " a";
    QTest::newRow("trailing run") << "a  "
                                  << "a";
    // Traced: the two leading spaces become one, the three inner spaces become one, and the two
    // trailing spaces disappear, which gives " a b".
    QTest::newRow("all at once") << "  a   b  "
                                 << " a b";
    QTest::newRow("tabs are ordinary") << "a\t\tb"
                                       << "a\t\tb";
    // The blank after "1." goes, while the accented letters pass through untouched.
    QTest::newRow("accented text") << "Kossuth  Lajos   út 1. "
                                   << "Kossuth Lajos út 1.";
}

void TestModel::collapseBlanks()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The copy taken before the call proves that CollapseBlanks leaves its argument as it was and
    // returns the tidied text.
    const QString before = input;
    QCOMPARE(CollapseBlanks(input), expected);
    QCOMPARE(input, before);
}

void TestModel::idTableLookups()
{
    SettlementIdTable settlements;
    // A value that is not there gives 0, so the positions it finds start at 1; because every slot
    // of a fresh table holds 0, a search for 0 returns the first position.
    QCOMPARE(settlements.find(5), 0);
    QCOMPARE(settlements.find(0), 1); // every slot holds 0 after clearing

    // Position 4096 is accepted and found again, while 4097, 0 and -3 fall outside the table: none
    // of those three sets stores the 1, so 1 is not found.
    settlements.set(4096, 77);
    QCOMPARE(settlements.find(77), 4096);
    settlements.set(4097, 1);
    settlements.set(0, 1);
    settlements.set(-3, 1);
    QCOMPARE(settlements.find(1), 0);

    // Positions here are 1-based as well; 2049 lies beyond this table's range, so its value is
    // never stored.
    LocationIdTable locations;
    locations.set(1, 10);
    locations.set(2, 20);
    locations.set(3, 30);
    QCOMPARE(locations.find(20), 2);
    QCOMPARE(locations.find(40), 0);
    locations.set(2049, 99);
    QCOMPARE(locations.find(99), 0);
    // With 20 at positions 2 and 5, find reports the lower position, 2.
    locations.set(5, 20);
    QCOMPARE(locations.find(20), 2); // the smallest position wins
    // clear empties every slot, so a value stored before it is no longer found.
    locations.clear();
    QCOMPARE(locations.find(10), 0);
}

void TestModel::monthListEntry()
{
    MonthTable months;
    // monthEntry stores the month zero-based: for May 2013 honap is 4, and the name is
    // MonthNames[4], "Május".
    months.append(monthEntry(2013, 5));
    // The loop adds 300 entries from January 2014 on: i / 12 steps the year and i % 12 + 1 the
    // month, so i = 299 gives month 12 of 2038, whose name is "December".
    for (int i = 0; i < 300; ++i) // more than any fixed table would hold
        months.append(monthEntry(2014 + i / 12, i % 12 + 1));
    QCOMPARE(months.size(), 301);
    QCOMPARE(months.at(0).ev, 2013);
    QCOMPARE(months.at(0).honap, quint8(4));
    QCOMPARE(months.at(0).honap_s, QStringLiteral("Május"));
    QCOMPARE(months.at(300).honap_s, QStringLiteral("December"));
    // Reading one past the last entry (index 301 of 301) gives an entry whose year is 0 instead of
    // stopping the test.
    QCOMPARE(months.at(301).ev, 0);
    months.clear();
    QCOMPARE(months.size(), 0);
    QCOMPARE(MonthNames[0], QStringLiteral("Január"));
    QCOMPARE(MonthNames[11], QStringLiteral("December"));
}

void TestModel::orderByLine_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("expected");
    // The location start lists settlement, postal code, address and location name; each row
    // applies its single ascending flag to every listed column, and the clause ends with a
    // semicolon.
    const QStringList start = locationSortStart();
    QTest::newRow("locations, start") << start << true
                                      << "ORDER BY at_telepulesek.telepules ASC, at_telepulesek.irsz ASC, "
                                         "at_helyszinek.cim ASC, at_helyszinek.helyszin ASC;";
    QTest::newRow("address first, descending")
        << QStringList{"at_helyszinek.cim", "at_telepulesek.telepules", "at_telepulesek.irsz", "at_helyszinek.helyszin"}
        << false
        << "ORDER BY at_helyszinek.cim DESC, at_telepulesek.telepules DESC, at_telepulesek.irsz DESC, "
           "at_helyszinek.helyszin DESC;";
    // Six columns here: day and start time first, then the four location columns.
    QTest::newRow("appointments, start")
        << donationSortStart() << true
        << "ORDER BY at_veradasok.nap ASC, at_veradasok.kezdes ASC, at_telepulesek.telepules ASC, "
           "at_telepulesek.irsz ASC, at_helyszinek.cim ASC, at_helyszinek.helyszin ASC;";
}

void TestModel::orderByLine()
{
    QFETCH(QStringList, columns);
    QFETCH(bool, ascending);
    QFETCH(QString, expected);
    // The table is built from the location start whatever columns the row sets, so the checks
    // after reset prove that reset goes back to the constructor's columns and to ascending order.
    SortTable table(locationSortStart());
    table.setColumns(columns);
    table.setAscending(ascending);
    QCOMPARE(table.orderByLine(), expected);
    table.reset();
    QVERIFY(table.ascending());
    QCOMPARE(table.columns().first(), QStringLiteral("at_telepulesek.telepules"));
}

void TestModel::recordOperations()
{
    Location location;
    // SetAllValues sets the id, while SetValues leaves it alone: after the second call id is still
    // 42, and the second argument's 8 replaces telepules_kod.
    location.SetAllValues(42, 0, 7, QStringLiteral("Fő u. 1."), QStringLiteral("Iskola"));
    location.SetValues(0, 8, QStringLiteral("Kossuth u. 2."), QStringLiteral("Ház"));
    QCOMPARE(location.id, 42);
    QCOMPARE(location.telepules_kod, 8);
    // Clear zeroes the id and empties the text fields.
    location.Clear();
    QCOMPARE(location.id, 0);
    QVERIFY(location.Cim.isEmpty());

    Settings settings;
    // After Clear, the numeric fields must be zero and every string must be empty, the password
    // included.
    settings.SetValues(7, "Pest", "a@b.hu", "x", "y", 1, "u", "p");
    settings.Clear();
    QCOMPARE(settings.megye_kod, quint8(0));
    QCOMPARE(settings.Hitelesites, quint8(0));
    QVERIFY(settings.Megye.isEmpty() && settings.Cel.isEmpty() && settings.Password.isEmpty());

    Donation donation;
    donation.SetAllValues(3, "2016", "04", "09", "08:00", "12:00", 5);
    // As with Location, SetValues moves the day to "10" but keeps id 3.
    donation.SetValues("2016", "04", "10", "09:00", "13:00", 6);
    QCOMPARE(donation.id, 3);
    QCOMPARE(donation.nap, QStringLiteral("10"));
}

// Every public holiday of each year, found by walking the year's days, with
// Easter as the calendars print it.
void TestModel::holidaysOfAYear_data()
{
    // The Easter column is checked against EasterSunday and is also the anchor from which the
    // movable feasts are counted.
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("easter");
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
    QTest::newRow("2012") << 2012 << QDate(2012, 4, 8);
    QTest::newRow("2016") << 2016 << QDate(2016, 3, 27);
    QTest::newRow("2017") << 2017 << QDate(2017, 4, 16);
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2026") << 2026 << QDate(2026, 4, 5);
    QTest::newRow("2027") << 2027 << QDate(2027, 3, 28);
    QTest::newRow("2028") << 2028 << QDate(2028, 4, 16);
    QTest::newRow("2029") << 2029 << QDate(2029, 4, 1);
    QTest::newRow("2030") << 2030 << QDate(2030, 4, 21);
}

void TestModel::holidaysOfAYear()
{
    QFETCH(int, year);
    QFETCH(QDate, easter);
    // Movable feasts are counted from Easter: Good Friday two days before, Easter Monday one day
    // after, Pentecost Sunday 49 days after and Pentecost Monday 50 days after; for 2017, with
    // Easter on 16 April, Good Friday falls on 14 April.
    QCOMPARE(EasterSunday(year), easter);
    auto day = [year](int month, int d) { return QDate(year, month, d).toString(Qt::ISODate); };
    auto fromEaster = [&easter](int days) { return easter.addDays(days).toString(Qt::ISODate); };
    const QStringList expected{day(1, 1) + " újév",
                               day(3, 15) + " nemzeti ünnep",
                               fromEaster(-2) + " nagypéntek",
                               fromEaster(0) + " húsvétvasárnap",
                               fromEaster(1) + " húsvéthétfő",
                               day(5, 1) + " a munka ünnepe",
                               fromEaster(49) + " pünkösdvasárnap",
                               fromEaster(50) + " pünkösdhétfő",
                               day(8, 20) + " államalapítás",
                               day(10, 23) + " nemzeti ünnep",
                               day(11, 1) + " mindenszentek",
                               day(12, 25) + " karácsony",
                               day(12, 26) + " karácsony másnapja"};
    // found gets one line for each day of the year that HolidayName names, so an extra or a
    // missing holiday makes the two lists differ.
    QStringList found;
    QStringList expectedAll = expected;
    if (year < 2017) // Good Friday became a holiday in 2017
        expectedAll.removeIf([](const QString& holiday) { return holiday.endsWith(u"nagypéntek"); });
    // The walk adds one day at a time and stops as soon as the date rolls into the next year, in a
    // leap year or not.
    for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1)) {
        if (!HolidayName(date).isEmpty())
            found << date.toString(Qt::ISODate) + u' ' + HolidayName(date);
    }
    // Both lists hold ISO dates first, so sorting them puts each in date order whatever order the
    // expected list was written in.
    QStringList sorted = expectedAll;
    sorted.sort();
    found.sort();
    QCOMPARE(found, sorted);
}

void TestModel::englishWordsGetAHungarianCause_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("sentence"); // empty: the text stays as it is
    // Several engine and system messages share one Hungarian sentence; rows with an empty sentence
    // must come back unchanged.
    const QString busy = QStringLiteral("Egy másik munkaállomás vagy program éppen használja az adatokat");
    const QString full = QStringLiteral("Betelt a lemez");
    const QString readOnly = QStringLiteral("csak olvasható");
    const QString denied = QStringLiteral("Nincs jogosultság a művelethez");
    const QString broken = QStringLiteral("Megszakadt a kapcsolat");
    // The engines' and the system's words as they come.
    QTest::newRow("SQLite: locked") << "database is locked" << busy;
    QTest::newRow("server: lock timeout") << "canceling statement due to lock timeout" << busy;
    QTest::newRow("SQLite: disk full") << "database or disk is full" << full;
    QTest::newRow("system: no space") << "A(z) excel/x.xls fájl nem menthető: No space left on device" << full;
    QTest::newRow("server: disk full") << "could not extend file \"base/16384/2619\": No space left on device" << full;
    QTest::newRow("SQLite: read-only") << "attempt to write a readonly database" << readOnly;
    QTest::newRow("system: read-only") << "Read-only file system" << readOnly;
    QTest::newRow("system: permission") << "A(z) pdf mappa nem nyitható meg: Permission denied" << denied;
    QTest::newRow("server: permission") << "permission denied for table at_veradasok" << denied;
    // For the TLS rows only a piece of the sentence is given, because the check looks for it with
    // contains.
    QTest::newRow("TLS: expired") << "certificate has expired"
                                  << "A kiszolgáló tanúsítványa lejárt.";
    QTest::newRow("TLS: another name") << "hostname mismatch"
                                       << "más névre szól";
    QTest::newRow("TLS: self-signed") << "self-signed certificate"
                                      << "nem megbízható kiadó";
    QTest::newRow("TLS: unknown issuer") << "unable to get local issuer certificate"
                                         << "nem megbízható kiadó";
    QTest::newRow("system: broken pipe") << "A kapcsolat megszakadt küldés közben: Broken pipe" << broken;
    QTest::newRow("server: gone") << "server closed the connection unexpectedly" << broken;
    QTest::newRow("already Hungarian") << "A véradó időpont nem található!"
                                       << "";
    QTest::newRow("unknown words") << "no such table: at_x"
                                   << "";
}

// A Hungarian sentence first, the original words kept after it in
// parentheses; nothing else changes.
void TestModel::englishWordsGetAHungarianCause()
{
    QFETCH(QString, original);
    QFETCH(QString, sentence);
    const QString shown = withHungarianCause(original);
    if (sentence.isEmpty()) {
        QCOMPARE(shown, original);
        return;
    }
    // The original must survive whole at the end, after one space and in parentheses; for
    // "Read-only file system" the shown text must end with " (Read-only file system)".
    const QString after = QStringLiteral(" (") + original + u')';
    QVERIFY2(shown.endsWith(after), qPrintable(shown));
    // chopped cuts that tail off, so the sentence is looked for only in the Hungarian part that
    // was added.
    QVERIFY2(shown.chopped(after.size()).contains(sentence), qPrintable(shown));
    QCOMPARE(withHungarianCause(shown), shown); // said once
}

void TestModel::dayDescriptions_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("reason"); // why a drive that day is asked about; empty: it is not
    // The description is the weekday's name, joined by " – " to the name of the holiday or decreed
    // day when there is one.
    QTest::newRow("a holiday") << QDate(2027, 1, 1) << "péntek – újév"
                               << "újév (munkaszüneti nap)";
    QTest::newRow("a weekday") << QDate(2026, 11, 3) << "kedd"
                               << "";
    QTest::newRow("a Sunday") << QDate(2026, 12, 6) << "vasárnap"
                              << "hétvégi nap";
    // 2 January 2026 is a Friday that a decree made a rest day, so it counts as closed although it
    // is a weekday.
    QTest::newRow("a decreed rest day") << QDate(2026, 1, 2) << "péntek – pihenőnap"
                                        << "pihenőnap";
    QTest::newRow("24 December made a rest day") << QDate(2026, 12, 24) << "csütörtök – pihenőnap"
                                                 << "pihenőnap";
    // A Saturday decreed a working day is not a closed day, so its reason is empty.
    QTest::newRow("a working Saturday") << QDate(2026, 1, 10) << "szombat – munkanap"
                                        << "";
    QTest::newRow("a working Saturday of 2025") << QDate(2025, 12, 13) << "szombat – munkanap"
                                                << "";
    QTest::newRow("24 December without a decree") << QDate(2027, 12, 24) << "péntek"
                                                  << "";
    QTest::newRow("24 December of 2023: no day moved") << QDate(2023, 12, 24) << "vasárnap"
                                                       << "hétvégi nap";
    QTest::newRow("Good Friday") << QDate(2017, 4, 14) << "péntek – nagypéntek"
                                 << "nagypéntek (munkaszüneti nap)";
    QTest::newRow("Good Friday before 2017") << QDate(2016, 3, 25) << "péntek"
                                             << "";
    // For a year whose decree is not known, the day is described by its weekday alone and gives no
    // reason.
    QTest::newRow("a year whose decree is not known: nothing guessed") << QDate(2030, 12, 24) << "kedd"
                                                                       << "";
}

void TestModel::dayDescriptions()
{
    QFETCH(QDate, date);
    QFETCH(QString, description);
    QFETCH(QString, reason);
    QCOMPARE(DayDescription(date), description);
    QCOMPARE(ClosedDayReason(date), reason);
    // IsOfficeClosed must agree with ClosedDayReason: it is true exactly when the row gives a
    // reason.
    QCOMPARE(IsOfficeClosed(date), !reason.isEmpty());
    // This check does not depend on the row: the year, month and day each end with a period, and
    // month and day are zero-padded.
    QCOMPARE(HungarianDateText(QDate(2027, 1, 1)), QStringLiteral("2027. 01. 01."));
}

void TestModel::sameWeekdayOfTheSameWeek_data()
{
    QTest::addColumn<QDate>("source");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("target"); // invalid: left out
    // The week of the month is (day - 1) / 7: 10 March 2026 gives 1, the second Tuesday, and the
    // second Tuesday of March 2027 is the 9th.
    QTest::newRow("2nd Tuesday") << QDate(2026, 3, 10) << 2027 << 3 << QDate(2027, 3, 9);
    QTest::newRow("1st Sunday, month starting on it") << QDate(2026, 2, 1) << 2026 << 3 << QDate(2026, 3, 1);
    QTest::newRow("1st Saturday, month starting after it") << QDate(2026, 3, 7) << 2026 << 4 << QDate(2026, 4, 4);
    QTest::newRow("December into January") << QDate(2026, 12, 8) << 2027 << 1 << QDate(2027, 1, 12);
    QTest::newRow("5th Monday, none in February") << QDate(2026, 3, 30) << 2027 << 2 << QDate();
    QTest::newRow("5th Friday kept") << QDate(2026, 10, 30) << 2027 << 1 << QDate(2027, 1, 29);
    // 31 December 2026 is a fifth Thursday ((31 - 1) / 7 = 4); January 2027 starts on a Friday, so
    // its Thursdays are the 7th, 14th, 21st and 28th, and no date results rather than the fourth
    // Thursday.
    QTest::newRow("5th Thursday, not the 4th") << QDate(2026, 12, 31) << 2027 << 1 << QDate();
    // 30 March 2027 is a fifth Tuesday; February 2028 starts on a Tuesday, so its 29th qualifies,
    // while February 2027 has only four Tuesdays.
    QTest::newRow("5th Tuesday into a leap February") << QDate(2027, 3, 30) << 2028 << 2 << QDate(2028, 2, 29);
    QTest::newRow("5th Tuesday, common February") << QDate(2027, 3, 30) << 2027 << 2 << QDate();
    QTest::newRow("29 February into May") << QDate(2028, 2, 29) << 2028 << 5 << QDate(2028, 5, 30);
}

void TestModel::sameWeekdayOfTheSameWeek()
{
    QFETCH(QDate, source);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, target);
    const QDate copied = SameWeekdayIn(source, year, month);
    QCOMPARE(copied, target);
    // For each valid result, both the weekday and the week index must match the source.
    if (copied.isValid()) {
        QCOMPARE(copied.dayOfWeek(), source.dayOfWeek());
        QCOMPARE((copied.day() - 1) / 7, (source.day() - 1) / 7);
    }
}

void TestModel::timesOverlap_data()
{
    // Each row is one range written "start-end" and compared with 10:00–12:00; ranges that only
    // share an end point do not overlap, while a single minute in common does.
    QTest::addColumn<QString>("other"); // against 10:00-12:00
    QTest::addColumn<bool>("overlaps");
    QTest::newRow("same") << "10:00-12:00" << true;
    QTest::newRow("inside") << "10:30-11:00" << true;
    QTest::newRow("around") << "08:00-14:00" << true;
    QTest::newRow("over the start") << "09:00-10:01" << true;
    QTest::newRow("over the end") << "11:59-13:00" << true;
    QTest::newRow("touching the end") << "12:00-14:00" << false;
    QTest::newRow("touching the start") << "08:00-10:00" << false;
    QTest::newRow("before") << "07:00-09:00" << false;
    QTest::newRow("after") << "13:00-15:00" << false;
}

void TestModel::timesOverlap()
{
    QFETCH(QString, other);
    QFETCH(bool, overlaps);
    // section splits the range at the dash into its start and end times.
    const QString start = other.section(u'-', 0, 0);
    const QString end = other.section(u'-', 1, 1);
    // Both argument orders are checked, so the answer must not depend on which range comes first.
    QCOMPARE(TimesOverlap(QStringLiteral("10:00"), QStringLiteral("12:00"), start, end), overlaps);
    QCOMPARE(TimesOverlap(start, end, QStringLiteral("10:00"), QStringLiteral("12:00")), overlaps);
}

QTEST_GUILESS_MAIN(TestModel)
#include "TestModel.moc"
