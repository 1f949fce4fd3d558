/*
 * Paints a month calendar into a rectangle: a shaded weekday heading row, then one row of seven
 * cells per week. Closed days are shaded, and so are the dated days of a week without drives. Each
 * dated cell holds its number, its name, a drive count and as many appointment lines as fit.
 */
#include "export/PrintedCalendar.h"

#include "export/PrintedTable.h"
#include "model/MonthGrid.h"

#include <QFontMetricsF>
#include <QPainter>

void drawMonthGrid(QPainter& painter, const QRectF& area, const MonthGrid& grid)
{
    const QFont small = printFont(7);
    const QFont number = printFont(9, true);
    const QFont heading = printFont(8, true);
    const QFontMetricsF smallMetrics(small, painter.device());
    const QFontMetricsF headingMetrics(heading, painter.device());
    const qreal headingHeight = headingMetrics.height() * 1.6;
    const qreal width = area.width() / 7;
    // At least one row is assumed, so an empty grid does not divide by zero.
    const int weeks = std::max<int>(1, int(grid.weeks.size()));
    const qreal height = (area.height() - headingHeight) / weeks;
    const qreal pad = smallMetrics.height() * 0.25;

    painter.setPen(Qt::black);
    painter.setFont(heading);
    for (int c = 0; c < 7; ++c) {
        const QRectF cell(area.left() + c * width, area.top(), width, headingHeight);
        painter.fillRect(cell, QColor(225, 225, 225));
        painter.drawText(cell, Qt::AlignCenter, MonthGrid::weekdayHeading(c));
    }
    for (int w = 0; w < grid.weeks.size(); ++w) {
        const MonthGrid::Week& week = grid.weeks[w];
        const bool emptyWeek = week.empty();
        for (int c = 0; c < 7; ++c) {
            const MonthGrid::Day& day = week.days[size_t(c)];
            const QRectF cell(area.left() + c * width, area.top() + headingHeight + w * height, width, height);
            if (day.closed())
                painter.fillRect(cell, QColor(236, 228, 228));
            else if (emptyWeek && day.date.isValid())
                painter.fillRect(cell, QColor(255, 244, 204));
            painter.setPen(QPen(QColor(150, 150, 150), 1));
            painter.drawRect(cell);
            // Cells outside the month keep their border but get no text.
            if (!day.date.isValid())
                continue;
            const QRectF inside = cell.adjusted(pad, pad, -pad, -pad);
            painter.setPen(Qt::black);
            painter.setFont(number);
            painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop, QString::number(day.date.day()));
            painter.setFont(small);
            // Text lines start below the day number, measured in its bold font.
            qreal y = inside.top() + QFontMetricsF(number, painter.device()).height();
            QStringList lines;
            if (!day.name.isEmpty())
                lines << day.name;
            if (!day.appointments.isEmpty())
                lines << QStringLiteral("%1 véradás").arg(day.appointments.size());
            else if (emptyWeek && !day.closed() && c == 0)
                lines << QStringLiteral("nincs véradás a héten");
            // room counts the small-font lines under the number. For example, room 5 with a name,
            // the count and five appointments shows two appointments, then "… és még 3".
            const int room = int((inside.bottom() - y) / smallMetrics.height());
            int shown = 0;
            for (const MonthGrid::Appointment& appointment : day.appointments) {
                // The summary line replaces appointments only while more than one remains. A
                // single remaining appointment is listed instead, and the drawing loop cuts it if
                // it does not fit.
                if (lines.size() + 1 >= room && shown + 1 < day.appointments.size()) {
                    lines << QStringLiteral("… és még %1").arg(day.appointments.size() - shown);
                    break;
                }
                lines << appointment.time + u' ' + appointment.place;
                ++shown;
            }
            for (const QString& line : lines) {
                // Lines past the cell's bottom are dropped, and each line is elided to the cell's
                // width.
                if (y + smallMetrics.height() > inside.bottom())
                    break;
                painter.drawText(QPointF(inside.left(), y + smallMetrics.ascent()),
                                 smallMetrics.elidedText(line, Qt::ElideRight, inside.width()));
                y += smallMetrics.height();
            }
        }
    }
}
