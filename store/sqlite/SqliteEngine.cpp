#include "store/sqlite/SqliteEngine.h"

#include "store/DatabaseError.h"
#include "store/sqlite/HungarianCollation.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The one check of the engine's return codes: anything but the expected
// code is an error carrying the engine's own message.
void check(sqlite3* db, int rc, int expected = SQLITE_OK)
{
    if (rc == expected)
        return;
    const int primary = rc & 0xFF;
    throw DatabaseError(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)),
                        primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? DatabaseError::Cause::Locked
                                                                           : DatabaseError::Cause::Statement);
}

void readColumn(sqlite3_stmt* statement, int column, StatementResult& result)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        result.addInteger(sqlite3_column_int64(statement, column));
        break;
    case SQLITE_FLOAT:
        result.addReal(sqlite3_column_double(statement, column));
        break;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        result.addText(text, sqlite3_column_bytes(statement, column));
        break;
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        result.addBytes(data, sqlite3_column_bytes(statement, column));
        break;
    }
    default:
        result.addNull();
    }
}

QStringList resultColumnNames(sqlite3_stmt* statement)
{
    const int count = sqlite3_column_count(statement);
    QStringList names;
    for (int c = 0; c < count; ++c)
        names << QString::fromUtf8(sqlite3_column_name(statement, c));
    return qualifyRepeatedNames(names, [statement](int column) {
        return QString::fromUtf8(sqlite3_column_table_name(statement, column));
    });
}

// The column's declared type, by SQLite's rules of type affinity.
ColumnType declaredType(sqlite3_stmt* statement, int column)
{
    const QByteArray declared = QByteArray(sqlite3_column_decltype(statement, column)).toUpper();
    if (declared.isEmpty())
        return ColumnType::Other;
    if (declared.contains("INT"))
        return ColumnType::Integer;
    if (declared.contains("CHAR") || declared.contains("CLOB") || declared.contains("TEXT"))
        return ColumnType::Text;
    if (declared.contains("REAL") || declared.contains("FLOA") || declared.contains("DOUB"))
        return ColumnType::Real;
    return ColumnType::Other;
}

// Binds exactly the values the statement names: a value it does not name,
// a name given twice, or a parameter left without a value is an error, so
// that a misspelt name never stores a NULL.
void bind(sqlite3* db, sqlite3_stmt* statement, const ValueList& values)
{
    const int count = sqlite3_bind_parameter_count(statement);
    std::vector<bool> given(size_t(count) + 1, false);
    for (const BoundValue& bound : values) {
        const QByteArray marker = ':' + bound.name.toUtf8();
        const int index = sqlite3_bind_parameter_index(statement, marker.constData());
        if (index == 0)
            throw DatabaseError(QStringLiteral("Az utasítás nem használja a(z) :%1 értéket.").arg(bound.name));
        if (given[size_t(index)])
            throw DatabaseError(QStringLiteral("A(z) :%1 érték kétszer szerepel.").arg(bound.name));
        given[size_t(index)] = true;
        if (bound.value.isNull()) {
            check(db, sqlite3_bind_null(statement, index));
        } else if (bound.type == ParamType::Text) {
            const QString text = bound.value.toString();
            check(db, sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT));
        } else if (bound.type == ParamType::Byte) {
            check(db, sqlite3_bind_int(statement, index, int(quint8(bound.value.toUInt()))));
        } else {
            check(db, sqlite3_bind_int(statement, index, bound.value.toInt()));
        }
    }
    for (int index = 1; index <= count; ++index) {
        if (!given[size_t(index)]) {
            const char* name = sqlite3_bind_parameter_name(statement, index);
            throw DatabaseError(QStringLiteral("Az utasítás %1 paramétere nem kapott értéket.")
                                    .arg(name ? QString::fromUtf8(name) : QString::number(index)));
        }
    }
}

} // namespace

void SqliteEngine::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

SqliteEngine::SqliteEngine(const QString& path, EngineMode mode)
    : m_queue(path)
{
    sqlite3* db = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == EngineMode::CreateNew ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    m_db.reset(db); // closed on every way out, also when the open failed
    check(db, rc);
    check(db, sqlite3_extended_result_codes(db, 1));
    check(db, sqlite3_busy_handler(db, &SqliteEngine::busyHandler, this));
    registerHungarianCollation(db);
    if (mode == EngineMode::CreateNew)
        return;
    // SQLite opens lazily and falls back to read-only on a write-protected
    // file; touch the schema now so a foreign or refused file fails here.
    check(db, sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr));
    if (sqlite3_db_readonly(db, "main") != 0)
        throw DatabaseError(QStringLiteral("Az adatfájl csak olvasható."));
    // The engine writes its journal beside the file: a folder this program
    // may not write makes every later save fail.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        throw DatabaseError(QStringLiteral("Az adatfájl mappája nem írható."));
    // Only a file of the program's own is marked: nothing is left beside
    // another program's database that a command refuses.
    if (sqlite3_table_column_metadata(db, "main", "at_veradasok", "id", nullptr, nullptr, nullptr, nullptr, nullptr)
        == SQLITE_OK)
        m_openMark.emplace(path, OpenMark::Kind::Shared);
}

SqliteEngine::~SqliteEngine()
{
    m_statements.clear(); // finalized before the connection closes
}

void SqliteEngine::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

sqlite3_stmt* SqliteEngine::prepared(const QByteArray& sql)
{
    const std::string key = sql.toStdString();
    if (const auto found = m_statements.find(key); found != m_statements.end())
        return found->second.get();
    // A few dozen texts recur (the lists, the saves, the export's insert);
    // one written with a value in it (a county id) may not: the cache is
    // emptied when it grows past what the program ever reuses.
    constexpr size_t kept = 64;
    if (m_statements.size() >= kept)
        m_statements.clear();
    sqlite3* db = m_db.get();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    check(db, sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, &tail));
    Prepared statement(raw);
    if (!statement)
        throw DatabaseError(QStringLiteral("Üres SQL utasítás"));
    if (!QByteArray(tail).trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Egy lekérdezés csak egy SQL utasítást tartalmazhat"));
    return m_statements.emplace(key, std::move(statement)).first->second.get();
}

// Called by the engine while another program holds the lock a statement
// needs; non-zero means: try again. A wait is bounded by the time it has
// taken, not by the number of tries, so a busy machine whose sleeps run long
// still gives up on time; the wait for the writers' turn (begin) and for the
// engine's lock after it share one clock. The steps are short: what is
// waited for here is another program's commit or read, over in moments.
int SqliteEngine::busyHandler(void* engine, int)
{
    auto* self = static_cast<SqliteEngine*>(engine);
    self->waitStarted();
    const qint64 elapsed = self->m_waitClock.elapsed();
    const qint64 left = self->m_busyTimeoutMs - elapsed;
    if (left <= 0)
        return 0;
    const qint64 stepMs = elapsed < 100 ? 1 : 5;
    QThread::msleep(std::min(stepMs, left));
    return 1;
}

void SqliteEngine::waitStarted()
{
    if (m_waiting)
        return;
    m_waiting = true;
    m_waitClock.start();
    if (m_waitHook)
        m_waitHook(true);
}

void SqliteEngine::waitEnded()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    if (m_waitHook)
        m_waitHook(false);
}

void SqliteEngine::begin()
{
    const auto waitOver = qScopeGuard([this] { waitEnded(); });
    if (!m_queue.enter(m_busyTimeoutMs, [this] { waitStarted(); }))
        throw DatabaseError(QStringLiteral("database is locked"), DatabaseError::Cause::Locked);
    try {
        check(m_db.get(), sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr));
    } catch (...) {
        m_queue.leave();
        throw;
    }
}

void SqliteEngine::commit()
{
    // A commit that must wait for a reader and gives up leaves the
    // transaction open: its owner rolls it back, and the turn ends there.
    execute(QStringLiteral("COMMIT;"));
    m_queue.leave();
}

void SqliteEngine::rollback()
{
    const auto turnOver = qScopeGuard([this] { m_queue.leave(); });
    if (sqlite3_get_autocommit(m_db.get()) == 0)
        execute(QStringLiteral("ROLLBACK;"));
}

int SqliteEngine::run(const QString& text, const ValueList& values, StatementResult* result)
{
    sqlite3* db = m_db.get();
    const auto waitOver = qScopeGuard([this] { waitEnded(); });
    sqlite3_stmt* statement = prepared(text.toUtf8());
    // Ready for its next run, whatever this one met; no lock outlives it.
    const auto ready = qScopeGuard([statement] {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    });
    bind(db, statement, values);

    if (result) {
        result->reset();
        result->columns = resultColumnNames(statement);
        for (int c = 0; c < result->columns.size(); ++c)
            result->types.push_back(declaredType(statement, c));
    }
    const int columns = result ? int(result->columns.size()) : 0;
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        check(db, rc, SQLITE_ROW);
        for (int c = 0; c < columns; ++c)
            readColumn(statement, c, *result);
        if (result)
            ++result->rows;
    }
    return result ? 0 : sqlite3_changes(db);
}

void SqliteEngine::runEach(const QString& text, const std::vector<ValueList>& rows)
{
    // The prepared statement is kept between the rows; the cost of a row is
    // its step, and inside a transaction no row waits for the disk.
    for (const ValueList& row : rows)
        run(text, row, nullptr);
}

void SqliteEngine::runTogether(const std::vector<Step>& steps, StatementResult& result)
{
    begin();
    auto takeBack = qScopeGuard([this] {
        try {
            rollback();
        } catch (const DatabaseError&) {
            // The engine has already taken back what it could not keep.
        }
    });
    for (size_t i = 0; i < steps.size(); ++i)
        run(steps[i].text, steps[i].values, i + 1 == steps.size() ? &result : nullptr);
    commit();
    takeBack.dismiss();
}

void SqliteEngine::execute(const QString& statement)
{
    const auto waitOver = qScopeGuard([this] { waitEnded(); });
    check(m_db.get(), sqlite3_exec(m_db.get(), statement.toUtf8().constData(), nullptr, nullptr, nullptr));
}

QStringList SqliteEngine::schemaStatements() const
{
    return {
        QStringLiteral("CREATE TABLE at_megyek (id INTEGER PRIMARY KEY NOT NULL, megye_nev TEXT COLLATE HUNGARIAN)"),
        QStringLiteral("CREATE TABLE at_telepulesek (id INTEGER PRIMARY KEY NOT NULL, megye_kod INTEGER NOT NULL, "
                       "telepules TEXT COLLATE HUNGARIAN, irsz INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE at_helyszinek (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "deleted INTEGER NOT NULL DEFAULT 0, telepules_kod INTEGER NOT NULL, "
                       "cim TEXT COLLATE HUNGARIAN, helyszin TEXT COLLATE HUNGARIAN)"),
        QStringLiteral("CREATE TABLE at_settings (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "megye_kod INTEGER NOT NULL DEFAULT 0, cel TEXT, forras TEXT, smtp TEXT, "
                       "auth_sec INTEGER NOT NULL DEFAULT 0, auth_usr TEXT, auth_psw TEXT)"),
        QStringLiteral("CREATE TABLE at_veradasok (id INTEGER PRIMARY KEY AUTOINCREMENT, ev TEXT, honap TEXT, "
                       "nap TEXT, kezdes TEXT, befejezes TEXT, helyszin_kod INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE at_toExcel (datum TEXT, idopont TEXT, megye TEXT, irsz INTEGER, varos TEXT, "
                       "helyszin TEXT, cim TEXT)"),
        QStringLiteral("CREATE INDEX ix_telepulesek_megye ON at_telepulesek (megye_kod)"),
        QStringLiteral("CREATE INDEX ix_helyszinek_telepules ON at_helyszinek (telepules_kod, deleted)"),
        QStringLiteral("CREATE INDEX ix_veradasok_honap ON at_veradasok (ev, honap)"),
        QStringLiteral("CREATE INDEX ix_veradasok_helyszin ON at_veradasok (helyszin_kod)"),
    };
}

QStringList SqliteEngine::additionStatements() const
{
    return {
        // The months of a county are found location by location.
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_veradasok_helyszin_honap ON at_veradasok (helyszin_kod, ev, "
                       "honap)"),
        // What was sent: a row per delivered month.
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS at_kuldesek (id INTEGER PRIMARY KEY AUTOINCREMENT, megye_kod INTEGER "
            "NOT NULL, ev TEXT NOT NULL, honap TEXT NOT NULL, elkuldve TEXT NOT NULL, cimzettek TEXT NOT "
            "NULL, sorok INTEGER NOT NULL, ellenorzo TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_kuldesek_honap ON at_kuldesek (megye_kod, ev, honap)"),
    };
}
