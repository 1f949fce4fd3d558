#pragma once

#include "model/MonthGrid.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QStandardItemModel;
class QTableView;
class QueryTableModel;

// The open month as a calendar, a second view of the list beside it: weeks
// as rows, Monday to Sunday as columns; each day with its number, the name
// the law's calendar gives it and its appointments (start–end, settlement,
// institution) with their number; days offices are closed shaded, a working
// week without any drive marked. It is drawn from the rows the list already
// holds, anew whenever the list is read again: it costs no statement.
//
// The arrow keys move between days; the chosen day's appointments stand in
// the list beside the calendar, where choosing one chooses its row of the
// grid. Enter or a double click on a day starts a new appointment on it.
class MonthCalendar : public QWidget {
public:
    // The grid's columns the calendar reads (grid columns, hidden ones counted).
    struct Columns {
        int day, start, end, settlement, institution;
    };

    MonthCalendar(QueryTableModel* rows, Columns columns, QWidget* parent);

    void setMonth(int year, int month);
    const MonthGrid& grid() const { return m_grid; }

    // Run as user actions by the panel.
    std::function<void(int row)> appointmentChosen; // a row of the list
    std::function<void(int row)> editRequested;     // F2 or a double click on an appointment
    std::function<void(int day)> newOnDay;          // Enter or a double click on a day

    // The day the calendar stands on; 0 when none.
    int currentDay() const;
    void setCurrentDay(int day);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void showDay();
    QString dayText(const MonthGrid::Day& day, bool firstOfAnEmptyWeek) const;

    QueryTableModel* m_rows;
    Columns m_columns;
    MonthGrid m_grid;
    QStandardItemModel* m_days;
    QTableView* m_calendar;
    QLabel* m_dayTitle;
    QListWidget* m_dayList;
};
