#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The turn in which the program's writers of one database file take its
// write lock. The engine's own lock has no queue: a waiting program polls
// it, and while others keep writing, the one that has just committed is
// the likeliest to win again, so a waiter can lose every round for seconds.
// Here each write transaction first takes a kernel lock on a small file
// beside the database (<file>-kelmir, private to its owner); a program
// blocked on it is woken the moment the holder lets go, before the holder
// can come round again.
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
    // ran out (another program holds it that long).
    bool enter(int timeoutMs, const std::function<void()>& waitStarted);
    // Ends this writer's turn; the next waiter takes it.
    void leave();

private:
    int openLockFile() const;

    QByteArray m_path;
    int m_held = -1; // the descriptor holding the turn
};
