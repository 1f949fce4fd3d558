/*
 * Adapts a Query's result to Qt's model interface. The query reports before and after its result
 * changes through QueryObserver, and the model brackets that change with beginResetModel and
 * endResetModel, resolving field names to result columns again in between. Two maps translate
 * columns: m_shown from view columns to grid columns, and m_resultIndex from grid columns to
 * result columns. data() and headerData() go through both maps, while value() takes grid columns
 * directly. configureView sets up a view over the model and sizes the shown columns.
 */
#include "app/grid/QueryTableModel.h"

#include "model/IsolatedText.h"

#include <QHeaderView>
#include <QTableView>

QueryTableModel::QueryTableModel(Query& query, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_query(query)
    , m_columns(std::move(columns))
{
    // Only a positive width is shown: widths 0, 0, 0, 33 and 115 give m_shown {3, 4}, so view
    // column 0 is grid column 3.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].width > 0)
            m_shown << c;
    }
    resolveColumns();
    // The destructor unregisters this observer, so the query never keeps a pointer to a destroyed
    // model.
    m_query.setObserver(this);
}

QueryTableModel::~QueryTableModel()
{
    m_query.setObserver(nullptr);
}

void QueryTableModel::queryAboutToChange()
{
    // Must be paired with queryChanged, in this order, for each change, or the views' reset never
    // ends.
    beginResetModel();
}

void QueryTableModel::queryChanged()
{
    // Positions are resolved before the reset ends, since the new result may order its fields
    // differently; the views then read through the new map.
    resolveColumns();
    endResetModel();
}

void QueryTableModel::resolveColumns()
{
    m_resultIndex.clear();
    for (const GridColumn& column : m_columns)
        m_resultIndex << m_query.rows().findColumn(column.field);
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    // A closed query shows as empty, so the views never read its rows.
    return parent.isValid() || !m_query.isOpen() ? 0 : m_query.rows().rowCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant QueryTableModel::value(int row, int column) const
{
    // A row or column out of range, or a field the result lacks, gives an empty QVariant instead
    // of a read.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_resultIndex.size() || m_resultIndex[column] < 0)
        return {};
    return m_query.rows().cell(row, m_resultIndex[column]);
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // index.column() counts only shown columns; mapping it back keeps value() and m_columns on the
    // panel's numbering.
    const int column = gridColumn(index.column());
    if (role == Qt::DisplayRole) // a user's text never turns its row around
        return isolated(value(index.row(), column).toString());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[column].cellAlignment);
    return {};
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical requests get nothing; configureView hides the vertical header.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_shown.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[gridColumn(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

void QueryTableModel::configureView(QTableView* view, QueryTableModel* model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideNone);
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setSortingEnabled(false);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed sections keep every row at 17 pixels whatever the content.
    view->verticalHeader()->setDefaultSectionSize(17);
    QHeaderView* header = view->horizontalHeader();
    header->setFixedHeight(24);
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    // Column -1 starts the view with no mark; ListGrid sets marks itself.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // Each view column takes the width of its grid column, so hidden columns never get a section.
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnWidth(c, model->columns()[model->gridColumn(c)].width);
}
