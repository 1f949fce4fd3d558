#include "store/Values.h"

QString validText(const QString& text)
{
    // Half of a surrogate pair (pasted from a broken source) is no
    // character: the engine would store another one in its place and take
    // the next character with it. It becomes U+FFFD; nothing else changes.
    QString valid = text;
    const qsizetype n = valid.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = valid[i];
        if (ch.isHighSurrogate() && i + 1 < n && valid[i + 1].isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

Value::Value(const QString& value)
    : m_type(ParamType::Text)
    , m_value(value.isNull() ? QStringLiteral("") : validText(value))
{
}

ValueList valueList(Values values)
{
    ValueList list;
    list.reserve(values.size());
    for (const NamedValue& named : values)
        list.push_back({QString::fromLatin1(named.name), named.value.type(), named.value.value()});
    return list;
}
