/*
 * Runs the sending of one month's XML by mail. start() reads the account, parses the recipients
 * and saves the attachment on the calling thread, remembers the month and a record of what is
 * sent, then hands an SmtpWorker to the thread named SMTP. The worker's progress signals are
 * passed on; its done signal ends the send as a connecting or sending failure, or through
 * delivered(), which records the sent month. m_busy is true from start() until finished is
 * emitted.
 */
#include "export/MonthDispatch.h"

#include "export/AdoXmlWriter.h"
#include "export/DispatchMail.h"
#include "export/ExportError.h"
#include "export/RandomSource.h"
#include "export/SmtpWorker.h"
#include "model/RowsChecksum.h"
#include "store/DatabaseError.h"
#include "store/ExportTable.h"
#include "store/Rows.h"

#include <QFileInfo>
#include <QScopeGuard>

MonthDispatch::MonthDispatch(Connection& connection, Rows& rows, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_rows(rows)
{
    m_thread.setObjectName(QStringLiteral("SMTP"));
}

MonthDispatch::~MonthDispatch()
{
    // The worker thread is stopped and joined before the members it may still use are destroyed.
    m_thread.quit();
    m_thread.wait();
}

void MonthDispatch::start(const MonthExport& month, const QString& recipientsText, const MailAccount& defaults,
                          const QDateTime& now)
{
    m_busy = true;
    // The guard clears m_busy on any exit from start(), including exceptions the catch below does
    // not take; it is dismissed only once the worker is queued.
    auto notBusy = qScopeGuard([this] { m_busy = false; }); // an error thrown from here ends the send
    MailAccount account;
    QStringList recipients;
    QString path;
    QByteArray xml;
    // Each stage is set before its step, so a thrown ExportError is reported with the step that
    // failed.
    DispatchOutcome::Stage stage = DispatchOutcome::Stage::Account;
    try {
        account = MailAccount::configured(defaults, m_accountFiles);
        stage = DispatchOutcome::Stage::Recipients;
        recipients = parseRecipients(recipientsText); // no header or command is made of what the settings hold
        stage = DispatchOutcome::Stage::Saving;
        path = saveAttachment(month, xml); // nothing is sent without its attachment
    } catch (const ExportError& error) {
        end(stage, error.message());
        return;
    }
    m_month = month;
    // Taken after saveAttachment() rebuilt m_rows, so the row count and checksum describe the rows
    // in the attachment; m_month and m_sent are what delivered() records.
    m_sent = SentMonth{now, recipients, m_rows.rowCount(), RowsChecksum(m_rows)};
    sendOnWorker(account, recipients, dispatchMail(month, recipients, account, path, xml), now);
    notBusy.dismiss();
}

QString MonthDispatch::saveAttachment(const MonthExport& month, QByteArray& xml)
{
    // Fills m_rows for the month; the XML is then made from those rows, saved, and also kept in
    // xml for the mail.
    BuildExportTable(m_connection, m_rows, month.county, month.countyName, month.year, month.month);
    const QString path = month.filePath(QStringLiteral("xml"), QStringLiteral("xml"));
    xml = AdoXml::document(m_rows);
    AdoXml::saveFile(xml, path);
    return path;
}

MailMessage MonthDispatch::dispatchMail(const MonthExport& month, const QStringList& recipients,
                                        const MailAccount& account, const QString& attachmentPath,
                                        const QByteArray& xml) const
{
    DispatchDetails details;
    details.county = month.countyName;
    details.recipients = recipients;
    details.monthName = month.monthName;
    details.senderMailbox = account.user;
    details.mailAgent = account.agent;
    details.attachmentName = QFileInfo(attachmentPath).fileName();
    details.attachment = xml; // shared, not copied
    return buildDispatchMail(details);
}

void MonthDispatch::sendOnWorker(const MailAccount& account, const QStringList& recipients, const MailMessage& mail,
                                 const QDateTime& now)
{
    SystemRandom systemRandom;
    // m_random when set, otherwise the system source. The same boundary goes to the size estimate
    // and to the written message, so messageMeasured matches what is sent.
    const QByteArray boundary = mime::boundary(m_random ? *m_random : systemRandom);
    emit messageMeasured(messageSize(mail, now, boundary));
    auto* worker = new SmtpWorker(
        account, recipients, m_composer ? m_composer : [mail, now, boundary](const SmtpClient::Sink& sink) {
            writeMessage(mail, now, boundary, sink);
        });
    // After the move the worker lives on the SMTP thread, so its signals reach this object's slots
    // queued on this object's thread.
    worker->moveToThread(&m_thread);
    connect(worker, &SmtpWorker::advanced, this, &MonthDispatch::advanced);
    connect(worker, &SmtpWorker::bytesWritten, this, &MonthDispatch::bytesWritten);
    connect(worker, &SmtpWorker::awaitingAcceptance, this, &MonthDispatch::awaitingAcceptance);
    connect(worker, &SmtpWorker::done, this, [this, worker](const QString& connectError, const QString& sendError) {
        // deleteLater deletes the worker from its own thread's event loop once done is handled.
        worker->deleteLater();
        if (!connectError.isEmpty())
            end(DispatchOutcome::Stage::Connecting, connectError);
        else if (!sendError.isEmpty())
            end(DispatchOutcome::Stage::Sending, sendError);
        else
            delivered();
    });
    // The thread is started on the first send and reused by later ones.
    if (!m_thread.isRunning())
        m_thread.start();
    // Queued, so run() executes on the SMTP thread and not here.
    QMetaObject::invokeMethod(worker, &SmtpWorker::run, Qt::QueuedConnection);
}

void MonthDispatch::end(DispatchOutcome::Stage stage, const QString& message)
{
    m_busy = false;
    emit finished({stage, message, {}});
}

void MonthDispatch::delivered()
{
    DispatchOutcome outcome;
    try {
        RecordSentMonth(m_connection, m_month.county, m_month.year, m_month.month, m_sent);
    } catch (const DatabaseError& error) {
        // A failed record does not count as a failed send: finished still reports success, with
        // the record's failure alongside.
        outcome.recordFailure = error.message(); // the mail is out all the same
    }
    m_busy = false;
    emit finished(outcome);
}
