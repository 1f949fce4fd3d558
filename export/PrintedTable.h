#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QPainter;
class QRectF;

// A table printed as a PDF on A4 landscape pages: a title on the first page,
// the column headings on every page of the table, a long text wrapped
// within its column (a word wider than the column broken inside it, a line
// break in a text starting a line), a row taller than a page going on over
// the next, and "1 / 3" at the foot of each page, never drawn over. Text
// stays text (a reader can search it) and its fonts are embedded. A front
// page, drawn first, may come before the table (the month's calendar).
// Failures throw ExportError.
//
//   PrintedTable table{"Csongrád-Csanád Megye – 2026. November", {{"Nap", 0.13}, …}, rows};
//   PrintedTable::writeFile(path, table);
struct PrintedTable {
    struct Column {
        QString heading;
        qreal share; // of the page's width; the shares add up to 1
    };
    // Draws a page before the table, within area (the first page inside its
    // margins, below the title and above the page number's line).
    using FrontPage = std::function<void(QPainter& painter, const QRectF& area)>;

    QString title;
    QList<Column> columns;
    QList<QStringList> rows;
    FrontPage front;

    // Writes the document to an open device; returns its number of pages.
    static int write(QIODevice& out, const PrintedTable& table);
    // Writes the file under path as ExportFile writes: never through a link,
    // an existing regular file replaced only once the new file is complete.
    static void writeFile(const QString& path, const PrintedTable& table);
};

// The fonts a printed table uses: Liberation Sans (Arial's metrics), else
// DejaVu Sans, embedded.
class QFont;
QFont printFont(qreal points, bool bold = false);
