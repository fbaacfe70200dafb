#pragma once
// Compact storage of fetched rows: one typed vector per column and a null
// bitmap, so that a million rows cost a few bytes per cell, not a QVariant.
// Integers and Booleans are 64-bit integers, floats doubles, date-times the
// platform's TDateTime (a double), texts offsets into one UTF-16 arena per
// column, binary values offsets into one byte arena. A value that does not
// fit its column's kind (a float in an integer column, a text that is no
// date) widens the column once (integer -> float -> text) instead of being
// lost. Rows are only appended; edits live elsewhere (the data set's
// overlay).
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

enum class TStoreKind { Integer, Float, DateTime, Text, Binary };

class TRowStore {
public:
    void Reset(const std::vector<TStoreKind>& kinds);
    void Clear(); // drops the rows, keeps the columns

    int ColumnCount() const { return int(FColumns.size()); }
    qint64 RowCount() const { return FRowCount; }
    TStoreKind Kind(int column) const { return FColumns.at(size_t(column)).Kind; }

    // Appends one row; values[i] goes to column i (QDateTime for date-time
    // columns; an invalid QVariant is null).
    void AppendRow(const QVariant* values, int count);

    bool IsNull(qint64 row, int column) const;
    // qlonglong, double, QDateTime, QString or QByteArray; null is an invalid
    // QVariant.
    QVariant Value(qint64 row, int column) const;

    // Bytes held by the rows (vectors' capacity and arenas).
    size_t MemoryBytes() const;

private:
    struct Column {
        TStoreKind Kind = TStoreKind::Text;
        std::vector<std::int64_t> Ints;   // Integer
        std::vector<double> Doubles;      // Float and DateTime
        std::vector<std::uint64_t> Ends;  // Text and Binary: end offset of each row's value
        std::vector<char16_t> Chars;      // Text arena
        std::vector<char> Bytes;          // Binary arena
        std::vector<std::uint64_t> Nulls; // one bit per row
    };
    void AppendValue(Column& column, const QVariant& value);
    void AppendNull(Column& column);
    void Widen(Column& column, TStoreKind to);
    static void AppendText(Column& column, const QString& text);
    QString TextAt(const Column& column, qint64 row) const;

    std::vector<Column> FColumns;
    qint64 FRowCount = 0;
};
