#pragma once

#include "app/Panel.h"
#include "app/Shell.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class StatusText;
class YearOverviewModel;
class YearOverviewView;

// pnlEves: every location of the county in a chosen year, a row each, with
// the days of its drives month by month, its last drive and when a drive
// there is due again. Sorted by any column, narrowed by a search, printed as
// a PDF; Enter or a double click on a month opens that month's appointments.
class YearOverviewPanel : public Panel {
public:
    YearOverviewPanel(AppContext& context, QWidget* parent);

    void btnYearClick();
    void btnCloseEvesClick();
    void btnPrintEvesClick();

    // Shows the chosen year (one statement); false when it could not be read.
    bool loadYear(int year);
    // Opens the month of the grid's current cell in the appointments panel;
    // nothing on a column that is not a month.
    void openCurrentMonth();
    // Sorts by the grid's current column; again by the same column, the
    // other way round.
    void sortByCurrentColumn();

    QTableView* grid() const { return m_grid; }
    YearOverviewModel* model() const { return m_model; }
    YearOverviewView* view() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCount();

    AppContext& m_context;
    YearOverviewModel* m_model;
    YearOverviewView* m_view;
    QComboBox* m_cmbEv;
    QLineEdit* m_edtKereses;
    QLabel* m_lblTalalat; // how many locations the search leaves
    QTableView* m_grid;
    StatusText* m_status;
    QLabel* m_title;
};
