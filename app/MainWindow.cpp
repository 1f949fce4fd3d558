/*
 * Builds and runs the main window: a fixed client area laid out on a scrollable surface, a painted
 * toolbar whose buttons open the program's panels, and the database start-up. FormCreate opens the
 * database and its tables, starts the daily backup and loads the settings into the settings panel.
 * A show made by the program hides every panel through FormShow. Panels switch the toolbar with
 * EnableToolbar and DisableToolbar. A close that arrives while the export panel is sending is held
 * back until longActionEnded reports that the send is over.
 */
#include "app/MainWindow.h"

#include "app/DailyBackup.h"
#include "app/ErrorReport.h"
#include "app/Icons.h"
#include "app/Panel.h"
#include "app/export/ExportPanel.h"
#include "app/locations/LocationsPanel.h"
#include "app/overview/YearOverviewPanel.h"
#include "app/schedule/DonationsPanel.h"
#include "app/schedule/NewMonthPanel.h"
#include "app/schedule/OpenMonthPanel.h"
#include "app/settings/SettingsPanel.h"
#include "model/Clock.h"
#include "model/UserMessages.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/DatabaseTarget.h"
#include "store/Engine.h"
#include "store/ReferenceUpdate.h"
#include "store/SettingsStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

namespace {

// The toolbar strip with its gradient background.
class ToolbarFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the strip from near white at the top to grey-blue at the bottom, then draws a
    // one-pixel rule along the bottom edge.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(250, 250, 252));
        gradient.setColorAt(1, QColor(205, 212, 224));
        p.fillRect(rect(), gradient);
        p.setPen(QColor(160, 166, 178));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

const QString databaseCaption = QStringLiteral("Adatbázis hiba!");

} // namespace

// With CustomizeWindowHint only the listed hints apply: a title, the system menu, and minimise and
// close buttons, with no maximise button, to match the fixed size set below.
MainWindow::MainWindow(DataModule& dm, UserMessages& messages, const Clock& clock, WorkbookViewer& viewer)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_dm(dm)
    , m_context{dm, m_base, messages, clock, viewer, *this, MailAccount::builtIn(), {}}
{
    setObjectName(QStringLiteral("frmMain"));
    // While a statement waits for another program's lock the window cannot
    // answer; the wait cursor says so.
    m_dm.datacore.setWaitHook([](bool waiting) {
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    setWindowTitle(QStringLiteral("Kelmir - Daventor - v1.2.2"));
    setFixedSize(clientSize);
    setFont(programFont(8));
    QPalette background = palette();
    // The window's background takes the palette's button colour.
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    setAutoFillBackground(true);

    // The toolbar and the panels lie on a surface of the client area's size;
    // where the screen is smaller than the window, the window fits the
    // screen and the surface scrolls under it.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrSurface"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The surface is made without a parent; setWidget places it inside the scroll area, which then
    // owns it.
    m_surface = new QWidget;
    m_surface->setObjectName(QStringLiteral("surface"));
    m_surface->setFixedSize(clientSize);
    m_surface->setAutoFillBackground(true);
    m_scroll->setWidget(m_surface);
    // The scroll area covers the whole window, and resizeEvent keeps it that way after fitToScreen
    // changes the size.
    m_scroll->setGeometry(rect());
    // What the keyboard reaches is brought into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only widgets on the surface are scrolled into view, with an 8-pixel margin. Focus moving
        // anywhere else leaves the scroll position as it is.
        if (now && m_surface->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 8, 8);
    });

    // The toolbar is made before the panels, so the panels, as later children of the surface, lie
    // above it. The toolbar's handlers read the panel pointers only when clicked, by which time
    // they are set.
    buildToolbar();
    m_settings = new SettingsPanel(m_context, m_surface);
    m_locations = new LocationsPanel(m_context, m_surface);
    m_donations = new DonationsPanel(m_context, m_surface);
    m_newMonth = new NewMonthPanel(m_context, m_surface);
    m_openMonth = new OpenMonthPanel(m_context, m_surface);
    m_export = new ExportPanel(m_context, m_surface);
    m_year = new YearOverviewPanel(m_context, m_surface);
    m_dailyBackup = new DailyBackup(messages, this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolbar()
{
    m_toolbar = new ToolbarFrame(m_surface);
    m_toolbar->setObjectName(QStringLiteral("tlbMain"));
    // The strip is 41 pixels high, the same as each button.
    m_toolbar->setGeometry(0, 0, clientSize.width(), 41);

    // The third argument is the Icons::Toolbar index, and the buttons sit 48 pixels apart. The
    // year image, last in the enum at 6, is placed between export and settings.
    QToolButton* btnNew = addToolbarButton(QStringLiteral("btnNew"), 0, 0, QStringLiteral("Véradó időpontok felvitele"),
                                           QKeySequence(Qt::CTRL | Qt::Key_N));
    QToolButton* btnOpen =
        addToolbarButton(QStringLiteral("btnOpen"), 48, 1, QStringLiteral("Véradó időpontok megnyitása"),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    QToolButton* btnLocations = addToolbarButton(QStringLiteral("btnEditHelyszinek"), 96, 2,
                                                 QStringLiteral("Helyszinek"), QKeySequence(Qt::CTRL | Qt::Key_L));
    auto addSeparator = [this](const QString& name, int left) {
        auto* separator = new QFrame(m_toolbar);
        separator->setObjectName(name);
        separator->setFrameShape(QFrame::VLine);
        separator->setFrameShadow(QFrame::Sunken);
        // The 2-pixel line sits 3 pixels into the 8-pixel gap between buttons. For example, it
        // lies at 147, between the button ending at 144 and the one starting at 152.
        separator->setGeometry(left + 3, 6, 2, 29);
        // Separators go into the items list only, so they are enabled and disabled with the
        // toolbar, but arrow keys never land on them.
        m_toolbarItems << separator;
    };
    addSeparator(QStringLiteral("tblSEPARATOR1"), 144);
    QToolButton* btnExport = addToolbarButton(QStringLiteral("btnExport"), 152, 3, QStringLiteral("Exportálás"),
                                              QKeySequence(Qt::CTRL | Qt::Key_E));
    QToolButton* btnYear = addToolbarButton(QStringLiteral("btnYear"), 200, 6, QStringLiteral("Éves áttekintés"),
                                            QKeySequence(Qt::CTRL | Qt::Key_T));
    addSeparator(QStringLiteral("tblSEPARATOR2"), 248);
    QToolButton* btnSettings = addToolbarButton(QStringLiteral("btnSettings"), 256, 4, QStringLiteral("Beállítások"),
                                                QKeySequence(Qt::CTRL | Qt::Key_B));
    QToolButton* btnExit = addToolbarButton(QStringLiteral("btnExit"), 304, 5, QStringLiteral("Kilépés a programból"),
                                            QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The panels are opened by their own handlers once they are built.
    UserMessages& messages = m_context.messages;
    onClicked(btnSettings, messages, [this] { m_settings->btnSettingsClick(); });
    onClicked(btnNew, messages, [this] { m_newMonth->btnNewClick(); });
    onClicked(btnOpen, messages, [this] { m_openMonth->btnOpenClick(); });
    onClicked(btnLocations, messages, [this] { m_locations->btnEditHelyszinekClick(); });
    onClicked(btnExport, messages, [this] { m_export->btnExportClick(); });
    onClicked(btnYear, messages, [this] { m_year->btnYearClick(); });
    onClicked(btnExit, messages, [this] { btnExitClick(); });
}

QToolButton* MainWindow::addToolbarButton(const QString& name, int left, int image, const QString& hint,
                                          const QKeySequence& keys)
{
    auto* button = new QToolButton(m_toolbar);
    button->setObjectName(name);
    button->setGeometry(left, 0, 48, 41);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setIcon(Icons::toolbar(static_cast<Icons::Toolbar>(image)));
    button->setToolTip(hint);
    // The hint also serves as the screen-reader name. The description carries the shortcut,
    // written as the platform shows keys.
    button->setAccessibleName(hint);
    button->setAccessibleDescription(keys.toString(QKeySequence::NativeText));
    button->setFocusPolicy(Qt::StrongFocus);
    // The window sees each button's key presses first, for the arrow, Home, End and Enter keys
    // handled in eventFilter.
    button->installEventFilter(this);
    // This is recorded on every click, including one made by the shortcut or by Enter, so that
    // EnableToolbar can give the focus back to this button.
    connect(button, &QToolButton::clicked, this, [this, button] { m_lastPressed = button; });
    // The key does what a click does, and only when a click could: the
    // toolbar is disabled while a panel is open.
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    m_toolbarItems << button;
    m_toolbarButtons << button;
    return button;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Along the toolbar with the arrow keys; Enter presses like Space.
    auto* button = qobject_cast<QToolButton*>(watched);
    if (event->type() != QEvent::KeyPress || !button || !m_toolbarButtons.contains(button))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than the keypad flag passes the key on, so keypad arrows and Enter are
    // handled, but combinations with Ctrl, Shift or Alt are not.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QWidget::eventFilter(watched, event);
    const qsizetype at = m_toolbarButtons.indexOf(button);
    const qsizetype count = m_toolbarButtons.size();
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = key->key() == Qt::Key_Right ? 1 : -1;
        for (qsizetype n = 1; n < count; ++n) {
            // Adding count*n keeps the sum non-negative before the modulo when stepping left. From
            // the first of 7 buttons, n = 1 gives (0 - 1 + 7) % 7 = 6, the last one. Disabled
            // buttons are skipped.
            QToolButton* next = m_toolbarButtons[(at + step * n + count * n) % count];
            if (next->isEnabled()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        // The arrow key is consumed even when every other button is disabled and the focus stays
        // put.
        return true;
    }
    case Qt::Key_Home:
        m_toolbarButtons.first()->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_End:
        m_toolbarButtons.last()->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Clicking through click() also records the button as the last one pressed.
        button->click();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool MainWindow::openDatabase()
{
    UserMessages& messages = m_context.messages;
    DatabaseTarget::Choice choice;
    try {
        // A configuration that cannot be used is reported and ends start-up. The result's
        // unreadable list names the configuration files that could not be read.
        choice = DatabaseTarget::choose(m_configurationFiles);
    } catch (const Error& error) {
        messages.show(error.message(), QStringLiteral("Hibás adatbázis-beállítás!"), UserMessages::Icon::Error,
                      UserMessages::Buttons::Ok);
        return false;
    }
    const QString& target = choice.target;
    // A file that might have named the office's server could not be read:
    // the user must know that the data now opened is this machine's own.
    if (!choice.unreadable.isEmpty() && !isServerTarget(target))
        messages.show(choice.unreadable.join(u'\n')
                          + QStringLiteral("\n\nHa az iroda adatbázis-kiszolgálója ebben a fájlban van megadva, a "
                                           "program most nem éri el: a program a saját gépén lévő adatfájllal indul "
                                           "(%1). A rendszergazda a kiszolgáló címét a mindenki által olvasható "
                                           "/etc/kelmir/kelmir.conf fájlba írhatja.")
                                .arg(QFileInfo(target).absoluteFilePath()),
                      QStringLiteral("Beállítófájl nem olvasható"), UserMessages::Icon::Warning,
                      UserMessages::Buttons::Ok);
    try {
        m_dm.datacore.open(target);
    } catch (const DatabaseError&) {
        messages.show(QStringLiteral("Hiba az adatkapcsolatnál. Lehetséges, hogy az adatfájl nem létezik, vagy a "
                                     "hozzáférés nem megfelelő!"),
                      databaseCaption, UserMessages::Icon::Error, UserMessages::Buttons::Ok);
        return false;
    }
    // Indexed by the number openTables returns for the table it could not open; a negative number
    // means all tables opened.
    const QString tableMessages[5] = {
        QStringLiteral("A Megyék táblát nem lehet megnyitni. A program futása befejeződik."),
        QStringLiteral("A Települések táblát nem lehet megnyitni. A program futása befejeződik."),
        QStringLiteral("A Helyszínek táblát nem lehet megnyitni. A program futása befejeződik."),
        QStringLiteral("A Beállítások táblát nem lehet megnyitni. A program futása befejeződik."),
        QStringLiteral("A Véradások táblát nem lehet megnyitni. A program futása befejeződik."),
    };
    const int missing = m_dm.openTables();
    if (missing >= 0) {
        messages.show(tableMessages[missing], databaseCaption, UserMessages::Icon::Error, UserMessages::Buttons::Ok);
        // The database is closed again, so a failed start leaves no open connection behind.
        m_dm.CloseDatabase();
        return false;
    }
    // What this version keeps beside the tables, made in a database of an
    // earlier version; a failure is told, and the program works on.
    guarded(messages, [this] { m_dm.addWhatIsMissing(); });
    // The first start of a day copies a database file into mentes/, on a
    // thread of its own (a server's database is its administrator's to keep).
    if (m_dailyBackupOn && !m_dm.datacore.databaseFile().isEmpty())
        m_dailyBackup->start(m_dm.datacore.databaseFile(), QDir::current().filePath(QStringLiteral("mentes")),
                             m_context.clock.now().date());
    if (holdsEarlierSettlementList())
        messages.show(QStringLiteral("Az adatbázis még a települések korábbi, hibás listáját tartalmazza (például "
                                     "Szombathely nem Vas megyében szerepel benne), ezért egyes helyszínek rossz "
                                     "megyében jelennek meg. Zárd be a programot, és futtasd egyszer ezt a "
                                     "parancsot:\n\nkelmir-newdb --update-reference %1\n\nA helyszínek, az "
                                     "időpontok és a beállítások megmaradnak.")
                          .arg(isServerTarget(target) ? QUrl(target).toString(QUrl::RemovePassword)
                                                      : QFileInfo(target).absoluteFilePath()),
                      QStringLiteral("Elavult településlista"), UserMessages::Icon::Warning, UserMessages::Buttons::Ok);
    return true;
}

bool MainWindow::holdsEarlierSettlementList()
{
    // Only a hint: where the look fails, the actions that need the tables
    // will say what is wrong.
    try {
        // Any database error counts as no earlier list, so this check never stops start-up.
        return HoldsEarlierSettlementList(m_dm.datacore);
    } catch (const DatabaseError&) {
        return false;
    }
}

bool MainWindow::FormCreate()
{
    if (!openDatabase())
        return false;

    // Each load is guarded: a failure shows its box, leaves the settings
    // cleared, and start-up goes on.
    Settings& settings = m_base.CurrentSettings;
    // A failed settings load leaves default Settings. A failed recipient load then clears the
    // settings, even when they loaded.
    settings = guarded(m_context.messages, [this] { return LoadSettings(m_dm.datacore); }).value_or(Settings());
    if (const std::optional<QString> recipient =
            guarded(m_context.messages, [this] { return LoadRecipient(m_dm.datacore); }))
        settings.Cel = *recipient;
    else
        settings.Clear();

    m_settings->fillCounties();
    m_settings->selectCounty(m_base.CurrentSettings.megye_kod);
    // A county code of 0 means none is set. The user is told to set one, but start-up still
    // succeeds.
    if (m_base.CurrentSettings.megye_kod == 0) {
        m_context.messages.show(QStringLiteral(
                                    "Az adatok felvitele előtt be kell állítania a megye-azonosítót! [BEÁLLÍTÁSOK]"),
                                QStringLiteral("Információ"), UserMessages::Icon::Information,
                                UserMessages::Buttons::Ok);
    }
    return true;
}

void MainWindow::fitToScreen(QSize frameMargins)
{
    // The client area as designed where the screen holds it; else as much of
    // it as the screen's free area takes, the rest reached by scrolling.
    const QSize room = screen()->availableGeometry().size() - frameMargins;
    // boundedTo gives back clientSize unchanged only when both its sides fit in room.
    if (clientSize.boundedTo(room) == clientSize) {
        setFixedSize(clientSize);
        return;
    }
    // A scroll bar along one side takes room from the other: the window
    // grows by it where the screen allows, so only the side that does not
    // fit scrolls.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize wanted = clientSize;
    // For example, when only the height does not fit, the vertical scroll bar needs width, so the
    // window asks for the client width plus the bar. It gets that width if the screen allows, and
    // only the height scrolls.
    if (room.height() < clientSize.height())
        wanted.rwidth() += bar;
    if (room.width() < clientSize.width())
        wanted.rheight() += bar;
    const QSize fitted = wanted.boundedTo(room);
    // The minimum is the fitted size, capped at 320 by 240. The maximum is the full wanted size,
    // since anything larger would only show empty space.
    setMinimumSize(fitted.boundedTo(QSize(320, 240)));
    setMaximumSize(wanted);
    resize(fitted);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
}

void MainWindow::showInsideScreen()
{
    const QRect screen = this->screen()->availableGeometry();
    // Centres a size on the free area, and pins it to the area's top-left corner along any side
    // where it is larger.
    auto place = [&screen](QSize outer) {
        return QPoint(screen.left() + std::max(0, (screen.width() - outer.width()) / 2),
                      screen.top() + std::max(0, (screen.height() - outer.height()) / 2));
    };
    // The first pass ignores the frame, whose size is known only after the window is shown.
    fitToScreen(QSize(0, 0));
    move(place(size()));
    show();
    // Once shown, the window manager's frame is known: fit and place the
    // window again with it (a window's position is its frame's).
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    // When either the frame's width or its height is zero, as with no native window, the first fit
    // and placement stand.
    if (!frame.isEmpty()) {
        fitToScreen(frame);
        move(place(size() + frame));
    }
}

void MainWindow::FormShow()
{
    m_settings->HideSettingsPanel();
    const QPoint centre = Panel::centredIn(clientSize, m_settings->size());
    // The vertical position is centred first and the horizontal one second. The end result is the
    // panel at the centre worked out for the client area.
    m_settings->move(m_settings->x(), centre.y());
    m_settings->move(centre.x(), m_settings->y());
    m_settings->DisableAuthFields();
    m_locations->HideLocationsPanel();
    for (QWidget* panel : std::initializer_list<QWidget*>{m_donations, m_newMonth, m_openMonth, m_export, m_year})
        panel->hide();
}

void MainWindow::FormClose()
{
    // The database is closed once, however many times FormClose is called.
    if (m_closed)
        return;
    m_closed = true;
    m_dm.CloseDatabase();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show made by the program hides the panels again. A spontaneous show from the window
    // system, such as restoring from minimised, leaves them as they are.
    if (!event->spontaneous())
        runAction(m_context.messages, [this] { FormShow(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // While the export panel is busy, the close is refused and remembered, and longActionEnded
    // closes the window once the send is over.
    if (m_export->busy()) {
        m_closeRequested = true; // a mail is on its way; the window closes after it
        m_export->closeWhenSendEnds();
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void MainWindow::EnableToolbar()
{
    m_toolbar->setEnabled(true);
    for (QWidget* item : m_toolbarItems)
        item->setEnabled(true);
    // Back from a panel, the keyboard is where it left: on the button that
    // opened it.
    const QWidget* focus = QApplication::focusWidget();
    // The focus returns to the last pressed button only when nothing usable holds it: there is no
    // focus, the focused widget is hidden or disabled, or the window itself has it.
    if (m_lastPressed && (!focus || !focus->isVisible() || !focus->isEnabled() || focus == this))
        m_lastPressed->setFocus(Qt::OtherFocusReason);
}

void MainWindow::DisableToolbar()
{
    // Both the frame and each item are disabled. EnableToolbarFrame re-enables the frame alone and
    // leaves the items disabled.
    m_toolbar->setEnabled(false);
    for (QWidget* item : m_toolbarItems)
        item->setEnabled(false);
}

void MainWindow::EnableToolbarFrame()
{
    m_toolbar->setEnabled(true);
}

void MainWindow::openSelectedMonth()
{
    m_donations->openSelectedMonth();
}

void MainWindow::longActionEnded()
{
    if (m_closeRequested) {
        // The flag is cleared before close, so a later end of a long action does not close the
        // window again.
        m_closeRequested = false;
        close();
    }
}

void MainWindow::btnExitClick()
{
    // The toolbar stays disabled while the question is open. It is enabled again only if the user
    // stays; on Yes, closeEvent decides whether the window really closes.
    DisableToolbar();
    const auto answer =
        m_context.messages.show(QStringLiteral("Biztosan bezárod a programot ?"), QStringLiteral("Kilépés a Kelmirből"),
                                UserMessages::Icon::Question, UserMessages::Buttons::YesNo);
    if (answer == UserMessages::Answer::Yes)
        close();
    else
        EnableToolbar();
}
