#include "export/PrintableMonth.h"

#include "export/ExportError.h"
#include "export/ExportFile.h"
#include "model/Calendar.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <array>
#include <vector>

namespace {

constexpr int dotsPerInch = 300;
constexpr int columnCount = 5;

// The printed columns: heading, share of the width, and the export table's
// columns they are made of.
struct PrintedColumn {
    const char* heading;
    qreal share;
};
constexpr std::array<PrintedColumn, columnCount> printedColumns{
    {{"Nap", 0.13}, {"Időpont", 0.09}, {"Település", 0.16}, {"Intézmény", 0.31}, {"Cím", 0.31}}};

QFont printFont(qreal points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

using PrintedRow = std::array<QString, columnCount>;

// The export table's columns by their headings, so the writer does not
// depend on their order.
class SourceColumns {
public:
    explicit SourceColumns(const DataTable& rows)
        : m_rows(rows)
    {
        const QStringList names = rows.columnNames();
        auto find = [&names](const char* name) {
            const qsizetype at = names.indexOf(QString::fromUtf8(name));
            if (at < 0)
                throw ExportError(
                    QStringLiteral("A nyomtatandó táblából hiányzik a(z) %1 oszlop.").arg(QString::fromUtf8(name)));
            return int(at);
        };
        m_date = find("DÁTUM");
        m_time = find("IDŐPONT");
        m_postcode = find("IRSZ");
        m_settlement = find("TELEPÜLÉS");
        m_institution = find("HELYSZÍN (intézmény neve)");
        m_address = find("Cím");
    }

    PrintedRow row(int n) const
    {
        const QString date = text(n, m_date);
        const QDate day = QDate::fromString(date, QStringLiteral("yyyy.MM.dd"));
        return {day.isValid() ? date + QStringLiteral(". ") + HungarianWeekday(day) : date, text(n, m_time),
                text(n, m_postcode) + u' ' + text(n, m_settlement), text(n, m_institution), text(n, m_address)};
    }

private:
    QString text(int row, int column) const { return m_rows.cell(row, column).toString(); }

    const DataTable& m_rows;
    int m_date, m_time, m_postcode, m_settlement, m_institution, m_address;
};

// Where everything goes on a page, in device pixels.
struct PageGeometry {
    QRectF paper; // within the margins
    std::array<qreal, columnCount + 1> columnLeft{};
    qreal padding = 0;
    qreal titleHeight = 0;
    qreal headingHeight = 0;
    qreal footerHeight = 0;

    PageGeometry(const QRectF& paintRect, const QFontMetricsF& body, const QFontMetricsF& title)
        : paper(paintRect)
        , padding(body.height() * 0.3)
        , titleHeight(title.height() * 1.8)
        , headingHeight(body.height() + 2 * padding)
        , footerHeight(body.height() * 2)
    {
        qreal left = paper.left();
        for (size_t c = 0; c < printedColumns.size(); ++c) {
            columnLeft[c] = left;
            left += paper.width() * printedColumns[c].share;
        }
        columnLeft[columnCount] = paper.right();
    }
    qreal textWidth(size_t column) const { return columnLeft[column + 1] - columnLeft[column] - 2 * padding; }
    QRectF cell(size_t column, qreal top, qreal height) const
    {
        return QRectF(columnLeft[column] + padding, top + padding, textWidth(column), height - 2 * padding);
    }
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

void drawHeadings(QPainter& painter, const PageGeometry& page, qreal top, const QFont& bold)
{
    painter.setFont(bold);
    painter.fillRect(QRectF(page.paper.left(), top, page.paper.width(), page.headingHeight), QColor(225, 225, 225));
    for (size_t c = 0; c < printedColumns.size(); ++c)
        painter.drawText(page.cell(c, top, page.headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(printedColumns[c].heading));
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
    std::vector<std::array<QStringList, columnCount>> rows; // each cell's lines
    std::vector<std::vector<Slice>> pages{{}};

    int pageCount() const { return int(pages.size()); }
};

Layout layOut(const DataTable& rows, const PageGeometry& page, const QFont& font, QPaintDevice* device)
{
    const SourceColumns source(rows);
    const qreal lineHeight = QFontMetricsF(font, device).height();
    const qreal bottom = page.paper.bottom() - page.footerHeight;
    const qreal pageTop = page.paper.top() + page.headingHeight;
    Layout layout;
    layout.rows.reserve(size_t(rows.rowCount()));
    auto linesThatFit = [&](qreal top) { return int((bottom - top - 2 * page.padding) / lineHeight); };
    const int linesOfAPage = linesThatFit(pageTop);
    qreal y = page.paper.top() + page.titleHeight + page.headingHeight;
    for (int n = 0; n < rows.rowCount(); ++n) {
        const PrintedRow row = source.row(n);
        auto& cells = layout.rows.emplace_back();
        int lines = 1;
        for (size_t c = 0; c < row.size(); ++c) {
            cells[c] = wrappedLines(row[c], font, device, page.textWidth(c));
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

void drawPage(QPainter& painter, const PageGeometry& page, const Fonts& fonts, const Layout& layout, int p,
              const QString& title)
{
    qreal top = page.paper.top();
    if (p == 0) {
        painter.setFont(fonts.title);
        painter.drawText(QRectF(page.paper.left(), top, page.paper.width(), page.titleHeight),
                         Qt::AlignLeft | Qt::AlignTop, title);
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
    painter.setPen(Qt::black);
    painter.setFont(fonts.pageNumber);
    painter.drawText(QRectF(page.paper.left(), page.paper.bottom() - page.footerHeight, page.paper.width(),
                            page.footerHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("%1 / %2").arg(p + 1).arg(layout.pageCount()));
}

} // namespace

namespace PrintableMonth {

QString title(const QString& county, int year, const QString& monthName)
{
    return QStringLiteral("%1 Megye – %2. %3 véradási időpontjai").arg(county).arg(year).arg(monthName);
}

int write(QIODevice& out, const DataTable& rows, const QString& title)
{
    QPdfWriter writer(&out);
    writer.setTitle(title);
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
    const PageGeometry page(QRectF(QPointF(0, 0), writer.pageLayout().paintRectPixels(dotsPerInch).size()), metrics,
                            QFontMetricsF(fonts.title, &writer));
    const Layout layout = layOut(rows, page, fonts.body, &writer);
    for (int p = 0; p < layout.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        drawPage(painter, page, fonts, layout, p, title);
    }
    if (!painter.end())
        throw ExportError(QStringLiteral("A PDF-fájl nem készíthető el."));
    return layout.pageCount();
}

void writeFile(const QString& path, const DataTable& rows, const QString& title)
{
    const QFileInfo where(path);
    ExportFile file(where.absolutePath(), where.fileName());
    write(file.device(), rows, title);
    file.throwIfWriteFailed(); // a refused write says why, with the file's name
    file.commit();
}

} // namespace PrintableMonth
