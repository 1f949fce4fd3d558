#pragma once

#include "store/Engine.h"
#include "store/Rows.h"
#include "store/Values.h"

#include <QString>

#include <memory>

// The connection datacore: the one way the program reaches its database,
// whichever engine holds it. With nothing configured that is the file
// datacore.vdf in the working directory, opened read-write and never
// created; a target beginning with postgresql:// (or postgres://) is a
// database on a server instead. Each statement is one call with its text and
// its named values:
//
//   const Rows rows = connection.select(Sql::lines({"SELECT cel FROM at_settings", "WHERE id=:vid;"}), {{"vid", 1}});
//   const int changed = connection.run(text, {{"vcim", address}, {"vid", id}});
//
// Every failure throws DatabaseError with the engine's message.
class Connection {
public:
    static constexpr const char* defaultFileName = "datacore.vdf";

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens target: a database file's path (relative paths against the
    // current directory at this moment) or a server's connection URI.
    // Throws DatabaseError when it cannot be opened for reading and writing.
    void open(const QString& target = QString::fromLatin1(defaultFileName));
    // For the builder of fresh databases: creates a new, empty database
    // file, or connects to an empty database on a server (one that holds
    // the program's tables is refused).
    void createNew(const QString& target);
    void close();
    bool isOpen() const { return m_engine != nullptr; }
    // The open database file's absolute path; empty on a server or closed.
    const QString& databaseFile() const { return m_file; }

    // The engine behind an open connection; throws DatabaseError when closed.
    Engine& engine() const;

    // A statement of the program's own, without values or result.
    void execute(const QString& statement);
    // One write statement with its named values; the rows it changed.
    int run(const QString& text, Values values = {});
    // One write statement run once for each row of values (made with
    // valueList), as one batch; see Engine::runEach.
    void runEach(const QString& text, const std::vector<ValueList>& rows);
    // One select with its named values; its rows.
    Rows select(const QString& text, Values values = {});
    // Statements run as one write transaction, all or none; the rows of the
    // last, a select. A server gets them in one round trip.
    Rows runTogether(const std::vector<Engine::Step>& steps);
    // Gives a database of an earlier version what this version keeps
    // beside its six tables; a database that has it already is unchanged.
    void addWhatIsMissing();

    // How long a statement waits for another program's lock before it fails
    // (the default holds for every later open).
    void setBusyTimeout(int milliseconds);
    // Called with true when a statement starts to wait for another
    // program's lock, and with false when that statement has ended; the
    // program shows the wait cursor meanwhile.
    using WaitHook = Engine::WaitHook;
    void setWaitHook(WaitHook hook);
    const WaitHook& waitHook() const { return m_waitHook; }

private:
    void adopt(std::unique_ptr<Engine> engine);

    std::unique_ptr<Engine> m_engine;
    QString m_file;
    int m_busyTimeoutMs = 5000;
    WaitHook m_waitHook;
};
