#pragma once
// Compact storage of fetched rows: per column, typed values in chunks of a
// fixed number of rows, so that a million rows cost a few bytes per cell, not
// a QVariant, and growing copies at most one chunk, never the whole column
// (nor leaves half of a doubled vector unused). Integers and Booleans are 64-bit
// integers, floats doubles, date-times the platform's TDateTime (a double),
// texts UTF-16 in one arena per chunk (as many bytes as UTF-8 for Cyrillic),
// binary values bytes in one arena per chunk. Only values are stored: a null
// costs a bit (in a chunk that has any), so columns that are mostly null
// (cancellation data) take next to no room.
//
// A value that does not fit its column's kind (a float in an integer column,
// a text that is no date) widens the column once (integer -> float -> text)
// instead of being lost. Rows are only appended, whole rows (AppendRow) or
// value by value (the Append* calls, one per column in order, then EndRow);
// edits live elsewhere (the data set's overlay).
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

enum class TStoreKind { Integer, Float, DateTime, Text, Binary };

class TRowStore {
public:
    static constexpr int ChunkShift = 13;
    static constexpr qint64 ChunkRows = qint64(1) << ChunkShift; // rows per chunk

    void Reset(const std::vector<TStoreKind>& kinds);
    void Clear(); // drops the rows, keeps the columns (with their present kinds)

    int ColumnCount() const { return int(FColumns.size()); }
    qint64 RowCount() const { return FRowCount; }
    TStoreKind Kind(int column) const { return FColumns.at(size_t(column)).Kind; }

    // Appends one row; values[i] goes to column i (QDateTime for date-time
    // columns; an invalid or null QVariant is null).
    void AppendRow(const QVariant* values, int count);

    // Value by value: one call per column of the row, in column order, then
    // EndRow. A value of another kind than the column's is stored as
    // AppendVariant would store it (widening the column when it must).
    void AppendNull(int column);
    void AppendVariant(int column, const QVariant& value);
    void AppendInteger(int column, qint64 value);
    void AppendFloat(int column, double value);
    void AppendDateTime(int column, double value); // a TDateTime
    void AppendText(int column, QStringView text);
    void EndRow();
    // Gives back the room kept for rows to come (when no more rows come).
    void Squeeze();

    bool IsNull(qint64 row, int column) const;
    // qlonglong, double, QDateTime, QString or QByteArray; null is an invalid
    // QVariant.
    QVariant Value(qint64 row, int column) const;

    // Typed reads for scans; the row must be in range and not null, and the
    // column of the kind read.
    qint64 IntegerAt(qint64 row, int column) const;
    double DoubleAt(qint64 row, int column) const; // Float and DateTime
    QStringView TextAt(qint64 row, int column) const;

    // Bytes held by the rows (what the chunks have allocated).
    size_t MemoryBytes() const;

private:
    struct Chunk {
        // One entry per value (null rows have none), in row order: 64-bit
        // integers or doubles (by bits) for Integer, Float and DateTime; for
        // Text and Binary the end offset of each value in the arena.
        std::vector<std::uint64_t> Words;
        std::vector<std::uint32_t> Ends;
        std::vector<char16_t> Chars; // Text arena
        std::vector<char> Bytes;     // Binary arena
        // Made with the chunk's first null: one bit per row, and for each 64
        // rows the number of nulls before them, which turns a row into the
        // index of its value.
        std::unique_ptr<std::uint64_t[]> Nulls;
        std::unique_ptr<std::uint16_t[]> NullsBefore;
        int NullCount = 0;
    };
    struct Column {
        TStoreKind Kind = TStoreKind::Text;
        std::vector<Chunk> Chunks;
    };

    static qint64 ChunkOf(qint64 row) { return row >> ChunkShift; }
    static int RowInChunk(qint64 row) { return int(row & (ChunkRows - 1)); }

    Chunk& AppendChunk(Column& column);
    static int ValueIndex(const Chunk& chunk, int row);
    template <class T>
    void MakeRoom(const Column& column, std::vector<T>& values);
    void PutWord(Column& column, std::uint64_t word);
    void PutText(Column& column, const char16_t* text, qsizetype size);
    void PutBytes(Column& column, const char* bytes, qsizetype size);
    void PutValue(Column& column, const QVariant& value);
    void Widen(Column& column, TStoreKind to);
    static bool ChunkIsNull(const Chunk& chunk, int row);

    std::vector<Column> FColumns;
    qint64 FRowCount = 0;
};
