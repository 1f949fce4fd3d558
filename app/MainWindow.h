#pragma once

#include "app/Shell.h"
#include "model/Base.h"
#include "store/DatabaseTarget.h"

#include <QStringList>
#include <QWidget>

class QKeySequence;
class QScrollArea;
class QToolButton;
class DailyBackup;
class DonationsPanel;
class ExportPanel;
class LocationsPanel;
class NewMonthPanel;
class OpenMonthPanel;
class SettingsPanel;
class YearOverviewPanel;
class Panel;
class DataModule;

// The main window (TfrmMain, frmMain): a toolbar over an empty client area of 900 x 680 pixels on which
// one panel at a time is shown. Owns the program-wide state (Base).
class MainWindow : public QWidget, public Shell {
public:
    MainWindow(DataModule& dm, UserMessages& messages, const Clock& clock, WorkbookViewer& viewer);
    ~MainWindow() override;

    // The start-up sequence. False when the database or one of its tables
    // could not be opened: the message has been shown, whatever was opened is
    // closed again, and the window must not be shown.
    bool FormCreate();
    void FormShow();
    // Shows the window centred on its screen's free area. Where the screen
    // is smaller than the window (a laptop's screen, a large scale factor),
    // the window fits the free area and the client area scrolls.
    void showInsideScreen();
    // The configuration files that may name a database server (read by
    // FormCreate; the environment variable KELMIR_DATABASE wins over them).
    void setConfigurationFiles(QStringList files) { m_configurationFiles = std::move(files); }
    // Whether start-up takes the day's copy of a database file (mentes/);
    // the test suites switch it off where the copy is not what they test.
    void setDailyBackup(bool on) { m_dailyBackupOn = on; }
    DailyBackup* dailyBackup() const { return m_dailyBackup; }
    void FormClose();

    void EnableToolbar() override;
    void DisableToolbar() override;
    void EnableToolbarFrame() override;
    void longActionEnded() override;
    void openSelectedMonth() override;

    void btnExitClick();

    Base& base() { return m_base; }
    AppContext& context() { return m_context; }
    LocationsPanel* locationsPanel() const { return m_locations; }
    DonationsPanel* donationsPanel() const { return m_donations; }
    OpenMonthPanel* openMonthPanel() const { return m_openMonth; }
    ExportPanel* exportPanel() const { return m_export; }
    YearOverviewPanel* yearPanel() const { return m_year; }

    static constexpr QSize clientSize{900, 680};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool openDatabase();
    bool holdsEarlierSettlementList();
    void buildToolbar();
    // The window's size for its screen, the frame's margins given when known.
    void fitToScreen(QSize frameMargins);
    QToolButton* addToolbarButton(const QString& name, int left, int image, const QString& hint,
                                  const QKeySequence& keys);

    DataModule& m_dm;
    Base m_base;
    AppContext m_context;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_surface = nullptr; // the client area, under the window or scrolled
    QWidget* m_toolbar = nullptr;
    QList<QWidget*> m_toolbarItems;
    QList<QToolButton*> m_toolbarButtons; // in their order along the toolbar
    QToolButton* m_lastPressed = nullptr; // where the keyboard returns after a panel
    SettingsPanel* m_settings = nullptr;
    LocationsPanel* m_locations = nullptr;
    DonationsPanel* m_donations = nullptr;
    NewMonthPanel* m_newMonth = nullptr;
    OpenMonthPanel* m_openMonth = nullptr;
    ExportPanel* m_export = nullptr;
    YearOverviewPanel* m_year = nullptr;
    QStringList m_configurationFiles = DatabaseTarget::filePaths();
    DailyBackup* m_dailyBackup = nullptr;
    bool m_dailyBackupOn = true;
    bool m_closed = false;
    bool m_closeRequested = false; // while a mail was on its way
};
