/*
 * Feeds every cell's UTF-8 text, or a single zero byte for a null, into SHA-256, with a 0x1f mark
 * after each cell and 0x1e after each row, and returns the hex digest.
 */
#include "model/RowsChecksum.h"

#include "model/DataTable.h"

#include <QCryptographicHash>

QString RowsChecksum(const DataTable& rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const int columns = int(rows.columnNames().size());
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QVariant cell = rows.cell(row, column);
            // A null cell differs from an empty text.
            hash.addData(cell.isNull() ? QByteArrayView("\x00", 1) : QByteArrayView(cell.toString().toUtf8()));
            // The mark keeps the cells "ab","c" apart from "a","bc".
            hash.addData(QByteArrayView("\x1f", 1));
        }
        hash.addData(QByteArrayView("\x1e", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}
