// Fuzz target: Format. The input is a template filled from a list of
// arguments of every kind; a template that does not suit them raises
// EConvertError, anything else is a fault.
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the order of the arguments, so that every kind
    // can meet every specifier.
    static const QList<QList<TVarRec>> lists {
        { 42, QStringLiteral("Вельта (КРЖ)"), 3.25, qint64(-9000000000), -7, 0.0, QStringLiteral("x") },
        { QStringLiteral("bq.sqlite"), 1, -2.5e300, 12, QStringLiteral(""), 7, 1e-300 },
        { 3, 5, -1, 2147483647, -2147483647 - 1, 0, 65535 },
        { 1.5, QStringLiteral("%s%d"), 2.0, QStringLiteral("krz_for53xx"), 0.125, nullptr, 99 },
    };
    const QList<TVarRec>& args = lists.at(data[0] % lists.size());
    const QString fmt = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        Format(fmt, args);
    } catch (const EConvertError&) {
    }
    return 0;
}
