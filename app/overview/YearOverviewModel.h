#pragma once

#include "model/LocationYear.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHeaderView>
#include <QSortFilterProxyModel>

// Every location of the county in a year, a row each, in the columns of
// YearOverview.
class YearOverviewModel : public QAbstractTableModel {
public:
    // The value a column sorts by: a text, a number or a date.
    static constexpr int SortRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setYear(int year, QList<LocationYear> locations, QDate today);
    int year() const { return m_year; }
    const LocationYear& location(int row) const { return m_locations[row]; }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int m_year = 0;
    QList<LocationYear> m_locations;
    QDate m_today;
};

// The grid's header: the short headings ("III.", "Eltelt") drawn, the
// whole ones ("Március", "Eltelt napok") what a screen reader hears.
class YearOverviewHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

// The overview's rows as the grid shows them: sorted by any column (texts
// in Hungarian order) and narrowed by a search for a settlement, an
// institution or an address, without regard to case or accents.
class YearOverviewView : public QSortFilterProxyModel {
public:
    explicit YearOverviewView(QObject* parent);
    void setSearch(const QString& text);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QString m_search; // folded
};
