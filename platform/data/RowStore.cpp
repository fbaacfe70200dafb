#include "platform/data/RowStore.h"

#include <QDateTime>

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {

QString DateTimeText(const QDateTime& dt)
{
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
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

bool IsIntegerVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloatVariant(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

void TRowStore::Reset(const std::vector<TStoreKind>& kinds)
{
    FColumns.clear();
    FColumns.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        FColumns[i].Kind = kinds[i];
    FRowCount = 0;
}

void TRowStore::Clear()
{
    for (Column& c : FColumns) {
        const TStoreKind kind = c.Kind;
        c = Column();
        c.Kind = kind;
    }
    FRowCount = 0;
}

void TRowStore::AppendRow(const QVariant* values, int count)
{
    for (int i = 0; i < ColumnCount(); ++i) {
        Column& c = FColumns[size_t(i)];
        if (FRowCount % 64 == 0)
            c.Nulls.push_back(0);
        if (i < count && !values[i].isNull())
            AppendValue(c, values[i]);
        else
            AppendNull(c);
    }
    ++FRowCount;
}

void TRowStore::AppendNull(Column& c)
{
    c.Nulls.back() |= std::uint64_t(1) << (FRowCount % 64);
    switch (c.Kind) {
    case TStoreKind::Integer:
        c.Ints.push_back(0);
        break;
    case TStoreKind::Float:
    case TStoreKind::DateTime:
        c.Doubles.push_back(0);
        break;
    case TStoreKind::Text:
    case TStoreKind::Binary:
        c.Ends.push_back(c.Ends.empty() ? 0 : c.Ends.back());
        break;
    }
}

void TRowStore::AppendText(Column& c, const QString& text)
{
    c.Chars.insert(c.Chars.end(), reinterpret_cast<const char16_t*>(text.utf16()),
                   reinterpret_cast<const char16_t*>(text.utf16()) + text.size());
    c.Ends.push_back(c.Chars.size());
}

void TRowStore::AppendValue(Column& c, const QVariant& v)
{
    switch (c.Kind) {
    case TStoreKind::Integer:
        if (IsIntegerVariant(v)) {
            c.Ints.push_back(v.toLongLong());
            return;
        }
        if (IsFloatVariant(v)) {
            const double d = v.toDouble();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
                c.Ints.push_back(std::int64_t(d));
                return;
            }
            Widen(c, TStoreKind::Float);
            return AppendValue(c, v);
        }
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const qlonglong i = v.toString().trimmed().toLongLong(&ok);
            if (ok) {
                c.Ints.push_back(i);
                return;
            }
            v.toString().trimmed().toDouble(&ok);
            Widen(c, ok ? TStoreKind::Float : TStoreKind::Text);
            return AppendValue(c, v);
        }
        Widen(c, TStoreKind::Text);
        return AppendValue(c, v);
    case TStoreKind::Float:
        if (IsIntegerVariant(v) || IsFloatVariant(v)) {
            c.Doubles.push_back(v.toDouble());
            return;
        }
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok) {
                c.Doubles.push_back(d);
                return;
            }
        }
        Widen(c, TStoreKind::Text);
        return AppendValue(c, v);
    case TStoreKind::DateTime:
        if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) {
            c.Doubles.push_back(QDateTimeToDateTime(v.toDateTime()));
            return;
        }
        if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) {
            c.Doubles.push_back(QDateToDateTime(v.toDate()));
            return;
        }
        Widen(c, TStoreKind::Text);
        return AppendValue(c, v);
    case TStoreKind::Text:
        AppendText(c, VariantText(v));
        return;
    case TStoreKind::Binary:
        if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            c.Bytes.insert(c.Bytes.end(), bytes.constData(), bytes.constData() + bytes.size());
        } else {
            const QByteArray bytes = VariantText(v).toUtf8();
            c.Bytes.insert(c.Bytes.end(), bytes.constData(), bytes.constData() + bytes.size());
        }
        c.Ends.push_back(c.Bytes.size());
        return;
    }
}

void TRowStore::Widen(Column& c, TStoreKind to)
{
    const qint64 rows = qint64(c.Kind == TStoreKind::Integer ? c.Ints.size()
                                                              : (c.Kind == TStoreKind::Text || c.Kind == TStoreKind::Binary)
                                                                  ? c.Ends.size()
                                                                  : c.Doubles.size());
    auto isNull = [&](qint64 r) { return (c.Nulls[size_t(r / 64)] >> (r % 64)) & 1; };
    if (c.Kind == TStoreKind::Integer && to == TStoreKind::Float) {
        c.Doubles.reserve(c.Ints.size());
        for (std::int64_t i : c.Ints)
            c.Doubles.push_back(double(i));
        std::vector<std::int64_t>().swap(c.Ints);
        c.Kind = TStoreKind::Float;
        return;
    }
    if (to == TStoreKind::Text && c.Kind != TStoreKind::Text) {
        Column text;
        text.Kind = TStoreKind::Text;
        for (qint64 r = 0; r < rows; ++r) {
            if (isNull(r)) {
                text.Ends.push_back(text.Ends.empty() ? 0 : text.Ends.back());
                continue;
            }
            QVariant v;
            switch (c.Kind) {
            case TStoreKind::Integer:
                v = qlonglong(c.Ints[size_t(r)]);
                break;
            case TStoreKind::Float:
                v = c.Doubles[size_t(r)];
                break;
            case TStoreKind::DateTime:
                v = DateTimeToQDateTime(c.Doubles[size_t(r)]);
                break;
            case TStoreKind::Binary: {
                const size_t start = r == 0 ? 0 : size_t(c.Ends[size_t(r - 1)]);
                v = QByteArray(c.Bytes.data() + start, qsizetype(c.Ends[size_t(r)] - start));
                break;
            }
            case TStoreKind::Text:
                break;
            }
            AppendText(text, VariantText(v));
        }
        text.Nulls = std::move(c.Nulls);
        c = std::move(text);
    }
}

bool TRowStore::IsNull(qint64 row, int column) const
{
    const Column& c = FColumns.at(size_t(column));
    return (c.Nulls.at(size_t(row / 64)) >> (row % 64)) & 1;
}

QString TRowStore::TextAt(const Column& c, qint64 row) const
{
    const size_t start = row == 0 ? 0 : size_t(c.Ends[size_t(row - 1)]);
    const size_t end = size_t(c.Ends[size_t(row)]);
    return QString(reinterpret_cast<const QChar*>(c.Chars.data() + start), qsizetype(end - start));
}

QVariant TRowStore::Value(qint64 row, int column) const
{
    if (row < 0 || row >= FRowCount || IsNull(row, column))
        return QVariant();
    const Column& c = FColumns[size_t(column)];
    switch (c.Kind) {
    case TStoreKind::Integer:
        return qlonglong(c.Ints[size_t(row)]);
    case TStoreKind::Float:
        return c.Doubles[size_t(row)];
    case TStoreKind::DateTime:
        return DateTimeToQDateTime(c.Doubles[size_t(row)]);
    case TStoreKind::Text:
        return TextAt(c, row);
    case TStoreKind::Binary: {
        const size_t start = row == 0 ? 0 : size_t(c.Ends[size_t(row - 1)]);
        return QByteArray(c.Bytes.data() + start, qsizetype(c.Ends[size_t(row)] - start));
    }
    }
    return QVariant();
}

size_t TRowStore::MemoryBytes() const
{
    size_t bytes = 0;
    for (const Column& c : FColumns)
        bytes += c.Ints.capacity() * sizeof(std::int64_t) + c.Doubles.capacity() * sizeof(double)
            + c.Ends.capacity() * sizeof(std::uint64_t) + c.Chars.capacity() * sizeof(char16_t)
            + c.Bytes.capacity() + c.Nulls.capacity() * sizeof(std::uint64_t);
    return bytes;
}
