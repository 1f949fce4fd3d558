/*
 * Takes the day's database copy on a worker thread and reports a failure as a warning box on the
 * object's own thread. start launches at most one thread per object. The destructor and wait both
 * join it, and wait also delivers the failure report queued to this object, so its box is shown
 * before wait returns.
 */
#include "app/DailyBackup.h"

#include "export/DatabaseBackup.h"
#include "model/Error.h"
#include "model/ErrorCause.h"
#include "model/UserMessages.h"

#include <QCoreApplication>
#include <QDir>

DailyBackup::DailyBackup(UserMessages& messages, QObject* parent)
    : QObject(parent)
    , m_messages(messages)
{
}

DailyBackup::~DailyBackup()
{
    if (m_thread.joinable())
        m_thread.join();
}

void DailyBackup::start(const QString& databaseFile, const QString& folder, QDate today)
{
    // A thread started and not yet joined makes later calls do nothing, even after the copy has
    // finished.
    if (m_thread.joinable())
        return; // one a run
    m_thread = std::thread([this, databaseFile, folder, today] {
        QString failure;
        try {
            DatabaseBackup::takeDaily(databaseFile, folder, today);
        } catch (const Error& error) {
            failure = error.message();
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        // Only a failure posts back. The queued call runs ended on this object's thread, so the
        // box is never shown from the worker.
        if (!failure.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, failure, folder] { ended(failure, folder); }, Qt::QueuedConnection);
    });
}

void DailyBackup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
    // After the join, any queued call to ended is already posted. Delivering this object's posted
    // events now shows its box before wait returns.
    QCoreApplication::sendPostedEvents(this);
}

void DailyBackup::ended(const QString& failure, const QString& folder)
{
    m_messages.show(QStringLiteral("A mai biztonsági mentés nem készült el a(z) %1 mappába. Az adatok "
                                   "megvannak, a program használható; holnap, vagy a Beállítások \"Biztonsági "
                                   "mentés most\" gombjával újra próbálhatod.\n\n%2")
                        .arg(QDir::toNativeSeparators(folder), withHungarianCause(failure)),
                    QStringLiteral("Biztonsági mentés"), UserMessages::Icon::Warning, UserMessages::Buttons::Ok);
}
