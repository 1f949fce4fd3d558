/*
 * Edits the current county's locations: a ListGrid over aq_helyszinek beside a settlement
 * drop-down and two text fields, on top of EditorPanel. The panel supplies the location-specific
 * steps: loading the list in Sort's order, copying a grid row into the fields and CurrentLocation,
 * tidying and checking an entry, and handing saves and withdrawals to SaveLocation and
 * WithdrawLocation. btnEditHelyszinekClick opens the panel. It fills the drop-down, resets the
 * sort and reloads the list, and it hides the panel and re-enables the toolbar if any of this
 * throws.
 */
#include "app/locations/LocationsPanel.h"

#include "app/ErrorReport.h"
#include "app/StatusText.h"
#include "app/grid/ListGrid.h"
#include "model/Base.h"
#include "model/IsolatedText.h"
#include "model/SearchInString.h"
#include "model/UserMessages.h"
#include "store/DataModule.h"
#include "store/LocationStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// Grid positions of the result columns.
enum Column {
    // Positions in gridColumns(), whose order must match; the three hidden columns come first, so
    // the shown ones are 3 to 6.
    ColId = 0,
    ColDeleted = 1,
    ColTelepulesKod = 2,
    ColIrsz = 3,
    ColTelepules = 4,
    ColCim = 5,
    ColHelyszin = 6
};

// Qualified fields for the sort lists in the constructor; the order within a list breaks ties.
const QString irsz = QStringLiteral("at_telepulesek.irsz");
const QString telepules = QStringLiteral("at_telepulesek.telepules");
const QString cim = QStringLiteral("at_helyszinek.cim");
const QString helyszin = QStringLiteral("at_helyszinek.helyszin");

// What an address or a name may grow to while it is typed.
constexpr int typingLimit = 128;

const QString allFieldsRequired = QStringLiteral("A rögzítéshez minden mező kitöltése kötelező!");

QLineEdit* addEdit(QWidget* parent, const QString& name, QPoint at)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(at.x(), at.y(), 235, 21);
    // Caps only what is typed; showStoredText gets the same limit for texts that were already
    // stored.
    edit->setMaxLength(typingLimit);
    return edit;
}

} // namespace

QList<GridColumn> LocationsPanel::gridColumns()
{
    const Qt::Alignment centred = Qt::AlignCenter;
    // Width 0 hides id, deleted and telepules_kod; they stay readable through value() at ColId,
    // ColDeleted and ColTelepulesKod.
    return {{QStringLiteral("id"), {}, 0},
            {QStringLiteral("deleted"), {}, 0},
            {QStringLiteral("telepules_kod"), {}, 0},
            {QStringLiteral("irsz"), QStringLiteral("IrSz"), 33, centred},
            {QStringLiteral("telepules"), QStringLiteral("Település"), 115},
            {QStringLiteral("cim"), QStringLiteral("Cím"), 148},
            {QStringLiteral("helyszin"), QStringLiteral("Helyszin"), 128}};
}

LocationsPanel::LocationsPanel(AppContext& context, QWidget* parent)
    : EditorPanel(context, QStringLiteral("pnlHelyszinek"), QSize(466, 425), parent,
                  {QStringLiteral("Helyszin törlése"),
                   QStringLiteral("Ez a helyszín közben megszűnt: egy másik program törölte az adatfájlból, így a "
                                  "változtatás nem menthető. A lista most a jelenlegi állapotot mutatja."),
                   QStringLiteral("A helyszín nem található!")},
                  locationSortStart(),
                  // A title click puts its column first; the others break ties in this order.
                  {{ColIrsz, {irsz, telepules, cim, helyszin}},
                   {ColTelepules, {telepules, irsz, cim, helyszin}},
                   {ColCim, {cim, telepules, irsz, helyszin}},
                   {ColHelyszin, {helyszin, telepules, irsz, cim}}})
{
    // The grid shows the same aq_helyszinek query that loadList fills and listQuery returns.
    auto* grid = new ListGrid(QStringLiteral("dbgHelyszinek"), {7, 8, 449, 221}, context.dm.aq_helyszinek,
                              gridColumns(), context.messages, this);
    grid->setAccessibleName(QStringLiteral("Helyszinek"));
    QPushButton* newButton = addButton(this, QStringLiteral("btnNewHelyszin"), {40, 235, 75, 25}, QStringLiteral("Új"));
    newButton->setAutoDefault(true);
    QPushButton* deleteButton = addDeleteButton(this, QStringLiteral("btnDeleteHelyszin"), {40, 266, 75, 25});

    auto* editor = new BevelPanel(QStringLiteral("pnlUjHelyszin"), {152, 235, 305, 125}, this);
    QLabel* settlementLabel = addLabel(editor, QStringLiteral("lblVaros"), {6, 13}, QStringLiteral("Település:"));
    m_cmbTelepulesek = new QComboBox(editor);
    m_cmbTelepulesek->setObjectName(QStringLiteral("cmbTelepulesek"));
    m_cmbTelepulesek->setAccessibleName(QStringLiteral("Település"));
    m_cmbTelepulesek->setGeometry(62, 10, 235, 21); // clear of "Település:"
    m_cmbTelepulesek->setMaxVisibleItems(20);
    settlementLabel->setBuddy(m_cmbTelepulesek);
    m_edtCim = addEdit(editor, QStringLiteral("edtCim"), {62, 37});
    addLabel(editor, QStringLiteral("lblCim"), {6, 40}, QStringLiteral("Cím:"))->setBuddy(m_edtCim);
    m_edtHelyszin = addEdit(editor, QStringLiteral("edtHelyszin"), {62, 64});
    addLabel(editor, QStringLiteral("lblHelyszin"), {6, 67}, QStringLiteral("Helyszin:"))->setBuddy(m_edtHelyszin);
    QPushButton* save =
        addButton(editor, QStringLiteral("btnAddHelyszin"), {183, 91, 56, 25}, QStringLiteral("Rögzít"));
    QPushButton* cancel =
        addButton(editor, QStringLiteral("btnCancelHelyszin"), {241, 91, 56, 25}, QStringLiteral("Mégsem"));
    // Tab runs from the settlement to the address and the name, then to Rögzít and Mégsem.
    setTabOrder(m_cmbTelepulesek, m_edtCim);
    setTabOrder(m_edtCim, m_edtHelyszin);
    setTabOrder(m_edtHelyszin, save);
    setTabOrder(save, cancel);

    addRule(this, QStringLiteral("Bevel1"), {0, 366, 465, 2});
    addTitle(QStringLiteral("Label2"), {11, 380}, QStringLiteral("Helyszinek"));
    QToolButton* close = addImageButton(QStringLiteral("btnCloseHelyszinek"), {416, 375, 40, 40},
                                        Icons::PanelButton::Close, QStringLiteral("Bezárás"));
    attach({grid,
            editor,
            newButton,
            deleteButton,
            close,
            save,
            cancel,
            {m_cmbTelepulesek, m_edtCim, m_edtHelyszin},
            new StatusText(QStringLiteral("lblStatusHelyszinek"), {7, 297, 140, 63}, this)});
}

void LocationsPanel::ShowLocationsPanel()
{
    // Centred again in the parent each time it is shown.
    move(Panel::centredIn(parentWidget()->size(), size()));
    show();
    raise();
    // Delete is disabled on each showing; the status text starts empty.
    deleteButton()->setEnabled(false);
    status()->clear();
    m_grid->setFocus();
}

void LocationsPanel::btnEditHelyszinekClick()
{
    // A refused opening returns before anything is shown or loaded.
    if (!mayOpenPanel(m_context, QStringLiteral("Az helyszinek szerkesztését nem lehet használni")))
        return;
    // The county is read once, before loading, so the drop-down and the list both follow the
    // settings in force at opening.
    const quint8 county = m_context.base.CurrentSettings.megye_kod;
    ShowLocationsPanel();
    // A failed load leaves the bare window with a usable toolbar, not a
    // half-filled panel.
    auto backOut = qScopeGuard([this] {
        HideLocationsPanel();
        m_context.shell.EnableToolbar();
    });

    // Item 0 is the prompt and item n + 1 is m_settlements[n]; SettlementIds keeps that mapping.
    // For example, three settlements fill items 1 to 3.
    m_settlements = LoadSettlementChoices(m_context.dm.datacore, county);
    SettlementIds.clear();
    QStringList items{QStringLiteral("- Település kiválasztása -")};
    for (qsizetype n = 0; n < m_settlements.size(); ++n) {
        SettlementIds.set(int(n + 1), m_settlements[n].id);
        items << m_settlements[n].text;
    }
    m_cmbTelepulesek->clear();
    m_cmbTelepulesek->addItems(items);
    m_cmbTelepulesek->setCurrentIndex(0);

    // Each opening starts from Sort's starting order with no mark drawn and nothing chosen.
    Sort.reset();
    m_grid->clearMarks(); // the marks follow the order they describe
    m_grid->clearChoice();
    reloadList();
    endEdit();
    m_grid->setFocus();
    // Reached only when every step has returned, so the panel stays open.
    backOut.dismiss();
}

void LocationsPanel::loadList()
{
    // Fills aq_helyszinek with the current county's locations in Sort's order, which resets the
    // grid's model.
    LoadLocationList(m_context.dm.aq_helyszinek, m_context.base.CurrentSettings.megye_kod, Sort);
}

Query& LocationsPanel::listQuery() const
{
    return m_context.dm.aq_helyszinek;
}

void LocationsPanel::clearFields()
{
    // Position 0 is the prompt, so no settlement is selected.
    m_cmbTelepulesek->setCurrentIndex(0);
    showStoredText(m_edtCim, QString(), typingLimit);
    showStoredText(m_edtHelyszin, QString(), typingLimit);
    CurrentLocation.Clear();
}

void LocationsPanel::showRow(int row)
{
    const qint32 settlement = m_grid->value(row, ColTelepulesKod).toInt();
    // The row's settlement id is turned back into its drop-down position through SettlementIds.
    m_cmbTelepulesek->setCurrentIndex(SettlementIds.find(settlement));
    // What was stored is shown whole, also when it is longer than typing allows.
    showStoredText(m_edtCim, m_grid->value(row, ColCim).toString(), typingLimit);
    showStoredText(m_edtHelyszin, m_grid->value(row, ColHelyszin).toString(), typingLimit);
    // The texts are taken back from the fields, as they are shown.
    CurrentLocation.SetAllValues(m_grid->value(row, ColId).toInt(), quint8(m_grid->value(row, ColDeleted).toInt()),
                                 settlement, m_edtCim->text(), m_edtHelyszin->text());
}

bool LocationsPanel::tidyField(QLineEdit* field)
{
    QString text = CollapseBlanks(field->text());
    field->setText(text);
    // A single leading blank is dropped when more text follows, so " x" becomes "x"; a lone " " is
    // kept and fails the check below.
    if (text.size() > 1 && text.front() == u' ') {
        text.remove(0, 1);
        field->setText(text);
    }
    // Empty or a lone blank counts as not filled in.
    return !(text.isEmpty() || text == QStringLiteral(" "));
}

bool LocationsPanel::checkEntry()
{
    auto refuse = [this](const QString& caption, QWidget* focus) {
        m_context.messages.show(allFieldsRequired, caption, UserMessages::Icon::Error, UserMessages::Buttons::Ok);
        focus->setFocus();
        return false;
    };
    const int position = m_cmbTelepulesek->currentIndex();
    // 0 is the prompt and -1 an empty drop-down; both are refused.
    if (position <= 0)
        return refuse(QStringLiteral("Nem választottad ki a települést!"), m_cmbTelepulesek);
    if (!tidyField(m_edtCim))
        return refuse(QStringLiteral("A címhez nem írtál semmit!"), m_edtCim);
    if (!tidyField(m_edtHelyszin))
        return refuse(QStringLiteral("A helyszínhez nem írtál semmit!"), m_edtHelyszin);
    // position - 1 indexes m_settlements because item 0 is the prompt: item 2 gives
    // m_settlements[1].
    CurrentLocation.SetValues(0, m_settlements[position - 1].id, m_edtCim->text(), m_edtHelyszin->text());
    return true;
}

WriteResult LocationsPanel::writeEntry()
{
    // EditMode is passed on unchanged.
    return SaveLocation(m_context.dm.aq_helyszinek, CurrentLocation, EditMode);
}

QString LocationsPanel::deleteQuestion(int row) const
{
    // The postal code and settlement come from the grid row, while the address and name come from
    // CurrentLocation through inMessage.
    return QStringLiteral("Biztosan törlöd a következő helyszint? \n\"") + m_grid->value(row, ColIrsz).toString() + u' '
        + m_grid->value(row, ColTelepules).toString() + QStringLiteral(", ") + inMessage(CurrentLocation.Cim)
        + QStringLiteral(" - ") + inMessage(CurrentLocation.Helyszin) + u'"';
}

QString LocationsPanel::recordText() const
{
    // The settlement here is the drop-down's shown text, not the grid's.
    return m_cmbTelepulesek->currentText() + QStringLiteral(", ") + inMessage(CurrentLocation.Cim)
        + QStringLiteral(" - ") + inMessage(CurrentLocation.Helyszin);
}

WriteResult LocationsPanel::removeChosen()
{
    // Withdraws the id CurrentLocation took from the last row shown.
    return WithdrawLocation(m_context.dm.aq_helyszinek, CurrentLocation.id);
}
