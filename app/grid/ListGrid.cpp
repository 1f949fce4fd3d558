/*
 * Wraps a QTableView over a QueryTableModel and turns clicks, current-row moves, double clicks,
 * header clicks and keys into calls of the rowChosen, editRequested and titleClicked handlers,
 * each run through runAction with the panel's UserMessages. The m_quiet flag, raised by quietly()
 * for the length of a change, keeps current-row moves the program makes (moveTo, reload) from
 * choosing a row. m_chosenRow lets a keyboard move onto the row already chosen pass without
 * choosing it twice. The sort mark lives in m_markColumn and m_markAscending, and restoreMarks()
 * redraws it whenever the header may have changed its own indicator.
 */
#include "app/grid/ListGrid.h"

#include "app/ErrorReport.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopeGuard>

ListGrid::ListGrid(const QString& objectName, QRect geometry, Query& query, QList<GridColumn> columns,
                   UserMessages& messages, QWidget* parent)
    : QTableView(parent)
    , m_model(new QueryTableModel(query, std::move(columns), this))
    , m_messages(messages)
{
    setObjectName(objectName);
    setGeometry(geometry);
    QueryTableModel::configureView(this, m_model);

    // Shared by the click, current-row and double-click paths, so each of them checks for a
    // handler the same way and runs it as a user action.
    auto choose = [this, &messages](int row) {
        if (rowChosen)
            runAction(messages, [this, row] { rowChosen(row); });
    };
    // A click chooses even the row that is already chosen; a keyboard move onto it does not.
    connect(this, &QTableView::clicked, this, [choose](const QModelIndex& index) { choose(index.row()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, choose](const QModelIndex& current) {
                // Skips moves made inside quietly(), invalid indexes left by a model reset, and
                // moves onto the chosen row, so a reload that lands on the kept row does not
                // choose it again.
                if (!m_quiet && current.isValid() && current.row() != m_chosenRow)
                    choose(current.row());
            });
    connect(this, &QTableView::doubleClicked, this, [this, choose, &messages](const QModelIndex& index) {
        // A row not yet chosen is chosen first, so editRequested always finds its row chosen.
        if (index.row() != m_chosenRow)
            choose(index.row());
        if (editRequested)
            runAction(messages, [this] { editRequested(); });
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this, &messages](int section) {
        // The header flips Qt's indicator on a click; the panel's mark is put back before the
        // handler runs, and the handler may then set a new one through showMark.
        restoreMarks();
        if (titleClicked)
            runAction(messages, [this, column = m_model->gridColumn(section)] { titleClicked(column); });
    });
}

void ListGrid::moveTo(int row)
{
    // A row outside the list, and so any row of an empty list, leaves the current row as it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    quietly([&] {
        const QModelIndex index = m_model->index(row, 0);
        // The currentRowChanged signal this emits is ignored, because quietly() has set m_quiet.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    });
}

void ListGrid::quietly(const std::function<void()>& change)
{
    // The guard restores the earlier value rather than false, so the quietly() inside moveTo, run
    // from reload, keeps the outer quiet in force; it also restores the flag when change() throws.
    const auto restore = qScopeGuard([this, wasQuiet = m_quiet] { m_quiet = wasQuiet; });
    m_quiet = true;
    change();
}

bool ListGrid::reload(const std::function<bool()>& load, int idColumn, qint32 keepId)
{
    // The choice is dropped before loading and comes back only for a found keepId, so a failed
    // load leaves nothing chosen.
    clearChoice();
    bool loaded = false;
    quietly([&] { loaded = load(); });
    if (!loaded)
        return false;
    int row = 0;
    // keepId 0 skips the search. Example: ids 5, 9 and 12 with keepId 9 make row 1 current and
    // chosen; with keepId 7, row 0 becomes current and m_chosenRow stays -1.
    for (int r = 0; keepId != 0 && r < m_model->rowCount(); ++r) {
        if (m_model->value(r, idColumn).toInt() == keepId) {
            row = r;
            m_chosenRow = r;
            break;
        }
    }
    moveTo(row);
    return true;
}

void ListGrid::showMark(int column, bool ascending)
{
    m_markColumn = column;
    m_markAscending = ascending;
    restoreMarks();
}

void ListGrid::clearMarks()
{
    // m_markAscending is left as it is; only the column decides whether a mark is drawn.
    m_markColumn = -1;
    restoreMarks();
}

// Column -1 hides the indicator. A hidden grid column also maps to view column -1, so a mark on it
// draws nothing.
void ListGrid::restoreMarks()
{
    // The header draws Qt's AscendingOrder as a downward arrow; the marks
    // follow the common convention instead: ascending ▲, descending ▼.
    horizontalHeader()->setSortIndicator(m_markColumn < 0 ? -1 : m_model->viewColumn(m_markColumn),
                                         m_markAscending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListGrid::keyPressEvent(QKeyEvent* event)
{
    // F2 and the menu key edit the row the grid stands on, exactly as a
    // double click does.
    const bool editKey = event->key() == Qt::Key_F2 || event->key() == Qt::Key_Menu;
    // F2 or the menu key with any modifier goes on to QTableView.
    if (editKey && event->modifiers() == Qt::NoModifier) {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            // The row is chosen first, as a double click does, unless it is already chosen.
            if (current.row() != m_chosenRow && rowChosen)
                runAction(m_messages, [this, row = current.row()] { rowChosen(row); });
            if (editRequested)
                runAction(m_messages, [this] { editRequested(); });
        }
        // The key is accepted even when there is no current row, so it never reaches QTableView.
        event->accept();
        return;
    }
    const bool chooseKey =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // KeypadModifier is masked off so the keypad's Enter counts; any other modifier passes the key
    // on.
    if (chooseKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The row the grid already stands on (after opening, a reload or a
        // withdrawal) can be chosen without moving off it and back.
        const QModelIndex current = currentIndex();
        // Unlike a move, this chooses the row again even when it is already the chosen one.
        if (current.isValid() && rowChosen)
            runAction(m_messages, [this, row = current.row()] { rowChosen(row); });
        event->accept();
        return;
    }
    // Other keys keep the view's navigation; the moves it makes then choose through
    // currentRowChanged.
    QTableView::keyPressEvent(event);
}
