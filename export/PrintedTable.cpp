#include "export/PrintedTable.h"

#include "export/ExportError.h"
#include "export/ExportFile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <vector>

QFont printFont(qreal points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

namespace {

constexpr int dotsPerInch = 300;

// Where everything goes on a page, in device pixels.
struct PageGeometry {
    QRectF paper; // within the margins
    std::vector<qreal> columnLeft;
    qreal padding = 0;
    qreal titleHeight = 0;
    qreal headingHeight = 0;
    std::vector<QStringList> headingLines; // each column's heading, wrapped like a cell
    qreal headingLineHeight = 0;
    qreal footerHeight = 0;

    PageGeometry(const QRectF& paintRect, const QList<PrintedTable::Column>& columns, const QFontMetricsF& body,
                 const QFontMetricsF& title)
        : paper(paintRect)
        , padding(body.height() * 0.3)
        , titleHeight(title.height() * 1.8)
        , headingHeight(body.height() + 2 * padding)
        , footerHeight(body.height() * 2)
    {
        qreal left = paper.left();
        for (const PrintedTable::Column& column : columns) {
            columnLeft.push_back(left);
            left += paper.width() * column.share;
        }
        columnLeft.push_back(paper.right());
    }
    size_t columnCount() const { return columnLeft.size() - 1; }
    qreal textWidth(size_t column) const { return columnLeft[column + 1] - columnLeft[column] - 2 * padding; }
    QRectF cell(size_t column, qreal top, qreal height) const
    {
        return QRectF(columnLeft[column] + padding, top + padding, textWidth(column), height - 2 * padding);
    }
    // Above the page number's line.
    qreal bottom() const { return paper.bottom() - footerHeight; }
};

// A cell's text as the lines it is printed in: each line break of the text
// starts a line, and a line longer than the column breaks between words,
// or inside a word where one word is wider than the column, so that no
// character is lost or drawn past the column's edge.
QStringList wrappedLines(const QString& text, const QFont& font, QPaintDevice* device, qreal width)
{
    QStringList lines;
    const QFontMetricsF metrics(font, device);
    QString paragraphs = text;
    paragraphs.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& paragraph : paragraphs.split(u'\n')) {
        if (metrics.horizontalAdvance(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

struct Fonts {
    QFont body = printFont(9);
    QFont bold = printFont(9, true);
    QFont title = printFont(15, true);
    // The page number's spaces a little wider: a reader's text extraction
    // drops a plain space between narrow glyphs and would find "1/3".
    QFont pageNumber = body;

    explicit Fonts(QPaintDevice& device)
    {
        pageNumber.setWordSpacing(QFontMetricsF(body, &device).horizontalAdvance(u' ') / 2);
    }
};

// A heading wider than its column wraps like a cell; the heading row is as
// tall as its tallest heading.
void layOutHeadings(PageGeometry& page, const PrintedTable& table, const QFont& bold, QPaintDevice* device)
{
    page.headingLineHeight = QFontMetricsF(bold, device).height();
    qsizetype lines = 1;
    for (size_t c = 0; c < page.columnCount(); ++c) {
        page.headingLines.push_back(wrappedLines(table.columns[qsizetype(c)].heading, bold, device, page.textWidth(c)));
        lines = std::max(lines, page.headingLines.back().size());
    }
    page.headingHeight = qreal(lines) * page.headingLineHeight + 2 * page.padding;
}

void drawHeadings(QPainter& painter, const PageGeometry& page, qreal top, const QFont& bold)
{
    painter.setFont(bold);
    painter.fillRect(QRectF(page.paper.left(), top, page.paper.width(), page.headingHeight), QColor(225, 225, 225));
    for (size_t c = 0; c < page.columnCount(); ++c)
        painter.drawText(page.cell(c, top, page.headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         page.headingLines[c].join(u'\n'));
}

// A row, or the part of a tall row that fits on a page: its lines
// [firstLine, firstLine + lineCount) at top.
struct Slice {
    size_t row;
    int firstLine;
    int lineCount;
    qreal top;
};

// The rows laid out before anything is drawn, so that every page knows how
// many pages follow. A row goes whole onto the page where it fits, else onto
// the next; a row taller than a page continues on the next page, and
// nothing is placed below the top of the page number's line.
struct Layout {
    std::vector<std::vector<QStringList>> rows; // each cell's lines
    std::vector<std::vector<Slice>> pages{{}};

    int pageCount() const { return int(pages.size()); }
};

Layout layOut(const PrintedTable& table, const PageGeometry& page, const QFont& font, QPaintDevice* device,
              bool titleAbove)
{
    const qreal lineHeight = QFontMetricsF(font, device).height();
    const qreal pageTop = page.paper.top() + page.headingHeight;
    Layout layout;
    layout.rows.reserve(size_t(table.rows.size()));
    auto linesThatFit = [&](qreal top) { return int((page.bottom() - top - 2 * page.padding) / lineHeight); };
    const int linesOfAPage = linesThatFit(pageTop);
    qreal y = page.paper.top() + (titleAbove ? page.titleHeight : 0) + page.headingHeight;
    for (const QStringList& row : table.rows) {
        auto& cells = layout.rows.emplace_back(page.columnCount());
        int lines = 1;
        for (size_t c = 0; c < page.columnCount(); ++c) {
            cells[c] = wrappedLines(row.value(qsizetype(c)), font, device, page.textWidth(c));
            lines = std::max(lines, int(cells[c].size()));
        }
        for (int done = 0; done < lines;) {
            const int room = linesThatFit(y);
            const int rest = lines - done;
            const bool pageHasRows = !layout.pages.back().empty();
            if (rest <= room || (room > 0 && (!pageHasRows || rest > linesOfAPage))) {
                const int placed = std::min(rest, room);
                layout.pages.back().push_back({layout.rows.size() - 1, done, placed, y});
                y += placed * lineHeight + 2 * page.padding;
                done += placed;
                if (done == lines)
                    continue;
            }
            layout.pages.emplace_back();
            y = pageTop;
        }
    }
    return layout;
}

void drawPageNumber(QPainter& painter, const PageGeometry& page, const Fonts& fonts, int number, int count)
{
    painter.setPen(Qt::black);
    painter.setFont(fonts.pageNumber);
    painter.drawText(QRectF(page.paper.left(), page.bottom(), page.paper.width(), page.footerHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(number).arg(count));
}

void drawTitle(QPainter& painter, const PageGeometry& page, const Fonts& fonts, const QString& title)
{
    painter.setFont(fonts.title);
    painter.drawText(QRectF(page.paper.left(), page.paper.top(), page.paper.width(), page.titleHeight),
                     Qt::AlignLeft | Qt::AlignTop, title);
}

void drawTablePage(QPainter& painter, const PageGeometry& page, const Fonts& fonts, const PrintedTable& table,
                   const Layout& layout, int p, bool titleAbove)
{
    qreal top = page.paper.top();
    if (titleAbove) {
        drawTitle(painter, page, fonts, table.title);
        top += page.titleHeight;
    }
    drawHeadings(painter, page, top, fonts.bold);
    painter.setFont(fonts.body);
    const QFontMetricsF metrics(fonts.body, painter.device());
    for (const Slice& slice : layout.pages[size_t(p)]) {
        painter.setPen(Qt::black);
        const auto& cells = layout.rows[slice.row];
        for (size_t c = 0; c < cells.size(); ++c) {
            qreal baseline = slice.top + page.padding + metrics.ascent();
            for (int line = slice.firstLine; line < slice.firstLine + slice.lineCount && line < cells[c].size();
                 ++line, baseline += metrics.height())
                painter.drawText(QPointF(page.columnLeft[c] + page.padding, baseline), cells[c][line]);
        }
        const qreal end = slice.top + slice.lineCount * metrics.height() + 2 * page.padding;
        painter.setPen(QPen(QColor(190, 190, 190), 1));
        painter.drawLine(QPointF(page.paper.left(), end), QPointF(page.paper.right(), end));
    }
}

} // namespace

int PrintedTable::write(QIODevice& out, const PrintedTable& table)
{
    QPdfWriter writer(&out);
    writer.setTitle(table.title);
    writer.setCreator(QStringLiteral("Kelmir"));
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ExportError(QStringLiteral("A PDF-fájl nem készíthető el."));
    const Fonts fonts(writer);
    // Metrics at the writer's resolution, as the painter lays text out.
    const QFontMetricsF metrics(fonts.body, &writer);
    // The painter's origin is the top left corner inside the margins.
    PageGeometry page(QRectF(QPointF(0, 0), writer.pageLayout().paintRectPixels(dotsPerInch).size()), table.columns,
                      metrics, QFontMetricsF(fonts.title, &writer));
    layOutHeadings(page, table, fonts.bold, &writer);
    // The title stands on the first page: above the front page where there
    // is one, else above the table.
    const int frontPages = table.front ? 1 : 0;
    const Layout layout = layOut(table, page, fonts.body, &writer, frontPages == 0);
    const int pageCount = frontPages + layout.pageCount();
    if (table.front) {
        drawTitle(painter, page, fonts, table.title);
        painter.save();
        table.front(painter,
                    QRectF(QPointF(page.paper.left(), page.paper.top() + page.titleHeight),
                           QPointF(page.paper.right(), page.bottom())));
        painter.restore();
        drawPageNumber(painter, page, fonts, 1, pageCount);
    }
    for (int p = 0; p < layout.pageCount(); ++p) {
        if (p > 0 || frontPages > 0)
            writer.newPage();
        drawTablePage(painter, page, fonts, table, layout, p, p == 0 && frontPages == 0);
        drawPageNumber(painter, page, fonts, frontPages + p + 1, pageCount);
    }
    if (!painter.end())
        throw ExportError(QStringLiteral("A PDF-fájl nem készíthető el."));
    return pageCount;
}

void PrintedTable::writeFile(const QString& path, const PrintedTable& table)
{
    const QFileInfo where(path);
    ExportFile file(where.absolutePath(), where.fileName());
    write(file.device(), table);
    file.throwIfWriteFailed(); // a refused write says why, with the file's name
    file.commit();
}
