#include "store/Query.h"

#include "store/Connection.h"

Query::Query(Connection& connection, QString name)
    : m_connection(connection)
    , m_name(std::move(name))
{
}

void Query::open(const QString& text, Values values)
{
    close();
    m_text = text;
    // Read while the query is closed: nothing shows a half-read result, and
    // a failure leaves it closed and empty.
    replaceRows(m_connection.select(text, values), true);
}

int Query::execute(const QString& text, Values values)
{
    close();
    m_text = text;
    return m_connection.run(text, values);
}

void Query::close()
{
    if (!m_open && m_rows.columnNames().isEmpty())
        return;
    replaceRows(Rows(), false);
}

void Query::replaceRows(Rows rows, bool open)
{
    if (m_observer)
        m_observer->queryAboutToChange();
    m_rows = std::move(rows);
    m_open = open;
    if (m_observer)
        m_observer->queryChanged();
}
