#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The turn in which the program's writers of one database file take its
// write lock, first come, first served. The engine's own lock has no queue:
// a waiting program polls it, and while others keep writing, the one that
// has just committed is the likeliest to win again, so a waiter can lose
// every round for seconds.
//
// The queue lives in a small file beside the database (<file>-kelmir,
// private to its owner) and in the kernel's locks on it: a writer draws a
// ticket (a counter in the file), holds the lock on its ticket's byte for
// as long as its turn lasts, and waits for the lock on the byte of the
// ticket before its own. Whoever comes later draws a later ticket, however
// the processes are scheduled; a writer that is killed lets go of its byte
// with its last descriptor, and the next goes on.
//
// Where the file cannot be used (a folder that will not take it, something
// planted at its name) the writers do without a turn: the engine's own lock
// still keeps every write whole.
class WriterQueue {
public:
    explicit WriterQueue(const QString& databasePath);
    ~WriterQueue();
    WriterQueue(const WriterQueue&) = delete;
    WriterQueue& operator=(const WriterQueue&) = delete;

    // Waits for this writer's turn, at most timeoutMs; waitStarted is
    // called once when the turn is not free at once. False when the time
    // ran out (a writer before this one holds its turn that long); the
    // writers after it still wait for the ones before it.
    bool enter(int timeoutMs, const std::function<void()>& waitStarted);
    // Ends this writer's turn; the next waiter takes it.
    void leave();

private:
    QByteArray m_path; // the database's
    int m_held = -1;   // the descriptor holding this writer's ticket
};
