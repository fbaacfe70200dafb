#include "platform/rtl/Cp1251.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Bytes 0x80 to 0xFF as Windows maps them (code page chart of cp1251).
// 0x98 is unassigned; Windows maps it to U+0098.
constexpr char16_t kHighHalf[128] = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0 .. 0xFF: U+0410 .. U+044F, filled below
};

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    // Reverse map of the characters from U+0080 on, searched through a
    // small sorted list would do as well; 64K shorts is simpler and fast.
    std::array<std::int16_t, 0x10000> fromUnicode{};

    Tables()
    {
        fromUnicode.fill(-1);
        for (int b = 0; b < 0x80; ++b)
            toUnicode[b] = char16_t(b);
        for (int b = 0x80; b < 0xC0; ++b)
            toUnicode[b] = kHighHalf[b - 0x80];
        for (int b = 0xC0; b < 0x100; ++b)
            toUnicode[b] = char16_t(0x0410 + (b - 0xC0));
        for (int b = 0; b < 0x100; ++b)
            fromUnicode[toUnicode[b]] = std::int16_t(b);
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

} // namespace

char16_t Cp1251ToUnicode(unsigned char byte)
{
    return tables().toUnicode[byte];
}

int UnicodeToCp1251(char16_t ch)
{
    return tables().fromUnicode[ch];
}

QByteArray ToCp1251(const QString& text)
{
    const Tables& t = tables();
    QByteArray result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = text.at(i).unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            // One code point outside the BMP: one replacement character.
            ++i;
            result.append('?');
            continue;
        }
        const int b = t.fromUnicode[ch];
        result.append(b < 0 ? '?' : char(b));
    }
    return result;
}

QString FromCp1251(const QByteArray& bytes)
{
    const Tables& t = tables();
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(t.toUnicode[static_cast<unsigned char>(bytes.at(i))]);
    return result;
}

QString FromCp1251(const char* zeroTerminated)
{
    if (!zeroTerminated)
        return QString();
    return FromCp1251(QByteArray(zeroTerminated, qsizetype(std::strlen(zeroTerminated))));
}
