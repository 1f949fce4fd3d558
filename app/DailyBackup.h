#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <thread>

class UserMessages;

// The day's copy of the database file (DatabaseBackup::takeDaily), taken on
// a thread of its own so that the window answers and the user works on
// meanwhile; a failure is said in one box, with the reason and the folder.
class DailyBackup : public QObject {
public:
    DailyBackup(UserMessages& messages, QObject* parent);
    ~DailyBackup() override; // waits for a copy on its way: a half copy is never left

    void start(const QString& databaseFile, const QString& folder, QDate today);
    // Waits until the copy is made or has failed, and its box (if any) shown.
    void wait();

private:
    void ended(const QString& failure, const QString& folder);

    UserMessages& m_messages;
    std::thread m_thread;
};
