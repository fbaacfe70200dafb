// Fuzz target: the code page 1251 codec. Every byte has its character and
// comes back from it; every text becomes one byte per character (a
// supplementary character counted once) and reads back wherever the code
// page holds the character.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Cp1251.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString decoded = FromCp1251(bytes);
    if (decoded.size() != bytes.size() || ToCp1251(decoded) != bytes)
        std::abort();

    const QString text = QString::fromUtf8(bytes);
    const QByteArray encoded = ToCp1251(text);
    if (encoded.size() != QStringView(text).toUcs4().size())
        std::abort();
    const QString back = FromCp1251(encoded);
    for (qsizetype i = 0, j = 0; i < text.size(); ++i, ++j) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (UnicodeToCp1251(c.unicode()) >= 0 && back.at(j) != c)
            std::abort();
    }
    return 0;
}
