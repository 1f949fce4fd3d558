/*
 * Formats error texts for the user's message boxes, adding the Hungarian cause, and for general
 * errors a closing full stop.
 */
#include "app/ErrorReport.h"

#include "model/Error.h"
#include "model/ErrorCause.h"
#include "model/UserMessages.h"

QString withClosingFullStop(const QString& text)
{
    // A full stop is added only when the last character's code is above '.'. Text ending in '.',
    // '!', ')' or a space is left alone, while one ending in a letter, a digit or '?' gets one.
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

void reportGeneralError(UserMessages& messages, const QString& text)
{
    messages.show(withClosingFullStop(withHungarianCause(text)), QStringLiteral("Kelmir"), UserMessages::Icon::Error,
                  UserMessages::Buttons::Ok);
}

void reportGeneralError(UserMessages& messages, const std::exception& error)
{
    // The program's own Error gives its message as a QString. Any other exception's what() is read
    // as UTF-8.
    if (const auto* own = dynamic_cast<const Error*>(&error))
        reportGeneralError(messages, own->message());
    else
        reportGeneralError(messages, QString::fromUtf8(error.what()));
}

void reportDatabaseError(UserMessages& messages, const QString& text)
{
    messages.show(withHungarianCause(text), sqlErrorCaption, UserMessages::Icon::Warning, UserMessages::Buttons::Ok);
}
