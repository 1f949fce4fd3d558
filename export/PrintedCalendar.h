#pragma once

struct MonthGrid;
class QPainter;
class QRectF;

// Draws the month as a calendar within area: Monday to Sunday across, a
// week a row; each day with its number, the name the law's calendar gives
// it, its appointments (as many as the cell holds, then "… és még N") and
// their number; days offices are closed shaded, a working week without any
// drive marked. The printable month's first page.
void drawMonthGrid(QPainter& painter, const QRectF& area, const MonthGrid& grid);
