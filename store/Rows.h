#pragma once

#include "model/DataTable.h"
#include "store/StatementResult.h"

#include <QString>
#include <QStringView>

// The rows a select gave, read by column name: the alias or plain column
// name, or "table.column" for a name the result holds twice
// ("at_veradasok.id"). Each kind of value has one converter:
//
//   const Rows months = connection.select(text, {{"vmegye_kod", county}});
//   for (const Rows::Row& row : months)
//       list << monthEntry(row.integer("ev"), row.integer("honap"));
//
// text() gives a null as an empty text; integer() takes a column that is
// never null (an id, a postcode, a flag, a number written as text) and
// throws DatabaseError for a null or for what is not a whole number. A name
// the result does not hold throws too: a misspelt column is never read as
// empty.
class Rows final : public DataTable {
public:
    Rows() = default;
    explicit Rows(StatementResult result);

    class Row {
    public:
        QString text(QStringView column) const { return m_rows->text(m_row, column); }
        qint32 integer(QStringView column) const { return m_rows->integer(m_row, column); }
        bool isNull(QStringView column) const { return m_rows->cell(m_row, m_rows->column(column)).isNull(); }
        int index() const { return m_row; }

    private:
        friend class Rows;
        Row(const Rows* rows, int row)
            : m_rows(rows)
            , m_row(row)
        {
        }
        const Rows* m_rows;
        int m_row;
    };

    class Iterator {
    public:
        Row operator*() const { return m_rows->row(m_row); }
        Iterator& operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_row != other.m_row; }

    private:
        friend class Rows;
        Iterator(const Rows* rows, int row)
            : m_rows(rows)
            , m_row(row)
        {
        }
        const Rows* m_rows;
        int m_row;
    };

    bool isEmpty() const { return m_result.rows == 0; }
    Row row(int row) const { return Row(this, row); }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, m_result.rows); }

    // The position of a result column; throws DatabaseError when the
    // result has none of that name.
    int column(QStringView name) const;
    // -1 when the result has no column of that name.
    int findColumn(QStringView name) const;
    QString text(int row, QStringView column) const;
    qint32 integer(int row, QStringView column) const;

    QStringList columnNames() const override { return m_result.columns; }
    ColumnType columnType(int column) const override { return m_result.types[size_t(column)]; }
    int rowCount() const override { return m_result.rows; }
    QVariant cell(int row, int column) const override { return m_result.value(row, column); }
    QStringView textCell(int row, int column) const override { return m_result.textView(row, column); }

private:
    StatementResult m_result;
};
