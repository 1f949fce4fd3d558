/*
 * Serves one year's drives, a row per location, to a Qt table view and lets the grid sort and
 * search them. YearOverviewModel keeps the rows and the date given to setYear, and builds every
 * cell's text through YearOverview::text with that date. Its data adds colours, alignment, spoken
 * text, tooltips and a SortRole value for each column. YearOverviewView sorts by that SortRole
 * value, ordering texts with a Hungarian collator, and keeps only rows whose settlement,
 * institution or address holds the folded search. YearOverviewHeader draws the short heading,
 * while headerData gives the full one.
 */
#include "app/overview/YearOverviewModel.h"

#include "model/Months.h"
#include "model/SearchInString.h"

#include <QCollator>
#include <QColor>
#include <QLocale>
#include <QStyleOptionHeader>

using namespace YearOverview;

void YearOverviewModel::setYear(int year, QList<LocationYear> locations, QDate today)
{
    // The reset brackets all three assignments, so attached views and the proxy drop their cached
    // rows once and never see a new year with the old date.
    beginResetModel();
    m_year = year;
    m_locations = std::move(locations);
    m_today = today;
    endResetModel();
}

int YearOverviewModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent, that is a cell, has no child rows.
    return parent.isValid() ? 0 : int(m_locations.size());
}

int YearOverviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString YearOverviewModel::text(int row, int column) const
{
    return YearOverview::text(m_locations[row], column, m_today);
}

QVariant YearOverviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const LocationYear& location = m_locations[index.row()];
    const int column = index.column();
    // monthOf gives 0 for a column that is not a month, so month > 0 picks out the month columns
    // in every role below.
    const int month = monthOf(column);
    switch (role) {
    case Qt::DisplayRole: // a month's days close up in the narrow column: "3,17"
        return month > 0 ? text(index.row(), column).replace(QStringLiteral(", "), QStringLiteral(","))
                         : text(index.row(), column);
    case Qt::ForegroundRole:
        return location.withdrawn ? QVariant(QColor(110, 110, 110)) : QVariant();
    case Qt::BackgroundRole: // the months with a drive, and a location whose donors may come again
        if (month > 0 && !text(index.row(), column).isEmpty())
            return QColor(250, 222, 222);
        // Only the Due cell of a location that is not withdrawn gets this tint, and only when its
        // due date is valid and is today or earlier; an invalid due date never does.
        if (column == Due && !location.withdrawn && due(location).isValid() && due(location) <= m_today)
            return QColor(222, 240, 214);
        return {};
    case Qt::TextAlignmentRole:
        // January and every column after it are centred; the columns before it are left-aligned.
        return column >= January ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::AccessibleTextRole: // a month cell is heard with its month's name
        if (month > 0) {
            const QString days = text(index.row(), column);
            // month is 1-based and MonthNames is indexed from 0. An empty cell is spoken as "nincs
            // véradás" instead of silence.
            return MonthNames[size_t(month - 1)] + QStringLiteral(": ")
                + (days.isEmpty() ? QStringLiteral("nincs véradás") : days);
        }
        return text(index.row(), column);
    case Qt::ToolTipRole: // a text the column cuts short, whole
        return column == Settlement || column == Institution || column == Address ? text(index.row(), column)
                                                                                  : QVariant();
    case SortRole:
        switch (column) {
        case Settlement: // by name, then postcode
            // A space and the postcode follow the name, so settlements of the same name order by
            // postcode, which the collator's numeric mode compares as a number.
            return location.telepules + u' ' + QString::number(location.irsz);
        case Last:
            return location.last;
        case Due:
            return YearOverview::due(location);
        case Count:
            return int(location.drives.size());
        case DaysSince:
            return daysSince(location, m_today);
        default:
            // Sorts by the day of the first entry in drives that falls in this month. 99 is above
            // any day, so in ascending order months without a drive come after all others.
            if (month > 0) { // by the month's first drive; a month without one last
                for (const QDate drive : location.drives)
                    if (drive.month() == month)
                        return drive.day();
                return 99;
            }
            return text(index.row(), column);
        }
    default:
        return {};
    }
}

QVariant YearOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // The whole heading, as a screen reader takes it from here; the grid's
    // header draws the short one (YearOverviewHeader).
    return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(fullHeading(section)) : QVariant();
}

void YearOverviewHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The base class fills the whole option; only the drawn text is replaced by the short heading.
    option->text = heading(logicalIndex);
}

YearOverviewView::YearOverviewView(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(YearOverviewModel::SortRole);
}

void YearOverviewView::setSearch(const QString& text)
{
    m_search = FoldedForSearch(text.trimmed());
    // The search is folded once here, so filterAcceptsRow compares folded text with folded text.
    // Invalidating re-runs the filter over every row.
    invalidateRowsFilter();
}

bool YearOverviewView::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(YearOverviewModel::SortRole);
    const QVariant b = right.data(YearOverviewModel::SortRole);
    if (a.typeId() == QMetaType::QString) {
        // Built once, on first use, and shared by every later comparison. Numeric mode puts "2"
        // before "10".
        static const QCollator hungarian = [] {
            QCollator collator(QLocale(QLocale::Hungarian, QLocale::Hungary));
            collator.setNumericMode(true);
            return collator;
        }();
        return hungarian.compare(a.toString(), b.toString()) < 0;
    }
    // Numbers and dates are compared as values; an equal or unordered pair is not "less".
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

bool YearOverviewView::filterAcceptsRow(int row, const QModelIndex&) const
{
    if (m_search.isEmpty())
        return true;
    // row is a source row here, and the source model is taken to be a YearOverviewModel.
    const LocationYear& location = static_cast<const YearOverviewModel*>(sourceModel())->location(row);
    // A match in any of the three fields keeps the row.
    for (const QString& text : {location.telepules, location.helyszin, location.cim}) {
        if (FoldedForSearch(text).contains(m_search))
            return true;
    }
    return false;
}
