/*
 * Sets up and measures the benchmarks. It builds a database file from the reference CSV and fills
 * it with generated history, opens a bare SQLite handle and steps statements on it, and times
 * callables to report medians in microseconds. It also drives two child processes, psql and a
 * Python link proxy, through their standard input and output. arrangeHistory needs
 * createReferenceDatabase and exec in that order, and openEngine, stepWithEngine and closeEngine
 * work on one handle from opening to closing. PrintedMessages writes each message to standard
 * error and always answers Ok.
 */
#include "bench/BenchSupport.h"

#include "store/Connection.h"
#include "store/Schema.h"
#include "store/sqlite/HungarianCollation.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace bench {

void createReferenceDatabase(const QString& path)
{
    // The CSV path is fixed when the program is built; if the file can't be opened, the benchmark
    // stops with an exception.
    QFile csv(QStringLiteral(KELMIR_REFERENCE_CSV));
    if (!csv.open(QIODevice::ReadOnly))
        throw std::runtime_error("reference CSV missing");
    createDatabaseFile(path, ReferenceData::fromCsv(csv.readAll()));
}

void exec(const QString& path, const QString& sql)
{
    Connection connection;
    connection.open(path);
    connection.execute(sql);
}

sqlite3* openEngine(const QString& path)
{
    sqlite3* db = nullptr;
    // Opened as the program opens its own: one thread, no mutexes.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot open the file");
    // SQLite can't prepare a statement that sorts by a column declared with this collation unless
    // the collation is registered on this very handle.
    registerHungarianCollation(db);
    return db;
}

void closeEngine(sqlite3* db)
{
    sqlite3_close_v2(db);
}

// rounds must be at least one, because the median is read by index from the sorted times.
double medianMicros(int rounds, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 41 rounds this is index 20, the 21st of 41, the exact middle; with an even count it is
    // the upper of the two middle times.
    return times[times.size() / 2];
}

int stepWithEngine(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    int rows = 0;
    // A prepared statement's column count doesn't change, so it is read once before stepping.
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each value is fetched so that the engine really produces it: integers through the
            // integer accessor, and text or blobs through the byte count, which makes SQLite
            // materialise the bytes.
            if (sqlite3_column_type(statement, c) == SQLITE_INTEGER)
                (void)sqlite3_column_int(statement, c);
            else
                (void)sqlite3_column_bytes(statement, c);
        }
        // The row count lets callers check that the engine and the program returned the same
        // result.
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

std::pair<double, double> alternateMedians(int rounds, const std::function<void()>& a, const std::function<void()>& b)
{
    std::vector<double> timesA;
    std::vector<double> timesB;
    auto time = [](const std::function<void()>& fn) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    };
    // These first, untimed calls fill the caches, so neither side pays for a cold start inside the
    // measured rounds.
    a(); // warm both up once
    b();
    for (int i = 0; i < rounds; ++i) {
        timesA.push_back(time(a));
        timesB.push_back(time(b));
    }
    std::sort(timesA.begin(), timesA.end());
    std::sort(timesB.begin(), timesB.end());
    return {timesA[timesA.size() / 2], timesB[timesB.size() / 2]};
}

void report(const char* what, int rows, double program, double engine, int rounds)
{
    std::printf("%s, %d rows\n", what, rows);
    std::printf("  program (statement, static result, grid model): %8.0f us median of %d\n", program, rounds);
    std::printf("  engine alone, same statement and file:           %8.0f us median of %d\n", engine, rounds);
    std::printf("  ratio program/engine: %.2f\n", program / engine);
}

// Icon, buttons and details are ignored, and the answer is always Ok, so any question the program
// asks goes ahead as confirmed.
PrintedMessages::Answer PrintedMessages::show(const QString& text, const QString& caption, Icon, Buttons,
                                              const QString&)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    return Answer::Ok;
}

Psql::Psql(const QString& uri)
{
    // -X skips the startup file, -q quiets notices, -A and -t print bare rows, and -o sends query
    // results to /dev/null, so only the \timing lines and \echo output reach standard output.
    m_process.start(QStringLiteral("psql"), {"-X", "-q", "-A", "-t", "-o", "/dev/null", uri});
    if (!m_process.waitForStarted())
        throw std::runtime_error("psql does not start");
    m_process.write("\\timing on\n");
}

Psql::~Psql()
{
    m_process.closeWriteChannel();
    m_process.waitForFinished();
}

double Psql::run(const QByteArray& statement)
{
    // The echoed marker comes only after the statement's answer, so reading until it shows up
    // means the whole answer has arrived.
    m_process.write(statement + "\n\\echo KESZ\n");
    QByteArray output;
    while (!output.contains("KESZ\n")) {
        if (!m_process.waitForReadyRead(30000))
            throw std::runtime_error("psql does not answer");
        output += m_process.readAllStandardOutput();
    }
    // \timing prints lines like "Time: 12.345 ms"; the first match is taken and multiplied by
    // 1000, giving 12345 microseconds.
    const QRegularExpressionMatch time =
        QRegularExpression(QStringLiteral("Time: ([0-9.]+) ms")).match(QString::fromUtf8(output));
    if (!time.hasMatch())
        throw std::runtime_error("psql gave no time: " + output.toStdString());
    return time.captured(1).toDouble() * 1000.0;
}

Link::Link(const QString& serverSocket, int delayMs)
{
    // The proxy's standard error goes straight to ours, so standard output carries only its
    // one-line JSON answers.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(KELMIR_SOURCE_DIR "/tests/peers/link_proxy.py"), serverSocket,
                     QStringLiteral("--delay-ms"), QString::number(delayMs)});
    // With an empty command nothing is written, and the proxy's first line is read, which carries
    // its port; a missing or zero port reads as 0 and stops the benchmark.
    m_port = quint16(QJsonDocument::fromJson(command({})).object().value("port").toInt());
    if (m_port == 0)
        throw std::runtime_error("the link proxy does not start");
}

Link::~Link()
{
    m_process.closeWriteChannel();
    m_process.waitForFinished(5000);
}

int Link::trips()
{
    return QJsonDocument::fromJson(command("trips")).object().value("trips").toInt();
}

QByteArray Link::command(const QByteArray& line)
{
    // An empty line means "read only", which the constructor uses for the proxy's opening line.
    if (!line.isEmpty())
        m_process.write(line + '\n');
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000))
            throw std::runtime_error("the link proxy does not answer");
    }
    // Exactly one line is taken per command, so each answer pairs with the command that asked for
    // it.
    return m_process.readLine();
}

void arrangeHistory(const QString& path, int years)
{
    createReferenceDatabase(path);
    // n runs from 0 to 299, and s numbers each county's settlements from k = 0 upward, so every
    // county gets 300 locations spread round-robin over its settlements (with 50 settlements,
    // location i goes to settlement i % 50). Ordering by county then i numbers the locations in
    // county order. The appointment statement relies on that: county c uses locations (c-1)*300+1
    // to c*300. For example, 2026, month 1, county 1 and j = 0 give (0 + 13 + 2026) % 300 + 1 =
    // 240. Years run from 2027-years to 2026, so years = 1 gives 20×12×250 = 60,000 rows.
    exec(path,
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<299), "
                        "s AS (SELECT id, megye_kod, row_number() OVER (PARTITION BY megye_kod ORDER BY id) - 1 AS k, "
                        "count(*) OVER (PARTITION BY megye_kod) AS total FROM at_telepulesek) "
                        "INSERT INTO at_helyszinek (deleted, telepules_kod, cim, helyszin) "
                        "SELECT 0, s.id, 'Fő utca ' || i, 'Általános Iskola ' || i FROM n JOIN s ON s.k = i % s.total "
                        "ORDER BY s.megye_kod, i;"
                        // Month by month, as the offices fill them in.
                        "WITH RECURSIVE y(v) AS (SELECT %1 UNION ALL SELECT v+1 FROM y WHERE v<2026), "
                        "m(v) AS (SELECT 1 UNION ALL SELECT v+1 FROM m WHERE v<12), "
                        "c(v) AS (SELECT 1 UNION ALL SELECT v+1 FROM c WHERE v<20), "
                        "j(v) AS (SELECT 0 UNION ALL SELECT v+1 FROM j WHERE v<249) "
                        "INSERT INTO at_veradasok (ev, honap, nap, kezdes, befejezes, helyszin_kod) "
                        "SELECT CAST(y.v AS TEXT), printf('%02d', m.v), printf('%02d', 1 + j.v % 28), "
                        "printf('%02d:00', 7 + j.v % 6), printf('%02d:00', 13 + j.v % 6), "
                        "(c.v - 1) * 300 + (j.v * 7 + m.v * 13 + y.v) % 300 + 1 FROM y, m, c, j "
                        "ORDER BY y.v, m.v, c.v, j.v;")
             .arg(2027 - years));
}

} // namespace bench
