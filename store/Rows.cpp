/*
 * Wraps a StatementResult so its cells can be read by column name. Names are found by a linear
 * search that ignores case. text and integer both go through cell, and each returns its own
 * DatabaseError for a missing column, a null, or a value that is not a whole number.
 */
#include "store/Rows.h"

#include "store/DatabaseError.h"

Rows::Rows(StatementResult result)
    : m_result(std::move(result))
{
}

int Rows::findColumn(QStringView name) const
{
    for (int c = 0; c < m_result.columns.size(); ++c) {
        // The comparison ignores case and the first matching column wins, so "ID" finds a column
        // named id.
        if (name.compare(m_result.columns[c], Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int Rows::column(QStringView name) const
{
    const int found = findColumn(name);
    if (found < 0)
        throw DatabaseError(QStringLiteral("A(z) %1 mező nem található").arg(name));
    return found;
}

QString Rows::text(int row, QStringView column) const
{
    const QVariant value = cell(row, this->column(column));
    return value.isNull() ? QString() : value.toString();
}

qint32 Rows::integer(int row, QStringView column) const
{
    const QVariant value = cell(row, this->column(column));
    if (value.isNull())
        throw DatabaseError(QStringLiteral("A(z) %1 mező értéke üres, nem alakítható számmá").arg(column));
    bool ok = false;
    // A number stored as text converts here as well: "6720" gives 6720, while "13:30" fails and
    // throws.
    const qint32 number = value.toInt(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("A(z) %1 mező értéke nem szám").arg(column));
    return number;
}
