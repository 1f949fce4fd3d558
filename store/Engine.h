#pragma once

#include "store/StatementResult.h"
#include "store/Values.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One database engine behind a connection. The front end (Connection,
// Query) never names an engine: openEngine() below chooses one by the
// target, and each engine lives in a folder of its own under store/ and
// takes care of what differs: how the statement text and its named values
// reach the engine, how a result is read and named, how a wait for another
// program's lock is bounded. Every failure throws DatabaseError with the
// engine's message.
class Engine {
public:
    // One statement of a batch, with its values.
    struct Step {
        QString text;
        ValueList values;
    };

    virtual ~Engine() = default;

    // Runs one statement text as written, with exactly the values its text
    // names (see ValueList). A select fills result (emptied first, its
    // storage reused); a write, run without one, gives the number of rows
    // it changed.
    virtual int run(const QString& text, const ValueList& values, StatementResult* result) = 0;
    // Runs one write statement once for each row of values, in order,
    // stopping at the first that fails. The text is prepared once; a server
    // is sent the rows without waiting for each one's answer.
    virtual void runEach(const QString& text, const std::vector<ValueList>& rows) = 0;
    // Runs the steps in order as one write transaction holding the write
    // lock, all or none, and fills result with the last step's rows. A
    // server gets them in one round trip.
    virtual void runTogether(const std::vector<Step>& steps, StatementResult& result) = 0;
    // A statement of the program's own, without values or result.
    virtual void execute(const QString& statement) = 0;

    // A write transaction: begun holding the program's write lock at once,
    // so that two programs deciding insert or update cannot both decide on
    // the same state. Programs waiting for the lock take it in turn.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // How long a statement waits for another program's lock before it fails.
    virtual void setBusyTimeout(int milliseconds) = 0;
    // Told true when a statement starts to wait for another program, false
    // when that statement has ended.
    using WaitHook = std::function<void(bool waiting)>;
    virtual void setWaitHook(WaitHook hook) = 0;

    // The statements that make the tables of a fresh database.
    virtual QStringList schemaStatements() const = 0;
    // The statements that give a database of an earlier version what this
    // one adds beside the six tables, run as the program's own (execute):
    // each may run any number of times, and where its object exists it
    // changes nothing and waits for no lock.
    virtual QStringList additionStatements() const = 0;
};

enum class EngineMode {
    OpenExisting, // read-write; never created
    CreateNew     // a new, empty file, or an empty database on a server
};

// True for a target that names a database on a server (postgresql://…)
// rather than a file.
bool isServerTarget(const QString& target);

// The engine for target: a file's path, or a server's connection URI.
// Throws DatabaseError when it cannot be opened for reading and writing.
std::unique_ptr<Engine> openEngine(const QString& target, EngineMode mode);
