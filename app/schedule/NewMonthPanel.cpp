/*
 * Lets the user pick a year and month to start scheduling, and optionally copy an existing month
 * of the county into it first. btnNewClick fills the year list and the source drop-down,
 * preselects next month and a source, then shows the panel. forward checks the choice and runs
 * copyInto when the box is ticked. It then opens the month and, after a copy, reportCopy lists
 * what was and was not copied. The year drop-down's position is always year minus firstYear, and
 * the month drop-down's position is the zero-based month; preselectSource and forward both rely on
 * this.
 */
#include "app/schedule/NewMonthPanel.h"

#include "app/ErrorReport.h"
#include "app/MonthDropDown.h"
#include "model/Base.h"
#include "model/Calendar.h"
#include "model/Clock.h"
#include "model/IsolatedText.h"
#include "model/UserMessages.h"
#include "store/DataModule.h"
#include "store/MonthCopy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>

#include <algorithm>

// The base panel gets the object names of the panel, its bevel and its cancel and make buttons,
// and the panel's fixed size.
NewMonthPanel::NewMonthPanel(AppContext& context, QWidget* parent)
    : MonthChooserPanel(context,
                        {QStringLiteral("pnlNewTable"), QStringLiteral("Bevel2"), QStringLiteral("btnCancelTable"),
                         QStringLiteral("btnMakeTable")},
                        QSize(247, 186), parent)
{
    QLabel* prompt = addLabel(this, QStringLiteral("Label3"), {21, 15},
                              QStringLiteral("Melyik hónapra szeretnél adatokat felvinni?"));
    m_cmbYear = new QComboBox(this);
    prompt->setBuddy(m_cmbYear);
    m_cmbYear->setAccessibleName(QStringLiteral("Év"));
    m_cmbYear->setAccessibleDescription(prompt->text());
    m_cmbYear->setObjectName(QStringLiteral("cmbYear"));
    m_cmbYear->setGeometry(53, 42, 58, 21); // the year must fit beside the drop-down arrow
    m_cmbYear->setMaxVisibleItems(20);
    m_cmbMonth = new QComboBox(this);
    m_cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    m_cmbMonth->setGeometry(115, 42, 80, 21);
    m_cmbMonth->setMaxVisibleItems(12);
    m_cmbMonth->setAccessibleName(QStringLiteral("Hónap"));
    m_cmbMonth->setAccessibleDescription(prompt->text());
    // Filled in MonthNames order, so the month drop-down's index is the month minus one.
    for (const QString& name : MonthNames)
        m_cmbMonth->addItem(name);
    // Keyboard order runs year, month, then the copy controls that buildCopyChoice chains after
    // the month.
    setTabOrder(m_cmbYear, m_cmbMonth);
    // Must run after both drop-downs exist, because it connects to their index changes and chains
    // the tab order from m_cmbMonth.
    buildCopyChoice();
}

void NewMonthPanel::buildCopyChoice()
{
    m_chkCopy = new QCheckBox(QStringLiteral("Másolás innen:"), this);
    m_chkCopy->setObjectName(QStringLiteral("chkCopyFrom"));
    m_chkCopy->setGeometry(53, 74, 142, 19);
    m_cmbSource = new QComboBox(this);
    m_cmbSource->setObjectName(QStringLiteral("cmbSourceMonth"));
    m_cmbSource->setGeometry(53, 96, 142, 21); // as wide as year and month together
    m_cmbSource->setMaxVisibleItems(20);
    m_cmbSource->setAccessibleName(QStringLiteral("Forrás hónap"));
    m_cmbSource->setAccessibleDescription(m_chkCopy->text());
    // Starts disabled; from then on the connection below makes it follow the check box.
    m_cmbSource->setEnabled(false);
    connect(m_chkCopy, &QCheckBox::toggled, m_cmbSource, &QWidget::setEnabled);
    setTabOrder(m_cmbMonth, m_chkCopy);
    setTabOrder(m_chkCopy, m_cmbSource);
    // The target's own month of last year is offered as it changes, until
    // the user chooses a source: that choice stays.
    for (QComboBox* target : {m_cmbYear, m_cmbMonth})
        connect(target, &QComboBox::currentIndexChanged, this, [this] { preselectSource(); });
    // activated fires only for a choice made by the user, not for setCurrentIndex, so
    // preselectSource's own selections never set the flag.
    connect(m_cmbSource, &QComboBox::activated, this, [this] { m_sourceChosen = true; });
}

void NewMonthPanel::preselectSource()
{
    // There is nothing to select when no month is stored, and a source the user picked is not
    // overridden.
    if (SourceMonths.size() == 0 || m_sourceChosen)
        return;
    // Looks one year before the target: the year at position p is firstYear + p, so for 2025 at
    // position 13 this looks for 2024.
    const int year = firstYear + m_cmbYear->currentIndex() - 1;
    const int month = m_cmbMonth->currentIndex();
    int chosen = 0;
    // Scans every entry. Both the month index and honap are zero-based, so they compare directly;
    // with LatestFirst order, position 0 is the latest month, which stays chosen when nothing
    // matches.
    for (qsizetype k = 0; k < SourceMonths.size(); ++k) {
        if (SourceMonths.at(k).ev == year && SourceMonths.at(k).honap == month)
            chosen = int(k);
    }
    m_cmbSource->setCurrentIndex(chosen);
}

void NewMonthPanel::btnNewClick()
{
    if (!mayOpenPanel(m_context, QStringLiteral("Az adatok felvitelét nem lehet elkezdeni")))
        return;
    // A failed month query leaves the bare window with a usable toolbar.
    auto backOut = qScopeGuard([this] { m_context.shell.EnableToolbar(); });
    // Fills m_cmbSource and SourceMonths with the latest month first; a throw here leaves through
    // the guard above.
    loadMonthDropDown(m_context, *m_cmbSource, SourceMonths, {}, MonthOrder::LatestFirst);
    // Reached only when the load returned, so the guard no longer re-enables the toolbar while the
    // panel is up.
    backOut.dismiss();
    m_chkCopy->setChecked(false);
    // A copy needs a source, so the box stays unusable when no month is stored; it is unticked on
    // each opening.
    m_chkCopy->setEnabled(SourceMonths.size() > 0);
    // Each opening forgets the previous source choice, so preselectSource may select again.
    m_sourceChosen = false;
    // The years run from 2012 to next year, so today's month and the next
    // one can always be chosen; a year's position stays year - 2012.
    const int year = CurrentYear(m_context.clock);
    const int month = CurrentMonth(m_context.clock);
    m_cmbYear->clear();
    // max keeps at least 2012 in the list even when the clock reads an earlier year.
    for (int y = firstYear; y <= std::max(year + 1, firstYear); ++y)
        m_cmbYear->addItem(QString::number(y));
    // Next month is preselected. In March 2024 this gives position 12 (2024) and month index 3
    // (April); in December 2024 it gives position 13 (2025) and index 0 (January).
    const int yearPosition = month == 12 ? year - firstYear + 1 : year - firstYear;
    // A clock before 2012 gives a negative position, which leaves the drop-down with no year;
    // forward then asks for one.
    m_cmbYear->setCurrentIndex(yearPosition >= 0 && yearPosition < m_cmbYear->count() ? yearPosition : -1);
    m_cmbMonth->setCurrentIndex(month == 12 ? 0 : month);
    // Called directly because currentIndexChanged is not emitted when a drop-down already held the
    // position just set.
    preselectSource();
    showOver();
    m_cmbMonth->setFocus();
}

void NewMonthPanel::forward()
{
    // Only the year can be unset, since btnNewClick always gives the month drop-down a position.
    if (m_cmbYear->currentIndex() < 0) {
        m_context.messages.show(QStringLiteral("Válaszd ki az évet, amelyre adatokat szeretnél felvinni!"),
                                QStringLiteral("Hiányos adatok!"), UserMessages::Icon::Information,
                                UserMessages::Buttons::Ok);
        m_cmbYear->setFocus();
        return;
    }
    // Converts back to calendar numbers: position 13 gives 2025, and month index 0 gives 1.
    const int year = firstYear + m_cmbYear->currentIndex();
    const int month = m_cmbMonth->currentIndex() + 1;
    const MonthEntry source = SourceMonths.at(m_cmbSource->currentIndex());
    std::optional<MonthCopyOutcome> copied;
    // Only a ticked box copies; when the copy did not happen, forward stops here and the month is
    // not opened.
    if (m_chkCopy->isChecked() && !(copied = copyInto(source, year, month)))
        return;
    // The copy report is shown only after the month has been opened.
    openMonth(year, month);
    if (copied)
        reportCopy(*copied, source, year, month);
}

std::optional<MonthCopyOutcome> NewMonthPanel::copyInto(const MonthEntry& source, int year, int month)
{
    // An entry whose ev is 0 counts as no source month chosen.
    if (source.ev == 0) {
        m_context.messages.show(QStringLiteral("Válaszd ki a hónapot, amelyből másolni szeretnél!"),
                                QStringLiteral("Hiányos adatok!"), UserMessages::Icon::Information,
                                UserMessages::Buttons::Ok);
        m_cmbSource->setFocus();
        return std::nullopt;
    }
    // guarded shows a box for a thrown error and gives no outcome; the source's zero-based honap
    // is made 1-based for CopyMonth.
    const std::optional<MonthCopyOutcome> outcome = guarded(m_context.messages, [&] {
        return CopyMonth(m_context.dm.datacore, m_context.base.CurrentSettings.megye_kod, source.ev, source.honap + 1,
                         year, month);
    });
    if (!outcome)
        return std::nullopt; // the box said why; nothing was copied
    // The copy's change is recorded before the check below, so it is kept even when that check
    // ends the copy.
    if (!outcome->change.isEmpty())
        m_context.scheduleChanges << outcome->change;
    // When the target month already had appointments, no outcome is returned, so forward does not
    // open the month.
    if (outcome->targetHeldAppointments) {
        m_context.messages.show(QStringLiteral("A(z) %1 %2 hónapban már vannak véradások, ezért nem másoltam "
                                               "bele semmit. Másolni csak üres hónapba lehet.")
                                    .arg(year)
                                    .arg(MonthNames[size_t(month - 1)]),
                                QStringLiteral("Másolás"), UserMessages::Icon::Warning, UserMessages::Buttons::Ok);
        return std::nullopt;
    }
    return outcome;
}

void NewMonthPanel::reportCopy(const MonthCopyOutcome& outcome, const MonthEntry& source, int year, int month)
{
    auto line = [](QDate date, const CopiedAppointment& appointment) {
        return QStringLiteral("  ") + HungarianDateText(date) + u' ' + DayDescription(date) + QStringLiteral(", ")
            + appointment.kezdes + u'-' + appointment.befejezes + QStringLiteral(", ") + inMessage(appointment.place);
    };
    // The copies by the day they got; the left out by the day they had.
    QList<CopiedAppointment> appointments = outcome.appointments;
    // Copied rows carry a valid target day; rows left out have none and fall back to their source
    // day.
    auto day = [](const CopiedAppointment& appointment) {
        return appointment.target.isValid() ? appointment.target : appointment.source;
    };
    // Sorts by day, then by start time; stable_sort keeps the copy's own order for equal pairs.
    std::stable_sort(appointments.begin(), appointments.end(),
                     [&day](const CopiedAppointment& a, const CopiedAppointment& b) {
                         return std::pair{day(a), a.kezdes} < std::pair{day(b), b.kezdes};
                     });
    QStringList noSuchDay;
    QStringList withdrawn;
    QStringList unusual;
    QStringList nearby;
    // A left-out row falls into exactly one part, while a copied row may appear both as unusual
    // and as nearby.
    for (const CopiedAppointment& appointment : appointments) {
        switch (appointment.leftOut) {
        case CopiedAppointment::LeftOut::NoSuchDay:
            noSuchDay << line(appointment.source, appointment);
            break;
        case CopiedAppointment::LeftOut::LocationWithdrawn:
            withdrawn << line(appointment.source, appointment);
            break;
        case CopiedAppointment::LeftOut::No:
            // Flags copied rows whose target day IsOfficeClosed marks; the heading below calls
            // these weekends, public holidays and rest days.
            if (IsOfficeClosed(appointment.target))
                unusual << line(appointment.target, appointment);
            if (!appointment.within56Days.isEmpty()) {
                QStringList days;
                // Lists the other days at the same place within 56 days, each written as
                // year.month.day.
                for (const QDate other : appointment.within56Days)
                    days << other.toString(QStringLiteral("yyyy.MM.dd."));
                nearby << line(appointment.target, appointment) + QStringLiteral(" (ugyanitt: ")
                        + days.join(QStringLiteral(", ")) + u')';
            }
            break;
        }
    }
    // The source month is named by its stored honap_s, the target month by MonthNames indexed with
    // the 1-based month minus one.
    const QString summary = QStringLiteral("%1 véradást másoltam át a(z) %2 %3 hónapból a(z) %4 %5 hónapba.")
                                .arg(outcome.copiedCount())
                                .arg(source.ev)
                                .arg(source.honap_s)
                                .arg(year)
                                .arg(MonthNames[size_t(month - 1)]);
    // The box names a few rows of each part, so it stays within the screen;
    // its details hold every row.
    QStringList text{summary};
    // details collects every row of every part and reaches the box only when the short text was
    // cut.
    QStringList details{summary};
    bool cut = false;
    // An empty part is left out of both texts. With 15 rows, the box shows 12 and "… és még 3",
    // and sets cut.
    auto section = [&](const char* heading, const QStringList& lines) {
        if (lines.isEmpty())
            return;
        text << QString() << QString::fromUtf8(heading) << lines.mid(0, listedAtMost);
        details << QString() << QString::fromUtf8(heading) << lines;
        if (lines.size() > listedAtMost) {
            text << QStringLiteral("  … és még %1").arg(lines.size() - listedAtMost);
            cut = true;
        }
    };
    section("Kimaradt, mert a hónapban nincs ilyen nap (például 5. hétfő):", noSuchDay);
    section("Kimaradt, mert a helyszín megszűnt:", withdrawn);
    section("Hétvégére, munkaszüneti napra vagy pihenőnapra esik, érdemes átnézni:", unusual);
    section("Ugyanazon a helyszínen 56 napon belül van másik véradás, érdemes átnézni:", nearby);
    if (cut)
        text << QString() << QStringLiteral("A teljes lista a „Részletek megjelenítése…” gombbal nyitható meg.");
    // details is passed empty when nothing was cut, so the box then holds the whole report itself.
    m_context.messages.show(text.join(u'\n'), QStringLiteral("Másolás"), UserMessages::Icon::Information,
                            UserMessages::Buttons::Ok, cut ? details.join(u'\n') : QString());
}
