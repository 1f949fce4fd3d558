/*
 * Lets the user pick a month from MonthList and act on it: send it by mail, save a workbook or
 * printable PDF, write a press text or write a calendar file. btnExportClick opens the panel once
 * mayOpenPanel allows it, and each change of selection enables the five actions and shows the
 * month's send record. Each action disables the actions, does its work and then calls endAction,
 * which resets the list to its placeholder; scope guards run the same reset when an action throws
 * before it finishes. The file actions run to the end inside their click, while the mail goes
 * through MonthDispatch, whose signals move the gauge until finished calls sendEnded.
 */
#include "app/export/ExportPanel.h"

#include "app/ErrorReport.h"
#include "app/MonthDropDown.h"
#include "app/StatusText.h"
#include "export/ExportNames.h"
#include "export/MonthDispatch.h"
#include "export/MonthPublication.h"
#include "export/SmtpTexts.h"
#include "export/WorkbookViewer.h"
#include "model/Base.h"
#include "model/Clock.h"
#include "model/ErrorCause.h"
#include "model/UserMessages.h"
#include "store/DataModule.h"
#include "store/DatabaseError.h"
#include "store/SentRecord.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <limits>

namespace {

QString sendPrompt()
{
    return QStringLiteral("Kattints az alábbi levél ikonra az adatok elküldéséhez, vagy az Excel ikonra az adatok "
                          "táblázatba mentéséhez:");
}

} // namespace

ExportPanel::ExportPanel(AppContext& context, QWidget* parent)
    : Panel(QStringLiteral("pnlExport"), QSize(247, 358), parent)
    , m_context(context)
    , m_dispatch(new MonthDispatch(context.dm.datacore, context.dm.aq_toExcel, this))
{
    QLabel* prompt = addLabel(this, QStringLiteral("Label5"), {45, 15},
                              QStringLiteral("Kérlek válaszd ki, hogy melyik hónapot szeretnéd exportálni!"));
    prompt->setWordWrap(true);
    prompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    prompt->setGeometry(45, 15, 156, 34);
    m_cmbExport = new QComboBox(this);
    m_cmbExport->setObjectName(QStringLiteral("cmbExport"));
    m_cmbExport->setAccessibleName(QStringLiteral("Hónap"));
    m_cmbExport->setGeometry(62, 56, 121, 21);
    m_cmbExport->setFocusPolicy(Qt::StrongFocus); // the panel gives it the focus when it opens and after each action
    prompt->setBuddy(m_cmbExport);
    m_lblElkuldve = addLabel(this, QStringLiteral("lblElkuldve"), {13, 81}, QString());
    m_lblElkuldve->setWordWrap(true);
    m_lblElkuldve->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblElkuldve->setGeometry(13, 81, 220, 44); // three lines: two addresses and the mark
    m_lblElkuldve->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status = new StatusText(QStringLiteral("lblStatusExport"), {13, 127, 220, 20}, this);
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblSend = addLabel(this, QStringLiteral("lblSend"), {13, 148}, sendPrompt());
    m_lblSend->setWordWrap(true);
    m_lblSend->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblSend->setGeometry(13, 148, 220, 41);
    m_btnSend = addImageButton(QStringLiteral("btnSend"), {17, 197, 74, 57}, Icons::PanelButton::Letter,
                               QStringLiteral("Küldés levélben"));
    m_btnExcel = addImageButton(QStringLiteral("btnExcel"), {103, 197, 57, 57}, Icons::PanelButton::Workbook,
                                QStringLiteral("Mentés Excel munkafüzetbe"));
    m_btnPrint = addImageButton(QStringLiteral("btnPrint"), {172, 197, 57, 57}, Icons::PanelButton::Print,
                                QStringLiteral("Nyomtatás (PDF)"));
    // For donors: the newspapers' lines, and a file a calendar imports.
    m_btnSajto = addButton(this, QStringLiteral("btnSajto"), {17, 263, 103, 25}, QStringLiteral("Sajtószöveg"));
    m_btnSajto->setToolTip(QStringLiteral("A hónap időpontjai újságba, honlapra: vágólapra és szövegfájlba"));
    m_btnIcal = addButton(this, QStringLiteral("btnIcal"), {126, 263, 103, 25}, QStringLiteral("Naptár (iCalendar)"));
    m_btnIcal->setToolTip(QStringLiteral("A hónap időpontjai naptárfájlban (.ics), honlapnak, naptárprogramnak"));
    for (QPushButton* button : {m_btnSajto, m_btnIcal}) {
        button->setAutoDefault(true); // Enter presses it
        button->setAccessibleDescription(button->toolTip());
    }
    m_prbSending = new QProgressBar(this);
    m_prbSending->setObjectName(QStringLiteral("prbSending"));
    m_prbSending->setGeometry(10, 221, 228, 11);
    m_prbSending->setTextVisible(false);
    m_prbSending->setAccessibleName(QStringLiteral("Exportálás folyamata"));
    // The gauge stays hidden until an action shows it, and it lies across the row of image
    // buttons.
    m_prbSending->hide();
    addRule(this, QStringLiteral("Bevel5"), {-1, 303, 247, 2});
    addTitle(QStringLiteral("Label6"), {10, 315}, QStringLiteral("Exportálás"));
    m_btnClose = addImageButton(QStringLiteral("btnCloseExport"), {200, 311, 40, 40}, Icons::PanelButton::Close,
                                QStringLiteral("Bezárás"));

    UserMessages& messages = context.messages;
    // The buttons follow the selection however it changes, so an action
    // never starts with the placeholder chosen.
    onSignal(m_cmbExport, &QComboBox::currentIndexChanged, messages, [this](int) { cmbExportCloseUp(); });
    onClicked(m_btnExcel, messages, [this] { btnExcelClick(); });
    onClicked(m_btnSend, messages, [this] { btnSendClick(); });
    onClicked(m_btnPrint, messages, [this] { btnPrintClick(); });
    onClicked(m_btnSajto, messages, [this] { btnSajtoClick(); });
    onClicked(m_btnIcal, messages, [this] { btnIcalClick(); });
    onClicked(m_btnClose, messages, [this] { btnCloseExportClick(); });
    // The dispatcher's signals are connected once, here, and serve every send the panel makes.
    followDispatch();
}

void ExportPanel::followDispatch()
{
    // The gauge follows the send: from 100 towards the message's length.
    connect(m_dispatch, &MonthDispatch::messageMeasured, this, [this](qint64 bytes) {
        // QProgressBar works in int, so a message longer than INT_MAX bytes is clamped. For a
        // 5000-byte message the range becomes 0..5000, the value 100, and then 102 after the two
        // steps.
        m_prbSending->setRange(0, int(std::min<qint64>(bytes, std::numeric_limits<int>::max())));
        m_prbSending->show();
        m_prbSending->setValue(std::min(100, m_prbSending->maximum()));
        advanceGauge(2);
    });
    connect(m_dispatch, &MonthDispatch::advanced, this, [this](int steps) { advanceGauge(steps); });
    // The server may take minutes to accept the message: the gauge keeps
    // moving meanwhile.
    connect(m_dispatch, &MonthDispatch::awaitingAcceptance, this, [this] { m_prbSending->setRange(0, 0); });
    connect(m_dispatch, &MonthDispatch::bytesWritten, this,
            [this](qint64 bytes) { m_prbSending->setValue(int(std::min<qint64>(bytes, m_prbSending->maximum()))); });
    onSignal(m_dispatch, &MonthDispatch::finished, m_context.messages,
             [this](const DispatchOutcome& outcome) { sendEnded(outcome); });
}

ExportPanel::~ExportPanel() = default;

bool ExportPanel::busy() const
{
    // The panel is busy exactly while its dispatcher is.
    return m_dispatch->busy();
}

void ExportPanel::closeWhenSendEnds()
{
    // The acceptance of a mail may take minutes: without a word the closing
    // would look like nothing happened.
    m_lblSend->setText(
        QStringLiteral("A levél küldése még tart. A program a küldés végén magától bezárul, ne kapcsold ki a gépet."));
    m_lblSend->show();
    // The alert makes a screen reader read the notice out, the same way StatusText does.
    QAccessibleEvent alert(m_lblSend, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void ExportPanel::btnExportClick()
{
    if (!mayOpenPanel(m_context, QStringLiteral("Az adatok exportálását nem lehet végrehajtani")))
        return;
    // A failed month query leaves the bare window with a usable toolbar.
    auto backOut = qScopeGuard([this] { m_context.shell.EnableToolbar(); });
    move(Panel::centredIn(parentWidget()->size(), size()));
    m_prbSending->hide();
    m_lblSend->hide();
    m_lblElkuldve->clear();
    m_status->clear();
    setActionsEnabled(false);
    // The blocker lasts to the end of the method, so neither the refill nor the return to index 0
    // runs cmbExportCloseUp. That is why the labels are cleared and the actions disabled by hand
    // beforehand.
    const QSignalBlocker quiet(m_cmbExport);
    loadMonthDropDown(m_context, *m_cmbExport, MonthList, QStringLiteral("- Havi véradások -"));
    backOut.dismiss();
    // Index 0 is the placeholder, and item i from 1 up stands for MonthList[i - 1].
    m_cmbExport->setCurrentIndex(0);
    show();
    raise();
    m_cmbExport->setFocus(Qt::OtherFocusReason); // the keyboard's way into the panel
}

void ExportPanel::cmbExportCloseUp()
{
    // Index 0 is the placeholder and -1 means an empty list; neither one enables an action.
    const bool monthChosen = m_cmbExport->currentIndex() >= 1;
    m_lblSend->setVisible(monthChosen);
    setActionsEnabled(monthChosen);
    showSendState();
}

void ExportPanel::showSendState()
{
    m_lblElkuldve->clear();
    if (m_cmbExport->currentIndex() < 1)
        return;
    const Settings& settings = m_context.base.CurrentSettings;
    // The combo's index is one past MonthList's, and honap goes in plus one: honap 0 is loaded as
    // month 1.
    const MonthEntry chosen = MonthList.at(m_cmbExport->currentIndex() - 1);
    MonthSendState state;
    try {
        state =
            LoadMonthSendState(m_context.dm.datacore, settings.megye_kod, settings.Megye, chosen.ev, chosen.honap + 1);
    } catch (const DatabaseError&) {
        // Only a hint: the actions that need the data say what is wrong.
        m_lblElkuldve->setText(QStringLiteral("A küldések nyilvántartása most nem olvasható."));
        return;
    }
    if (!state.last) {
        m_lblElkuldve->setText(QStringLiteral("Ezt a hónapot még nem küldted el."));
        return;
    }
    // The text reads as "Elküldve: " with the date as yyyy.MM.dd HH:mm, a dash, the recipients
    // joined by commas, and then the change mark when it applies.
    QString text = QStringLiteral("Elküldve: ") + state.last->sentAt.toString(QStringLiteral("yyyy.MM.dd HH:mm"))
        + QStringLiteral(" – ") + state.last->recipients.join(QStringLiteral(", "));
    if (state.changedSince)
        text += QStringLiteral(" (azóta megváltozott)");
    m_lblElkuldve->setText(text);
    // The tooltip carries the whole line for when the label is too small to show it all.
    m_lblElkuldve->setToolTip(text);
}

void ExportPanel::btnCloseExportClick()
{
    hide();
    // The toolbar was disabled when the panel opened, and closing the panel gives it back.
    m_context.shell.EnableToolbar();
}

void ExportPanel::advanceGauge(int by)
{
    // The gauge never goes past its maximum, however many steps come.
    m_prbSending->setValue(std::min(m_prbSending->value() + by, m_prbSending->maximum()));
}

void ExportPanel::endAction()
{
    // The prompt comes back even after closeWhenSendEnds has replaced it.
    m_lblSend->setText(sendPrompt());
    // As when opening, the silent return to the placeholder skips cmbExportCloseUp, so the prompt
    // is hidden and the actions disabled here.
    const QSignalBlocker quiet(m_cmbExport);
    m_cmbExport->setCurrentIndex(0);
    m_lblSend->hide();
    setActionsEnabled(false);
    m_prbSending->hide();
    // The keyboard goes on from the month list: the next month, the next action.
    if (isVisible() && m_cmbExport->isEnabled())
        m_cmbExport->setFocus(Qt::OtherFocusReason);
}

void ExportPanel::setActionsEnabled(bool enabled)
{
    // Only the five actions; the month list and the close button follow setControlsEnabled
    // instead.
    for (QAbstractButton* action :
         std::initializer_list<QAbstractButton*>{m_btnSend, m_btnExcel, m_btnPrint, m_btnSajto, m_btnIcal})
        action->setEnabled(enabled);
}

void ExportPanel::setControlsEnabled(bool enabled)
{
    m_cmbExport->setEnabled(enabled);
    m_btnClose->setEnabled(enabled);
}

MonthExport ExportPanel::chosenMonth()
{
    Base& base = m_context.base;
    // This needs a month chosen (index 1 or more), and it also moves Base's selected month to it,
    // which the fields below read back.
    const MonthEntry chosen = MonthList.at(m_cmbExport->currentIndex() - 1);
    base.selectMonth(chosen.ev, chosen.honap + 1);
    MonthExport month;
    month.county = base.CurrentSettings.megye_kod;
    month.countyName = base.CurrentSettings.Megye;
    month.year = base.SelectedYear;
    month.month = base.SelectedMonth;
    month.monthName = base.SelectedMonthName;
    month.stamp = ExportStampText(m_context.clock);
    // Files are written relative to the process's current directory.
    month.workingFolder = QDir::currentPath();
    return month;
}

void ExportPanel::btnExcelClick()
{
    saveAndShow(MonthFileExport::Kind::Workbook);
}

void ExportPanel::btnPrintClick()
{
    saveAndShow(MonthFileExport::Kind::PrintableMonth);
}

void ExportPanel::btnSajtoClick()
{
    if (m_cmbExport->currentIndex() < 1)
        return;
    setActionsEnabled(false);
    // If chosenMonth or the writer throws, the panel is reset before the exception goes on.
    auto recover = qScopeGuard([this] { endAction(); }); // then the general error report
    QString text;
    const QString path = MonthPublication::writePressText(m_context.dm.datacore, chosenMonth(), text);
    // The clipboard is filled before the guard is dismissed, so a failure still resets the panel.
    QGuiApplication::clipboard()->setText(text);
    recover.dismiss();
    endAction();
    m_status->say(QStringLiteral("A sajtószöveg a vágólapon, és fájlba mentve."));
    m_context.viewer.show(path); // to read it over; where no program opens it, the clipboard holds it
}

void ExportPanel::btnIcalClick()
{
    if (m_cmbExport->currentIndex() < 1)
        return;
    setActionsEnabled(false);
    auto recover = qScopeGuard([this] { endAction(); }); // then the general error report
    // The calendar takes the clock's current time.
    const QString path = MonthPublication::writeCalendar(m_context.dm.datacore, chosenMonth(), m_context.clock.now());
    recover.dismiss();
    endAction();
    m_status->say(QStringLiteral("A naptárfájl elkészült."));
    m_context.messages.show(QStringLiteral("A naptárfájl elkészült:\n%1\n\nHonlapra feltölthető, naptárprogram "
                                           "importálhatja; újra importálva a már meglévő időpontokat frissíti.")
                                .arg(QDir::toNativeSeparators(path)),
                            QStringLiteral("Exportálás"), UserMessages::Icon::Information, UserMessages::Buttons::Ok);
}

void ExportPanel::saveAndShow(MonthFileExport::Kind kind)
{
    if (m_cmbExport->currentIndex() < 1)
        return;
    // The gauge appears with its current range until rowsCounted sets it: 40 rows give a maximum
    // of 50.
    m_prbSending->show();
    setActionsEnabled(false);
    auto recover = qScopeGuard([this] { endAction(); }); // then the general error report
    MonthFileExport file(m_context.dm.datacore, m_context.dm.aq_toExcel, kind);
    // These connections go with the local file object when the method returns.
    connect(&file, &MonthFileExport::advanced, this, [this] { advanceGauge(); });
    connect(&file, &MonthFileExport::rowsCounted, this, [this](int rows) { m_prbSending->setMaximum(rows + 10); });
    const QString path = file.run(chosenMonth());
    // The result of show decides whether the box below appears: false means no program opened the
    // file.
    const bool shown = m_context.viewer.show(path);
    // One last step after the viewer, then the gauge is hidden in endAction.
    advanceGauge();
    recover.dismiss();
    endAction();
    m_status->say(kind == MonthFileExport::Kind::Workbook ? QStringLiteral("A munkafüzet elkészült.")
                                                          : QStringLiteral("A nyomtatható PDF elkészült."));
    if (!shown) {
        const QString text = kind == MonthFileExport::Kind::Workbook
            ? QStringLiteral("A munkafüzet elkészült, de nincs program, amely megnyitná:\n%1")
            : QStringLiteral("A nyomtatható PDF elkészült, de nincs program, amely megnyitná:\n%1");
        m_context.messages.show(text.arg(QDir::toNativeSeparators(path)), QStringLiteral("Exportálás"),
                                UserMessages::Icon::Information, UserMessages::Buttons::Ok);
    }
}

void ExportPanel::btnSendClick()
{
    if (m_cmbExport->currentIndex() < 1)
        return;
    setActionsEnabled(false);
    // While the mail is under way, the month list and the close button stay disabled too, until
    // sendEnded turns them back on.
    setControlsEnabled(false);
    auto recover = qScopeGuard([this] { // a database error: then the general error report
        setControlsEnabled(true);
        endAction();
    });
    m_dispatch->start(chosenMonth(), m_context.base.CurrentSettings.Cel, m_context.mail, m_context.clock.now());
    // Once start returns without throwing, the guard is dismissed, and the rest of the send is
    // handled in sendEnded.
    recover.dismiss();
}

void ExportPanel::sendEnded(const DispatchOutcome& outcome)
{
    UserMessages& messages = m_context.messages;
    // The guard runs on every way out, a throwing message box included: controls first, so
    // endAction can give the list the focus, and longActionEnded last, so a close asked for
    // meanwhile waits until every box has been answered.
    const auto ended = qScopeGuard([this] {
        setControlsEnabled(true);
        endAction();
        m_context.shell.longActionEnded();
    });
    auto error = [&messages](const QString& text, const char* caption) {
        messages.show(text, QString::fromUtf8(caption), UserMessages::Icon::Error, UserMessages::Buttons::Ok);
    };
    // What the system or the server said in English, after a Hungarian sentence.
    const QString said = withHungarianCause(outcome.message);
    const QString network = QStringLiteral("A számítógép valószínűleg nem kapcsolódik az internetre. Kérlek "
                                           "ellenőrizd!\n\nHibaüzenet:\n");
    using Stage = DispatchOutcome::Stage;
    switch (outcome.stage) {
    case Stage::Account:
        error(said, "Hibás levelezési beállítás!");
        break;
    case Stage::Recipients:
        error(said, "Hibás címzett!");
        break;
    case Stage::Saving:
        error(said, "Hiba a mentéskor!");
        break;
    case Stage::Connecting:
        // Without a connection the send fails too, and says so in its box.
        error(network + said, "A csatlakozásnál hiba történt!");
        error(network + SmtpText::notConnected(), "Hiba a küldésnél!");
        break;
    case Stage::Sending:
        error(network + said, "Hiba a küldésnél!");
        break;
    case Stage::Delivered:
        break;
    }
    // Only these stages get the gauge's last step and an early hide; endAction hides the gauge in
    // every case.
    const bool reachedTheServer =
        outcome.stage == Stage::Connecting || outcome.stage == Stage::Sending || outcome.stage == Stage::Delivered;
    if (reachedTheServer) {
        advanceGauge();
        m_prbSending->hide();
    }
    // Whatever box a stage showed above, a status line and one closing box follow, both chosen by
    // failed().
    m_status->say(outcome.failed() ? QStringLiteral("A küldés nem sikerült.") : QStringLiteral("Az adatok elküldve."));
    if (outcome.failed())
        messages.show(QStringLiteral("Az adatok küldése nem sikerült. Kérlek ellenőrizd az internetkapcsolatot!"),
                      QStringLiteral("Exportálás"), UserMessages::Icon::Warning, UserMessages::Buttons::Ok);
    else
        messages.show(QStringLiteral("Az adatok sikeresen postázva!"), QStringLiteral("Exportálás"),
                      UserMessages::Icon::Information, UserMessages::Buttons::Ok);
    // The record's failure is checked apart from failed(), so this warning can follow the success
    // box.
    if (!outcome.recordFailure.isEmpty())
        messages.show(QStringLiteral("A levél elment, de a küldés nyilvántartásba vétele nem sikerült, ezért a "
                                     "program később nem tudja megmutatni, hogy ezt a hónapot elküldted.\n\n")
                          + withHungarianCause(outcome.recordFailure),
                      QStringLiteral("Exportálás"), UserMessages::Icon::Warning, UserMessages::Buttons::Ok);
}
