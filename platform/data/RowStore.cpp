/*
 * Stores fetched rows column by column in chunks of ChunkRows (8192) rows, keeping only non-null
 * values plus a null bitmap per chunk. Each Append* call goes through PutValue, PutWord, PutText
 * or PutBytes, and these call AppendChunk to find the chunk for row FRowCount. FRowCount only
 * moves in EndRow, so every column's value for a row must be appended before EndRow. A value that
 * does not fit its column makes Widen rewrite the whole column into a wider kind. Reads turn a row
 * into its chunk and then into the index of its value, using the bitmap and the NullsBefore
 * counts.
 */
#include "platform/data/RowStore.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/data/Fields.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A chunk has 8192 rows, so its bitmap takes 8192 / 64 = 128 words, one bit per row.
constexpr int NullWords = int(TRowStore::ChunkRows / 64);

QString DateTimeText(const QDateTime& dt)
{
    // Milliseconds are written only when there are some: 12:30:05.250 gives "... 12:30:05.250",
    // and 12:30:05.000 gives "... 12:30:05".
    return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString VariantText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        // Seventeen significant digits are enough for the text to read back as the same double,
        // for example 0.1 gives "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        // When a Binary value turns into text, its bytes are read as UTF-8.
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Booleans are kept as integers in the store.
bool IsIntegerVariant(const QVariant& v)
{
    // A Boolean goes through toLongLong like any integer, so true is stored as 1 and false as 0.
    return IsIntegralVariant(v) || v.typeId() == QMetaType::Bool;
}

std::uint64_t DoubleBits(double d)
{
    // Copying the bits keeps every double exact (NaN and -0.0 too), so Float and DateTime values
    // share the same 64-bit Words vector that integers use.
    return std::bit_cast<std::uint64_t>(d);
}

double BitsDouble(std::uint64_t w)
{
    return std::bit_cast<double>(w);
}

} // namespace

void TRowStore::Reset(const std::vector<TStoreKind>& kinds)
{
    // All chunks are dropped and each column takes its kind from the list, so a column that Widen
    // changed goes back to the kind given here.
    FColumns.clear();
    FColumns.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        FColumns[i].Kind = kinds[i];
    FRowCount = 0;
}

void TRowStore::Clear()
{
    // Swapping with an empty vector gives back the capacity, which clear() would keep; each column
    // keeps its kind, widened or not.
    for (Column& c : FColumns)
        std::vector<Chunk>().swap(c.Chunks);
    FRowCount = 0;
}

// ---------------------------------------------------------------------------
// Appending
// ---------------------------------------------------------------------------

TRowStore::Chunk& TRowStore::AppendChunk(Column& c)
{
    // The row being appended is FRowCount, which EndRow has not counted yet: FRowCount 8192 falls
    // in chunk 1.
    const size_t index = size_t(ChunkOf(FRowCount));
    // This is the column's first value in a new chunk.
    if (c.Chunks.size() <= index) {
        // The chunk before is complete: it keeps what it holds only.
        if (!c.Chunks.empty()) {
            Chunk& done = c.Chunks.back();
            done.Words.shrink_to_fit();
            done.Ends.shrink_to_fit();
            done.Chars.shrink_to_fit();
            done.Bytes.shrink_to_fit();
        }
        c.Chunks.resize(index + 1);
    }
    Chunk& chunk = c.Chunks[index];
    const int row = RowInChunk(FRowCount);
    // At each 64-row boundary the count of nulls so far is recorded before this row's null bit can
    // be set. So NullsBefore[1] counts the nulls in rows 0 to 63. A bitmap made later in the chunk
    // starts with zeros, which is right, because the chunk had no nulls before it.
    if (chunk.Nulls && row % 64 == 0)
        chunk.NullsBefore[row / 64] = std::uint16_t(chunk.NullCount);
    return chunk;
}

template <class T>
void TRowStore::MakeRoom(const Column& c, std::vector<T>& values)
{
    // Nothing is reserved until the vector is full, so push_back never reallocates by itself.
    if (values.size() < values.capacity())
        return;
    // A column that filled its last chunk will most likely fill this one:
    // it takes the whole chunk at once. Others grow from small, so a small
    // result or a sparse column stays small.
    const size_t full = size_t(ChunkRows);
    // The last chunk is the one being filled, so the one before it decides. If that earlier chunk
    // had no nulls, it filled every row.
    const bool dense = c.Chunks.size() >= 2 && !c.Chunks[c.Chunks.size() - 2].Nulls;
    // Sparse or small columns grow 8, 16, 32 and so on, up to 8192 entries. A dense column
    // reserves 8192 entries at the first value of its chunk.
    values.reserve(dense ? full : std::min(full, std::max<size_t>(8, values.capacity() * 2)));
}

void TRowStore::AppendNull(int column)
{
    Chunk& chunk = AppendChunk(FColumns[size_t(column)]);
    if (!chunk.Nulls) {
        // The bitmap and the counts are made only at the chunk's first null, so a chunk without
        // nulls pays nothing for them.
        chunk.Nulls = std::make_unique<std::uint64_t[]>(NullWords);
        chunk.NullsBefore = std::make_unique<std::uint16_t[]>(NullWords);
        std::memset(chunk.Nulls.get(), 0, NullWords * sizeof(std::uint64_t));
        std::memset(chunk.NullsBefore.get(), 0, NullWords * sizeof(std::uint16_t));
    }
    const int row = RowInChunk(FRowCount);
    // Row 70 sets bit 6 of word 1. No entry is added to Words or Ends, so later values move up one
    // index.
    chunk.Nulls[row / 64] |= std::uint64_t(1) << (row % 64);
    // NullCount fits the uint16 entries of NullsBefore because a chunk never has more than 8192
    // rows.
    ++chunk.NullCount;
}

void TRowStore::PutWord(Column& c, std::uint64_t word)
{
    Chunk& chunk = AppendChunk(c);
    MakeRoom(c, chunk.Words);
    chunk.Words.push_back(word);
}

void TRowStore::PutText(Column& c, const char16_t* text, qsizetype size)
{
    Chunk& chunk = AppendChunk(c);
    // Ends are 32-bit offsets, so one chunk's text arena is limited to 2^32 - 1 UTF-16 units. The
    // length_error is thrown before the value is added.
    if (chunk.Chars.size() + size_t(size) > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("TRowStore: more text in one chunk of rows than it can address");
    MakeRoom(c, chunk.Ends);
    chunk.Chars.insert(chunk.Chars.end(), text, text + size);
    // Each entry is the end offset, and a value starts where the previous one ends: "ab", "",
    // "xyz" give Chars "abxyz" and Ends 2, 2, 5.
    chunk.Ends.push_back(std::uint32_t(chunk.Chars.size()));
}

void TRowStore::PutBytes(Column& c, const char* bytes, qsizetype size)
{
    Chunk& chunk = AppendChunk(c);
    if (chunk.Bytes.size() + size_t(size) > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("TRowStore: more data in one chunk of rows than it can address");
    MakeRoom(c, chunk.Ends);
    chunk.Bytes.insert(chunk.Bytes.end(), bytes, bytes + size);
    chunk.Ends.push_back(std::uint32_t(chunk.Bytes.size()));
}

void TRowStore::Squeeze()
{
    // Only the last chunk is shrunk, because AppendChunk already shrank each earlier chunk when
    // the next one began.
    for (Column& c : FColumns) {
        if (c.Chunks.empty())
            continue;
        Chunk& last = c.Chunks.back();
        last.Words.shrink_to_fit();
        last.Ends.shrink_to_fit();
        last.Chars.shrink_to_fit();
        last.Bytes.shrink_to_fit();
    }
}

void TRowStore::AppendRow(const QVariant* values, int count)
{
    // Columns past count get nulls, and values past ColumnCount are ignored, so every column gets
    // exactly one entry for the row.
    for (int i = 0; i < ColumnCount(); ++i) {
        if (i < count)
            AppendVariant(i, values[i]);
        else
            AppendNull(i);
    }
    EndRow();
}

void TRowStore::EndRow()
{
    ++FRowCount;
}

void TRowStore::AppendVariant(int column, const QVariant& value)
{
    if (value.isNull())
        AppendNull(column);
    else
        PutValue(FColumns[size_t(column)], value);
}

void TRowStore::AppendInteger(int column, qint64 value)
{
    Column& c = FColumns[size_t(column)];
    // These typed paths store the value straight into a matching column. Any other kind goes
    // through PutValue, which may widen the column.
    if (c.Kind == TStoreKind::Integer)
        PutWord(c, std::uint64_t(value));
    else if (c.Kind == TStoreKind::Float)
        PutWord(c, DoubleBits(double(value)));
    else
        PutValue(c, QVariant(qlonglong(value)));
}

void TRowStore::AppendFloat(int column, double value)
{
    Column& c = FColumns[size_t(column)];
    if (c.Kind == TStoreKind::Float)
        PutWord(c, DoubleBits(value));
    else
        PutValue(c, QVariant(value));
}

void TRowStore::AppendDateTime(int column, double value)
{
    Column& c = FColumns[size_t(column)];
    if (c.Kind == TStoreKind::DateTime)
        PutWord(c, DoubleBits(value));
    else
        PutValue(c, QVariant(DateTimeToQDateTime(value)));
}

void TRowStore::AppendText(int column, QStringView text)
{
    Column& c = FColumns[size_t(column)];
    if (c.Kind == TStoreKind::Text)
        PutText(c, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    else
        PutValue(c, QVariant(text.toString()));
}

void TRowStore::PutValue(Column& c, const QVariant& v)
{
    // A value that does not fit widens the column and then calls PutValue again. Text and Binary
    // accept anything, so the recursion ends.
    switch (c.Kind) {
    case TStoreKind::Integer:
        if (IsIntegerVariant(v)) {
            PutWord(c, std::uint64_t(v.toLongLong()));
            return;
        }
        if (IsFloatVariant(v)) {
            const double d = v.toDouble();
            // Whole doubles below 9.0e15 lie below 2^53, where every integer is exact, so they
            // stay in the integer column: 42.0 is stored as 42, while 42.5 widens the column to
            // Float.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
                PutWord(c, std::uint64_t(std::int64_t(d)));
                return;
            }
            Widen(c, TStoreKind::Float);
            return PutValue(c, v);
        }
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            // Strings are trimmed and then tried as numbers: " 17 " stays an integer, "3.5" widens
            // the column to Float, and "abc" widens it to Text.
            const qlonglong i = v.toString().trimmed().toLongLong(&ok);
            if (ok) {
                PutWord(c, std::uint64_t(i));
                return;
            }
            // Only ok matters here; the converted value is read again after widening.
            v.toString().trimmed().toDouble(&ok);
            Widen(c, ok ? TStoreKind::Float : TStoreKind::Text);
            return PutValue(c, v);
        }
        // Values that are neither numbers nor strings, such as dates or bytes, turn an integer
        // column into Text.
        Widen(c, TStoreKind::Text);
        return PutValue(c, v);
    case TStoreKind::Float:
        // Integers and Booleans become doubles: true is stored as 1.0.
        if (IsIntegerVariant(v) || IsFloatVariant(v)) {
            PutWord(c, DoubleBits(v.toDouble()));
            return;
        }
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok) {
                PutWord(c, DoubleBits(d));
                return;
            }
        }
        Widen(c, TStoreKind::Text);
        return PutValue(c, v);
    case TStoreKind::DateTime:
        // Only valid dates and date-times are stored as TDateTime; anything else turns the column
        // into Text.
        if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) {
            PutWord(c, DoubleBits(QDateTimeToDateTime(v.toDateTime())));
            return;
        }
        if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) {
            PutWord(c, DoubleBits(QDateToDateTime(v.toDate())));
            return;
        }
        Widen(c, TStoreKind::Text);
        return PutValue(c, v);
    case TStoreKind::Text: {
        const QString text = VariantText(v);
        PutText(c, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
        return;
    }
    case TStoreKind::Binary: {
        // A Binary column never widens. Values that are not bytes are stored as the UTF-8 form of
        // their text.
        const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : VariantText(v).toUtf8();
        PutBytes(c, bytes.constData(), bytes.size());
        return;
    }
    }
}

void TRowStore::Widen(Column& c, TStoreKind to)
{
    // Integer to Float rewrites the words in place. Both kinds use one word per value, so the null
    // bitmaps and value indices stay valid.
    if (c.Kind == TStoreKind::Integer && to == TStoreKind::Float) {
        for (Chunk& chunk : c.Chunks)
            for (std::uint64_t& w : chunk.Words)
                w = DoubleBits(double(std::int64_t(w)));
        c.Kind = TStoreKind::Float;
        return;
    }
    // Only the widening to Text goes on from here; any other request leaves the column as it is.
    if (to != TStoreKind::Text || c.Kind == TStoreKind::Text)
        return;
    // Every stored value becomes its text; nulls stay where they are.
    Column text;
    text.Kind = TStoreKind::Text;
    text.Chunks.resize(c.Chunks.size());
    for (size_t k = 0; k < c.Chunks.size(); ++k) {
        Chunk& from = c.Chunks[k];
        Chunk& into = text.Chunks[k];
        // A Binary chunk holds one Ends entry per value, and the word kinds hold one Words entry
        // per value.
        const size_t values = c.Kind == TStoreKind::Binary ? from.Ends.size() : from.Words.size();
        into.Ends.reserve(values);
        for (size_t i = 0; i < values; ++i) {
            QVariant v;
            switch (c.Kind) {
            case TStoreKind::Integer:
                v = qlonglong(std::int64_t(from.Words[i]));
                break;
            case TStoreKind::Float:
                v = BitsDouble(from.Words[i]);
                break;
            case TStoreKind::DateTime:
                v = DateTimeToQDateTime(BitsDouble(from.Words[i]));
                break;
            case TStoreKind::Binary: {
                const size_t start = i == 0 ? 0 : from.Ends[i - 1];
                v = QByteArray(from.Bytes.data() + start, qsizetype(from.Ends[i] - start));
                break;
            }
            case TStoreKind::Text:
                break;
            }
            const QString s = VariantText(v);
            into.Chars.insert(into.Chars.end(), reinterpret_cast<const char16_t*>(s.utf16()),
                              reinterpret_cast<const char16_t*>(s.utf16()) + s.size());
            into.Ends.push_back(std::uint32_t(into.Chars.size()));
        }
        // Each value becomes exactly one text in the same order, so the null bitmap and counts can
        // move over unchanged.
        into.Nulls = std::move(from.Nulls);
        into.NullsBefore = std::move(from.NullsBefore);
        into.NullCount = from.NullCount;
    }
    // Moving the new column in frees the old chunks' buffers.
    c = std::move(text);
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

bool TRowStore::ChunkIsNull(const Chunk& chunk, int row)
{
    // A chunk without a bitmap has no nulls.
    return chunk.Nulls && ((chunk.Nulls[row / 64] >> (row % 64)) & 1);
}

int TRowStore::ValueIndex(const Chunk& chunk, int row)
{
    if (!chunk.Nulls)
        return row;
    const int block = row / 64;
    // For row 70, with NullsBefore[1] = 5 and two nulls among rows 64 to 69, the value index is 70
    // - 5 - 2 = 63.
    const std::uint64_t earlier = chunk.Nulls[block] & ((std::uint64_t(1) << (row % 64)) - 1);
    return row - chunk.NullsBefore[block] - std::popcount(earlier);
}

bool TRowStore::IsNull(qint64 row, int column) const
{
    const Column& c = FColumns.at(size_t(column));
    // The column index is checked by at(), which throws for a bad column. A row out of range reads
    // as null.
    if (row < 0 || row >= FRowCount)
        return true;
    return ChunkIsNull(c.Chunks[size_t(ChunkOf(row))], RowInChunk(row));
}

qint64 TRowStore::IntegerAt(qint64 row, int column) const
{
    const Chunk& chunk = FColumns[size_t(column)].Chunks[size_t(ChunkOf(row))];
    return qint64(chunk.Words[size_t(ValueIndex(chunk, RowInChunk(row)))]);
}

double TRowStore::DoubleAt(qint64 row, int column) const
{
    const Chunk& chunk = FColumns[size_t(column)].Chunks[size_t(ChunkOf(row))];
    return BitsDouble(chunk.Words[size_t(ValueIndex(chunk, RowInChunk(row)))]);
}

QStringView TRowStore::TextAt(qint64 row, int column) const
{
    const Chunk& chunk = FColumns[size_t(column)].Chunks[size_t(ChunkOf(row))];
    const size_t i = size_t(ValueIndex(chunk, RowInChunk(row)));
    // With Ends 2, 2, 5, the value at index 2 starts at 2 and has length 3.
    const size_t start = i == 0 ? 0 : chunk.Ends[i - 1];
    return QStringView(chunk.Chars.data() + start, qsizetype(chunk.Ends[i] - start));
}

QVariant TRowStore::Value(qint64 row, int column) const
{
    if (row < 0 || row >= FRowCount || IsNull(row, column))
        return QVariant();
    const Column& c = FColumns[size_t(column)];
    switch (c.Kind) {
    case TStoreKind::Integer:
        return qlonglong(IntegerAt(row, column));
    case TStoreKind::Float:
        return DoubleAt(row, column);
    case TStoreKind::DateTime:
        return DateTimeToQDateTime(DoubleAt(row, column));
    case TStoreKind::Text: {
        // An empty text is a value, and the same whatever the other rows
        // hold (a view of an empty arena would make a null string).
        const QStringView text = TextAt(row, column);
        return text.isEmpty() ? QStringLiteral("") : text.toString();
    }
    case TStoreKind::Binary: {
        const Chunk& chunk = c.Chunks[size_t(ChunkOf(row))];
        const size_t i = size_t(ValueIndex(chunk, RowInChunk(row)));
        const size_t start = i == 0 ? 0 : chunk.Ends[i - 1];
        return QByteArray(chunk.Bytes.data() + start, qsizetype(chunk.Ends[i] - start));
    }
    }
    return QVariant();
}

size_t TRowStore::MemoryBytes() const
{
    size_t bytes = 0;
    for (const Column& c : FColumns) {
        // A chunk that has nulls also counts its bitmap and its counts: 128 × (8 + 2) = 1280
        // bytes.
        bytes += c.Chunks.capacity() * sizeof(Chunk);
        for (const Chunk& chunk : c.Chunks)
            bytes += chunk.Words.capacity() * sizeof(std::uint64_t) + chunk.Ends.capacity() * sizeof(std::uint32_t)
                + chunk.Chars.capacity() * sizeof(char16_t) + chunk.Bytes.capacity()
                + (chunk.Nulls ? NullWords * (sizeof(std::uint64_t) + sizeof(std::uint16_t)) : 0);
    }
    return bytes;
}
