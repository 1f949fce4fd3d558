// The months of one county, as the new-month, open-month and export panels
// list them, with one year and with twenty years of history of twenty
// counties (300 locations and 250 appointments a month each: 60,000 and
// 1,200,000 appointments): the program's LoadMonthChoices against the
// engine alone stepping the same statement on the same file, and, for the
// record, the engine alone stepping the statement earlier versions sent.
//
//   bench-months

#include "bench/BenchSupport.h"
#include "model/Months.h"
#include "store/DataModule.h"
#include "store/DonationStore.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr quint8 county = 4; // Borsod-Abaúj-Zemplén

// The statement of earlier versions, word for word: every appointment of
// the county read and grouped.
const QByteArray grouped =
    "SELECT at_veradasok.ev, at_veradasok.honap\nFROM (at_veradasok INNER JOIN at_helyszinek ON "
    "at_veradasok.helyszin_kod = at_helyszinek.id) INNER JOIN at_telepulesek ON at_helyszinek.telepules_kod = "
    "at_telepulesek.id\nWHERE (((at_veradasok.helyszin_kod)=[at_helyszinek].[id]) AND "
    "((at_helyszinek.telepules_kod)=[at_telepulesek].[id]) AND ((at_telepulesek.megye_kod)=4))\n"
    "GROUP BY at_veradasok.ev, at_veradasok.honap\nORDER BY at_veradasok.ev, at_veradasok.honap;";

struct Figures {
    double program;
    double engine;
    double earlier;
    int months;
};

Figures measure(const QString& path, int years)
{
    bench::arrangeHistory(path, years);
    DataModule dm;
    dm.datacore.open(path);
    dm.addWhatIsMissing();
    const int rounds = 41;
    QList<MonthEntry> months;
    const auto program = [&] { months = LoadMonthChoices(dm.datacore, county); };
    program();
    // The program's statement, the county written in.
    const QByteArray statement = Sql::countyMonths().toUtf8().replace(":vmegye_kod", QByteArray::number(county));
    sqlite3* engine = bench::openEngine(path);
    int engineRows = 0;
    const auto engineRun = [&] { engineRows = bench::stepWithEngine(engine, statement); };
    const auto [ours, alone] = bench::alternateMedians(rounds, program, engineRun);
    int earlierRows = 0;
    const double earlier = bench::medianMicros(rounds, [&] { earlierRows = bench::stepWithEngine(engine, grouped); });
    bench::closeEngine(engine);
    if (months.size() != 12 * years || engineRows != months.size() || earlierRows != months.size())
        throw std::runtime_error("the month lists differ");
    return {ours, alone, earlier, int(months.size())};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        const Figures one = measure(dir.filePath(QStringLiteral("one.vdf")), 1);
        const Figures twenty = measure(dir.filePath(QStringLiteral("twenty.vdf")), 20);
        for (const auto& [label, f] :
             {std::pair{"1 year, 60,000 appointments", one}, std::pair{"20 years, 1,200,000 appointments", twenty}}) {
            std::printf("the county's months, %s: %d months\n", label, f.months);
            std::printf("  program (LoadMonthChoices):                 %8.0f us median\n", f.program);
            std::printf("  engine alone, same statement and file:       %8.0f us median\n", f.engine);
            std::printf("  ratio program/engine: %.2f\n", f.program / f.engine);
            std::printf("  engine alone, the earlier grouped statement: %8.0f us median\n", f.earlier);
        }
        std::printf("20 years against 1 year: program %.2fx (earlier statement %.1fx)\n", twenty.program / one.program,
                    twenty.earlier / one.earlier);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
