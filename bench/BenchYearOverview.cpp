// The year overview of one county (300 locations) with twenty years of
// history of twenty counties (1,200,000 appointments): the program's
// LoadYearOverview against the engine alone stepping the same statement on
// the same file, for the last year and for one in the middle of the history.
//
//   bench-year

#include "bench/BenchSupport.h"
#include "store/DataModule.h"
#include "store/Sql.h"
#include "store/YearOverview.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        constexpr quint8 county = 4; // Borsod-Abaúj-Zemplén
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("twenty.vdf"));
        // Twenty years of history means the years 2007 to 2026 for all twenty counties.
        bench::arrangeHistory(path, 20);
        DataModule dm;
        dm.datacore.open(path);
        dm.addWhatIsMissing();
        sqlite3* engine = bench::openEngine(path);
        std::printf("the year overview of a county of 300 locations, 20 years of 20 counties' history\n");
        // 2026 is the last year of the history, and 2016 lies in its middle.
        for (const int year : {2026, 2016}) {
            QList<LocationYear> locations;
            const auto program = [&] { locations = LoadYearOverview(dm.datacore, county, year); };
            // An untimed first run fills locations, so the check below has a result even apart
            // from the timed rounds.
            program();
            // The named parameters are written into the text as literals. The year is quoted
            // because arrangeHistory stores ev as text, so :vev becomes '2016'.
            const QByteArray statement = Sql::yearOverview()
                                             .toUtf8()
                                             .replace(":vmegye_kod", QByteArray::number(county))
                                             .replace(":vev", "'" + QByteArray::number(year) + "'");
            int engineRows = 0;
            const auto alone = [&] { engineRows = bench::stepWithEngine(engine, statement); };
            // 21 rounds of each, taken in turn; the medians are in microseconds.
            const auto [ours, engineOnly] = bench::alternateMedians(21, program, alone);
            qsizetype drives = 0;
            for (const LocationYear& location : locations)
                drives += location.drives.size();
            // The arranged county has 300 locations and 250 appointments each month, so one year
            // holds 12 × 250 = 3000 drives, and the engine returns one row per drive.
            if (locations.size() != 300 || drives != 12 * 250 || engineRows != drives)
                throw std::runtime_error("the overview is not the arranged year");
            std::printf("  %d: %lld locations, %lld drives\n", year, qlonglong(locations.size()), qlonglong(drives));
            // Medians are measured in microseconds and divided by 1000 to print milliseconds.
            std::printf("    program (LoadYearOverview):           %8.2f ms median\n", ours / 1000);
            std::printf("    engine alone, same statement and file: %8.2f ms median\n", engineOnly / 1000);
            std::printf("    ratio program/engine: %.2f\n", ours / engineOnly);
        }
        bench::closeEngine(engine);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
