#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <vector>

// How a value reaches the engine: a 32-bit integer, an unsigned byte or a
// text.
enum class ParamType { Integer, Byte, Text };

// One value of a statement, for the parameter written in its text as ":name".
struct BoundValue {
    QString name;
    ParamType type = ParamType::Text;
    QVariant value;
};

// Every value of one statement. The engines hold it to the statement
// strictly: a value the text does not name, a name given twice and a
// parameter of the text left without a value are errors, so a misspelt
// name can never store a NULL.
using ValueList = std::vector<BoundValue>;

// Text as the engine can store it: a lone half of a surrogate pair becomes
// U+FFFD. Every bound text passes through it.
QString validText(const QString& text);

// The named values of one statement, stated with its text in one call:
//
//   connection.run(Sql::lines({"UPDATE at_helyszinek", "SET deleted=1", "WHERE id=:vid;"}), {{"vid", id}});
//
// A value's type is the type it is given in: a 32-bit integer (ids), an
// unsigned byte (the county, the flags) or a text.
class Value {
public:
    Value(qint32 value)
        : m_type(ParamType::Integer)
        , m_value(qint64(value))
    {
    }
    Value(quint8 value)
        : m_type(ParamType::Byte)
        , m_value(qint64(value))
    {
    }
    Value(const QString& value); // a null text is bound as an empty one
    Value(const char*) = delete; // a text is a QString: no guessing of encodings

    ParamType type() const { return m_type; }
    const QVariant& value() const { return m_value; }

private:
    ParamType m_type;
    QVariant m_value;
};

struct NamedValue {
    const char* name;
    Value value;
};
using Values = std::initializer_list<NamedValue>;

// The values kept beyond the call: a row of a batch.
ValueList valueList(Values values);
