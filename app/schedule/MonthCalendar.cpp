/*
 * Draws one month as a table of weeks by seven weekdays, built from the rows of a query model,
 * with a list beside it of the chosen day's appointments. rebuild makes a new MonthGrid from every
 * model row whenever the model is reset or setMonth is called, then refills the item model and
 * keeps the current day if it still exists. Each day cell stores its day number under
 * Qt::UserRole, which currentDay, setCurrentDay and the double-click handler read, and each list
 * item stores its model row. The three callbacks run only when set, from mouse signals or from the
 * event filter.
 */
#include "app/schedule/MonthCalendar.h"

#include "app/grid/QueryTableModel.h"
#include "model/Calendar.h"
#include "model/IsolatedText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Fixed width of the day list; resizeEvent gives the calendar the rest of the width, less a
// 6-pixel gap.
constexpr int listWidth = 200;
const QColor closedDay(236, 228, 228);
const QColor emptyWeek(255, 244, 204);

} // namespace

MonthCalendar::MonthCalendar(QueryTableModel* rows, Columns columns, QWidget* parent)
    : QWidget(parent)
    , m_rows(rows)
    , m_columns(columns)
    , m_days(new QStandardItemModel(this))
    , m_calendar(new QTableView(this))
    , m_dayList(new QListWidget(this))
{
    setObjectName(QStringLiteral("pnlNaptar"));
    m_calendar->setObjectName(QStringLiteral("tblNaptar"));
    m_calendar->setAccessibleName(QStringLiteral("Naptár"));
    m_calendar->setModel(m_days);
    m_calendar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_calendar->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this off, Tab leaves the calendar for the day list (the tab order is set below) instead
    // of stepping through cells.
    m_calendar->setTabKeyNavigation(false);
    m_calendar->setWordWrap(true);
    QFont small = m_calendar->font();
    small.setPointSizeF(small.pointSizeF() - 1); // a day's drives take a few lines
    m_calendar->setFont(small);
    m_calendar->setTextElideMode(Qt::ElideNone);
    m_calendar->verticalHeader()->hide();
    m_calendar->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_calendar->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_calendar->horizontalHeader()->setSectionsClickable(false);
    m_calendar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_calendar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter catches Enter on a day before the view handles it.
    m_calendar->installEventFilter(this);

    m_dayTitle = new QLabel(QStringLiteral("A nap véradásai:"), this);
    m_dayTitle->setObjectName(QStringLiteral("lblNapVeradasai"));
    m_dayTitle->setBuddy(m_dayList);
    m_dayList->setObjectName(QStringLiteral("lstNapVeradasai"));
    m_dayList->setAccessibleName(QStringLiteral("A nap véradásai"));
    m_dayList->setWordWrap(true);
    m_dayList->installEventFilter(this);

    // Each reload of the list redraws the calendar, so the two views never disagree.
    connect(m_rows, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
    connect(m_calendar->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showDay(); });
    connect(m_calendar, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        // Padding cells and an empty selection have no UserRole, so they read as 0 and start
        // nothing.
        if (newOnDay && currentDay() > 0)
            newOnDay(currentDay());
    });
    connect(m_dayList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (appointmentChosen)
            appointmentChosen(item->data(Qt::UserRole).toInt());
    });
    connect(m_dayList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (editRequested)
            editRequested(item->data(Qt::UserRole).toInt());
    });
    setTabOrder(m_calendar, m_dayList);
    setFocusProxy(m_calendar);
}

void MonthCalendar::resizeEvent(QResizeEvent*)
{
    // Example: at width 800, listLeft is 600, so the calendar is 594 wide, the title sits at x 600
    // with height 18, and the list starts at y 20.
    const int listLeft = width() - listWidth;
    m_calendar->setGeometry(0, 0, listLeft - 6, height());
    m_dayTitle->setGeometry(listLeft, 0, listWidth, 18);
    m_dayList->setGeometry(listLeft, 20, listWidth, height() - 20);
}

void MonthCalendar::setMonth(int year, int month)
{
    m_grid = MonthGrid::of(year, month);
    rebuild();
}

QString MonthCalendar::dayText(const MonthGrid::Day& day, bool firstOfAnEmptyWeek) const
{
    // Example: day 5 with no name and two appointments gives "5", "2 véradás", then one "start-end
    // place" line for each appointment.
    QStringList lines{QString::number(day.date.day())};
    if (!day.name.isEmpty())
        lines.first() += QStringLiteral(" ") + day.name;
    if (!day.appointments.isEmpty())
        lines << QStringLiteral("%1 véradás").arg(day.appointments.size());
    else if (firstOfAnEmptyWeek)
        lines << QStringLiteral("nincs véradás a héten");
    for (const MonthGrid::Appointment& appointment : day.appointments)
        lines << appointment.time + u' ' + appointment.place;
    return lines.join(u'\n');
}

void MonthCalendar::rebuild()
{
    // Read before the model is cleared, because clearing drops the current index.
    const int keptDay = currentDay();
    const int year = m_grid.year;
    const int month = m_grid.month;
    // A fresh grid for the same year and month, so rows from an earlier reload are not added
    // twice.
    m_grid = MonthGrid::of(year, month);
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        // The day column is read as text; anything that isn't a number becomes 0.
        const int day = m_rows->value(row, m_columns.day).toString().toInt();
        m_grid.add(day,
                   {row,
                    m_rows->value(row, m_columns.start).toString() + u'-'
                        + m_rows->value(row, m_columns.end).toString(),
                    m_rows->value(row, m_columns.settlement).toString() + QStringLiteral(" – ")
                        + isolated(m_rows->value(row, m_columns.institution).toString())});
    }
    m_days->clear();
    m_days->setColumnCount(7);
    m_days->setRowCount(int(m_grid.weeks.size()));
    for (int c = 0; c < 7; ++c) {
        m_days->setHorizontalHeaderItem(c, new QStandardItem(MonthGrid::weekdayHeading(c)));
    }
    for (int w = 0; w < m_grid.weeks.size(); ++w) {
        const MonthGrid::Week& week = m_grid.weeks[w];
        const bool weekWithout = week.empty();
        bool marked = false; // the empty week's note stands on its first working day
        for (int c = 0; c < 7; ++c) {
            const MonthGrid::Day& day = week.days[size_t(c)];
            auto* item = new QStandardItem;
            item->setEditable(false);
            // Cells outside the month are disabled and get no UserRole, so setCurrentDay can never
            // land on them.
            if (!day.date.isValid()) {
                item->setSelectable(false);
                item->setEnabled(false);
            } else {
                // Only the first day of the empty week that is not closed carries the note; marked
                // latches once it is placed.
                const bool note = weekWithout && !marked && !day.closed();
                marked = marked || note;
                item->setText(dayText(day, note));
                item->setData(day.date.day(), Qt::UserRole);
                // What a reader says of the day: its date and weekday first.
                item->setData(HungarianDateText(day.date) + u' ' + DayDescription(day.date) + QStringLiteral(": ")
                                  + (day.appointments.isEmpty()
                                         ? QStringLiteral("nincs véradás")
                                         : QStringLiteral("%1 véradás").arg(day.appointments.size())),
                              Qt::AccessibleTextRole);
                // The closed-day shade wins over the empty-week shade.
                if (day.closed())
                    item->setBackground(closedDay);
                else if (weekWithout)
                    item->setBackground(emptyWeek);
            }
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_days->setItem(w, c, item);
        }
    }
    // Falls back to day 1 when no day was current, as on the first build.
    setCurrentDay(keptDay > 0 ? keptDay : 1);
}

int MonthCalendar::currentDay() const
{
    return m_calendar->currentIndex().data(Qt::UserRole).toInt();
}

void MonthCalendar::setCurrentDay(int day)
{
    // Linear search for the cell holding the day; if none holds it, showDay still runs so the list
    // matches whatever index stands.
    for (int w = 0; w < m_days->rowCount(); ++w) {
        for (int c = 0; c < 7; ++c) {
            if (m_days->item(w, c) && m_days->item(w, c)->data(Qt::UserRole).toInt() == day) {
                m_calendar->setCurrentIndex(m_days->index(w, c));
                showDay();
                return;
            }
        }
    }
    showDay();
}

void MonthCalendar::showDay()
{
    // Cleared first, so the list is empty when no day is current or the grid has no such day.
    m_dayList->clear();
    const int day = currentDay();
    if (day <= 0)
        return;
    const MonthGrid::Day* found = m_grid.find(QDate(m_grid.year, m_grid.month, day));
    if (!found)
        return;
    for (const MonthGrid::Appointment& appointment : found->appointments) {
        auto* item = new QListWidgetItem(appointment.time + u'\n' + appointment.place, m_dayList);
        item->setData(Qt::UserRole, appointment.row);
    }
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad flag is ignored so keypad Enter counts; with Shift, Ctrl or Alt held the key
    // passes on.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (watched == m_calendar && enter && plain) {
        if (newOnDay && currentDay() > 0)
            newOnDay(currentDay());
        // Consumed even without a callback, so Enter never reaches the view.
        return true;
    }
    // List keys act only when an item is current; its stored model row goes to the callback.
    if (watched == m_dayList && plain && m_dayList->currentItem()) {
        const int row = m_dayList->currentItem()->data(Qt::UserRole).toInt();
        if ((enter || key->key() == Qt::Key_Space) && appointmentChosen) {
            appointmentChosen(row);
            return true;
        }
        if ((key->key() == Qt::Key_F2 || key->key() == Qt::Key_Menu) && editRequested) {
            editRequested(row);
            return true;
        }
    }
    // Every other key, and every key on the calendar besides Enter, follows the normal handling,
    // so the arrow keys still move between days.
    return QWidget::eventFilter(watched, event);
}
