/*
 * Edits and saves the county and the dispatch mail recipient, and takes a copy of the database
 * file on request. btnSettingsClick centres the panel, disables the toolbar and loads
 * CurrentSettings into the controls. btnSaveSettingsClick looks up the chosen county, writes the
 * values into CurrentSettings and stores them; a successful save or a cancel re-enables the
 * toolbar and hides the panel. Position 0 of the county drop-down is a placeholder, and
 * selectCounty takes the stored county code as its position. The SMTP and credential controls lie
 * below the visible edge, hidden and unfocusable, yet they are filled when the panel opens.
 */
#include "app/settings/SettingsPanel.h"

#include "app/ErrorReport.h"
#include "export/DatabaseBackup.h"
#include "model/Base.h"
#include "model/Clock.h"
#include "model/ErrorCause.h"
#include "model/UserMessages.h"
#include "store/DataModule.h"
#include "store/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// Creates a single-line field of 21 pixels height, named so findChild can reach it by that name.
QLineEdit* addField(QWidget* parent, const QString& name, QPoint at, int width)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setGeometry(at.x(), at.y(), width, 21);
    return field;
}

} // namespace

SettingsPanel::SettingsPanel(AppContext& context, QWidget* parent)
    : Panel(QStringLiteral("pnlSettingsMain"), QSize(409, 194), parent)
    , m_context(context)
{
    addLabel(this, QStringLiteral("lblCounty0"), {11, 8}, QStringLiteral("A szervezet azonosítása"));
    addRule(this, QStringLiteral("bvlLine1"), {134, 14, 259, 2});
    QLabel* countyLabel = addLabel(this, QStringLiteral("lblCounty1"), {20, 40}, QStringLiteral("Megye:"));
    m_cmbMegye = new QComboBox(this);
    m_cmbMegye->setObjectName(QStringLiteral("cmbMegye"));
    m_cmbMegye->setAccessibleName(QStringLiteral("Megye"));
    m_cmbMegye->setGeometry(65, 37, 167, 21); // room for "- Szervezet kiválasztása -"
    countyLabel->setBuddy(m_cmbMegye);
    m_cmbMegye->setMaxVisibleItems(21);
    QPushButton* backup =
        addButton(this, QStringLiteral("btnMentes"), {242, 36, 151, 24}, QStringLiteral("Biztonsági mentés most"));
    backup->setToolTip(QStringLiteral("Az adatfájl másolata most, egy választott mappába (például pendrive-ra)"));
    backup->setAccessibleDescription(backup->toolTip());
    backup->setAutoDefault(true);
    addRule(this, QStringLiteral("bvlLine2"), {124, 79, 269, 2});
    // Drawn over the rule where a wider substitute font runs into it.
    addLabel(this, QStringLiteral("lblSMTP0"), {11, 73}, QStringLiteral("Email küldés beállításai"))
        ->setAutoFillBackground(true);
    m_edtDestinationEmail = addField(this, QStringLiteral("edtDestinationEmail"), {65, 99}, 210);
    addLabel(this, QStringLiteral("lblTargetMail"), {19, 102}, QStringLiteral("Címzett:"))
        ->setBuddy(m_edtDestinationEmail);
    addRule(this, QStringLiteral("bvlLine4"), {0, 137, 409, 2});
    addTitle(QStringLiteral("Label1"), {11, 150}, QStringLiteral("Beállítások"));
    QToolButton* cancel = addImageButton(QStringLiteral("btnCancelSettings"), {316, 145, 40, 40},
                                         Icons::PanelButton::Cancel, QStringLiteral("Mégsem"));
    QToolButton* save = addImageButton(QStringLiteral("btnSaveSettings"), {362, 145, 40, 40}, Icons::PanelButton::Save,
                                       QStringLiteral("Mentés"));

    // Below the visible edge.
    m_edtSMTP = addField(this, QStringLiteral("edtSMTP"), {196, 245}, 181);
    addLabel(this, QStringLiteral("lblSMTP2"), {20, 248}, QStringLiteral("Kimenő levelek kiszolgálója (SMTP):"))
        ->setBuddy(m_edtSMTP);
    m_cbxHitelesites = new QCheckBox(QStringLiteral("SMTP hitelesítés"), this);
    m_cbxHitelesites->setObjectName(QStringLiteral("cbxHitelesites"));
    m_cbxHitelesites->move(20, 280);
    // Groups the user and password fields, so enabling or disabling the group covers both.
    m_pnlHitelesites = new BevelPanel(QStringLiteral("pnlHitelesites"), {36, 303, 341, 78}, this);
    m_edtUSR = addField(m_pnlHitelesites, QStringLiteral("edtUSR"), {86, 13}, 235);
    addLabel(m_pnlHitelesites, QStringLiteral("lblHitelesites1"), {16, 16}, QStringLiteral("Felhasználó:"))
        ->setBuddy(m_edtUSR);
    m_edtPSW = addField(m_pnlHitelesites, QStringLiteral("edtPSW"), {86, 42}, 235);
    addLabel(m_pnlHitelesites, QStringLiteral("lblHitelesites2"), {16, 45}, QStringLiteral("Jelszó:"))
        ->setBuddy(m_edtPSW);
    m_edtPSW->setEchoMode(QLineEdit::Password);
    // Starts disabled; from then on cbxHitelesitesClick makes it follow the check box.
    m_pnlHitelesites->setEnabled(false);

    // The controls below the visible edge are filled and read, but hidden:
    // they never take the focus (nobody could see what the keys change
    // there), and a screen reader does not name what nobody sees.
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_edtSMTP, m_cbxHitelesites, m_edtUSR, m_edtPSW})
        hidden->setFocusPolicy(Qt::NoFocus);
    // findChild looks these up by the object names set above, so a renamed control must be renamed
    // here too; each label hides along with its field.
    for (const char* below : {"edtSMTP", "lblSMTP2", "cbxHitelesites", "pnlHitelesites"})
        findChild<QWidget*>(QLatin1String(below))->hide();
    // The order covers only the visible controls: county, recipient, cancel, save, then backup.
    setTabOrder(m_cmbMegye, m_edtDestinationEmail);
    setTabOrder(m_edtDestinationEmail, cancel);
    setTabOrder(cancel, save);
    setTabOrder(save, backup);
    // By default asks with a folder dialog starting in the home folder; the member can be
    // replaced, and an empty answer means cancelled.
    chooseBackupFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Hová kerüljön a biztonsági mentés?"),
                                                 QDir::homePath());
    };

    UserMessages& messages = context.messages;
    // The check box's toggle, not its click, drives the auth fields, so setChecked in
    // btnSettingsClick updates them too.
    onSignal(m_cbxHitelesites, &QCheckBox::toggled, messages, [this](bool) { cbxHitelesitesClick(); });
    onClicked(save, messages, [this] { btnSaveSettingsClick(); });
    onClicked(cancel, messages, [this] { btnCancelSettingsClick(); });
    onClicked(backup, messages, [this] { btnMentesClick(); });
}

void SettingsPanel::btnMentesClick()
{
    const QString caption = QStringLiteral("Biztonsági mentés");
    UserMessages& messages = m_context.messages;
    // An empty file name means the data is not in a local file, so there is nothing here to copy.
    const QString database = m_context.dm.datacore.databaseFile();
    if (database.isEmpty()) {
        messages.show(QStringLiteral("Az adatok az iroda adatbázis-kiszolgálóján vannak: azokat a kiszolgálón "
                                     "lehet menteni (pg_dump), lásd a README \"Backups\" részét."),
                      caption, UserMessages::Icon::Information, UserMessages::Buttons::Ok);
        return;
    }
    const QString folder = chooseBackupFolder();
    // An empty folder means the user cancelled the dialog; nothing is written.
    if (folder.isEmpty())
        return;
    QString path;
    try {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard ends with the try block, so the normal cursor is back before either box
        // appears, also when takeNow throws.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        // Returns the path of the copy it wrote; an Error thrown here is reported with its cause
        // passed through withHungarianCause.
        path = DatabaseBackup::takeNow(database, folder, m_context.clock.now());
    } catch (const Error& error) {
        messages.show(QStringLiteral("A biztonsági mentés nem készült el.\n\n") + withHungarianCause(error.message()),
                      caption, UserMessages::Icon::Error, UserMessages::Buttons::Ok);
        return;
    }
    messages
        .show(QStringLiteral("A biztonsági mentés elkészült és ellenőrizve:\n%1").arg(QDir::toNativeSeparators(path)),
              caption, UserMessages::Icon::Information, UserMessages::Buttons::Ok);
}

void SettingsPanel::fillCounties()
{
    // The placeholder at position 0 moves each county one place down, to its stored order plus
    // one.
    m_cmbMegye->clear();
    m_cmbMegye->addItem(QStringLiteral("- Szervezet kiválasztása -"));
    m_cmbMegye->addItems(LoadCounties(m_context.dm.datacore));
}

void SettingsPanel::selectCounty(int position)
{
    // A position past the end of the list leaves nothing selected, and a save then refuses it.
    m_cmbMegye->setCurrentIndex(position < m_cmbMegye->count() ? position : -1);
}

void SettingsPanel::ShowSettingsPanel()
{
    show();
    raise();
}

void SettingsPanel::HideSettingsPanel()
{
    hide();
}

void SettingsPanel::EnableAuthFields()
{
    m_pnlHitelesites->setEnabled(true);
    // Enables the panel and each named child explicitly, found by the object names given in the
    // constructor.
    for (const char* name : {"lblHitelesites1", "lblHitelesites2", "edtUSR", "edtPSW"})
        m_pnlHitelesites->findChild<QWidget*>(QLatin1String(name))->setEnabled(true);
}

void SettingsPanel::DisableAuthFields()
{
    m_pnlHitelesites->setEnabled(false);
    for (const char* name : {"lblHitelesites1", "lblHitelesites2", "edtUSR", "edtPSW"})
        m_pnlHitelesites->findChild<QWidget*>(QLatin1String(name))->setEnabled(false);
}

void SettingsPanel::btnSettingsClick()
{
    // Centres the panel in the parent's current size on every opening, so a resized window still
    // gets it in the middle.
    const QSize client = parentWidget()->size();
    move(Panel::centredIn(client, size()));
    // The toolbar stays disabled while the panel is open; only save and cancel enable it again.
    m_context.shell.DisableToolbar();
    ShowSettingsPanel();
    const Settings& settings = m_context.base.CurrentSettings;
    // toggled is emitted only when the state changes, so an unchanged box leaves the auth fields
    // as they already were.
    m_cbxHitelesites->setChecked(settings.Hitelesites == 1); // toggled() runs cbxHitelesitesClick
    selectCounty(settings.megye_kod);
    // Shown whole, also when another program stored more than a field takes.
    constexpr int typingLimit = 32767; // a line field's own
    showStoredText(m_edtDestinationEmail, settings.Cel, typingLimit);
    showStoredText(m_edtSMTP, settings.SMTP, typingLimit);
    showStoredText(m_edtUSR, settings.User, typingLimit);
    showStoredText(m_edtPSW, settings.Password, typingLimit);
    m_cmbMegye->setFocus();
}

void SettingsPanel::cbxHitelesitesClick()
{
    if (m_cbxHitelesites->isChecked())
        EnableAuthFields();
    else
        DisableAuthFields();
}

void SettingsPanel::btnSaveSettingsClick()
{
    const int position = m_cmbMegye->currentIndex();
    // Position 0 is the placeholder and -1 means no selection; both stop the save before any
    // lookup.
    if (position <= 0) {
        m_context.messages.show(QStringLiteral("A megye-azonosító nem lett kiválasztva!"), QStringLiteral("Információ"),
                                UserMessages::Icon::Information, UserMessages::Buttons::Ok);
        m_cmbMegye->setFocus();
        return;
    }
    const quint8 authentication = m_cbxHitelesites->isChecked() ? 1 : 0;

    // guarded shows any thrown error and gives no county; a county whose id is 0 counts as not
    // found.
    const std::optional<County> county =
        guarded(m_context.messages, [&] { return LookUpCounty(m_context.dm.datacore, position); });
    // A failed lookup ends the save with the general error report, before
    // anything is changed, saying which of the two failed.
    if (!county || county->id == 0) {
        reportGeneralError(m_context.messages,
                           county ? QStringLiteral("A(z) %1 azonosítójú megye nem található").arg(position)
                                  : QStringLiteral("A megye adatai nem olvashatók be az adatbázisból, ezért a "
                                                   "beállítások nem mentődtek"));
        return;
    }

    Settings& settings = m_context.base.CurrentSettings;
    // The shared CurrentSettings takes the new values before SaveSettings runs.
    settings.SetValues(quint8(county->id), county->name, m_edtDestinationEmail->text(), QString(), QString(),
                       authentication, m_edtUSR->text(), m_edtPSW->text());
    // On failure the panel stays open with the typed values, and the toolbar stays disabled.
    if (guarded(m_context.messages, [&] { SaveSettings(m_context.dm.datacore, settings); })) {
        m_context.shell.EnableToolbar();
        HideSettingsPanel();
    }
}

void SettingsPanel::btnCancelSettingsClick()
{
    // Writes nothing and leaves CurrentSettings untouched; the next opening reloads the controls
    // from it.
    m_context.shell.EnableToolbar();
    HideSettingsPanel();
}
