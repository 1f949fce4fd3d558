// The locations panel and the location store, on the real window and a real
// database file with Csongrád (county 6) chosen.

#include "app/grid/QueryTableModel.h"
#include "app/locations/LocationsPanel.h"
#include "model/Base.h"
#include "store/DataModule.h"
#include "support/Fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// County id the fixture chooses unless told otherwise. settlementChoicesInHungarianOrder inserts
// its settlements with megye_kod 6 so they fall inside this county.
// openingShowsLiveLocationsOfTheCounty uses megye_kod 7 for a location that must stay out of the
// list.
constexpr int csongrad = 6;

// One location as test input. The settlement name and postcode together pick an at_telepulesek
// row, since Szeged appears under both 6720 and 6721. The texts are UTF-8 C strings and are read
// with QString::fromUtf8 wherever they reach Qt.
struct Place {
    const char* telepules;
    int irsz;
    const char* cim;
    const char* helyszin;
};

class LocationsFixture {
public:
    // Choosing the county at construction means a test that builds the fixture before
    // START_PROGRAM starts the program with a county already set. gateRefusesWithoutCounty uses a
    // bare DatabaseFolder instead, so that no county is set.
    explicit LocationsFixture(int county = csongrad) { folder.chooseCounty(county); }

    QString settlementId(const char* telepules, int irsz) const
    {
        // The result is the id as the text scalar returns it. That is why
        // settlementChoicesInHungarianOrder turns the panel's integer id into a string before
        // comparing. The name goes between quotes in the SQL and the postcode goes in as a number.
        return folder.scalar(QStringLiteral("SELECT id FROM at_telepulesek WHERE telepules='%1' AND irsz=%2")
                                 .arg(QString::fromUtf8(telepules))
                                 .arg(irsz));
    }

    void add(const Place& place, int deleted = 0) const
    {
        // A deleted value of 1 stores an already withdrawn location.
        // openingShowsLiveLocationsOfTheCounty uses this for a row that must not be listed.
        folder.addLocation(place.telepules, place.irsz, place.cim, place.helyszin, deleted);
    }

    // Rows of at_helyszinek as "deleted|telepules|cim|helyszin", by id.
    QStringList stored() const
    {
        // Ordering by h.id makes index i the i-th location added. For example, adding
        // fivePlaces[0] and then fivePlaces[1] puts "0|Szeged|Dugonics tér 13.|Egyetem" at index 0
        // and the Makó row at index 1, whatever order the grid shows them in.
        return folder.lines("SELECT h.deleted || '|' || t.telepules || '|' || h.cim || '|' || h.helyszin "
                            "FROM at_helyszinek h JOIN at_telepulesek t ON t.id=h.telepules_kod ORDER BY h.id");
    }

    // Public so that tests can run SQL, read scalars and refuse writes on the same database the
    // program opens.
    DatabaseFolder folder;
};

// Four settlements, with Szeged twice under postcodes 6720 and 6721. In the panel's default order
// they read Algyő, Makó, Szeged 6720, Szeged 6721, Szentes. So grid row 2 is fivePlaces[0], the
// first one added (id 1), and grid row 1 is Makó, stored at index 1.
const QList<Place> fivePlaces = {
    {"Szeged", 6720, "Dugonics tér 13.", "Egyetem"},     {"Makó", 6900, "Széchenyi tér 22.", "Városháza"},
    {"Algyő", 6750, "Kastélykert u. 40.", "Faluház"},    {"Szentes", 6600, "Kossuth tér 6.", "Művelődési Központ"},
    {"Szeged", 6721, "Kossuth Lajos sgt. 2.", "Kórház"},
};

// Looks up every widget by object name on each call rather than keeping pointers, and drives the
// widgets with QTest mouse and key events. It holds a reference to a RunningProgram, so it must
// not outlive that program; everythingSurvivesARestart keeps the two in one scope.
struct LocationsView {
    RunningProgram& program;
    QTableView* grid() const { return program.find<QTableView>("dbgHelyszinek"); }
    // The cast relies on the grid's model being a QueryTableModel. value, viewColumn and
    // gridColumn all come from that type.
    QueryTableModel* model() const { return static_cast<QueryTableModel*>(grid()->model()); }
    QComboBox* settlements() const { return program.find<QComboBox>("cmbTelepulesek"); }
    QLineEdit* address() const { return program.find<QLineEdit>("edtCim"); }
    QLineEdit* name() const { return program.find<QLineEdit>("edtHelyszin"); }
    QPushButton* button(const char* objectName) const { return program.find<QPushButton>(objectName); }
    Base& base() const { return program.window->base(); }
    LocationsPanel& editor() const { return *program.window->locationsPanel(); }

    // With a county chosen this shows the panel; without one it raises the warning box that
    // gateRefusesWithoutCounty checks.
    void open() const { QTest::mouseClick(program.find<QToolButton>("btnEditHelyszinek"), Qt::LeftButton); }
    void click(const char* objectName) const { QTest::mouseClick(button(objectName), Qt::LeftButton); }
    // Grid columns as the panel numbers them, hidden ones counted.
    QPoint cellCentre(int row, int column) const
    {
        // Panel columns 3 to 6 are postcode, settlement, address and name, while 0 to 2 map to -1.
        // Going by the titles in openingShowsLiveLocationsOfTheCounty, column 5 (the address)
        // lands on view column 2. The click point is the centre of that cell's visual rectangle.
        return grid()->visualRect(model()->index(row, model()->viewColumn(column))).center();
    }
    // Clicking the address cell chooses the row, which fills the disabled editor and enables
    // "Töröl".
    void clickRow(int row) const { QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, 5)); }
    void doubleClickRow(int row) const
    {
        // The plain click first makes the row the chosen one. doubleClickNeedsAChosenLocation
        // shows that a double click with nothing chosen leaves the panel idle.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, 5));
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, 5));
    }
    void clickTitle(int column) const
    {
        QHeaderView* header = grid()->horizontalHeader();
        const int section = model()->viewColumn(column);
        // sectionViewportPosition already allows for horizontal scrolling, so the point is the
        // middle of the title as it is drawn. It is aimed at half the header's height.
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // The grid's rows as "irsz telepules, cim - helyszin".
    QStringList rows() const
    {
        // Reads the model by panel column numbers 3 to 6, so the hidden id columns never shift the
        // text. The format is the same one the withdrawal question quotes, for example "6720
        // Szeged, Dugonics tér 13. - Egyetem".
        QStringList result;
        for (int r = 0; r < model()->rowCount(); ++r)
            result << model()->value(r, 3).toString() + u' ' + model()->value(r, 4).toString() + QStringLiteral(", ")
                    + model()->value(r, 5).toString() + QStringLiteral(" - ") + model()->value(r, 6).toString();
        return result;
    }
    // Qt gives row -1 for an invalid current index, so this is -1 when the grid has no current
    // row.
    int currentRow() const { return grid()->currentIndex().row(); }
    // Items read "postcode settlement", for example "6900 Makó". A text that is not in the list
    // gives findText -1, and that clears the combo's selection.
    void chooseSettlement(const QString& text) const { settlements()->setCurrentIndex(settlements()->findText(text)); }
    // Both fields must be enabled. openingShowsLiveLocationsOfTheCounty separately checks that a
    // label of the editor is disabled too.
    bool editorEnabled() const { return settlements()->isEnabled() && address()->isEnabled(); }
    Qt::SortOrder markOrder() const { return drawnSortMark(grid()->horizontalHeader()); }
    // The grid column (hidden ones counted) whose title carries the mark; -1 for none.
    int markColumn() const { return model()->gridColumn(grid()->horizontalHeader()->sortIndicatorSection()); }
};

} // namespace

// QtTest runs these private slots in the order they are declared, each on a fresh fixture and
// program. The only exception is saveChecks, which runs once per row from saveChecks_data.
class TestLocations : public QObject {
    Q_OBJECT
private slots:
    void gateRefusesWithoutCounty();
    void twoProgramsSeeEachOthersLocations();
    void openingShowsLiveLocationsOfTheCounty();
    void settlementChoicesInHungarianOrder();
    void dropDownShowsAtMostItsRows();
    // Supplies the rows saveChecks is run with, one per column set.
    void saveChecks_data();
    void saveChecks();
    void keyboardOnlyEntryAndTidying();
    void bad_input_is_stored_as_typed();
    void editThenNextSaveInserts();
    void escapeAbandonsTheEntry();
    void doubleClickNeedsAChosenLocation();
    void deleteIsDisabledWhileEditing();
    void withdrawThirdOfFiveAndTheOnlyOne();
    void withdrawalNamesTheRowMovedTo();
    void titleClicksSortAndMark();
    void titleClickOnEmptyListChangesNothing();
    void reopeningClearsMarks();
    void failedListLoadShowsOneBox();
    void failedSaveKeepsTheEditor();
    void everythingSurvivesARestart();
    void failedOpeningLeavesAUsableToolbar();
    void cancelAfterAFailedSaveShowsTheList();
    void editOfALocationDeletedElsewhere();
    void editOfALocationWithdrawnElsewhere();
    void storedTextsAreSavedWhole();
    void aLongTextKeepsTheQuestionOnTheScreen();
    void rightToLeftTextStaysInItsPlace();
    void keyboardOnlyWithdrawalOfTheOnlyRow();
    void disabledDeleteLooksDisabled();
};

// Two workstations on one database: what one saves, the other shows once it
// opens its panel again.
void TestLocations::twoProgramsSeeEachOthersLocations()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    // Two program instances share the fixture's single database file.
    START_PROGRAM(first);
    START_PROGRAM(second);
    LocationsView mine{first};
    LocationsView theirs{second};
    // The second program reads the list before the first adds anything, so it must show only the
    // one location.
    theirs.open();
    QCOMPARE(theirs.rows().size(), 1);
    mine.open();
    mine.click("btnNewHelyszin");
    mine.chooseSettlement(QStringLiteral("6900 Makó"));
    mine.address()->setText(QString::fromUtf8(fivePlaces[1].cim));
    mine.name()->setText(QString::fromUtf8(fivePlaces[1].helyszin));
    mine.click("btnAddHelyszin");
    // An empty box list means the save went through without any question or error.
    QVERIFY(first.messages.boxes.isEmpty());
    // Closing and reopening is what makes the second program read the table again. The expected
    // rows are in the default order, Makó before Szeged.
    QTest::mouseClick(second.find<QToolButton>("btnCloseHelyszinek"), Qt::LeftButton);
    theirs.open();
    QCOMPARE(theirs.rows(),
             QStringList({"6900 Makó, Széchenyi tér 22. - Városháza", "6720 Szeged, Dugonics tér 13. - Egyetem"}));
}

void TestLocations::gateRefusesWithoutCounty()
{
    // Only a folder, with no chooseCounty call, so the program starts with no county set.
    DatabaseFolder folder;
    START_PROGRAM(program);
    // Drops any boxes from start-up, so the count below sees only what the toolbar click raised.
    program.messages.clear();
    LocationsView panel{program};
    panel.open();
    QCOMPARE(program.messages.boxes.size(), 1);
    QCOMPARE(program.messages.boxes[0].text,
             QStringLiteral("Az helyszinek szerkesztését nem lehet használni, amig "
                            "nincsen kiválasztva a Megye! [BEÁLLÍTÁSOK]"));
    QCOMPARE(program.messages.boxes[0].caption, QStringLiteral("Hiányos adatok!"));
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Warning);
    // The panel stays hidden and its toolbar button stays enabled, so the user can choose a county
    // and try again.
    QVERIFY(!program.find<QWidget>("pnlHelyszinek")->isVisible());
    QVERIFY(program.find<QToolButton>("btnEditHelyszinek")->isEnabled());
}

void TestLocations::openingShowsLiveLocationsOfTheCounty()
{
    LocationsFixture fixture;
    for (const Place& place : fivePlaces)
        fixture.add(place);
    // A withdrawn row in the same county must not appear among the five.
    fixture.add({"Szeged", 6720, "Régi u. 1.", "Visszavont"}, 1);
    // LIMIT 1 takes any one settlement of county 7. The location stored there must not be listed
    // either.
    fixture.folder.exec("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) "
                        "SELECT 0, id, 'Más megye', 'Máshol' FROM at_telepulesek WHERE megye_kod=7 LIMIT 1");
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    QWidget* widget = program.find<QWidget>("pnlHelyszinek");
    QVERIFY(widget->isVisible());
    // The panel opens at a fixed place in the window.
    QCOMPARE(widget->pos(), QPoint(217, 128));
    // The toolbar's "btnNew" is disabled while the panel is open and enabled again after closing,
    // as checked at the end.
    QVERIFY(!program.find<QToolButton>("btnNew")->isEnabled());
    QCOMPARE(panel.rows(),
             QStringList({"6750 Algyő, Kastélykert u. 40. - Faluház", "6900 Makó, Széchenyi tér 22. - Városháza",
                          "6720 Szeged, Dugonics tér 13. - Egyetem", "6721 Szeged, Kossuth Lajos sgt. 2. - Kórház",
                          "6600 Szentes, Kossuth tér 6. - Művelődési Központ"}));
    // The grid stands on row 0, yet "Töröl" is disabled: a current row is not a chosen location
    // until it is clicked or selected by key.
    QCOMPARE(panel.currentRow(), 0);
    QVERIFY(!panel.button("btnDeleteHelyszin")->isEnabled());
    QVERIFY(panel.button("btnNewHelyszin")->isEnabled());
    QVERIFY(!panel.editorEnabled());
    QVERIFY(!program.find<QWidget>("lblCim")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), panel.grid());
    QCOMPARE(panel.editor().EditMode, EditModes::Idle);

    // The view has only the columns a user sees: the ids stay in the model.
    QCOMPARE(panel.model()->columnCount(), 4);
    // Panel columns 0 to 2 are the hidden ones, with no view column.
    for (int c = 0; c < 3; ++c)
        QCOMPARE(panel.model()->viewColumn(c), -1);
    // Pixel widths and titles per view column, in the order postcode, settlement, address, name.
    const QList<int> widths = {33, 115, 148, 128};
    const QStringList titles = {"IrSz", "Település", "Cím", "Helyszin"};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(panel.grid()->columnWidth(c), widths[c]);
        QCOMPARE(panel.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
    }
    QCOMPARE(panel.grid()->contextMenuPolicy(), Qt::PreventContextMenu);
    QCOMPARE(panel.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(panel.grid()->selectionBehavior(), QAbstractItemView::SelectRows);

    // A click shows the location in the disabled editor and enables withdrawal.
    panel.clickRow(2);
    // Grid row 2 is fivePlaces[0]. It was added first, which is why its id is 1.
    QCOMPARE(panel.settlements()->currentText(), QStringLiteral("6720 Szeged"));
    QCOMPARE(panel.address()->text(), QStringLiteral("Dugonics tér 13."));
    QCOMPARE(panel.name()->text(), QStringLiteral("Egyetem"));
    QVERIFY(panel.button("btnDeleteHelyszin")->isEnabled());
    QVERIFY(!panel.editorEnabled());
    QCOMPARE(panel.editor().CurrentLocation.id, 1);
    program.screenshot("locations-panel");

    QTest::mouseClick(program.find<QToolButton>("btnCloseHelyszinek"), Qt::LeftButton);
    QVERIFY(!widget->isVisible());
    QVERIFY(program.find<QToolButton>("btnNew")->isEnabled());
}

void TestLocations::settlementChoicesInHungarianOrder()
{
    LocationsFixture fixture;
    // The ids are out of the way of the existing ones and megye_kod 6 puts these rows in the
    // chosen county. Code-point order would put "Ág" after "Baja" and "Csepel" before "Cukor".
    // Hungarian order puts "Á" next to "A" and treats "cs" as a letter after "c", which the checks
    // below require.
    fixture.folder.exec("INSERT INTO at_telepulesek (id, megye_kod, telepules, irsz) VALUES "
                        "(9001, 6, 'Csepel', 1210), (9002, 6, 'Baja', 6500), (9003, 6, 'Ág', 7381), "
                        "(9004, 6, 'Cukor', 1000), (9005, 6, 'Ács', 2941)");
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    QComboBox* combo = panel.settlements();
    // Index 0 is the prompt item, so the count is one more than the county's settlements.
    QCOMPARE(combo->itemText(0), QStringLiteral("- Település kiválasztása -"));
    QCOMPARE(combo->count(),
             1 + fixture.folder.scalar("SELECT count(*) FROM at_telepulesek WHERE megye_kod=6").toInt());
    auto position = [&](const QString& text) { return combo->findText(text); };
    QVERIFY(position("2941 Ács") < position("7381 Ág"));
    QVERIFY(position("7381 Ág") < position("6500 Baja"));
    QVERIFY(position("1000 Cukor") < position("1210 Csepel"));
    QVERIFY(position("6720 Szeged") < position("6721 Szeged")); // same name: by postcode
    QVERIFY(position("6710 Szeged") < position("6720 Szeged"));
    // Position n, record n and slot n stand for the same settlement.
    const int szeged = position("6720 Szeged");
    // SettlementIds is indexed like the combo, prompt slot included. So the id at a settlement's
    // combo position must be that settlement's at_telepulesek id.
    QCOMPARE(QString::number(panel.editor().SettlementIds.at(szeged)), fixture.settlementId("Szeged", 6720));
}

// The settlement drop-down of a county with many settlements opens as a
// list of 20 rows below its box, not as a menu of every settlement.
void TestLocations::dropDownShowsAtMostItsRows()
{
    LocationsFixture fixture;
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.click("btnNewHelyszin");
    QComboBox* settlements = panel.settlements();
    // Only a list longer than the 20 visible rows can show whether the drop-down is cut to 20.
    QVERIFY(settlements->count() > 40);
    settlements->showPopup();
    QAbstractItemView* list = settlements->view();
    // The popup is shown through the event loop, so the check polls until it is visible.
    QTRY_VERIFY(list->isVisible());
    // Whole rows in view equal viewport height divided by row height, with integer division. For
    // example, 400 px over 20 px rows gives 20.
    const int rows = list->viewport()->height() / list->sizeHintForRow(0);
    // Hidden before the comparisons, so a failing QCOMPARE, which returns at once, does not leave
    // the popup open.
    settlements->hidePopup();
    QCOMPARE(rows, 20);
    QVERIFY(list->window()->geometry().top() >= settlements->mapToGlobal(QPoint(0, 0)).y()); // below, not over it
}

void TestLocations::saveChecks_data()
{
    // An empty settlement means none is chosen. addressAfter and nameAfter are what the fields
    // must hold after the refused save, which shows which texts were tidied.
    QTest::addColumn<QString>("settlement");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("addressAfter");
    QTest::addColumn<QString>("nameAfter");
    // The settlement check fails first, and the texts keep their extra spaces. The tidying
    // therefore happens only after a settlement is chosen.
    QTest::newRow("no settlement, fields untouched") << ""
                                                     << "  Fő   u.  "
                                                     << " Ház "
                                                     << "Nem választottad ki a települést!"
                                                     << "cmbTelepulesek"
                                                     << "  Fő   u.  "
                                                     << " Ház ";
    // Blanks count as empty: the address is trimmed to "" and the box points at the address field.
    QTest::newRow("address of blanks") << "6720 Szeged"
                                       << "    "
                                       << "Ház"
                                       << "A címhez nem írtál semmit!"
                                       << "edtCim"
                                       << ""
                                       << "Ház";
    QTest::newRow("empty address") << "6720 Szeged"
                                   << ""
                                   << "Ház"
                                   << "A címhez nem írtál semmit!"
                                   << "edtCim"
                                   << ""
                                   << "Ház";
    // The address is tidied even though the name then fails: "  Kossuth   Lajos  " loses its outer
    // spaces and its inner runs shrink to one, while "   " becomes "".
    QTest::newRow("address tidied though the name fails") << "6720 Szeged"
                                                          << "  Kossuth   Lajos  "
                                                          << "   "
                                                          << "A helyszínhez nem írtál semmit!"
                                                          << "edtHelyszin"
                                                          << "Kossuth Lajos"
                                                          << "";
}

void TestLocations::saveChecks()
{
    QFETCH(QString, settlement);
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    QFETCH(QString, addressAfter);
    QFETCH(QString, nameAfter);
    LocationsFixture fixture;
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.click("btnNewHelyszin");
    // Left empty, the combo stays on its prompt at index 0.
    if (!settlement.isEmpty())
        panel.chooseSettlement(settlement);
    panel.address()->setText(address);
    panel.name()->setText(name);
    panel.click("btnAddHelyszin");
    // Exactly one box, so the first failing check stops the save. The shared text is the same for
    // every row and only the caption names the field.
    QCOMPARE(program.messages.boxes.size(), 1);
    QCOMPARE(program.messages.boxes[0].text, QStringLiteral("A rögzítéshez minden mező kitöltése kötelező!"));
    QCOMPARE(program.messages.boxes[0].caption, caption);
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Error);
    // Focus moves to the field that failed, named by object name in the data.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(panel.address()->text(), addressAfter);
    QCOMPARE(panel.name()->text(), nameAfter);
    // The editor stays open in New and nothing reaches at_helyszinek.
    QVERIFY(panel.editorEnabled());
    QCOMPARE(panel.editor().EditMode, EditModes::New);
    QVERIFY(fixture.stored().isEmpty());
}

void TestLocations::keyboardOnlyEntryAndTidying()
{
    LocationsFixture fixture;
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    QCOMPARE(QApplication::focusWidget(), panel.grid());
    // Tab from the grid reaches "Új" next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel.button("btnNewHelyszin"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(panel.editor().EditMode, EditModes::New);
    QCOMPARE(QApplication::focusWidget(), panel.settlements());
    // Typing the postcode into the combo selects the first item that begins with it, "6720
    // Szeged".
    QTest::keyClicks(panel.settlements(), "6720");
    QCOMPARE(panel.settlements()->currentText(), QStringLiteral("6720 Szeged"));
    // Return in each field moves on to the next field rather than saving.
    QTest::keyClick(panel.settlements(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), panel.address());
    typeText(panel.address(), QStringLiteral("  Tisza   Lajos krt.  5.  "));
    QTest::keyClick(panel.address(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), panel.name());
    typeText(panel.name(), QStringLiteral("Művelődési Ház"));
    // Keypad Enter counts as Return and moves focus to the save button.
    QTest::keyClick(panel.name(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), panel.button("btnAddHelyszin"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QVERIFY(program.messages.boxes.isEmpty());
    // The stored address is tidied: "  Tisza   Lajos krt.  5.  " becomes "Tisza Lajos krt. 5.".
    QCOMPARE(fixture.stored(), QStringList{"0|Szeged|Tisza Lajos krt. 5.|Művelődési Ház"});
    // Ready for the next new location; the list re-read, no row chosen.
    QCOMPARE(panel.editor().EditMode, EditModes::New);
    QVERIFY(panel.editorEnabled());
    QCOMPARE(panel.settlements()->currentIndex(), 0);
    QVERIFY(panel.address()->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), panel.settlements());
    QCOMPARE(panel.rows(), QStringList{"6720 Szeged, Tisza Lajos krt. 5. - Művelődési Ház"});
    // Id 0 means no location is chosen after the save.
    QCOMPARE(panel.editor().CurrentLocation.id, 0);
    QCOMPARE(panel.address()->maxLength(), 128);
}

void TestLocations::bad_input_is_stored_as_typed()
{
    LocationsFixture fixture;
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Quotes, percent signs, underscores and SQL text must all come back unchanged. The third text
    // is exactly 128 characters, the address field's maxLength, so setText keeps all of it.
    const QStringList texts = {"O'Brien \"Kis\" köz 1.", "100% _a_ ; DROP TABLE at_helyszinek; --",
                               QString(128, QChar(u'ű'))};
    for (const QString& text : texts) {
        panel.click("btnNewHelyszin");
        panel.chooseSettlement("6900 Makó");
        panel.address()->setText(text);
        panel.name()->setText(text);
        panel.click("btnAddHelyszin");
    }
    QVERIFY(program.messages.boxes.isEmpty());
    // Three rows in the order they were saved, because stored orders by id.
    QCOMPARE(fixture.stored().size(), 3);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(fixture.stored()[i], QStringLiteral("0|Makó|%1|%1").arg(texts[i]));
}

void TestLocations::editThenNextSaveInserts()
{
    LocationsFixture fixture;
    for (const Place& place : fivePlaces)
        fixture.add(place);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Double-clicking enters Change for the chosen row.
    panel.doubleClickRow(1); // Makó
    QCOMPARE(panel.editor().EditMode, EditModes::Change);
    QVERIFY(panel.editorEnabled());
    // While changing, the grid, "Új" and the close button are disabled, so the user can only save
    // or cancel.
    QVERIFY(!panel.grid()->isEnabled());
    QVERIFY(!panel.button("btnNewHelyszin")->isEnabled());
    QVERIFY(!program.find<QToolButton>("btnCloseHelyszinek")->isEnabled());
    // The settlement and address change and the name stays "Városháza". The update must keep the
    // row's id, so the row stays at index 1 and the count stays 5.
    panel.chooseSettlement("6600 Szentes");
    panel.address()->setText("Új cím 1.");
    panel.click("btnAddHelyszin");
    QCOMPARE(fixture.stored()[1], QStringLiteral("0|Szentes|Új cím 1.|Városháza"));
    QCOMPARE(fixture.folder.scalar("SELECT count(*) FROM at_helyszinek"), QStringLiteral("5"));
    // After a change is saved the panel switches to New with empty fields, so the next save
    // inserts rather than rewriting the edited row.
    QCOMPARE(panel.editor().EditMode, EditModes::New);
    QVERIFY(panel.address()->text().isEmpty());

    panel.chooseSettlement("6750 Algyő");
    panel.address()->setText("Második u. 2.");
    panel.name()->setText("Iskola");
    panel.click("btnAddHelyszin");
    QCOMPARE(fixture.stored().size(), 6);
    QCOMPARE(fixture.stored()[1], QStringLiteral("0|Szentes|Új cím 1.|Városháza")); // the edited row is untouched
    QCOMPARE(fixture.stored()[5], QStringLiteral("0|Algyő|Második u. 2.|Iskola"));
    // The list is read again after the insert and row 0 is current.
    QCOMPARE(panel.currentRow(), 0);
}

void TestLocations::escapeAbandonsTheEntry()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Escape must work from each of the five editor controls, not only from the fields.
    const QList<QWidget*> controls = {panel.settlements(), panel.address(), panel.name(),
                                      panel.button("btnAddHelyszin"), panel.button("btnCancelHelyszin")};
    for (QWidget* control : controls) {
        panel.click("btnNewHelyszin");
        panel.chooseSettlement("6900 Makó");
        panel.address()->setText("Valami");
        // Focus is set first so that the key event goes to the control under test.
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        QCOMPARE(panel.editor().EditMode, EditModes::Idle);
        QVERIFY(!panel.editorEnabled());
        QVERIFY(panel.address()->text().isEmpty());
        QCOMPARE(panel.settlements()->currentIndex(), 0);
        QVERIFY(panel.grid()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), panel.grid());
        // Back in Idle no location is chosen, so "Töröl" is disabled.
        QVERIFY(!panel.button("btnDeleteHelyszin")->isEnabled());
    }
    // Enter on "Mégsem" presses it.
    panel.click("btnNewHelyszin");
    panel.button("btnCancelHelyszin")->setFocus();
    QTest::keyClick(panel.button("btnCancelHelyszin"), Qt::Key_Return);
    QCOMPARE(panel.editor().EditMode, EditModes::Idle);
    // Neither Escape nor "Mégsem" stored anything, so only the fixture's one row exists.
    QCOMPARE(fixture.stored().size(), 1);
}

void TestLocations::doubleClickNeedsAChosenLocation()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    fixture.add(fivePlaces[1]);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Below the last row, and on a row right after opening with nothing chosen via the header.
    QTest::mouseDClick(panel.grid()->viewport(), Qt::LeftButton, {}, QPoint(100, 150));
    QCOMPARE(panel.editor().EditMode, EditModes::Idle);
    QHeaderView* header = panel.grid()->horizontalHeader();
    // A double click on the address title, 5 px inside its section, must not start an edit either.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(header->sectionViewportPosition(panel.model()->viewColumn(5)) + 5, 10));
    QCOMPARE(panel.editor().EditMode, EditModes::Idle);
    // After cancelling an edit nothing is chosen until a row is clicked again.
    panel.doubleClickRow(0);
    QCOMPARE(panel.editor().EditMode, EditModes::Change);
    // Cancelling clears the chosen location to id 0, so the following double click below the rows
    // finds nothing to edit.
    panel.click("btnCancelHelyszin");
    QTest::mouseDClick(panel.grid()->viewport(), Qt::LeftButton, {}, QPoint(100, 150));
    QCOMPARE(panel.editor().EditMode, EditModes::Idle);
    QCOMPARE(panel.editor().CurrentLocation.id, 0);
}

// "Töröl" is of the browsing state: an edit started with "Új" or a double
// click disables it, as it disables the grid, "Új" and the close button.
void TestLocations::deleteIsDisabledWhileEditing()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    fixture.add(fivePlaces[1]);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Both ways into editing are tried, "Új" and a double click.
    for (const bool doubleClick : {false, true}) {
        // Choosing a row first enables "Töröl", so the check after starting the edit shows that
        // the edit itself disabled it.
        panel.clickRow(1);
        QVERIFY(panel.button("btnDeleteHelyszin")->isEnabled());
        if (doubleClick)
            panel.doubleClickRow(1);
        else
            panel.click("btnNewHelyszin");
        QVERIFY(panel.editorEnabled());
        QVERIFY(!panel.button("btnDeleteHelyszin")->isEnabled());
        QVERIFY(!panel.button("btnNewHelyszin")->isEnabled());
        QVERIFY(!panel.grid()->isEnabled());
        QVERIFY(!program.find<QToolButton>("btnCloseHelyszinek")->isEnabled());
        // Cancelling returns to Idle before the next round.
        panel.click("btnCancelHelyszin");
    }
}

void TestLocations::withdrawThirdOfFiveAndTheOnlyOne()
{
    LocationsFixture fixture;
    for (const Place& place : fivePlaces)
        fixture.add(place);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.clickRow(2); // Szeged, Dugonics tér
    // answerNext gives the reply to the next question the program asks. "No" must leave all five
    // rows.
    program.messages.answerNext(UserMessages::Answer::No);
    panel.click("btnDeleteHelyszin");
    QCOMPARE(program.messages.boxes.size(), 1);
    // The question quotes the row in the same format rows() builds.
    QCOMPARE(program.messages.boxes[0].text,
             QStringLiteral("Biztosan törlöd a következő helyszint? \n\"6720 Szeged, Dugonics tér 13. - Egyetem\""));
    QCOMPARE(program.messages.boxes[0].caption, QStringLiteral("Helyszin törlése"));
    QCOMPARE(program.messages.boxes[0].icon, UserMessages::Icon::Warning);
    QCOMPARE(panel.rows().size(), 5);

    program.messages.answerNext(UserMessages::Answer::Yes);
    panel.click("btnDeleteHelyszin");
    QCOMPARE(panel.rows().size(), 4);
    // The current row stays at index 2, which now holds the former row 3. The editor is cleared
    // and "Töröl" waits for a new choice.
    QCOMPARE(panel.currentRow(), 2);
    QVERIFY(panel.address()->text().isEmpty());
    QVERIFY(!panel.button("btnDeleteHelyszin")->isEnabled());
    // Withdrawal only sets deleted to 1: the row stays, at index 0 as the first one added.
    QCOMPARE(fixture.stored()[0], QStringLiteral("1|Szeged|Dugonics tér 13.|Egyetem"));

    // Down to the only location.
    for (int i = 0; i < 3; ++i) {
        panel.clickRow(0);
        program.messages.answerNext(UserMessages::Answer::Yes);
        panel.click("btnDeleteHelyszin");
    }
    QCOMPARE(panel.rows().size(), 1);
    panel.clickRow(0);
    const QString last = panel.address()->text();
    program.messages.answerNext(UserMessages::Answer::Yes);
    panel.click("btnDeleteHelyszin");
    QVERIFY(panel.rows().isEmpty());
    QCOMPARE(panel.address()->text(), last); // the editor still shows the withdrawn location
    QVERIFY(!panel.button("btnDeleteHelyszin")->isEnabled());
    // All five rows are still in the table, each flagged, so the sum is 5.
    QCOMPARE(fixture.folder.scalar("SELECT sum(deleted) FROM at_helyszinek"), QStringLiteral("5"));
    // "Új" is what clears the fields left showing the last withdrawn location.
    panel.click("btnNewHelyszin");
    QVERIFY(panel.address()->text().isEmpty());
}

void TestLocations::withdrawalNamesTheRowMovedTo()
{
    LocationsFixture fixture;
    for (const Place& place : fivePlaces)
        fixture.add(place);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.clickRow(0); // Algyő
    // The Down key moves the current row to Makó. The question and the withdrawal must follow the
    // keyboard, not the earlier click on Algyő.
    QTest::keyClick(panel.grid(), Qt::Key_Down);
    QCOMPARE(panel.currentRow(), 1);
    program.messages.answerNext(UserMessages::Answer::Yes);
    panel.click("btnDeleteHelyszin");
    QCOMPARE(program.messages.boxes.last().text,
             QStringLiteral("Biztosan törlöd a következő helyszint? \n\"6900 Makó, Széchenyi tér 22. - Városháza\""));
    // Makó is fivePlaces[1], stored at index 1.
    QCOMPARE(fixture.stored()[1], QStringLiteral("1|Makó|Széchenyi tér 22.|Városháza"));
    QCOMPARE(fixture.folder.scalar("SELECT sum(deleted) FROM at_helyszinek"), QStringLiteral("1"));

    // A title click re-sorts under the chosen location; the question still names it.
    panel.clickRow(3); // Szentes
    // Sorting by name moves the rows. The chosen location must still be Szentes, wherever its row
    // now is.
    panel.clickTitle(6);
    program.messages.answerNext(UserMessages::Answer::No);
    panel.click("btnDeleteHelyszin");
    QCOMPARE(program.messages.boxes.last().text,
             QStringLiteral(
                 "Biztosan törlöd a következő helyszint? \n\"6600 Szentes, Kossuth tér 6. - Művelődési Központ\""));
}

void TestLocations::titleClicksSortAndMark()
{
    LocationsFixture fixture;
    // Ties on the address: the settlement, postcode and name break them.
    fixture.add({"Szeged", 6721, "Fő tér 1.", "B"});
    fixture.add({"Makó", 6900, "Fő tér 1.", "A"});
    fixture.add({"Szeged", 6720, "Fő tér 1.", "C"});
    fixture.add({"Algyő", 6750, "Ady u. 2.", "D"});
    fixture.add({"Szeged", 6720, "Fő tér 1.", "A"});
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Just after opening, no title carries a mark.
    QCOMPARE(panel.markColumn(), -1);
    struct Step {
        int column;
        Qt::SortOrder mark;
        QStringList rows;
    };
    const QStringList byAddressAscending = {"6750 Algyő, Ady u. 2. - D", "6900 Makó, Fő tér 1. - A",
                                            "6720 Szeged, Fő tér 1. - A", "6720 Szeged, Fő tér 1. - C",
                                            "6721 Szeged, Fő tér 1. - B"};
    QStringList byAddressDescending = byAddressAscending;
    std::reverse(byAddressDescending.begin(), byAddressDescending.end());
    // A click on a new title sorts ascending; clicking the same title again flips the order. In
    // the address steps "Fő tér 1." ties break by settlement, then postcode, then name, so Makó A
    // comes first, then Szeged 6720 A, 6720 C and 6721 B. Descending is the exact reverse, ties
    // included.
    const QList<Step> steps = {
        {5, Qt::AscendingOrder, byAddressAscending},
        {5, Qt::DescendingOrder, byAddressDescending},
        {5, Qt::AscendingOrder, byAddressAscending},
        {3,
         Qt::AscendingOrder,
         {"6720 Szeged, Fő tér 1. - A", "6720 Szeged, Fő tér 1. - C", "6721 Szeged, Fő tér 1. - B",
          "6750 Algyő, Ady u. 2. - D", "6900 Makó, Fő tér 1. - A"}},
        {6,
         Qt::AscendingOrder,
         {"6900 Makó, Fő tér 1. - A", "6720 Szeged, Fő tér 1. - A", "6721 Szeged, Fő tér 1. - B",
          "6720 Szeged, Fő tér 1. - C", "6750 Algyő, Ady u. 2. - D"}},
        {6,
         Qt::DescendingOrder,
         {"6750 Algyő, Ady u. 2. - D", "6720 Szeged, Fő tér 1. - C", "6721 Szeged, Fő tér 1. - B",
          "6720 Szeged, Fő tér 1. - A", "6900 Makó, Fő tér 1. - A"}},
        {4,
         Qt::AscendingOrder,
         {"6750 Algyő, Ady u. 2. - D", "6900 Makó, Fő tér 1. - A", "6720 Szeged, Fő tér 1. - A",
          "6720 Szeged, Fő tér 1. - C", "6721 Szeged, Fő tér 1. - B"}},
    };
    for (const Step& step : steps) {
        panel.clickTitle(step.column);
        QCOMPARE(panel.rows(), step.rows);
        QCOMPARE(panel.markColumn(), step.column);
        QCOMPARE(panel.markOrder(), step.mark);
        // Each sort leaves the grid standing on its first row.
        QCOMPARE(panel.currentRow(), 0);
    }
    // After the last step, a settlement sort, the ORDER BY names settlement, postcode, address and
    // name, all ascending.
    QCOMPARE(panel.editor().Sort.orderByLine(),
             QStringLiteral("ORDER BY at_telepulesek.telepules ASC, at_telepulesek.irsz ASC, at_helyszinek.cim ASC, "
                            "at_helyszinek.helyszin ASC;"));
}

void TestLocations::titleClickOnEmptyListChangesNothing()
{
    LocationsFixture fixture;
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // With no rows, a title click sets no mark and raises no box.
    panel.clickTitle(5);
    QCOMPARE(panel.markColumn(), -1);
    QVERIFY(panel.rows().isEmpty());
    QVERIFY(program.messages.boxes.isEmpty());
}

void TestLocations::reopeningClearsMarks()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    fixture.add(fivePlaces[1]);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Two clicks on the address title leave it descending.
    panel.clickTitle(5);
    panel.clickTitle(5);
    QCOMPARE(panel.markOrder(), Qt::DescendingOrder);
    QTest::mouseClick(program.find<QToolButton>("btnCloseHelyszinek"), Qt::LeftButton);
    panel.open();
    // Reopening drops the mark and shows the default order, in which Makó comes before Szeged.
    QCOMPARE(panel.markColumn(), -1);
    QCOMPARE(panel.rows().first(), QStringLiteral("6900 Makó, Széchenyi tér 22. - Városháza"));
    // The first click after reopening is ascending again. By address, "Dugonics" comes before
    // "Széchenyi", so Szeged comes first.
    panel.clickTitle(5); // starts again with ascending
    QCOMPARE(panel.markOrder(), Qt::AscendingOrder);
    QCOMPARE(panel.rows().first(), QStringLiteral("6720 Szeged, Dugonics tér 13. - Egyetem"));
}

void TestLocations::failedListLoadShowsOneBox()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Renamed after opening, so the list shows but the next read of the list fails.
    fixture.folder.exec("ALTER TABLE at_helyszinek RENAME COLUMN cim TO utca");
    panel.clickTitle(4);
    // A single box with the SQL error caption, and its text names the missing column.
    QCOMPARE(program.messages.captions(), QStringList{"Hiba az SQL script futásakor!"});
    QVERIFY(program.messages.boxes[0].text.contains("cim"));
    // After the failed read the model is empty and nothing can be withdrawn.
    QCOMPARE(panel.model()->rowCount(), 0);
    QVERIFY(!panel.button("btnDeleteHelyszin")->isEnabled());
}

void TestLocations::failedSaveKeepsTheEditor()
{
    LocationsFixture fixture;
    // From here on, every INSERT into at_helyszinek fails with this message.
    fixture.folder.refuseWrites("at_helyszinek", "INSERT", "tele a lemez");
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.click("btnNewHelyszin");
    panel.chooseSettlement("6900 Makó");
    panel.address()->setText("Fő u. 1.");
    panel.name()->setText("Ház");
    panel.click("btnAddHelyszin");
    // Two boxes in order: the database's own message, then the general one about the save.
    QCOMPARE(program.messages.captions(), QStringList({"Hiba az SQL script futásakor!", "Programhiba!"}));
    QCOMPARE(program.messages.boxes[0].text, QStringLiteral("tele a lemez"));
    QCOMPARE(program.messages.boxes[1].text,
             QStringLiteral("Hiba történt az adatok rögzítése közben. Az adatokat valószínűleg nem sikerült menteni. "
                            "Kérlek értesítsd a fejlesztőt!"));
    // The editor keeps what was typed, stays in New, and puts focus on the settlement, so the user
    // can try again.
    QCOMPARE(panel.address()->text(), QStringLiteral("Fő u. 1."));
    QCOMPARE(panel.editor().EditMode, EditModes::New);
    QCOMPARE(QApplication::focusWidget(), panel.settlements());
}

void TestLocations::everythingSurvivesARestart()
{
    LocationsFixture fixture;
    {
        START_PROGRAM(program);
        LocationsView panel{program};
        panel.open();
        panel.click("btnNewHelyszin");
        panel.chooseSettlement("6600 Szentes");
        panel.address()->setText("Kossuth tér 6.");
        panel.name()->setText("Művelődési Központ");
        panel.click("btnAddHelyszin");
        // Saving leaves New mode on; "Mégsem" returns to Idle before the program ends.
        panel.click("btnCancelHelyszin");
        program.screenshot("locations-after-entry");
    }
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // The second program must read the location the first one saved.
    QCOMPARE(panel.rows(), QStringList{"6600 Szentes, Kossuth tér 6. - Művelődési Központ"});
}

void TestLocations::failedOpeningLeavesAUsableToolbar()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    // The list can be read, but the settlement choices cannot, so opening fails partway.
    fixture.folder.exec("ALTER TABLE at_telepulesek RENAME COLUMN megye_kod TO megye"); // the settlements fail
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // A single box only, with the caption the test expects.
    QCOMPARE(program.messages.captions(), QStringList{"Kelmir"});
    // The bare window: no half-filled panel, every toolbar button usable.
    QVERIFY(!program.find<QWidget>("pnlHelyszinek")->isVisible());
    // QVERIFY2 names the button that is disabled on failure.
    for (const char* name : {"btnNew", "btnOpen", "btnEditHelyszinek", "btnExport", "btnSettings", "btnExit"})
        QVERIFY2(program.find<QToolButton>(name)->isEnabled(), name);
}

void TestLocations::cancelAfterAFailedSaveShowsTheList()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    fixture.add(fivePlaces[1]);
    fixture.folder.refuseWrites("at_helyszinek", "INSERT", "tele a lemez");
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Two rows are listed before the failed save.
    QCOMPARE(panel.model()->rowCount(), 2);
    for (const bool escape : {false, true}) {
        panel.click("btnNewHelyszin");
        panel.chooseSettlement("6900 Makó");
        panel.address()->setText("Fő u. 1.");
        panel.name()->setText("Ház");
        panel.click("btnAddHelyszin");
        QCOMPARE(panel.model()->rowCount(), 0); // the failed write ran in the list's query
        // Both ways out are tried: Escape in the name field and "Mégsem".
        if (escape)
            QTest::keyClick(panel.name(), Qt::Key_Escape);
        else
            panel.click("btnCancelHelyszin");
        // Leaving the editor reads the list again, so both stored rows return in the default
        // order.
        QCOMPARE(panel.editor().EditMode, EditModes::Idle);
        QCOMPARE(panel.rows(),
                 QStringList({"6900 Makó, Széchenyi tér 22. - Városháza", "6720 Szeged, Dugonics tér 13. - Egyetem"}));
    }
}

void TestLocations::editOfALocationDeletedElsewhere()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    fixture.add(fivePlaces[1]);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // Grid row 1 is Szeged, because Makó sorts first.
    panel.doubleClickRow(1); // Szeged
    QCOMPARE(panel.editor().EditMode, EditModes::Change);
    // The row is removed while the editor still holds it.
    fixture.folder.exec("DELETE FROM at_helyszinek WHERE helyszin='Egyetem'"); // another program
    panel.name()->setText("Egyetem aula");
    panel.click("btnAddHelyszin");
    // Not reported as saved: a clear message, and the list as it now is.
    QCOMPARE(program.messages.captions(), QStringList{"A helyszín nem található!"});
    // The message says that another program is involved.
    QVERIFY(program.messages.boxes[0].text.contains(QStringLiteral("másik program")));
    QCOMPARE(panel.editor().EditMode, EditModes::Idle);
    QCOMPARE(panel.rows(), QStringList{"6900 Makó, Széchenyi tér 22. - Városháza"});
    // The change is not written and the removed row is not created again.
    QCOMPARE(fixture.stored(), QStringList{"0|Makó|Széchenyi tér 22.|Városháza"});
}

// A location another workstation withdrew while it was being changed here
// stays withdrawn: the change is not saved, and the user is told.
void TestLocations::editOfALocationWithdrawnElsewhere()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    fixture.add(fivePlaces[1]);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.doubleClickRow(1);                                                            // Szeged
    // The row is flagged as withdrawn while its change is open here.
    fixture.folder.exec("UPDATE at_helyszinek SET deleted=1 WHERE helyszin='Egyetem'"); // another program
    panel.name()->setText("Egyetem aula");
    panel.click("btnAddHelyszin");
    QCOMPARE(program.messages.captions(), QStringList{"A helyszín nem található!"});
    QCOMPARE(panel.editor().EditMode, EditModes::Idle);
    QCOMPARE(panel.rows(), QStringList{"6900 Makó, Széchenyi tér 22. - Városháza"});
    // The withdrawn row keeps its old name and its flag. It comes first because it was added
    // first.
    QCOMPARE(fixture.stored(),
             QStringList({"1|Szeged|Dugonics tér 13.|Egyetem", "0|Makó|Széchenyi tér 22.|Városháza"}));
}

// The typing limit is for typing: an address or name stored longer (by
// another program, an earlier version) is saved back whole.
void TestLocations::storedTextsAreSavedWhole()
{
    LocationsFixture fixture;
    // The address is 218 characters (18 plus 200) and the name is 158, both over the 128-character
    // typing limit.
    const QString longAddress = QStringLiteral("Dugonics tér 13., ") + QString(200, u'é');
    const QString longName = QStringLiteral("Egyetem ") + QString(150, u'ő');
    // Written by SQL so that the typing limit never applies to these rows.
    fixture.folder.exec(
        QStringLiteral("INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) SELECT 0, id, "
                       "'%1', '%2' FROM at_telepulesek WHERE telepules='Szeged' AND irsz=6720")
            .arg(longAddress, longName));
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.doubleClickRow(0);
    // A QLineEdit cuts setText to its maxLength, so seeing the whole 218 characters means the
    // limit is not in force while this row is edited.
    QCOMPARE(panel.address()->text(), longAddress);
    // Saved without changes, both texts must return to the table whole.
    panel.click("btnAddHelyszin");
    QVERIFY(program.messages.boxes.isEmpty());
    QCOMPARE(fixture.stored(), QStringList{"0|Szeged|" + longAddress + u'|' + longName});
    // A new entry is typed within the limit again.
    panel.click("btnNewHelyszin");
    QCOMPARE(panel.address()->maxLength(), 128);
    QCOMPARE(panel.name()->maxLength(), 128);
}

// A name pasted whole from a document (10,000 characters) is cut in the
// question that names it, so the box and its Igen and Nem fit a small
// screen; what is withdrawn is the location, whole.
void TestLocations::aLongTextKeepsTheQuestionOnTheScreen()
{
    LocationsFixture fixture;
    QString longName;
    // The phrase is repeated until the name reaches at least 10,000 characters.
    while (longName.size() < 10000)
        longName += QStringLiteral("Egészségügyi Központ és Rendelőintézet ");
    fixture.add({"Szeged", 6720, "Dugonics tér 13.", "x"});
    // With one row and no WHERE clause, this puts the long name on that row.
    fixture.folder.exec(QStringLiteral("UPDATE at_helyszinek SET helyszin='%1'").arg(longName));
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.clickRow(0);
    program.messages.answerNext(UserMessages::Answer::Yes);
    panel.click("btnDeleteHelyszin");
    QCOMPARE(program.messages.boxes.size(), 1);
    const QString question = program.messages.boxes[0].text;
    // Under 250 characters and ending in an ellipsis before the closing quote, so the name is cut
    // inside the question. QVERIFY2 prints the question on failure.
    QVERIFY2(question.size() < 250 && question.endsWith(QStringLiteral("…\"")), qPrintable(question));
    // The first 100 characters of the name are kept.
    QVERIFY(question.contains(longName.left(100)));
    // A real message box with the question and Yes and No buttons is measured; its height hint
    // must stay under 600 px.
    QMessageBox box;
    box.setText(question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(box.sizeHint().height() < 600, qPrintable(QString::number(box.sizeHint().height())));
    // The question is shortened, but it is still the one location that gets withdrawn.
    QCOMPARE(fixture.folder.scalar("SELECT deleted FROM at_helyszinek"), QStringLiteral("1"));
}

// A name holding a right-to-left override is set apart in the sentences
// that show it: the question keeps its own order around it.
void TestLocations::rightToLeftTextStaysInItsPlace()
{
    LocationsFixture fixture;
    // U+202E is the Unicode right-to-left override.
    const QString overridden = QStringLiteral("Egyetem ") + QChar(0x202E) + QStringLiteral("aula");
    fixture.add({"Szeged", 6720, "Dugonics tér 13.", "x"});
    fixture.folder.exec(QStringLiteral("UPDATE at_helyszinek SET helyszin='%1'").arg(overridden));
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    panel.clickRow(0);
    program.messages.answerNext(UserMessages::Answer::No);
    panel.click("btnDeleteHelyszin");
    // The name comes wrapped in U+2068 and U+2069, the Unicode first-strong isolate and
    // pop-directional-isolate marks. This keeps the override from reordering the closing quote.
    QCOMPARE(program.messages.boxes[0].text,
             QStringLiteral("Biztosan törlöd a következő helyszint? \n\"6720 Szeged, Dugonics tér 13. - ")
                 + QChar(0x2068) + overridden + QChar(0x2069) + u'"');
    // The grid cell of the name is wrapped the same way.
    const QModelIndex cell = panel.model()->index(0, panel.model()->viewColumn(6));
    QCOMPARE(panel.model()->data(cell, Qt::DisplayRole).toString(), QChar(0x2068) + overridden + QChar(0x2069));
    // The address holds no override, and it is shown as stored.
    QCOMPARE(panel.model()->data(panel.model()->index(0, panel.model()->viewColumn(5)), Qt::DisplayRole).toString(),
             QStringLiteral("Dugonics tér 13."));
}

void TestLocations::keyboardOnlyWithdrawalOfTheOnlyRow()
{
    LocationsFixture fixture;
    fixture.add(fivePlaces[0]);
    START_PROGRAM(program);
    LocationsView panel{program};
    panel.open();
    // The grid stands on its only row after opening; Space chooses it.
    QCOMPARE(QApplication::focusWidget(), panel.grid());
    // Row 0 is current but not chosen, so "Töröl" is still disabled.
    QCOMPARE(panel.currentRow(), 0);
    QVERIFY(!panel.button("btnDeleteHelyszin")->isEnabled());
    // Space in the grid chooses the current row, which fills the editor and enables "Töröl".
    QTest::keyClick(panel.grid(), Qt::Key_Space);
    QVERIFY(panel.button("btnDeleteHelyszin")->isEnabled());
    QCOMPARE(panel.address()->text(), QStringLiteral("Dugonics tér 13."));
    // Tab to "Töröl", Enter, and Yes.
    while (QApplication::focusWidget() != panel.button("btnDeleteHelyszin"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    program.messages.answerNext(UserMessages::Answer::Yes);
    // Return on the focused button presses it.
    QTest::keyClick(panel.button("btnDeleteHelyszin"), Qt::Key_Return);
    // The only box is the question itself.
    QCOMPARE(program.messages.captions(), QStringList{"Helyszin törlése"});
    QCOMPARE(fixture.stored(), QStringList{"1|Szeged|Dugonics tér 13.|Egyetem"});
    QCOMPARE(panel.model()->rowCount(), 0);
    // Enter chooses as well.
    fixture.add(fivePlaces[1]);
    // Closing and opening the panel reads the list again, this time with the new row.
    QTest::mouseClick(program.find<QToolButton>("btnCloseHelyszinek"), Qt::LeftButton);
    panel.open();
    // Return in the grid chooses the current row, as Space does.
    QTest::keyClick(panel.grid(), Qt::Key_Return);
    QVERIFY(panel.button("btnDeleteHelyszin")->isEnabled());
}

void TestLocations::disabledDeleteLooksDisabled()
{
    // Constructed before the fixture but started after it, so the program starts with the county
    // chosen.
    RunningProgram program;
    LocationsFixture fixture;
    QVERIFY(program.start());
    // The "Töröl" buttons of both panels are checked the same way.
    for (const char* name : {"btnDeleteHelyszin", "btnDeleteVeradas"}) {
        QPushButton* remove = program.find<QPushButton>(name);
        const QPalette& palette = remove->palette();
        // Active, the text is dark red.
        QCOMPARE(palette.color(QPalette::Active, QPalette::ButtonText), QColor(128, 0, 0));
        // Disabled, it is drawn like every other disabled button.
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::ButtonText),
                 program
                     .find<QPushButton>(name == QByteArray("btnDeleteHelyszin") ? "btnNewHelyszin" : "btnNewVeradas")
                     ->palette()
                     .color(QPalette::Disabled, QPalette::ButtonText));
        // The text is bold as well.
        QVERIFY(remove->font().bold());
    }
}

// QTEST_MAIN provides main and the application object. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLocations)
#include "TestLocations.moc"
