/*
 * Paints the program's images with QPainter onto transparent pixmaps instead of loading them. Each
 * toolbar image is drawn on a 32-pixel canvas by one function, picked from a table in the order of
 * the Toolbar values. Panel buttons are drawn in 32-unit coordinates scaled to the size asked for.
 * Each public icon pairs the painted pixmap with a greyed copy registered for the Disabled mode.
 */
#include "app/Icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace Icons {
namespace {

constexpr int toolbarSize = 32;

QPixmap canvas(int size)
{
    // A new QPixmap's content is undefined, so it is filled transparent first, which keeps
    // everything outside the drawing see-through.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawCalendar(QPainter& p, const QColor& band)
{
    // The calendar body spans x 4 to 26 and y 6 to 27, with the coloured band over its top six
    // units. The 3 by 4 dot grid and the two thick strokes at x 9 and 21 are drawn on top of it.
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 6, 22, 21), 2, 2);
    p.setBrush(band);
    p.drawRect(QRectF(4, 6, 22, 6));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawPoint(QPointF(8.5 + col * 4.5, 15.5 + row * 3.5));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(QPointF(9, 3.5), QPointF(9, 8));
    p.drawLine(QPointF(21, 3.5), QPointF(21, 8));
}

void drawBadge(QPainter& p, const QColor& fill, bool plus)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The badge disc fills the corner from 18 to 31 on both axes, centred on (24.5, 24.5), over
    // the calendar's lower right. The plus case crosses at that centre; the other case draws a
    // right-pointing arrow.
    p.drawEllipse(QRectF(18, 18, 13, 13));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (plus) {
        p.drawLine(QPointF(24.5, 21), QPointF(24.5, 28));
        p.drawLine(QPointF(21, 24.5), QPointF(28, 24.5));
    } else {
        p.drawLine(QPointF(21, 24.5), QPointF(27, 24.5));
        p.drawLine(QPointF(24.5, 21.5), QPointF(27.5, 24.5));
        p.drawLine(QPointF(24.5, 27.5), QPointF(27.5, 24.5));
    }
}

void drawNewMonth(QPainter& p)
{
    drawCalendar(p, QColor(200, 30, 40));
    drawBadge(p, QColor(40, 150, 60), true);
}

void drawOpenMonth(QPainter& p)
{
    drawCalendar(p, QColor(200, 30, 40));
    drawBadge(p, QColor(30, 90, 180), false);
}

void drawLocations(QPainter& p)
{
    QPainterPath pin;
    pin.moveTo(16, 30);
    // The outline runs from the tip at (16, 30) up the left side, over the top half of a circle of
    // diameter 20 centred on (16, 12), and back down the right side to the tip.
    pin.cubicTo(8, 19, 6, 15, 6, 12);
    pin.arcTo(QRectF(6, 2, 20, 20), 180, -180);
    pin.cubicTo(26, 15, 24, 19, 16, 30);
    p.setPen(QPen(QColor(120, 10, 20), 1.5));
    p.setBrush(QColor(210, 35, 45));
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(11.5, 7.5, 9, 9));
}

void drawExport(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 4, 20, 24));
    p.setPen(QPen(QColor(30, 120, 60), 1));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(6, 10 + i * 5), QPointF(20, 10 + i * 5));
    p.drawLine(QPointF(12, 6), QPointF(12, 26));
    p.setPen(QPen(QColor(30, 90, 180), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(17, 19), QPointF(29, 19));
    p.drawLine(QPointF(24, 14), QPointF(29, 19));
    p.drawLine(QPointF(24, 24), QPointF(29, 19));
}

void drawSettings(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 100, 115));
    // With the origin moved to the centre, each tooth is drawn pointing up, from 14 to 7 units
    // above the centre, and then the frame turns 45 degrees, so eight teeth fill the full turn.
    // resetTransform undoes both the translation and the rotations.
    p.translate(16, 16);
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-2.5, -14, 5, 7), 1, 1);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 4, 4);
    p.resetTransform();
}

void drawExit(QPainter& p)
{
    p.setPen(QPen(QColor(150, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree. The arc starts at 120 degrees and runs 300,
    // ending at 60, which leaves a 60-degree gap at the top where the vertical stroke stands.
    p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 3), QPointF(16, 16));
}

// Twelve months in rows of four, the drives' months marked.
void drawYear(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 24), 2, 2);
    p.setBrush(QColor(200, 30, 40));
    p.drawRect(QRectF(2.5, 4.5, 27, 5));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Cells 0, 3, 6 and 9 in reading order are red. These are columns 0 and 3 of the first
            // row, column 2 of the second and column 1 of the third.
            const bool drive = (row * 4 + col) % 3 == 0;
            p.setBrush(drive ? QColor(210, 35, 45) : QColor(185, 190, 200));
            p.drawRect(QRectF(5.5 + col * 5.5, 12 + row * 5.3, 4, 3.8));
        }
    }
}

QPixmap toolbarPixmap(Toolbar which)
{
    QPixmap pixmap = canvas(toolbarSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // In the order of Toolbar.
    static void (*const draw[])(QPainter&) = {drawNewMonth, drawOpenMonth, drawLocations, drawExport,
                                              drawSettings, drawExit,      drawYear};
    // The enum's value is the table index, so the table must hold one function per Toolbar value,
    // in the same order.
    draw[int(which)](p);
    return pixmap;
}

QPixmap panelPixmap(PanelButton which, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The scaling lets every case below draw in 32-unit coordinates. At 48 pixels one unit is 1.5
    // pixels.
    p.scale(size / 32.0, size / 32.0);
    const QPen thick(QColor(255, 255, 255), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The round buttons share this background: a disc with a rim 30 percent darker. It leaves the
    // thick white pen set for the symbol drawn on top.
    auto disc = [&](const QColor& colour) {
        p.setPen(QPen(colour.darker(130), 1));
        p.setBrush(colour);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(thick);
    };
    switch (which) {
    case PanelButton::Cancel:
    case PanelButton::Close:
        disc(QColor(200, 40, 40));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    case PanelButton::Save:
        disc(QColor(40, 150, 60));
        p.drawPolyline(QPolygonF({QPointF(10, 16.5), QPointF(14.5, 21), QPointF(22, 11.5)}));
        break;
    case PanelButton::Forward:
        disc(QColor(30, 100, 190));
        p.drawLine(QPointF(10, 16), QPointF(21, 16));
        p.drawPolyline(QPolygonF({QPointF(16.5, 11), QPointF(21.5, 16), QPointF(16.5, 21)}));
        break;
    case PanelButton::Letter:
        p.setPen(QPen(QColor(70, 70, 70), 1.2));
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(QRectF(3, 8, 26, 17));
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
        break;
    case PanelButton::Workbook:
        p.setPen(QPen(QColor(20, 100, 50), 1.2));
        p.setBrush(QColor(30, 130, 70));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 10), QPointF(21, 22));
        p.drawLine(QPointF(21, 10), QPointF(11, 22));
        break;
    case PanelButton::Print: // a printer with a page coming out
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(110, 110, 120));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setPen(QPen(QColor(180, 30, 30), 1.2));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(18, 26));
        break;
    }
    return pixmap;
}

} // namespace

QPixmap greyed(const QPixmap& pixmap)
{
    // Format_ARGB32 stores each pixel as one 32-bit QRgb, so each scan line below can be walked as
    // a QRgb array.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The luminance is squeezed into 128 to 213: grey 0 gives 128, and grey 255 gives 128
            // + 85. The alpha drops to two thirds, 255 becoming 170, so the disabled image is
            // lighter, flatter and partly see-through.
            const int grey = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 3);
        }
    }
    return QPixmap::fromImage(image);
}

QIcon toolbar(Toolbar which)
{
    const QPixmap normal = toolbarPixmap(which);
    QIcon icon(normal);
    icon.addPixmap(greyed(normal), QIcon::Disabled);
    return icon;
}

QIcon panelButton(PanelButton which)
{
    // Letter, Workbook and Print are painted at 48 pixels, the others at 32.
    const bool large = which == PanelButton::Letter || which == PanelButton::Workbook || which == PanelButton::Print;
    const int size = large ? 48 : 32;
    const QPixmap normal = panelPixmap(which, size);
    QIcon icon(normal);
    icon.addPixmap(greyed(normal), QIcon::Disabled);
    return icon;
}

} // namespace Icons
