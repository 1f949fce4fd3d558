/*
 * Assembles the mail account used for sending. builtIn() fills every field from the compiled-in
 * defaults; configured() starts from given defaults, lays over them the [mail] section's keys read
 * from the given files, and then checks the port and the sender. A key missing from the files
 * keeps its default, while a key present replaces it even when empty. Any reading error and any
 * rejected value come out as ExportError with a Hungarian message.
 */
#include "export/MailAccount.h"

#include "export/ExportError.h"
#include "export/MailAccountDefaults.h"
#include "export/MailMessage.h"
#include "model/ConfigFile.h"

MailAccount MailAccount::builtIn()
{
    MailAccount account;
    account.host = QString::fromUtf8(MailAccountDefaults::host);
    account.port = MailAccountDefaults::port;
    account.user = QString::fromUtf8(MailAccountDefaults::sender);
    account.password = QString::fromUtf8(MailAccountDefaults::password);
    account.caFile = QString::fromUtf8(MailAccountDefaults::caFile);
    account.agent = QString::fromUtf8(MailAccountDefaults::mailAgent);
    return account;
}

QStringList MailAccount::filePaths()
{
    return ConfigFile::paths(QStringLiteral("mail.conf"));
}

MailAccount MailAccount::configured(const MailAccount& defaults, const QStringList& files)
{
    QMap<QString, QString> values;
    try {
        values =
            ConfigFile::readSections(files, QStringLiteral("mail"),
                                     {QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("sender"),
                                      QStringLiteral("password"), QStringLiteral("ca_file"), QStringLiteral("agent")},
                                     [](const QString& key, const QString& value) {
                                         return key == QLatin1String("password") && !value.isEmpty();
                                     });
    } catch (const Error& error) {
        // Reading errors become ExportError, the one type MonthDispatch::start catches, so a bad
        // file ends the send at the account stage.
        throw ExportError(error.message());
    }
    MailAccount account = defaults;
    // A found key is copied even when empty, so an empty host or agent in the file replaces the
    // default.
    auto take = [&values](const char* key, QString& field) {
        const auto found = values.constFind(QString::fromLatin1(key));
        if (found != values.cend())
            field = *found;
    };
    take("host", account.host);
    take("sender", account.user);
    take("password", account.password);
    take("ca_file", account.caFile);
    take("agent", account.agent);
    if (values.contains(QStringLiteral("port"))) {
        bool ok = false;
        // Example: "587" is taken; "0", "70000", "abc" and an empty value fail and throw.
        const uint port = values.value(QStringLiteral("port")).toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            throw ExportError(
                QStringLiteral("A levelezési fiók beállítófájljában a port nem egy szám 1 és 65535 között."));
        account.port = quint16(port);
    }
    // The sender goes into MAIL FROM and the From and Reply-To headers, and
    // logs in: a mail without one would go out anonymous, unauthenticated,
    // and be taken for sent. Held to the same rule as a recipient.
    if (account.user.isEmpty())
        throw ExportError(QStringLiteral("A levelezési fiókból hiányzik a feladó címe: add meg a levelezési fiók "
                                         "beállítófájljának [mail] szakaszában a sender kulcsot (például sender = "
                                         "veradas@example.hu). Levél feladó nélkül nem megy el."));
    // The sender is checked after the files are applied, so a default sender replaced by an
    // unusable one is refused as well.
    if (!isPlainAddress(account.user))
        throw ExportError(QStringLiteral("A levelezési fiók feladója (sender) nem használható e-mail címként: a cím "
                                         "ékezet nélküli betűkből, számjegyekből és egy @ jelből álljon, szóköz és "
                                         "vezérlőkarakter nélkül, legfeljebb %1 karakter hosszan.")
                              .arg(maxAddressLength));
    return account;
}
