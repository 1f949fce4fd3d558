// The printable month through the real window and database, read back with
// poppler's tools (pdftotext, pdfinfo, pdffonts) as a reader would.

#include "export/ExportNames.h"
#include "export/PrintableMonth.h"
#include "model/Base.h"
#include "support/Fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

namespace {

// One of poppler's tools on a file; its standard output.
QString poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << tool << arguments << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pageText(const QString& path, int page)
{
    return poppler(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path,
                    QStringLiteral("-")});
}

// A word pdftotext found, with its box in points.
struct PrintedWord {
    QString text;
    QRectF box;
};

// Every page's words, as pdftotext -bbox reads them.
QList<QList<PrintedWord>> printedWords(const QString& path)
{
    QList<QList<PrintedWord>> pages;
    QXmlStreamReader xml(poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(QList<PrintedWord>());
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes at = xml.attributes();
            const QPointF topLeft(at.value("xMin").toDouble(), at.value("yMin").toDouble());
            const QPointF bottomRight(at.value("xMax").toDouble(), at.value("yMax").toDouble());
            pages.last().append(PrintedWord{xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

struct PrintProgram : CountyFixture {
    PrintProgram() { program.clock.fixed = QDateTime(QDate(2026, 11, 20), QTime(14, 30, 5)); }
    QToolButton* button(const char* name) const { return program.find<QToolButton>(name); }
    // Opens the export panel, chooses the first month and prints it; the
    // path of the file the viewer was given.
    QString printFirstMonth()
    {
        QTest::mouseClick(button("btnExport"), Qt::LeftButton);
        program.find<QComboBox>("cmbExport")->setCurrentIndex(1);
        QTest::mouseClick(button("btnPrint"), Qt::LeftButton);
        return program.viewer.shown.isEmpty() ? QString() : program.viewer.shown.last();
    }
    QStringList pdfFiles() const { return QDir(folder.path() + QStringLiteral("/pdf")).entryList(QDir::Files); }

    RunningProgram program;
};

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void monthIsPrintedAndShown();
    void headingsAndPageNumbersOnEveryPage();
    void viewerMissingNamesTheFile();
    void longTextsStayInsideTheirColumns_data();
    void longTextsStayInsideTheirColumns();
    void calendarOnTheFirstPage();
};

void TestPrint::monthIsPrintedAndShown()
{
    PrintProgram print;
    print.folder.addDonation("2026", "11", "03", "08:00", "12:30", 1);
    print.folder.addDonation("2026", "11", "07", "09:00", "13:00", 2);
    // A name longer than its column wraps within it; nothing of it is lost.
    const int hall =
        print.folder
            .addLocation("Hódmezővásárhely", 6800, "Szőnyi utca 31.",
                         "Hódmezővásárhelyi Kistérségi Egészségügyi Központ és Rendelőintézet, földszinti előadóterem");
    print.folder.addDonation("2026", "11", "30", "14:00", "18:00", hall);
    QVERIFY(print.program.start());
    QToolButton* printButton = print.button("btnPrint");
    QCOMPARE(printButton->toolTip(), QStringLiteral("Nyomtatás (PDF)"));
    QCOMPARE(printButton->accessibleName(), QStringLiteral("Nyomtatás (PDF)"));
    QTest::mouseClick(print.button("btnExport"), Qt::LeftButton);
    QVERIFY(!printButton->isEnabled()); // with the other two actions, until a month is chosen
    print.program.find<QComboBox>("cmbExport")->setCurrentIndex(1);
    QVERIFY(printButton->isEnabled() && print.button("btnExcel")->isEnabled());
    print.program.screenshot("export-panel-print");
    QTest::mouseClick(printButton, Qt::LeftButton);
    QVERIFY(!printButton->isEnabled());
    QVERIFY(print.program.messages.boxes.isEmpty());

    const QString county = print.program.window->base().CurrentSettings.Megye;
    const QString name =
        ExportFileName(county, QStringLiteral("November"), ExportStampText(print.program.clock), QStringLiteral("pdf"));
    QCOMPARE(print.pdfFiles(), QStringList{name});
    const QString path = QDir(print.folder.path()).filePath(QStringLiteral("pdf/") + name);
    QCOMPARE(print.program.viewer.shown, QStringList{path});

    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Page size:\\s+(841.89|842) x 595(.2\\d*)? pts \\(A4\\)"))),
             qPrintable(info));
    // The calendar on the first page, the list on the second.
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // Every font is embedded (pdffonts: name type encoding emb sub uni …).
    const QStringList fonts = poppler(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts)
        QVERIFY2(font.split(u' ', Qt::SkipEmptyParts).value(font.split(u' ', Qt::SkipEmptyParts).size() - 5)
                     == QStringLiteral("yes"),
                 qPrintable(font));

    QVERIFY(pageText(path, 1).contains(PrintableMonth::title(county, 2026, QStringLiteral("November"))));
    // Text as text, in the export's order, words kept whole.
    const QString text = pageText(path, 2);
    const QString words = QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    const QStringList expected{QStringLiteral("2026.11.03. kedd"),  QStringLiteral("08:00-12:30"),
                               QStringLiteral("6720 Szeged"),       QStringLiteral("Egyetem"),
                               QStringLiteral("Dugonics tér 13."),  QStringLiteral("2026.11.07. szombat"),
                               QStringLiteral("6900 Makó"),         QStringLiteral("Városháza"),
                               QStringLiteral("Széchenyi tér 22."), QStringLiteral("2026.11.30. hétfő"),
                               QStringLiteral("14:00-18:00"),       QStringLiteral("6800 Hódmezővásárhely"),
                               QStringLiteral("Szőnyi utca 31."),   QStringLiteral("2 / 2")};
    qsizetype at = 0;
    for (const QString& piece : expected) {
        const qsizetype found = words.indexOf(piece, at);
        QVERIFY2(found >= 0, qPrintable(piece + QStringLiteral(" in ") + words));
        at = found + piece.size();
    }
    for (const char* word : {"Hódmezővásárhelyi", "Kistérségi", "Rendelőintézet,", "földszinti", "előadóterem"})
        QVERIFY2(words.contains(QString::fromUtf8(word)), word);
    QCOMPARE(PrintableMonth::title(county, 2026, QStringLiteral("November")),
             county + QStringLiteral(" Megye – 2026. November véradási időpontjai"));
}

// A month of 200 appointments runs over several pages: each has the
// headings and its "n / N", and every row is printed once, in order.
void TestPrint::headingsAndPageNumbersOnEveryPage()
{
    PrintProgram print;
    for (int n = 0; n < 200; ++n) {
        const QByteArray day = QString::number(1 + n % 30).rightJustified(2, u'0').toLatin1();
        const QString street = QStringLiteral("Sor %1. utca").arg(n, 3, 10, QLatin1Char('0')); // text order = n
        const int location = print.folder.addLocation("Szeged", 6720, qPrintable(street), "Iskola");
        print.folder.addDonation("2026", "11", day.constData(), "08:00", "12:00", location);
    }
    QVERIFY(print.program.start());
    const QString path = print.printFirstMonth();
    QVERIFY(!path.isEmpty());
    const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    const int pages = pagesLine.match(poppler(QStringLiteral("pdfinfo"), {path})).captured(1).toInt();
    QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
    // Rows run by day, then by address text: the order the export sorts in.
    QList<int> printedRows;
    QVERIFY(pageText(path, 1).contains(QStringLiteral("véradási időpontjai"))); // the title, over the calendar
    for (int page = 2; page <= pages; ++page) {
        const QString text = pageText(path, page);
        for (const char* heading : {"Nap", "Időpont", "Település", "Intézmény", "Cím"})
            QVERIFY2(text.contains(QString::fromUtf8(heading)), qPrintable(QStringLiteral("page %1").arg(page)));
        QVERIFY2(text.contains(QStringLiteral("%1 / %2").arg(page).arg(pages)), qPrintable(text.right(200)));
        QVERIFY(!text.contains(QStringLiteral("véradási időpontjai")));
        const QRegularExpression row(QStringLiteral("Sor (\\d+)\\. utca"));
        for (auto match = row.globalMatch(text); match.hasNext();)
            printedRows << match.next().captured(1).toInt();
    }
    QCOMPARE(printedRows.size(), 200);
    QList<int> sorted = printedRows;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()); // none twice
    QCOMPARE(sorted.first(), 0);
    QCOMPARE(sorted.last(), 199);
    // Day order: row n is on day 1 + n % 30, so the first rows are 0, 30, 60 …
    QCOMPARE(printedRows.mid(0, 3), QList<int>({0, 30, 60}));
}

void TestPrint::viewerMissingNamesTheFile()
{
    PrintProgram print;
    print.folder.addDonation("2026", "11", "03", "08:00", "12:30", 1);
    print.program.viewer.succeed = false;
    QVERIFY(print.program.start());
    print.printFirstMonth();
    QCOMPARE(print.pdfFiles().size(), 1);
    QCOMPARE(print.program.messages.captions(), QStringList{"Exportálás"});
    QVERIFY(print.program.messages.boxes[0].text.contains(print.pdfFiles().first()));
    QCOMPARE(print.program.messages.boxes[0].icon, UserMessages::Icon::Information);
    QVERIFY(!print.button("btnPrint")->isEnabled());
}

void TestPrint::longTextsStayInsideTheirColumns_data()
{
    QTest::addColumn<QString>("institution");
    QTest::addColumn<QString>("address");
    QString word;
    while (word.size() < 300)
        word += QStringLiteral("Véradóközpontáéíóöőúüű");
    word.truncate(300);
    QTest::newRow("a 300-character word") << word << QStringLiteral("Fő utca 1.");
    QTest::newRow("a text of three lines")
        << QStringLiteral("Iskola") << QStringLiteral("Első sor\nMásodik sor\r\nHarmadik sor");
    QStringList many;
    for (int line = 1; line <= 90; ++line)
        many << QStringLiteral("Sor%1").arg(line, 2, 10, QChar(u'0'));
    QTest::newRow("a row taller than a page") << QStringLiteral("Iskola") << many.join(u'\n');
}

// Whatever a cell holds, every character of it is printed, each word inside
// its own column (a word wider than the column is broken within it, a line
// break starts a line), and a row taller than a page goes on over the next
// ones: nothing is lost, nothing runs into the next column or under the
// page number.
void TestPrint::longTextsStayInsideTheirColumns()
{
    QFETCH(QString, institution);
    QFETCH(QString, address);
    MemoryTable rows;
    rows.headings = QStringList{"DÁTUM", "IDŐPONT", "MEGYE", "IRSZ", "TELEPÜLÉS", "HELYSZÍN (intézmény neve)", "Cím"};
    rows.rows = {{QStringLiteral("2026.11.03"), QStringLiteral("08:00-12:00"), QStringLiteral("Csongrád-Csanád"), 6720,
                  QStringLiteral("Szeged"), QStringLiteral("Egyetem"), QStringLiteral("Dugonics tér 13.")},
                 {QStringLiteral("2026.11.04"), QStringLiteral("09:00-13:00"), QStringLiteral("Csongrád-Csanád"), 6900,
                  QStringLiteral("Makó"), institution, address},
                 {QStringLiteral("2026.11.05"), QStringLiteral("10:00-14:00"), QStringLiteral("Csongrád-Csanád"), 6600,
                  QStringLiteral("Szentes"), QStringLiteral("Kórház"), QStringLiteral("Sima F. u. 44.")}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("honap.pdf"));
    PrintableMonth::writeFile(path, rows, QStringLiteral("Próba"), 2026, 11);
    const QList<QList<PrintedWord>> pages = printedWords(path);
    QVERIFY(!pages.isEmpty());

    QString institutionPrinted;
    QString addressPrinted;
    for (int p = 1; p < pages.size(); ++p) { // the list, after the calendar
        const QList<PrintedWord>& words = pages[p];
        // The columns begin where their headings do; the page number is the
        // lowest line.
        QList<qreal> columnLeft;
        qreal headingsBottom = 0;
        for (const char* heading : {"Nap", "Időpont", "Település", "Intézmény", "Cím"}) {
            const auto found = std::find_if(words.cbegin(), words.cend(), [&](const PrintedWord& word) {
                return word.text == QString::fromUtf8(heading);
            });
            QVERIFY2(found != words.cend(), heading);
            columnLeft << found->box.left();
            headingsBottom = std::max(headingsBottom, found->box.bottom());
        }
        const qreal pageRight = 842 - 34; // A4 landscape, 12 mm margins
        const auto number = std::find_if(words.cbegin(), words.cend(),
                                         [](const PrintedWord& word) { return word.text == QLatin1String("/"); });
        QVERIFY(number != words.cend());
        const qreal footerTop = number->box.top();
        for (const PrintedWord& word : words) {
            if (word.box.top() <= headingsBottom || word.box.top() >= footerTop)
                continue; // the title, the headings, the page number
            QVERIFY2(word.box.bottom() < footerTop, qPrintable(word.text));
            int column = int(columnLeft.size()) - 1;
            while (column > 0 && word.box.left() < columnLeft[column] - 1)
                --column;
            const qreal edge = column + 1 < columnLeft.size() ? columnLeft[column + 1] : pageRight;
            QVERIFY2(word.box.right() <= edge,
                     qPrintable(QStringLiteral("page %1: %2 ends at %3, its column at %4")
                                    .arg(p + 1)
                                    .arg(word.text)
                                    .arg(word.box.right())
                                    .arg(edge)));
            if (column == 3)
                institutionPrinted += word.text;
            if (column == 4)
                addressPrinted += word.text;
        }
    }
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    QVERIFY(institutionPrinted.contains(QString(institution).remove(blanks)));
    QVERIFY(addressPrinted.contains(QString(address).remove(blanks)));
    QVERIFY(addressPrinted.endsWith(QStringLiteral("Sima F. u. 44.").remove(blanks)));
}

// The printable month begins with the month as a calendar: Monday to
// Sunday, each day with its number, the name the law's calendar gives it and
// its drives with their number, a week without drives marked.
void TestPrint::calendarOnTheFirstPage()
{
    MemoryTable rows;
    rows.headings = QStringList{"DÁTUM", "IDŐPONT", "MEGYE", "IRSZ", "TELEPÜLÉS", "HELYSZÍN (intézmény neve)", "Cím"};
    auto row = [](const char* date, const char* time, const char* settlement, const char* institution) {
        return QList<QVariant>{QString::fromUtf8(date),           QString::fromUtf8(time),
                               QStringLiteral("Csongrád-Csanád"), 6720,
                               QString::fromUtf8(settlement),     QString::fromUtf8(institution),
                               QStringLiteral("Fő utca 1.")};
    };
    rows.rows = {row("2026.12.03", "08:00-12:00", "Szeged", "Egyetem"),
                 row("2026.12.03", "14:00-18:00", "Makó", "Városháza"),
                 row("2026.12.17", "08:00-12:00", "Szentes", "Kórház")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("honap.pdf"));
    PrintableMonth::writeFile(path, rows, QStringLiteral("Próba – 2026. December"), 2026, 12);
    const QString first = pageText(path, 1).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    for (const QString& piece : {QStringLiteral("Próba – 2026. December"), QStringLiteral("Sze"), QStringLiteral("Szo"),
                                 QStringLiteral("2 véradás"), QStringLiteral("08:00-12:00 Szeged – Egyetem"),
                                 QStringLiteral("14:00-18:00 Makó – Városháza"), QStringLiteral("1 véradás"),
                                 QStringLiteral("pihenőnap"),                             // 24 December 2026
                                 QStringLiteral("karácsony"), QStringLiteral("munkanap"), // 12 December 2026
                                 QStringLiteral("nincs véradás a héten"), QStringLiteral("1 / 2")})
        QVERIFY2(first.contains(piece), qPrintable(piece + QStringLiteral(" in ") + first));
    QVERIFY(!first.contains(QStringLiteral("Időpont"))); // the list begins on the next page
    QVERIFY(pageText(path, 2).contains(QStringLiteral("2026.12.17. csütörtök")));
}

QTEST_MAIN(TestPrint)
#include "TestPrint.moc"
