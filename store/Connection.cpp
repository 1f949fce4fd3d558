/*
 * Owns the open engine and the settings that outlive it: adopt() gives each new engine the stored
 * busy timeout and wait hook, and the setters pass changes on to an engine already open. Every
 * statement call goes through engine(), which throws when the connection is closed.
 */
#include "store/Connection.h"

#include "store/DatabaseError.h"

#include <QFileInfo>

Connection::Connection() = default;
Connection::~Connection() = default;

Engine& Connection::engine() const
{
    if (!m_engine)
        throw DatabaseError(QStringLiteral("Az adatkapcsolat nincs megnyitva."));
    return *m_engine;
}

void Connection::adopt(std::unique_ptr<Engine> engine)
{
    engine->setBusyTimeout(m_busyTimeoutMs);
    engine->setWaitHook(m_waitHook);
    m_engine = std::move(engine);
}

void Connection::open(const QString& target)
{
    // Closing first means a failed open leaves the connection closed rather than still on the old
    // database.
    close();
    adopt(openEngine(target, EngineMode::OpenExisting));
    // A relative path is resolved against the current directory now; a server target keeps no
    // path.
    m_file = isServerTarget(target) ? QString() : QFileInfo(target).absoluteFilePath();
}

void Connection::createNew(const QString& target)
{
    close();
    // No file path is recorded here, so databaseFile() stays empty after createNew.
    adopt(openEngine(target, EngineMode::CreateNew));
}

void Connection::close()
{
    m_engine.reset();
    m_file.clear();
}

void Connection::execute(const QString& statement)
{
    engine().execute(statement);
}

int Connection::run(const QString& text, Values values)
{
    // run passes no result and returns the changed-row count; select passes one and wraps it in
    // Rows.
    return engine().run(text, valueList(values), nullptr);
}

void Connection::runEach(const QString& text, const std::vector<ValueList>& rows)
{
    engine().runEach(text, rows);
}

Rows Connection::select(const QString& text, Values values)
{
    StatementResult result;
    engine().run(text, valueList(values), &result);
    return Rows(std::move(result));
}

Rows Connection::runTogether(const std::vector<Engine::Step>& steps)
{
    StatementResult result;
    engine().runTogether(steps, result);
    return Rows(std::move(result));
}

void Connection::addWhatIsMissing()
{
    for (const QString& statement : engine().additionStatements())
        engine().execute(statement);
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_engine)
        m_engine->setBusyTimeout(milliseconds);
}

void Connection::setWaitHook(WaitHook hook)
{
    m_waitHook = std::move(hook);
    if (m_engine)
        m_engine->setWaitHook(m_waitHook);
}
