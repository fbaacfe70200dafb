// Code page 1251 codec: every byte against the code page chart, round trips,
// the replacement character and the bytes of a known Russian text.
#include <QTest>

#include "platform/rtl/Cp1251.h"

namespace {

// Bytes 0x80..0xBF, written out from the Windows-1251 chart.
struct ChartRow {
    // The byte value; chartIsComplete checks that row i holds 0x80 + i, which is what lets
    // expectedCode index the table directly.
    int byte;
    // The expected UTF-16 code unit for that byte.
    char16_t code;
    const char* name;
};
// Sixty-four rows in byte order, one for each byte from 0x80 to 0xBF.
const ChartRow kChart80toBF[] = {
    {0x80, 0x0402, "CYRILLIC CAPITAL LETTER DJE"},
    {0x81, 0x0403, "CYRILLIC CAPITAL LETTER GJE"},
    {0x82, 0x201A, "SINGLE LOW-9 QUOTATION MARK"},
    {0x83, 0x0453, "CYRILLIC SMALL LETTER GJE"},
    {0x84, 0x201E, "DOUBLE LOW-9 QUOTATION MARK"},
    {0x85, 0x2026, "HORIZONTAL ELLIPSIS"},
    {0x86, 0x2020, "DAGGER"},
    {0x87, 0x2021, "DOUBLE DAGGER"},
    {0x88, 0x20AC, "EURO SIGN"},
    {0x89, 0x2030, "PER MILLE SIGN"},
    {0x8A, 0x0409, "CYRILLIC CAPITAL LETTER LJE"},
    {0x8B, 0x2039, "SINGLE LEFT-POINTING ANGLE QUOTATION MARK"},
    {0x8C, 0x040A, "CYRILLIC CAPITAL LETTER NJE"},
    {0x8D, 0x040C, "CYRILLIC CAPITAL LETTER KJE"},
    {0x8E, 0x040B, "CYRILLIC CAPITAL LETTER TSHE"},
    {0x8F, 0x040F, "CYRILLIC CAPITAL LETTER DZHE"},
    {0x90, 0x0452, "CYRILLIC SMALL LETTER DJE"},
    {0x91, 0x2018, "LEFT SINGLE QUOTATION MARK"},
    {0x92, 0x2019, "RIGHT SINGLE QUOTATION MARK"},
    {0x93, 0x201C, "LEFT DOUBLE QUOTATION MARK"},
    {0x94, 0x201D, "RIGHT DOUBLE QUOTATION MARK"},
    {0x95, 0x2022, "BULLET"},
    {0x96, 0x2013, "EN DASH"},
    {0x97, 0x2014, "EM DASH"},
    {0x98, 0x0098, "unassigned (Windows: U+0098)"},
    {0x99, 0x2122, "TRADE MARK SIGN"},
    {0x9A, 0x0459, "CYRILLIC SMALL LETTER LJE"},
    {0x9B, 0x203A, "SINGLE RIGHT-POINTING ANGLE QUOTATION MARK"},
    {0x9C, 0x045A, "CYRILLIC SMALL LETTER NJE"},
    {0x9D, 0x045C, "CYRILLIC SMALL LETTER KJE"},
    {0x9E, 0x045B, "CYRILLIC SMALL LETTER TSHE"},
    {0x9F, 0x045F, "CYRILLIC SMALL LETTER DZHE"},
    {0xA0, 0x00A0, "NO-BREAK SPACE"},
    {0xA1, 0x040E, "CYRILLIC CAPITAL LETTER SHORT U"},
    {0xA2, 0x045E, "CYRILLIC SMALL LETTER SHORT U"},
    {0xA3, 0x0408, "CYRILLIC CAPITAL LETTER JE"},
    {0xA4, 0x00A4, "CURRENCY SIGN"},
    {0xA5, 0x0490, "CYRILLIC CAPITAL LETTER GHE WITH UPTURN"},
    {0xA6, 0x00A6, "BROKEN BAR"},
    {0xA7, 0x00A7, "SECTION SIGN"},
    {0xA8, 0x0401, "CYRILLIC CAPITAL LETTER IO"},
    {0xA9, 0x00A9, "COPYRIGHT SIGN"},
    {0xAA, 0x0404, "CYRILLIC CAPITAL LETTER UKRAINIAN IE"},
    {0xAB, 0x00AB, "LEFT-POINTING DOUBLE ANGLE QUOTATION MARK"},
    {0xAC, 0x00AC, "NOT SIGN"},
    {0xAD, 0x00AD, "SOFT HYPHEN"},
    {0xAE, 0x00AE, "REGISTERED SIGN"},
    {0xAF, 0x0407, "CYRILLIC CAPITAL LETTER YI"},
    {0xB0, 0x00B0, "DEGREE SIGN"},
    {0xB1, 0x00B1, "PLUS-MINUS SIGN"},
    {0xB2, 0x0406, "CYRILLIC CAPITAL LETTER BYELORUSSIAN-UKRAINIAN I"},
    {0xB3, 0x0456, "CYRILLIC SMALL LETTER BYELORUSSIAN-UKRAINIAN I"},
    {0xB4, 0x0491, "CYRILLIC SMALL LETTER GHE WITH UPTURN"},
    {0xB5, 0x00B5, "MICRO SIGN"},
    {0xB6, 0x00B6, "PILCROW SIGN"},
    {0xB7, 0x00B7, "MIDDLE DOT"},
    {0xB8, 0x0451, "CYRILLIC SMALL LETTER IO"},
    {0xB9, 0x2116, "NUMERO SIGN"},
    {0xBA, 0x0454, "CYRILLIC SMALL LETTER UKRAINIAN IE"},
    {0xBB, 0x00BB, "RIGHT-POINTING DOUBLE ANGLE QUOTATION MARK"},
    {0xBC, 0x0458, "CYRILLIC SMALL LETTER JE"},
    {0xBD, 0x0405, "CYRILLIC CAPITAL LETTER DZE"},
    {0xBE, 0x0455, "CYRILLIC SMALL LETTER DZE"},
    {0xBF, 0x0457, "CYRILLIC SMALL LETTER YI"},
};

// Bytes 0xC0..0xFF: the Russian alphabet without Ё/ё, capitals then small.
const char16_t kChartC0toFF[] =
    u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    u"абвгдежзийклмнопрстуфхцчшщъыьэюя";

// Gives the code a byte must decode to, using one of three ranges. For example, 0x41 is returned
// as is; 0x85 reads row 5 of kChart80toBF; 0xC1 reads letter 1 of kChartC0toFF. The Q_ASSERT
// catches a row that is out of order.
char16_t expectedCode(int byte)
{
    if (byte < 0x80)
        return char16_t(byte); // 0x00..0x7F: ASCII, the same code
    if (byte < 0xC0) {
        const ChartRow& row = kChart80toBF[byte - 0x80];
        Q_ASSERT(row.byte == byte);
        return row.code;
    }
    // The index runs from 0 to 63, so the terminating zero of the literal at index 64 is never
    // read.
    return kChartC0toFF[byte - 0xC0];
}

} // namespace

class TestCp1251 : public QObject {
    Q_OBJECT

private slots:
    void chartIsComplete()
    {
        QCOMPARE(int(std::size(kChart80toBF)), 64);
        for (int i = 0; i < 64; ++i)
            QCOMPARE(kChart80toBF[i].byte, 0x80 + i);
        // The char16_t literal carries a trailing zero, so its size less one is the 64 letters.
        QCOMPARE(int(std::size(kChartC0toFF)) - 1, 64);
    }

    // One row per byte, named in upper-case hex padded to two digits: for byte 10, number gives
    // "a", toUpper gives "A", rightJustified gives "0A", and the name is "0x0A".
    void everyByte_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("code");
        for (int b = 0; b < 256; ++b) {
            const QByteArray name = QByteArray("0x") + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
            QTest::newRow(name.constData()) << b << int(expectedCode(b));
        }
    }

    // Each byte is checked four ways: the string decoder, the one-character decoder, and back
    // through both encoders. Because every one of the 256 characters must encode back to its own
    // byte, no two bytes may share a code.
    void everyByte()
    {
        QFETCH(int, byte);
        QFETCH(int, code);
        const QByteArray one(1, char(byte));
        const QString decoded = FromCp1251(one);
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(int(decoded.at(0).unicode()), code);
        // Cast to unsigned char so that bytes from 0x80 up are not passed as negative values.
        QCOMPARE(int(Cp1251ToUnicode(static_cast<unsigned char>(byte))), code);
        // And back: the character gives the same byte.
        QCOMPARE(ToCp1251(QString(QChar(char16_t(code)))), one);
        QCOMPARE(UnicodeToCp1251(char16_t(code)), byte);
    }

    // All 256 bytes, including zero, go into one buffer. The QByteArray overload decodes the
    // embedded zero too, which gives 256 characters.
    void roundTripAllBytes()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = FromCp1251(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(ToCp1251(text), all);

        // The zero-terminated overload stops at the first zero byte.
        const QByteArray noZero = all.mid(1);
        // mid(1) drops the leading zero. constData() is followed by a terminating zero, so the
        // pointer overload reads bytes 1 to 255 and matches the text without its first character.
        QCOMPARE(FromCp1251(noZero.constData()), text.mid(1));
        // The cast selects the pointer overload; a null pointer gives an empty string, just as an
        // empty array does.
        QCOMPARE(FromCp1251(static_cast<const char*>(nullptr)), QString());
        QCOMPARE(FromCp1251(QByteArray()), QString());
        QCOMPARE(ToCp1251(QString()), QByteArray());
    }

    void knownText()
    {
        const QByteArray bytes = ToCp1251(QStringLiteral("Вельта (КРЖ)"));
        const char expected[] = {'\xC2', '\xE5', '\xEB', '\xFC', '\xF2', '\xE0',
                                 '\x20', '\x28', '\xCA', '\xD0', '\xC6', '\x29'};
        // Twelve characters give twelve bytes, and the space and the parentheses keep their ASCII
        // values.
        QCOMPARE(bytes, QByteArray(expected, sizeof expected));
        QCOMPARE(FromCp1251(bytes), QStringLiteral("Вельта (КРЖ)"));
        // These three characters come from the 0x80 to 0xBF chart and not from the alphabet block,
        // so the encoder must search both ranges.
        QCOMPARE(ToCp1251(QStringLiteral("Ёё№")), QByteArray::fromHex("A8B8B9"));
    }

    // Characters that have no byte in the code page encode to '?'. A surrogate pair counts as one
    // character and yields one '?', while each lone surrogate yields its own. U+0098 is the only
    // C1 control in the chart.
    void unmappedCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("latin e acute") << QStringLiteral("caf\u00E9") << QByteArray("caf?");
        QTest::newRow("greek alpha") << QStringLiteral("\u03B1=1") << QByteArray("?=1");
        QTest::newRow("cjk") << QStringLiteral("\u4E2D") << QByteArray("?");
        QTest::newRow("pair outside BMP is one ?") << QString::fromUtf8("a\xF0\x9F\x98\x80z") << QByteArray("a?z");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x");
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << QByteArray("?");
        QTest::newRow("C1 control other than 0x98") << QString(QChar(0x0081)) << QByteArray("?");
        QTest::newRow("U+0098") << QString(QChar(0x0098)) << QByteArray("\x98");
        QTest::newRow("question mark itself") << QStringLiteral("?") << QByteArray("?");
    }

    void unmappedCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Only encoding is checked here: the '?' decodes back as '?' and not as the original
        // character.
        QCOMPARE(ToCp1251(text), bytes);
    }
};

QTEST_GUILESS_MAIN(TestCp1251)
#include "test_cp1251.moc"
