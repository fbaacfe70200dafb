// Format: Delphi's SysUtils.Format rules for the templates the system uses.
#include <QTest>

#include <cstdint>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using Args = QList<TVarRec>;
// Lets a list of TVarRec be a column in QTest data tables.
Q_DECLARE_METATYPE(Args)

class TestFormat : public QObject {
    Q_OBJECT

    TFormatSettings FSaved;

private slots:
    // EnsureFormatSettings runs before FormatSettings is read. The saved copy is restored in
    // cleanupTestCase.
    void initTestCase()
    {
        EnsureFormatSettings();
        FSaved = FormatSettings;
        // Fixed separators, whatever the machine's locale.
        FormatSettings.DecimalSeparator = u'.';
        FormatSettings.ThousandSeparator = u',';
    }

    void cleanupTestCase() { FormatSettings = FSaved; }

    void table_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<Args>("args");
        QTest::addColumn<QString>("expected");

        // Text
        QTest::newRow("%s") << "%s" << Args{QStringLiteral("abc")} << "abc";
        QTest::newRow("%s russian") << "Каталог \"%s\" не существует" << Args{QStringLiteral("C:\\Отчеты")}
                                    << "Каталог \"C:\\Отчеты\" не существует";
        QTest::newRow("%s empty") << "[%s]" << Args{QString()} << "[]";
        // A plain char and a QChar both format with %s.
        QTest::newRow("%s char") << "%s%s" << Args{'a', QChar(u'Ж')} << "aЖ";
        // The upper-case type letter is accepted and works like %s.
        QTest::newRow("%S upper type") << "%S" << Args{"x"} << "x";
        QTest::newRow("%.2s truncates") << "%.2s" << Args{"abcdef"} << "ab";
        QTest::newRow("%8s right") << "%8s|" << Args{"abc"} << "     abc|";
        QTest::newRow("%-8s left") << "%-8s|" << Args{"abc"} << "abc     |";
        // Width is only a minimum: longer text is not cut.
        QTest::newRow("%2s wider text") << "%2s" << Args{"abcdef"} << "abcdef";
        QTest::newRow("FMode template") << "Неверный режим: FMode = \"%s\"" << Args{"1x0"}
                                        << "Неверный режим: FMode = \"1x0\"";

        // Integers
        QTest::newRow("%d") << "%d" << Args{42} << "42";
        QTest::newRow("%d negative") << "%d" << Args{-42} << "-42";
        QTest::newRow("%d min int") << "%d" << Args{std::int32_t(INT32_MIN)} << "-2147483648";
        QTest::newRow("%d int64") << "%d" << Args{std::int64_t(9000000000LL)} << "9000000000";
        // An unsigned argument prints as unsigned, not as -1.
        QTest::newRow("%d unsigned") << "%d" << Args{4294967295u} << "4294967295";
        QTest::newRow("%.4d") << "%.4d" << Args{12} << "0012";
        // The precision zero-pads the digits after the minus sign, giving four digits.
        QTest::newRow("%.4d negative") << "%.4d" << Args{-12} << "-0012";
        QTest::newRow("%5d") << "%5d" << Args{42} << "   42";
        QTest::newRow("%-5d") << "%-5d|" << Args{42} << "42   |";
        // The 0 flag is not one: it reads as width 5 and pads with blanks.
        QTest::newRow("%05d pads blanks") << "%05d" << Args{42} << "   42";
        // * takes the width from the argument before the value.
        QTest::newRow("%*d") << "%*d" << Args{5, 42} << "   42";
        // A + or - followed by a space is plain text, not a flag.
        QTest::newRow("+ %d") << "+ %d" << Args{50} << "+ 50";
        QTest::newRow("- %d") << "- %d" << Args{10} << "- 10";
        QTest::newRow("%u") << "%u" << Args{7} << "7";
        // -1 under %u prints as its 32-bit unsigned value.
        QTest::newRow("%u negative") << "%u" << Args{-1} << "4294967295";

        // Hexadecimal
        QTest::newRow("%.4x of 126") << "%.4x" << Args{126} << "007E";
        QTest::newRow("%.4x of 0x12345") << "%.4x" << Args{0x12345} << "12345";
        // A negative 32-bit integer prints its 32 bits as 8 digits. The 64-bit -1 below gives 16.
        QTest::newRow("%.4x of -1") << "%.4x" << Args{-1} << "FFFFFFFF";
        QTest::newRow("%.4x of min int") << "%.4x" << Args{std::int32_t(INT32_MIN)} << "80000000";
        QTest::newRow("%.4x of 0") << "%.4x" << Args{0} << "0000";
        QTest::newRow("%x") << "%x" << Args{255} << "FF";
        QTest::newRow("%X") << "%X" << Args{0xabc} << "ABC";
        QTest::newRow("$%.4x") << "$%.4x" << Args{0x0113} << "$0113";
        QTest::newRow("$%.4x wide") << "$%.4x" << Args{0xC0DE1} << "$C0DE1";
        QTest::newRow("%x int64 -1") << "%x" << Args{std::int64_t(-1)} << "FFFFFFFFFFFFFFFF";
        QTest::newRow("%x unsigned") << "%.4x" << Args{0xFFFFFFFFu} << "FFFFFFFF";
        QTest::newRow("%8x") << "%8x|" << Args{0x7E} << "      7E|";

        // Floats
        QTest::newRow("%.*f of pi, 2") << "%.*f" << Args{2, 3.14159} << "3.14";
        QTest::newRow("%.*f of 1, 2") << "%.*f" << Args{2, 1.0} << "1.00";
        // Without a precision, %f uses 2 decimals.
        QTest::newRow("%f default 2") << "%f" << Args{2.5} << "2.50";
        QTest::newRow("%.0f rounds half up") << "%.0f" << Args{2.5} << "3";
        QTest::newRow("%.2f of 0.125") << "%.2f" << Args{0.125} << "0.13";
        // 1.005 is stored as a double just below 1.005, so it rounds down. 0.125 is exact and
        // rounds up.
        QTest::newRow("%.2f of 1.005") << "%.2f" << Args{1.005} << "1.00";
        QTest::newRow("%.2f negative") << "%.2f" << Args{-12.345} << "-12.35";
        QTest::newRow("%.3f small") << "%.3f" << Args{0.0005} << "0.001";
        QTest::newRow("%.1f zero") << "%.1f" << Args{0.0} << "0.0";
        QTest::newRow("%.2f big") << "%.2f" << Args{1234567.891} << "1234567.89";
        QTest::newRow("%8.2f") << "%8.2f|" << Args{3.14159} << "    3.14|";
        QTest::newRow("%f float") << "%.1f" << Args{1.5f} << "1.5";
        // The default %e gives 15 significant digits, 1 before the point and 14 after, and a
        // signed three-digit exponent. With %.3e the precision counts significant digits: -1.23.
        QTest::newRow("%e") << "%e" << Args{1234.5} << "1.23450000000000E+003";
        QTest::newRow("%.3e") << "%.3e" << Args{-0.00012345} << "-1.23E-004";
        QTest::newRow("%g") << "%g" << Args{1234.5} << "1234.5";
        QTest::newRow("%g tenth") << "%g" << Args{0.1} << "0.1";
        // %n adds the thousands separator and defaults to 2 decimals. %.0n rounds 999.5 up to 1000
        // before grouping, giving 1,000.
        QTest::newRow("%n") << "%n" << Args{1234567.891} << "1,234,567.89";
        QTest::newRow("%.0n") << "%.0n" << Args{999.5} << "1,000";
        QTest::newRow("%n small") << "%n" << Args{-12.3} << "-12.30";
        QTest::newRow("range message of the number edit") << "Значение должно находиться между %.*f и %.*f"
                                                  << Args{2, 1.0, 2, 12.0}
                                                  << "Значение должно находиться между 1.00 и 12.00";

        // Index specifiers
        QTest::newRow("index") << "%1:s %0:s" << Args{"a", "b"} << "b a";
        QTest::newRow("index repeats") << "%0:s-%1:s-%0:s" << Args{"a", "b"} << "a-b-a";
        // After %0:s, a plain %s takes the next argument, index 1, so it prints b again.
        QTest::newRow("index then next") << "%1:s %0:s %s" << Args{"a", "b"} << "b a b";
        // Width and the - flag go after the index and colon.
        QTest::newRow("index with width") << "%0:5d|%0:-5d|" << Args{7} << "    7|7    |";
        QTest::newRow("index with precision") << "%1:.4x %0:d" << Args{3, 126} << "007E 3";

        // Percent and plain text
        QTest::newRow("%%") << "%%" << Args{} << "%";
        QTest::newRow("100%% %s") << "100%% %s" << Args{"done"} << "100% done";
        QTest::newRow("no specifier") << "plain" << Args{} << "plain";
        // Arguments left over after the template ends are ignored.
        QTest::newRow("unused arguments") << "%s" << Args{"a", "b"} << "a";
        QTest::newRow("empty") << "" << Args{} << "";
    }

    void table()
    {
        QFETCH(QString, fmt);
        QFETCH(Args, args);
        QFETCH(QString, expected);
        QCOMPARE(Format(fmt, args), expected);
    }

    void variadicFrontEnd()
    {
        // The variadic form turns each argument into a TVarRec and formats it like the list form.
        QCOMPARE(Format("%s=%d", QStringLiteral("a"), 5), QStringLiteral("a=5"));
        QCOMPARE(Format("$%.4x", 0x2A), QStringLiteral("$002A"));
        QCOMPARE(Format("%.*f", 2, 3.14159), QStringLiteral("3.14"));
        QCOMPARE(Format("%s", "текст"), QStringLiteral("текст"));
        QCOMPARE(Format("no args"), QStringLiteral("no args"));
        const Args list{1, 2};
        // A ready-made Args list is taken as the list, not as a single argument.
        QCOMPARE(Format("%d%d", list), QStringLiteral("12"));
        enum Small { Three = 3 };
        // An enum value formats as an integer.
        QCOMPARE(Format("%d", Three), QStringLiteral("3"));
        int value = 9;
        const void* p = &value;
        // %p gives two hex digits per pointer byte. A null pointer gives the same count of zeros.
        QCOMPARE(Format("%p", p).size(), int(sizeof(void*) * 2));
        QCOMPARE(Format("%p", nullptr), QString(int(sizeof(void*) * 2), u'0'));
    }

    void settings()
    {
        TFormatSettings fs = FormatSettings;
        fs.DecimalSeparator = u',';
        fs.ThousandSeparator = QChar(0x00A0);
        // The settings passed in override the global ones: comma decimals, and a no-break space
        // between thousands.
        QCOMPARE(Format("%.2f", Args{3.14159}, fs), QStringLiteral("3,14"));
        QCOMPARE(Format("%n", Args{1234.5}, fs), QString(QStringLiteral("1") + QChar(0x00A0) + QStringLiteral("234,50")));

        // The global settings are used by default.
        const QChar saved = FormatSettings.DecimalSeparator;
        FormatSettings.DecimalSeparator = u',';
        // Without settings, the global FormatSettings decide. 2.25 is exact and rounds half up to
        // 2,3.
        QCOMPARE(Format("%.1f", 2.25), QStringLiteral("2,3"));
        // Restored at once so the remaining tests keep the '.' set in initTestCase.
        FormatSettings.DecimalSeparator = saved;
    }

    // Type mismatches, unknown or unsupported letters, a dangling % or width, and widths or
    // precisions over the bound all fail with the same message. widthsUpToTheBound shows 4096
    // works, so 4097 is the first refused.
    void badTemplate_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<Args>("args");
        QTest::newRow("%d with text") << "%d" << Args{"abc"};
        QTest::newRow("%s with integer") << "%s" << Args{5};
        QTest::newRow("%x with float") << "%.4x" << Args{1.5};
        QTest::newRow("%f with integer") << "%f" << Args{1};
        QTest::newRow("%s with float") << "Value %s" << Args{2.0};
        QTest::newRow("unknown type") << "%q" << Args{1};
        QTest::newRow("%m unsupported") << "%m" << Args{1.0};
        QTest::newRow("trailing percent") << "abc%" << Args{};
        QTest::newRow("percent then width only") << "%5" << Args{1};
        QTest::newRow("* with text") << "%.*f" << Args{"2", 3.14};
        QTest::newRow("%p with integer") << "%p" << Args{1};
        // Widths and precisions that would build gigabytes of blanks or zeros.
        QTest::newRow("huge width") << "%2147483647d" << Args{1};
        QTest::newRow("huge width of a text") << "%-999999999s" << Args{"a"};
        QTest::newRow("huge precision") << "%.2147483647d" << Args{1};
        QTest::newRow("huge hex precision") << "%.100000x" << Args{1};
        QTest::newRow("huge float precision") << "%.100000f" << Args{1.0};
        // The bound also holds when the width or precision comes from an argument through *.
        QTest::newRow("huge width from argument") << "%*d" << Args{2147483647, 1};
        QTest::newRow("huge precision from argument") << "%.*d" << Args{100000000, 1};
        QTest::newRow("width just over the bound") << "%4097d" << Args{1};
    }

    void badTemplate()
    {
        QFETCH(QString, fmt);
        QFETCH(Args, args);
        try {
            Format(fmt, args);
            QFAIL("no exception");
        } catch (const EConvertError& e) {
            // The message quotes the whole template, not just the faulty specifier.
            QCOMPARE(e.Message(), QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
        }
    }

    void widthsUpToTheBound()
    {
        // A width or precision of exactly 4096 gives 4096 characters, which equals MaxFormatWidth.
        QCOMPARE(Format("%4096d", 7).size(), MaxFormatWidth);
        QCOMPARE(Format("%.4096d", 7).size(), MaxFormatWidth);
        // Width from * at the bound, plus the '|', makes one more character.
        QCOMPARE(Format("%-*s|", MaxFormatWidth, "a").size(), MaxFormatWidth + 1);
        // A text's precision only cuts it: any value still works.
        QCOMPARE(Format("%.*s", 2147483647, "abc"), QStringLiteral("abc"));
        QCOMPARE(Format("%.99999s", "abc"), QStringLiteral("abc"));
    }

    void missingArgument_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<Args>("args");
        QTest::newRow("none given") << "%s" << Args{};
        QTest::newRow("one short") << "%s %s" << Args{"a"};
        // Index 2 with only two arguments is as missing as too few arguments.
        QTest::newRow("index too big") << "%2:s" << Args{"a", "b"};
        // * takes the 2 as precision, which leaves nothing for the float.
        QTest::newRow("star without value") << "%.*f" << Args{2};
    }

    void missingArgument()
    {
        // Delphi's second text for this case; still an EConvertError.
        QFETCH(QString, fmt);
        QFETCH(Args, args);
        // The first call checks the exception type. The second call catches it to read the
        // message.
        QVERIFY_THROWS_EXCEPTION(EConvertError, Format(fmt, args));
        try {
            Format(fmt, args);
        } catch (const EConvertError& e) {
            QCOMPARE(e.Message(), QStringLiteral("No argument for format '%1'").arg(fmt));
        }
    }
};

// No widgets are used, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
