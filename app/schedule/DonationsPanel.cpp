/*
 * Edits one month's blood donation appointments for the county: a grid over aq_veradasok, an
 * editor for day, start, end and location, and buttons for new, delete, undo, emptying the month
 * and a calendar view. EditorPanel runs the edit cycle and calls back into loadList, clearFields,
 * showRow, checkEntry, writeEntry and removeChosen. openSelectedMonth must run first, since it
 * fills the day and location drop-downs and LocationIds, which the other methods index into. Each
 * save, delete or month empty appends its ScheduleChange to the shared context.scheduleChanges,
 * and undoLast takes back the last one. writeEntry asks about closed days and conflicting drives
 * before and during the save.
 */
#include "app/schedule/DonationsPanel.h"

#include "app/ErrorReport.h"
#include "app/StatusText.h"
#include "app/grid/ListGrid.h"
#include "app/schedule/MonthCalendar.h"
#include "app/schedule/TimeEdit.h"
#include "model/Base.h"
#include "model/Calendar.h"
#include "model/DonationRule.h"
#include "model/IsolatedText.h"
#include "model/TimeText.h"
#include "model/UserMessages.h"
#include "store/DataModule.h"
#include "store/DonationStore.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QToolButton>

namespace {

// Grid positions of the result columns.
enum Column {
    // These positions must match the order of gridColumns; showRow, deleteQuestion and the
    // calendar read cells by them.
    ColId = 0,
    ColEv = 1,
    ColHonap = 2,
    ColNap = 3,
    ColKezdes = 4,
    ColBefejezes = 5,
    ColIrsz = 6,
    ColTelepules = 7,
    ColCim = 8,
    ColHelyszin = 9,
    ColMegyeKod = 10,
    ColHelyszinId = 11,
};

// Qualified column names, combined into the sort key lists passed to EditorPanel.
const QString nap = QStringLiteral("at_veradasok.nap");
const QString kezdes = QStringLiteral("at_veradasok.kezdes");
const QString telepules = QStringLiteral("at_telepulesek.telepules");
const QString irsz = QStringLiteral("at_telepulesek.irsz");
const QString cim = QStringLiteral("at_helyszinek.cim");
const QString helyszin = QStringLiteral("at_helyszinek.helyszin");

QComboBox* addCombo(QWidget* parent, const QString& name, QRect geometry, int visibleRows)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(geometry);
    combo->setMaxVisibleItems(visibleRows);
    return combo;
}

} // namespace

QList<GridColumn> DonationsPanel::gridColumns()
{
    const Qt::Alignment centred = Qt::AlignCenter;
    // Width-0 columns stay hidden. They carry the ids, year, month and county code that showRow
    // and recordText read back.
    return {{QStringLiteral("at_veradasok.id"), {}, 0},
            {QStringLiteral("ev"), {}, 0},
            {QStringLiteral("honap"), {}, 0},
            {QStringLiteral("nap"), QStringLiteral("Nap"), 24, centred},
            {QStringLiteral("kezdes"), QStringLiteral("Kezdés"), 56, centred},
            {QStringLiteral("befejezes"), QStringLiteral("Befejezés"), 56, centred},
            {QStringLiteral("irsz"), QStringLiteral("IrSz"), 32, centred},
            {QStringLiteral("telepules"), QStringLiteral("Település"), 167},
            {QStringLiteral("cim"), QStringLiteral("Cím"), 207},
            {QStringLiteral("helyszin"), QStringLiteral("Helyszín"), 240},
            {QStringLiteral("megye_kod"), {}, 0},
            {QStringLiteral("at_helyszinek.id"), {}, 0}};
}

// EditorPanel receives three messages about deleting and vanished rows, the starting sort and a
// sort key list for each column that can be clicked.
DonationsPanel::DonationsPanel(AppContext& context, QWidget* parent)
    : EditorPanel(context, QStringLiteral("pnlVeradasok"), QSize(825, 626), parent,
                  {QStringLiteral("Véradó időpont törlése"),
                   QStringLiteral("Ez a véradó időpont közben megszűnt: egy másik program törölte az adatfájlból, így "
                                  "a változtatás nem menthető. A lista most a jelenlegi állapotot mutatja."),
                   QStringLiteral("A véradó időpont nem található!")},
                  donationSortStart(),
                  // A title click puts its column first; day and start come last after a location
                  // column; the end time is never a sort key and orders like the day.
                  {{ColNap, {nap, kezdes, telepules, irsz, cim, helyszin}},
                   {ColBefejezes, {nap, kezdes, telepules, irsz, cim, helyszin}},
                   {ColKezdes, {kezdes, nap, telepules, irsz, cim, helyszin}},
                   {ColIrsz, {irsz, telepules, cim, helyszin, nap, kezdes}},
                   {ColTelepules, {telepules, irsz, cim, helyszin, nap, kezdes}},
                   {ColCim, {cim, helyszin, telepules, irsz, nap, kezdes}},
                   {ColHelyszin, {helyszin, telepules, irsz, cim, nap, kezdes}}})
{
    // The editor is built first: its fields and buttons are needed by the tab order and by attach
    // below.
    const Editor editor = buildEditor();
    QPushButton* newButton = addButton(this, QStringLiteral("btnNewVeradas"), {473, 7, 75, 25}, QStringLiteral("Új"));
    newButton->setAutoDefault(true);
    QPushButton* deleteButton = addDeleteButton(this, QStringLiteral("btnDeleteVeradas"), {473, 38, 75, 25});
    addEditButton();
    addMonthButtons();

    auto* grid = new ListGrid(QStringLiteral("dbgVeradasok"), {7, 114, 810, 450}, context.dm.aq_veradasok,
                              gridColumns(), context.messages, this);
    setTabOrder(newButton, deleteButton);
    setTabOrder(deleteButton, m_cmbDay);
    setTabOrder(editor.cancel, m_btnUndo);
    setTabOrder(m_btnUndo, m_btnEmpty);

    addRule(this, QStringLiteral("Bevel4"), {0, 570, 825, 2});
    m_title = addTitle(QStringLiteral("lblHaviVeradas"), {11, 583}, QStringLiteral("Véradások"));
    grid->setAccessibleName(m_title->text()); // the month's title once one is open
    QToolButton* close = addImageButton(QStringLiteral("btnCloseVeradasok"), {777, 578, 40, 40},
                                        Icons::PanelButton::Close, QStringLiteral("Bezárás"));
    attach({grid,
            editor.frame,
            newButton,
            deleteButton,
            close,
            editor.save,
            editor.cancel,
            {m_cmbDay, m_edtKezdes, m_edtBefejezes, m_cmbHelyszinek},
            new StatusText(QStringLiteral("lblStatusVeradasok"), {676, 7, 141, 100}, this)});
    // buildCalendar runs after the grid is attached, because it takes its model and geometry from
    // m_grid.
    buildCalendar();
    setTabOrder(m_btnEmpty, m_btnCalendar);
    setTabOrder(m_btnCalendar, grid);
    setTabOrder(grid, m_calendar);
}

DonationsPanel::Editor DonationsPanel::buildEditor()
{
    auto* editor = new BevelPanel(QStringLiteral("pnlUjVeradas"), {7, 8, 456, 100}, this);
    // Wide enough for "31" beside the drop-down arrow.
    m_cmbDay = addCombo(editor, QStringLiteral("cmbDay"), {109, 8, 44, 21}, 31);
    m_cmbDay->setAccessibleName(QStringLiteral("Véradás napja"));
    addLabel(editor, QStringLiteral("lblKezdesIdopontja"), {13, 13}, QStringLiteral("Véradás napja:"))
        ->setBuddy(m_cmbDay);
    // The chosen day's weekday, and a holiday's name: "péntek – újév".
    m_lblDayName = addLabel(editor, QStringLiteral("lblNapNeve"), {159, 13}, QString());
    m_lblDayName->setGeometry(159, 11, 160, 17);
    // Also fires when the drop-down is cleared, with index -1; showDayName handles that case.
    connect(m_cmbDay, &QComboBox::currentIndexChanged, this, [this] { showDayName(); });
    m_edtKezdes = new TimeEdit(QStringLiteral("edtKezdes"), {109, 35, 34, 21}, editor);
    addLabel(editor, QStringLiteral("lblVeradasIdeje"), {13, 40}, QStringLiteral("Véradás ideje:"))
        ->setBuddy(m_edtKezdes);
    // "Véradás ideje: [..] órától [..] óráig": each time field is named with its word.
    m_edtKezdes->setAccessibleName(QStringLiteral("Véradás ideje, órától"));
    addLabel(editor, QStringLiteral("lblOratol"), {149, 38}, QStringLiteral("órától"));
    m_edtBefejezes = new TimeEdit(QStringLiteral("edtBefejezes"), {183, 35, 34, 21}, editor);
    m_edtBefejezes->setAccessibleName(QStringLiteral("Véradás ideje, óráig"));
    addLabel(editor, QStringLiteral("lblOraig"), {222, 38}, QStringLiteral("óráig"))->setBuddy(m_edtBefejezes);
    m_cmbHelyszinek = addCombo(editor, QStringLiteral("cmbHelyszinek"), {109, 62, 332, 21}, 31);
    m_cmbHelyszinek->setAccessibleName(QStringLiteral("Véradás helyszíne"));
    addLabel(editor, QStringLiteral("lblVeradasHelyszine"), {13, 67}, QStringLiteral("Véradás helyszíne:"))
        ->setBuddy(m_cmbHelyszinek);
    QPushButton* save = addButton(editor, QStringLiteral("btnAddVeradas"), {324, 18, 56, 25}, QStringLiteral("Rögzít"));
    QPushButton* cancel =
        addButton(editor, QStringLiteral("btnCancelVeradas"), {386, 18, 56, 25}, QStringLiteral("Mégsem"));
    for (TimeEdit* time : {m_edtKezdes, m_edtBefejezes})
        time->allowFocusTo({save, cancel});
    setTabOrder(m_cmbDay, m_edtKezdes);
    setTabOrder(m_edtKezdes, m_edtBefejezes);
    setTabOrder(m_edtBefejezes, m_cmbHelyszinek);
    setTabOrder(m_cmbHelyszinek, save);
    setTabOrder(save, cancel);
    return {editor, save, cancel};
}

// "Szerkeszt": kept hidden, as the windows' era left it; a double click edits.
void DonationsPanel::addEditButton()
{
    QPushButton* edit =
        addButton(this, QStringLiteral("btnEditVeradas"), {473, 79, 75, 25}, QStringLiteral("Szerkeszt"));
    QFont italic = edit->font();
    italic.setItalic(true);
    edit->setFont(italic);
    // Hidden and never focused, yet still wired: its click edits the chosen row the same way a
    // double click does.
    edit->setFocusPolicy(Qt::NoFocus);
    edit->hide();
    onClicked(edit, m_context.messages, [this] { editChosen(); });
}

// "Visszavonás" (Ctrl+Z) and "Hónap ürítése", beside the editor's buttons.
void DonationsPanel::addMonthButtons()
{
    m_btnUndo = addButton(this, QStringLiteral("btnUndo"), {558, 7, 110, 25}, QStringLiteral("Visszavonás"));
    m_btnUndo->setToolTip(QStringLiteral("A legutóbbi változtatás visszavonása (Ctrl+Z)"));
    m_btnUndo->setAccessibleDescription(m_btnUndo->toolTip());
    m_btnEmpty = addButton(this, QStringLiteral("btnEmptyMonth"), {558, 38, 110, 25}, QStringLiteral("Hónap ürítése"));
    m_btnEmpty->setToolTip(QStringLiteral("A hónap minden véradásának törlése"));
    m_btnEmpty->setAccessibleDescription(m_btnEmpty->toolTip());
    for (QPushButton* button : {m_btnUndo, m_btnEmpty})
        button->setAutoDefault(true);
    onClicked(m_btnUndo, m_context.messages, [this] { undoLast(); });
    onClicked(m_btnEmpty, m_context.messages, [this] { emptyMonth(); });
    // Ctrl+Z works only while focus is inside this panel, and clicks the button only when it is
    // enabled, so an empty undo list does nothing.
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    undoKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undoKey, &QShortcut::activated, m_btnUndo, [this] {
        if (m_btnUndo->isEnabled())
            m_btnUndo->click();
    });
    // The shared change list may already hold entries, so the button starts in the matching state.
    updateUndo();
}

// "Naptár" (Ctrl+K): the month as a calendar in the list's place, and back.
void DonationsPanel::buildCalendar()
{
    // The calendar reads the same query model as the grid, through the listed columns.
    m_calendar =
        new MonthCalendar(m_grid->queryModel(), {ColNap, ColKezdes, ColBefejezes, ColTelepules, ColHelyszin}, this);
    m_calendar->setGeometry(m_grid->geometry());
    m_calendar->hide();
    UserMessages& messages = m_context.messages;
    // The calendar's callbacks pass a row of that shared model. Each one runs through runAction
    // with the panel's messages.
    m_calendar->appointmentChosen = [this, &messages](int row) { runAction(messages, [=, this] { chooseRow(row); }); };
    m_calendar->editRequested = [this, &messages](int row) {
        runAction(messages, [=, this] {
            chooseRow(row);
            editChosen();
        });
    };
    m_calendar->newOnDay = [this, &messages](int day) {
        runAction(messages, [=, this] {
            startNew();
            // Days are 1-based and the drop-down index is day − 1. The day is set after startNew,
            // since starting a new entry resets the fields.
            m_cmbDay->setCurrentIndex(day - 1);
        });
    };
    m_btnCalendar = addButton(this, QStringLiteral("btnNaptar"), {558, 69, 110, 25}, QStringLiteral("Naptár"));
    m_btnCalendar->setCheckable(true);
    m_btnCalendar->setAutoDefault(true);
    m_btnCalendar->setToolTip(QStringLiteral("A hónap naptárként, vagy újra listaként (Ctrl+K)"));
    m_btnCalendar->setAccessibleDescription(m_btnCalendar->toolTip());
    connect(m_btnCalendar, &QPushButton::toggled, this,
            [this, &messages](bool on) { runAction(messages, [=, this] { showCalendar(on); }); });
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, m_btnCalendar, [this] {
        if (m_btnCalendar->isEnabled())
            m_btnCalendar->toggle();
    });
}

void DonationsPanel::showCalendar(bool calendar)
{
    // Blocked so that setChecked does not emit toggled again when showCalendar is called other
    // than from the button.
    const QSignalBlocker quiet(m_btnCalendar);
    m_btnCalendar->setChecked(calendar);
    m_grid->setVisible(!calendar);
    m_calendar->setVisible(calendar);
    // Focus moves only when no edit is in progress, so the editor keeps it otherwise.
    if (EditMode == EditModes::Idle)
        (calendar ? static_cast<QWidget*>(m_calendar) : m_grid)->setFocus();
}

void DonationsPanel::editingChanged(bool editing)
{
    // The calendar cannot be used while an entry is being edited; once the edit ends, focus
    // returns to it if it is shown.
    m_calendar->setEnabled(!editing);
    if (!editing && m_calendar->isVisible())
        m_calendar->setFocus();
}

void DonationsPanel::updateUndo()
{
    // Undo is available exactly when the shared change list is non-empty.
    m_btnUndo->setEnabled(!m_context.scheduleChanges.isEmpty());
}

void DonationsPanel::afterMonthWide()
{
    // Whatever was being entered or chosen belongs to the rows as they were.
    endEdit();
    // The list is reloaded, the delete button turned off and undo refreshed, because a month-wide
    // change may have removed or restored any row.
    reloadList();
    deleteButton()->setEnabled(false);
    updateUndo();
}

void DonationsPanel::emptyMonth()
{
    const Base& base = m_context.base;
    // The count shown in the question is the loaded rows, not a fresh count from the database.
    const int count = m_grid->queryModel()->rowCount();
    const QString month = QString::number(base.SelectedYear) + u' ' + base.SelectedMonthName;
    if (count == 0) {
        m_context.messages.show(QStringLiteral("A(z) %1 hónapban nincs véradás, nincs mit törölni.").arg(month),
                                QStringLiteral("Hónap ürítése"), UserMessages::Icon::Information,
                                UserMessages::Buttons::Ok);
        return;
    }
    const auto answer =
        m_context.messages
            .show(QStringLiteral("Biztosan törlöd a(z) %1 hónap mind a(z) %2 véradását? A törlés a Visszavonás gombbal "
                                 "(Ctrl+Z) visszavonható.")
                      .arg(month)
                      .arg(count),
                  QStringLiteral("Hónap ürítése"), UserMessages::Icon::Warning, UserMessages::Buttons::YesNoDefaultNo);
    if (answer != UserMessages::Answer::Yes)
        return;
    std::optional<ScheduleChange> removed;
    // EmptyMonth runs inside the grid's quietly and guarded; removed stays empty when guarded
    // gives no value.
    m_grid->quietly([&] {
        removed = guarded(m_context.messages, [&] {
            return EmptyMonth(m_context.dm.aq_veradasok, base.CurrentSettings.megye_kod, base.SelectedYear,
                              base.SelectedMonth);
        });
    });
    // Only a change that removed something is recorded, so undo never takes back an empty step.
    if (removed && !removed->isEmpty()) {
        m_context.scheduleChanges << *removed;
        status()->say(QStringLiteral("Törölve: a(z) %1 hónap %2 véradása.").arg(month).arg(removed->removed.size()));
    }
    // Runs on success, failure and nothing removed alike, so the panel always shows the database
    // as it is now.
    afterMonthWide();
}

void DonationsPanel::undoLast()
{
    if (m_context.scheduleChanges.isEmpty())
        return;
    // A copy: the entry leaves the list only when TakeBack gave a result.
    const ScheduleChange change = m_context.scheduleChanges.last();
    std::optional<TakeBackResult> result;
    m_grid->quietly(
        [&] { result = guarded(m_context.messages, [&] { return TakeBack(m_context.dm.datacore, change); }); });
    // With no result (the call failed), the change stays last and can be tried again.
    if (result) {
        // Taken back, or never to be: either way it is no longer the last change.
        m_context.scheduleChanges.removeLast();
        if (*result == TakeBackResult::Done)
            status()->say(QStringLiteral("Visszavonva: a legutóbbi változtatás."));
        else
            m_context.messages.show(QStringLiteral("A legutóbbi változtatás nem vonható vissza, mert azóta egy másik "
                                                   "munkaállomás vagy program módosította ezeket a véradásokat. "
                                                   "Semmi sem változott."),
                                    QStringLiteral("Visszavonás"), UserMessages::Icon::Warning,
                                    UserMessages::Buttons::Ok);
    }
    afterMonthWide();
}

void DonationsPanel::openSelectedMonth()
{
    const Base& base = m_context.base;
    m_cmbDay->clear();
    // For 28 days this gives days 1 to 28 at indices 0 to 27. Index equals day − 1 in showRow,
    // chosenDate and newOnDay.
    for (int day = 1; day <= base.DaysInSelectedMonth; ++day)
        m_cmbDay->addItem(TwoDigitText(day));
    m_cmbDay->setCurrentIndex(0);

    m_title->setText(QString::number(base.SelectedYear) + u' ' + base.SelectedMonthName
                     + QStringLiteral(" havi véradó napok"));
    m_title->adjustSize();
    m_grid->setAccessibleName(m_title->text());
    m_calendar->setMonth(base.SelectedYear, base.SelectedMonth);

    move(Panel::centredIn(parentWidget()->size(), size()).x(), 47);
    show();
    raise();
    setEditorEnabled(false);
    // The list, the chosen row and the editor belong to the new month before
    // anything is loaded: nothing of an earlier month can be seen, changed or
    // deleted from this one, also when a load fails.
    m_context.dm.aq_veradasok.close();
    status()->clear();
    m_cmbHelyszinek->clear();
    clearEditor();
    deleteButton()->setEnabled(false);
    // A failed load leaves the bare window with a usable toolbar.
    auto backOut = qScopeGuard([this] {
        hide();
        m_context.shell.EnableToolbar();
    });

    // Position 0 is the placeholder and location n of m_locations sits at position n + 1;
    // LocationIds maps each position to its location id.
    m_locations = LoadLocationChoices(m_context.dm.datacore, base.CurrentSettings.megye_kod);
    LocationIds.clear();
    QStringList items{QStringLiteral("- Helyszin kiválasztása -")};
    for (qsizetype n = 0; n < m_locations.size(); ++n) {
        LocationIds.set(int(n + 1), m_locations[n].id);
        items << m_locations[n].text;
    }
    m_cmbHelyszinek->addItems(items);
    m_cmbHelyszinek->setCurrentIndex(0);
    // From here on a failure no longer hides the panel.
    backOut.dismiss();

    // A new month starts in the default order. The grid's marks describe the previous order, so
    // they are cleared too.
    Sort.reset();
    m_grid->clearMarks(); // the marks follow the order they describe
    reloadList();
    deleteButton()->setEnabled(false);
    newButton()->setFocus();
}

void DonationsPanel::loadList()
{
    const Base& base = m_context.base;
    // Reads only the selected year and month of the county, in the order Sort holds.
    LoadDonationList(m_context.dm.aq_veradasok, base.CurrentSettings.megye_kod, base.SelectedYear, base.SelectedMonth,
                     Sort);
}

Query& DonationsPanel::listQuery() const
{
    return m_context.dm.aq_veradasok;
}

void DonationsPanel::clearFields()
{
    m_cmbDay->setCurrentIndex(0);
    m_edtKezdes->setText(QStringLiteral("00:00"));
    m_edtBefejezes->setText(QStringLiteral("00:00"));
    m_cmbHelyszinek->setCurrentIndex(0);
    CurrentDonation.Clear();
}

void DonationsPanel::showRow(int row)
{
    // The stored day text becomes an index: day 5 is index 4.
    m_cmbDay->setCurrentIndex(m_grid->value(row, ColNap).toString().toInt() - 1);
    m_edtKezdes->setText(m_grid->value(row, ColKezdes).toString());
    m_edtBefejezes->setText(m_grid->value(row, ColBefejezes).toString());
    const qint32 location = m_grid->value(row, ColHelyszinId).toInt();
    m_cmbHelyszinek->setCurrentIndex(LocationIds.find(location)); // a withdrawn location: the placeholder
    CurrentDonation.SetAllValues(m_grid->value(row, ColId).toInt(), m_grid->value(row, ColEv).toString(),
                                 m_grid->value(row, ColHonap).toString(), m_grid->value(row, ColNap).toString(),
                                 m_edtKezdes->text(), m_edtBefejezes->text(), location);
}

QDate DonationsPanel::chosenDate() const
{
    const Base& base = m_context.base;
    // currentIndex + 1 is the day of the month; callers use this only when a day is chosen.
    return QDate(base.SelectedYear, base.SelectedMonth, m_cmbDay->currentIndex() + 1);
}

void DonationsPanel::showDayName()
{
    // While the drop-down is empty its index is -1, and the label and description are cleared.
    const QString text = m_cmbDay->currentIndex() < 0 ? QString() : DayDescription(chosenDate());
    m_lblDayName->setText(text);
    // A screen reader says the day with its weekday.
    m_cmbDay->setAccessibleDescription(text);
}

bool DonationsPanel::confirmUnusualDay(const QList<Donation>& conflicts)
{
    const QDate date = chosenDate();
    QStringList reasons;
    // ClosedDayReason gives an empty text on a working day.
    if (const QString closed = ClosedDayReason(date); !closed.isEmpty())
        reasons << closed;
    QStringList overlapping;
    QStringList nearby;
    for (const Donation& other : conflicts) {
        // An overlap is listed by its hours; any other conflict is listed by its date as a nearby
        // drive.
        if (ConflictBetween(CurrentDonation, other) == Conflict::Overlap)
            overlapping << other.kezdes + u'-' + other.befejezes;
        else
            nearby << DonationDate(other).toString(QStringLiteral("yyyy.MM.dd."));
    }
    if (!overlapping.isEmpty())
        reasons << QStringLiteral("ugyanezen a helyszínen ezen a napon már van véradás, amely egybeesik vele (")
                + overlapping.join(QStringLiteral(", ")) + u')';
    if (!nearby.isEmpty())
        reasons << QStringLiteral("Ugyanitt %1 napon belül: ").arg(wholeBloodIntervalDays)
                + nearby.join(QStringLiteral(", "));
    // Every conflict shown is remembered, even when no question was needed. SaveDonation uses
    // these ids to tell which conflicts the user has not yet seen.
    m_seenConflicts.clear();
    for (const Donation& other : conflicts)
        m_seenConflicts << other.id;
    if (reasons.isEmpty())
        return true;
    QString text = HungarianDateText(date) + u' ' + HungarianWeekday(date) + QStringLiteral(": ")
        + reasons.join(QStringLiteral("; "));
    // The question that follows needs the sentence to end with a full stop.
    if (!text.endsWith(u'.'))
        text += u'.';
    return m_context.messages.show(text + QStringLiteral(" Biztosan rögzíted?"), QStringLiteral("Figyelmeztetés"),
                                   UserMessages::Icon::Warning, UserMessages::Buttons::YesNoDefaultNo)
        == UserMessages::Answer::Yes;
}

bool DonationsPanel::checkEntry()
{
    // Shows the warning, puts focus on the field at fault and refuses the entry.
    auto refuse = [this](const QString& text, const QString& caption, QWidget* focus) {
        m_context.messages.show(text, caption, UserMessages::Icon::Warning, UserMessages::Buttons::Ok);
        focus->setFocus();
        return false;
    };
    if (!IsValidTime(m_edtKezdes->text()))
        return refuse(QStringLiteral("Értelmezhetetlen Kezdési időpontot adtál meg. Kérlek nézd át!"),
                      QStringLiteral("Hibás idő érték!"), m_edtKezdes);
    if (!IsValidTime(m_edtBefejezes->text()))
        return refuse(QStringLiteral("Értelmezhetetlen Befejezési időpontot adtál meg. Kérlek nézd át!"),
                      QStringLiteral("Hibás idő érték!"), m_edtBefejezes);
    const int position = m_cmbHelyszinek->currentIndex();
    // 0 is the placeholder and -1 an empty list; both refuse.
    if (position < 1)
        return refuse(QStringLiteral("A véradás rögzítéséhez a helyszínt ki kell választanod!"),
                      QStringLiteral("Hiba a rögzítésnél!"), m_cmbHelyszinek);
    const Base& base = m_context.base;
    // position − 1 turns a drop-down position into an index of m_locations. Year and month come
    // from base, and the day from the drop-down's text.
    CurrentDonation.SetValues(QString::number(base.SelectedYear), TwoDigitText(base.SelectedMonth),
                              m_cmbDay->currentText(), m_edtKezdes->text(), m_edtBefejezes->text(),
                              m_locations[position - 1].id);
    return true;
}

WriteResult DonationsPanel::writeEntry()
{
    // A closed day, a double booking or a drive within 56 days of another
    // there is asked about, as the database holds them now; "Nem" goes back
    // to the editor as it was. No lock is held while the question is open:
    // the save looks at the conflicts again in its own transaction, and what
    // another program stored meanwhile is asked about again before anything
    // is written.
    if (!confirmUnusualDay(LoadConflicts(m_context.dm.datacore, CurrentDonation)))
        return WriteResult::Declined;
    // Repeats until a save finds no conflict left unseen, or the user declines. Each new question
    // replaces m_seenConflicts with the conflicts it showed, and the next attempt passes those.
    for (;;) {
        const DonationSave save = SaveDonation(m_context.dm.aq_veradasok, CurrentDonation, EditMode, m_seenConflicts);
        if (save.unseenConflicts.isEmpty()) {
            // Only a save that changed something is recorded for undo.
            if (!save.change.isEmpty())
                m_context.scheduleChanges << save.change;
            updateUndo();
            return save.result;
        }
        if (!confirmUnusualDay(save.unseenConflicts))
            return WriteResult::Declined;
    }
}

QString DonationsPanel::deleteQuestion(int row) const
{
    // The day, hours, settlement and location are read from the grid row, not from the editor.
    return QStringLiteral("Biztosan törlöd a következő Véradást? \n\"") + m_context.base.SelectedMonthName + u' '
        + m_grid->value(row, ColNap).toString() + QStringLiteral(". ") + m_grid->value(row, ColKezdes).toString() + u'-'
        + m_grid->value(row, ColBefejezes).toString() + QStringLiteral(", ")
        + m_grid->value(row, ColTelepules).toString() + QStringLiteral(" - ")
        + inMessage(m_grid->value(row, ColHelyszin).toString()) + u'"';
}

QString DonationsPanel::recordText() const
{
    const Donation& d = CurrentDonation;
    // find gives 0, the placeholder position, for a location not among the choices, such as a
    // withdrawn one.
    const int position = LocationIds.find(d.helyszin_kod);
    QString place = position > 0 ? m_locations[position - 1].text : QString();
    // Falls back to the grid's settlement and location text, when a row is chosen.
    if (position <= 0 && m_grid->chosenRow() >= 0) // a withdrawn location is not among the choices
        place = m_grid->value(m_grid->chosenRow(), ColTelepules).toString() + QStringLiteral(" - ")
            + m_grid->value(m_grid->chosenRow(), ColHelyszin).toString();
    return d.ev + u'.' + d.honap + u'.' + d.nap + u' ' + d.kezdes + u'-' + d.befejezes + QStringLiteral(", ")
        + inMessage(place);
}

WriteResult DonationsPanel::removeChosen()
{
    // The delete result goes back to EditorPanel; the change, if any, goes to the undo list.
    const auto [result, change] = DeleteDonation(m_context.dm.aq_veradasok, CurrentDonation.id);
    if (!change.isEmpty())
        m_context.scheduleChanges << change;
    updateUndo();
    return result;
}
