// Fuzz target: the local filter. Any text is read into a filter or refused
// with EFilterError; a filter that was read evaluates on rows of every kind
// of value, nulls included, without fault.
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>

#include "platform/data/LocalFilter.h"
#include "platform/data/OraErrors.h"

namespace {

const QStringList FieldNames { "ID", "NAME", "AMOUNT", "CANCEL_DATE", "IS_CANCELED", "RCHECK", "FLAG" };
const TFieldType FieldTypes[] { ftInteger, ftString, ftFloat, ftDateTime, ftInteger, ftString, ftBoolean };

QVariantList Row(int n)
{
    if (n == 0)
        return { QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant() };
    return { qlonglong(n), n == 1 ? QStringLiteral("Alpha") : QStringLiteral("альфа*"), 5.5 * n,
             QVariant(QDateTime(QDate(2024, 1, n), QTime(10, 0))), n % 2, QStringLiteral("-"), n == 1 };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TLocalFilter filter;
    try {
        filter.Parse(
            text, [](const QString& name) { return int(FieldNames.indexOf(name.toUpper())); },
            [](int index) { return FieldTypes[index]; });
    } catch (const EFilterError&) {
        return 0;
    }
    for (const bool caseInsensitive : { false, true }) {
        filter.CaseInsensitive = caseInsensitive;
        for (int n = 0; n < 3; ++n) {
            const QVariantList row = Row(n);
            filter.Matches([&row](int i) { return row.at(i); });
        }
    }
    return 0;
}
