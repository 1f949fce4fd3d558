#pragma once

#include "store/Rows.h"
#include "store/Values.h"

#include <QString>

class Connection;

// Told before and after a query's rows are replaced or closed, so that a
// grid showing them can reset itself around the change.
class QueryObserver {
public:
    virtual ~QueryObserver() = default;
    virtual void queryAboutToChange() = 0;
    virtual void queryChanged() = 0;
};

// The list behind a grid (aq_helyszinek, aq_veradasok): a named query that
// keeps its last select's rows for the grid to show, and in which the
// list's writes run. A write first closes the rows, so the grid is empty
// until the list is read again:
//
//   list.open(Sql::lines({"SELECT … FROM at_helyszinek", "WHERE …"}), {{"vmegye_kod", county}});
//   const int changed = list.execute(text, {{"vcim", address}, {"vid", id}});
//
// Every failure throws DatabaseError with the engine's message and leaves
// the query closed.
class Query {
public:
    Query(Connection& connection, QString name);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const { return m_connection; }
    const QString& name() const { return m_name; }

    // One select, its rows kept; one write, returning the rows it changed.
    void open(const QString& text, Values values = {});
    int execute(const QString& text, Values values = {});
    void close();

    bool isOpen() const { return m_open; }
    const Rows& rows() const { return m_rows; }
    // The last statement's text as it was sent.
    const QString& text() const { return m_text; }

    void setObserver(QueryObserver* observer) { m_observer = observer; }

private:
    void replaceRows(Rows rows, bool open);

    Connection& m_connection;
    QString m_name;
    QString m_text;
    bool m_open = false;
    Rows m_rows;
    QueryObserver* m_observer = nullptr;
};
