#pragma once

#include "app/Panel.h"
#include "app/Shell.h"
#include "export/MonthFileExport.h"
#include "model/Months.h"

class MonthDispatch;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class StatusText;
struct DispatchOutcome;
struct MonthExport;

// pnlExport: the county's months that hold appointments; the chosen one is
// saved as a workbook, mailed as XML, written as a printable PDF, as the
// newspapers' text or as a calendar file. For the chosen month it says when
// it was last sent, to whom, and whether it changed since. The panel
// presents: the work is done by MonthFileExport, MonthDispatch and
// MonthPublication.
class ExportPanel : public Panel {
public:
    ExportPanel(AppContext& context, QWidget* parent);
    ~ExportPanel() override;

    // The months behind the drop-down: item k (k >= 1) is entry k - 1.
    MonthTable MonthList;

    void btnExportClick();
    void cmbExportCloseUp();
    void btnCloseExportClick();
    void btnExcelClick();
    void btnSendClick();
    void btnPrintClick();
    void btnSajtoClick();
    void btnIcalClick();

    // True while a mail is being sent.
    bool busy() const;
    // The window was asked to close during a send: says at once, on the
    // panel, that the program closes when the send has ended.
    void closeWhenSendEnds();
    MonthDispatch& dispatch() const { return *m_dispatch; }

private:
    // The gauge and the end of a send follow the dispatch's signals.
    void followDispatch();
    // The chosen month, selected, with the stamp of this moment.
    MonthExport chosenMonth();
    void advanceGauge(int by = 1);
    // Back to "open, no month": after an action, whether it ended well or not.
    void endAction();
    void sendEnded(const DispatchOutcome& outcome);
    void setControlsEnabled(bool enabled);
    void setActionsEnabled(bool enabled);
    // "Elküldve: …" for the chosen month, or that it was not sent yet.
    void showSendState();
    // Writes the chosen month as a workbook or a printable PDF and shows it.
    void saveAndShow(MonthFileExport::Kind kind);

    AppContext& m_context;
    MonthDispatch* m_dispatch;
    QComboBox* m_cmbExport;
    QLabel* m_lblSend;
    QLabel* m_lblElkuldve; // the chosen month's last send
    StatusText* m_status;  // what the last action did
    QToolButton* m_btnSend;
    QToolButton* m_btnExcel;
    QToolButton* m_btnPrint;
    QPushButton* m_btnSajto;
    QPushButton* m_btnIcal;
    QProgressBar* m_prbSending;
    QToolButton* m_btnClose;
};
