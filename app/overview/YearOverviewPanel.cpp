/*
 * Builds the year overview window: a year drop-down, a search field, the grid over a
 * YearOverviewView proxy on a YearOverviewModel, and print and close buttons. btnYearClick fills
 * the years, loads the clock's year and only then shows the panel; picking another year later
 * calls loadYear again. The search text goes to the proxy's filter, and showCount reports how many
 * rows are left. Enter or a double click on a month cell hands the year and month to base and
 * opens them through the shell. Ctrl+R sorts by the current column, and printing writes a PDF of
 * the rows in the grid's order.
 */
#include "app/overview/YearOverviewPanel.h"

#include "app/ErrorReport.h"
#include "app/StatusText.h"
#include "app/overview/YearOverviewModel.h"
#include "export/ExportNames.h"
#include "export/PrintedYearOverview.h"
#include "export/WorkbookViewer.h"
#include "model/Base.h"
#include "model/Clock.h"
#include "model/UserMessages.h"
#include "store/DataModule.h"
#include "store/YearOverview.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

namespace {

// The years offered: from the first years of the office's records to two
// years ahead, for planning.
constexpr int firstYear = 2000;
constexpr int yearsAhead = 2;

// Pixel widths. Month columns only need to fit a few days joined without spaces.
int columnWidth(int column)
{
    using namespace YearOverview;
    if (monthOf(column) > 0)
        return 30; // "3,17"
    switch (column) {
    case Settlement:
        return 100;
    case Institution:
        return 122;
    case Count:
        return 30;
    case DaysSince:
        return 40;
    case Address:
        return 220;
    // Every column that is not a month and not named above holds a date.
    default: // a date
        return 66;
    }
}

} // namespace

YearOverviewPanel::YearOverviewPanel(AppContext& context, QWidget* parent)
    : Panel(QStringLiteral("pnlEves"), QSize(825, 626), parent)
    , m_context(context)
    , m_model(new YearOverviewModel(this))
    , m_view(new YearOverviewView(this))
{
    m_cmbEv = new QComboBox(this);
    m_cmbEv->setObjectName(QStringLiteral("cmbEv"));
    m_cmbEv->setAccessibleName(QStringLiteral("Év"));
    m_cmbEv->setGeometry(40, 10, 64, 21);
    m_cmbEv->setMaxVisibleItems(20);
    addLabel(this, QStringLiteral("lblEv"), {13, 13}, QStringLiteral("Év:"))->setBuddy(m_cmbEv);
    m_edtKereses = new QLineEdit(this);
    m_edtKereses->setObjectName(QStringLiteral("edtKereses"));
    m_edtKereses->setAccessibleName(QStringLiteral("Keresés"));
    m_edtKereses->setGeometry(185, 10, 250, 21);
    m_edtKereses->setPlaceholderText(QStringLiteral("település, intézmény vagy cím"));
    m_edtKereses->setClearButtonEnabled(true);
    addLabel(this, QStringLiteral("lblKereses"), {130, 13}, QStringLiteral("Keresés:"))->setBuddy(m_edtKereses);
    m_lblTalalat = addLabel(this, QStringLiteral("lblTalalat"), {445, 13}, QString());
    m_lblTalalat->setGeometry(445, 13, 150, 15);
    m_status = new StatusText(QStringLiteral("lblStatusEves"), {600, 13, 217, 15}, this);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* hint = addLabel(this, QStringLiteral("lblEvesSugo"), {13, 38},
                            QStringLiteral("Enter vagy dupla kattintás egy hónapon: a hónap véradásainak megnyitása. "
                                           "Oszlopcímre kattintás vagy Ctrl+R: rendezés az oszlop szerint."));
    hint->setGeometry(13, 38, 804, 15);

    // The proxy gets its source before the grid is given the proxy.
    m_view->setSourceModel(m_model);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("dbgEves"));
    m_grid->setAccessibleName(QStringLiteral("Éves áttekintés")); // with its year once one is read
    m_grid->setGeometry(7, 58, 810, 506);
    // Replaces the default header, so the drawn headings are the short ones while headerData still
    // answers with the full ones.
    m_grid->setHorizontalHeader(new YearOverviewHeader(Qt::Horizontal, m_grid));
    m_grid->setModel(m_view);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    // With sorting on, a header click sorts the proxy. lessThan then uses each cell's SortRole
    // value.
    m_grid->setSortingEnabled(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(17);
    m_grid->horizontalHeader()->setFixedHeight(24);
    m_grid->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < YearOverview::ColumnCount; ++column)
        m_grid->setColumnWidth(column, columnWidth(column));
    // Starting order: settlement ascending, which by SortRole means name, then postcode.
    m_grid->sortByColumn(YearOverview::Settlement, Qt::AscendingOrder);
    // The panel sees the grid's key presses first, in eventFilter.
    m_grid->installEventFilter(this);

    addRule(this, QStringLiteral("Bevel6"), {0, 570, 825, 2});
    m_title = addTitle(QStringLiteral("lblEves"), {11, 583}, QStringLiteral("Éves áttekintés"));
    QToolButton* print = addImageButton(QStringLiteral("btnPrintEves"), {730, 578, 40, 40}, Icons::PanelButton::Print,
                                        QStringLiteral("Nyomtatás (PDF)"));
    QToolButton* close = addImageButton(QStringLiteral("btnCloseEves"), {777, 578, 40, 40}, Icons::PanelButton::Close,
                                        QStringLiteral("Bezárás"));
    setTabOrder(m_cmbEv, m_edtKereses);
    setTabOrder(m_edtKereses, m_grid);
    setTabOrder(m_grid, print);
    setTabOrder(print, close);

    UserMessages& messages = context.messages;
    onSignal(m_cmbEv, &QComboBox::currentTextChanged, messages, [this](const QString& year) {
        // A changed year loads only while the panel is shown. While btnYearClick refills the
        // drop-down, its signals are blocked.
        if (isVisible())
            loadYear(year.toInt());
    });
    connect(m_edtKereses, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The proxy's row count changes with the search, so the count is shown again afterwards.
        m_view->setSearch(text);
        showCount();
    });
    onSignal(m_grid, &QTableView::doubleClicked, messages, [this](const QModelIndex&) { openCurrentMonth(); });
    onClicked(print, messages, [this] { btnPrintEvesClick(); });
    onClicked(close, messages, [this] { btnCloseEvesClick(); });
}

void YearOverviewPanel::btnYearClick()
{
    if (!mayOpenPanel(m_context, QStringLiteral("Az éves áttekintést nem lehet megnyitni")))
        return;
    // A failed read leaves the bare window with a usable toolbar.
    auto backOut = qScopeGuard([this] { m_context.shell.EnableToolbar(); });
    // The list of years and the year first shown come from the clock, not from the system date.
    const int thisYear = m_context.clock.now().date().year();
    {
        // Clearing and refilling would otherwise fire currentTextChanged for every item. loadYear
        // is called once, explicitly, after the block.
        const QSignalBlocker quiet(m_cmbEv);
        m_cmbEv->clear();
        // std::min starts the list at firstYear, or earlier if the clock's year is earlier. A
        // clock year Y gives firstYear through Y + yearsAhead, with Y selected.
        for (int year = std::min(firstYear, thisYear); year <= thisYear + yearsAhead; ++year)
            m_cmbEv->addItem(QString::number(year));
        m_cmbEv->setCurrentText(QString::number(thisYear));
    }
    m_status->clear();
    // On a failed read, backOut re-enables the toolbar and the panel stays hidden.
    if (!loadYear(thisYear))
        return;
    // Past this point the load succeeded, so the toolbar keeps whatever state its caller set.
    backOut.dismiss();
    // Centred horizontally in the parent, at a fixed top of 47.
    move(Panel::centredIn(parentWidget()->size(), size()).x(), 47);
    show();
    raise();
    m_edtKereses->setFocus(Qt::OtherFocusReason);
}

bool YearOverviewPanel::loadYear(int year)
{
    const Settings& settings = m_context.base.CurrentSettings;
    const std::optional<QList<LocationYear>> locations =
        guarded(m_context.messages, [&] { return LoadYearOverview(m_context.dm.datacore, settings.megye_kod, year); });
    if (!locations)
        return false;
    // Today is read again at each load, so due dates and days since are measured from the moment
    // of loading.
    m_model->setYear(year, *locations, m_context.clock.now().date());
    m_grid->setAccessibleName(QStringLiteral("%1. év véradásai helyszínenként").arg(year));
    m_title->setText(QStringLiteral("%1 – éves áttekintés").arg(year));
    m_title->adjustSize();
    showCount();
    // The current cell becomes January of the first shown row, so Enter opens a month at once.
    if (m_view->rowCount() > 0)
        m_grid->setCurrentIndex(m_view->index(0, YearOverview::January));
    return true;
}

void YearOverviewPanel::showCount()
{
    const int shown = m_view->rowCount();
    const int all = m_model->rowCount();
    // For example 12 of 40 rows shown reads "12 / 40 helyszín"; with nothing filtered out it reads
    // "40 helyszín".
    m_lblTalalat->setText(shown == all ? QStringLiteral("%1 helyszín").arg(all)
                                       : QStringLiteral("%1 / %2 helyszín").arg(shown).arg(all));
}

void YearOverviewPanel::btnCloseEvesClick()
{
    hide();
    m_context.shell.EnableToolbar();
}

void YearOverviewPanel::openCurrentMonth()
{
    const QModelIndex current = m_grid->currentIndex();
    // An invalid index or a column that is not a month gives 0, and nothing opens.
    const int month = current.isValid() ? YearOverview::monthOf(current.column()) : 0;
    if (month == 0)
        return;
    // The month is selected in base before the shell opens it, so the appointments panel reads the
    // new year and month. The toolbar is switched to its frame-only state first.
    hide();
    m_context.shell.DisableToolbar();
    m_context.shell.EnableToolbarFrame();
    m_context.base.selectMonth(m_model->year(), month);
    m_context.shell.openSelectedMonth();
}

void YearOverviewPanel::sortByCurrentColumn()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView* header = m_grid->horizontalHeader();
    // again is true when the sort indicator already sits on this column. Ascending then flips to
    // descending; any other case starts ascending. Repeated Ctrl+R presses alternate.
    const bool again = header->sortIndicatorSection() == current.column();
    const Qt::SortOrder order =
        again && header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_grid->sortByColumn(current.column(), order);
    // The proxy keeps the current cell on the same location through sorting; scrolling keeps that
    // cell in view.
    m_grid->scrollTo(m_grid->currentIndex());
    m_status->say(QStringLiteral("Rendezve: %1, %2")
                      .arg(YearOverview::fullHeading(current.column()),
                           order == Qt::AscendingOrder ? QStringLiteral("növekvő") : QStringLiteral("csökkenő")));
}

void YearOverviewPanel::btnPrintEvesClick()
{
    // Printed as the grid shows the rows: in its order, narrowed by the search.
    QList<LocationYear> rows;
    // mapToSource turns each proxy row, taken in proxy order, into a model row, so the PDF follows
    // the grid's sort and search.
    for (int row = 0; row < m_view->rowCount(); ++row)
        rows << m_model->location(m_view->mapToSource(m_view->index(row, 0)).row());
    const Settings& settings = m_context.base.CurrentSettings;
    // The PDF is written under the process's current directory; the returned path is what gets
    // opened.
    const QString path =
        PrintedYearOverview::writeFile(QDir::currentPath(), settings.Megye, m_model->year(),
                                       ExportStampText(m_context.clock), rows, m_context.clock.now().date());
    m_status->say(QStringLiteral("A nyomtatható PDF elkészült."));
    // When no viewer opens the file, the user is still told where it was saved, with native
    // separators.
    if (!m_context.viewer.show(path))
        m_context.messages.show(QStringLiteral("A nyomtatható PDF elkészült, de nincs program, amely megnyitná:\n%1")
                                    .arg(QDir::toNativeSeparators(path)),
                                QStringLiteral("Éves áttekintés"), UserMessages::Icon::Information,
                                UserMessages::Buttons::Ok);
}

bool YearOverviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the grid are handled here; everything else goes to Panel.
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return Panel::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is stripped, so the keypad's Enter counts as a plain Enter.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        runAction(m_context.messages, [this] { openCurrentMonth(); });
        // Returning true consumes the key, so the view does not also act on it.
        return true;
    }
    if (key->key() == Qt::Key_R && modifiers == Qt::ControlModifier) {
        sortByCurrentColumn();
        return true;
    }
    return Panel::eventFilter(watched, event);
}
