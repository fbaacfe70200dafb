// SysUtils: trimming, case, integer and float conversion, file names, the
// format settings and the date-time value with FormatDateTime.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/SysUtils.h"

// Each test reads or formats through the process-wide FormatSettings, so the expected strings hold
// only because initTestCase swaps in Fixed() before any test runs and cleanupTestCase puts the
// machine's own settings back.
class TestSysUtils : public QObject {
    Q_OBJECT

    TFormatSettings FSaved;

    // Starts from a copy of the global settings and pins every date, time and number field the
    // tests read, so results don't depend on the machine's locale. The format letters follow
    // SysUtils rules: "nn" is minutes and "mm" is the month unless it follows an hour.
    static TFormatSettings Fixed()
    {
        TFormatSettings fs = FormatSettings;
        fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        fs.LongDateFormat = QStringLiteral("d mmmm yyyy");
        fs.ShortTimeFormat = QStringLiteral("hh:nn");
        fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
        fs.DateSeparator = u'.';
        fs.TimeSeparator = u':';
        fs.DecimalSeparator = u'.';
        fs.ThousandSeparator = u',';
        fs.TimeAMString = QStringLiteral("AM");
        fs.TimePMString = QStringLiteral("PM");
        return fs;
    }

private slots:
    // EnsureFormatSettings must run before the copy so that FSaved holds filled-in settings;
    // localeSettings later checks that FSaved's formats and decimal separator are not empty.
    void initTestCase()
    {
        EnsureFormatSettings();
        FSaved = FormatSettings;
        FormatSettings = Fixed();
    }

    // Assigning FSaved back restores the whole structure at once, including any field a test
    // changed and did not reset.
    void cleanupTestCase() { FormatSettings = FSaved; }

    // --- text -------------------------------------------------------------

    void trim_data()
    {
        // Each row gives the input and the expected results of Trim, TrimLeft and TrimRight,
        // checked together in trim().
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("both");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("blanks") << "  abc  " << "abc" << "abc  " << "  abc";
        // Only characters up to U+0020 are trimmed. The leading tab, CR, LF, 0x01 and blank all
        // go, but the string ends in 0x7F, which is above the blank. So right trimming stops at
        // once and keeps 0x1F before it.
        QTest::newRow("control chars") << QString::fromLatin1("\t\r\n\x01 a b \x1F\x7F")
                                       << QString::fromLatin1("a b \x1F\x7F")
                                       << QString::fromLatin1("a b \x1F\x7F")
                                       << QString::fromLatin1("\t\r\n\x01 a b \x1F\x7F");
        // NUL counts as a blank: TrimLeft drops it and keeps the CR LF, while TrimRight drops the
        // CR LF and keeps the NUL.
        QTest::newRow("nul and CR LF") << QString(QChar(0)) + QStringLiteral("x\r\n") << "x" << "x\r\n"
                                       << QString(QChar(0)) + QStringLiteral("x");
        QTest::newRow("inner kept") << "\ta \t b\t" << "a \t b" << "a \t b\t" << "\ta \t b";
        QTest::newRow("only blanks") << " \t\r\n " << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
        // U+00A0 is above U+0020, so none of the three trims touches it.
        QTest::newRow("no-break space stays") << QString(QChar(0xA0)) + u'x' << QString(QChar(0xA0)) + u'x'
                                              << QString(QChar(0xA0)) + u'x' << QString(QChar(0xA0)) + u'x';
        // Cyrillic letters are ordinary text to the trims; only the blanks around them go.
        QTest::newRow("russian") << " Поиск " << "Поиск" << "Поиск " << " Поиск";
    }

    void trim()
    {
        QFETCH(QString, s);
        QFETCH(QString, both);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(Trim(s), both);
        QCOMPARE(TrimLeft(s), left);
        QCOMPARE(TrimRight(s), right);
    }

    void letterCase()
    {
        // UpperCase and LowerCase change only the ASCII letters a to z and leave Cyrillic as it
        // is. The Ansi variants on the next lines change Cyrillic too, ё included.
        QCOMPARE(UpperCase(QStringLiteral("abc xyz Жж ё")), QStringLiteral("ABC XYZ Жж ё"));
        QCOMPARE(LowerCase(QStringLiteral("ABC Жж")), QStringLiteral("abc Жж"));
        QCOMPARE(AnsiUpperCase(QStringLiteral("abc Жж ё")), QStringLiteral("ABC ЖЖ Ё"));
        QCOMPARE(AnsiLowerCase(QStringLiteral("ABC ЖЖ Ё")), QStringLiteral("abc жж ё"));
        QVERIFY(SameText(QStringLiteral("DBG_Settings"), QStringLiteral("dbg_settings")));
        QVERIFY(!SameText(QStringLiteral("Жж"), QStringLiteral("жж")));
        QVERIFY(!SameText(QStringLiteral("abc"), QStringLiteral("abcd")));
        QVERIFY(AnsiSameText(QStringLiteral("Жж"), QStringLiteral("жЖ")));
        QVERIFY(!AnsiSameText(QStringLiteral("Жж"), QStringLiteral("жжж")));
        // CompareText ignores case, so "abc" against "ABD" is decided by c < D after folding, not
        // by raw code values.
        QCOMPARE(CompareText(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
        QVERIFY(CompareText(QStringLiteral("abc"), QStringLiteral("ABD")) < 0);
    }

    void compareStr()
    {
        // CompareStr is case-sensitive: "ABC" sorts before "abc" because upper-case letters have
        // lower codes. A shorter prefix sorts first.
        QCOMPARE(CompareStr(QStringLiteral("abc"), QStringLiteral("abc")), 0);
        QVERIFY(CompareStr(QStringLiteral("abc"), QStringLiteral("abd")) < 0);
        QVERIFY(CompareStr(QStringLiteral("b"), QStringLiteral("a")) > 0);
        QVERIFY(CompareStr(QStringLiteral("ABC"), QStringLiteral("abc")) < 0); // case-sensitive
        QVERIFY(CompareStr(QStringLiteral("ab"), QStringLiteral("abc")) < 0);
        // Я against а gives the same order in code page 1251 and in UTF-16, unlike the ё case
        // below, where UTF-16 order would give the opposite result.
        QVERIFY(CompareStr(QStringLiteral("Я"), QStringLiteral("а")) < 0);
        // In code page 1251 order 'ё' (0xB8) comes before 'а' (0xE0).
        QVERIFY(CompareStr(QStringLiteral("ё"), QStringLiteral("а")) < 0);
        QCOMPARE(CompareStr(QStringLiteral("a"), QStringLiteral("b")), -1);
    }

    void stringReplace_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("expected");
        // A flag value of 0 replaces only the first match, and the match is case-sensitive.
        QTest::newRow("first only") << "a-b-c" << "-" << "+" << 0 << "a+b-c";
        QTest::newRow("all") << "a-b-c" << "-" << "+" << int(rfReplaceAll) << "a+b+c";
        // Without rfIgnoreCase the upper-case "%S" is not a match and stays, even with
        // rfReplaceAll.
        QTest::newRow("case differs") << "%S and %s" << "%s" << "%.*f" << int(rfReplaceAll) << "%S and %.*f";
        QTest::newRow("ignore case all") << "между %s и %S" << "%s" << "%.*f"
                                                    << int(rfReplaceAll | rfIgnoreCase)
                                                    << "между %.*f и %.*f";
        // With rfIgnoreCase alone, "X" matches "x" first, and the later "x" stays because
        // rfReplaceAll is not set.
        QTest::newRow("ignore case first") << "X x" << "x" << "y" << int(rfIgnoreCase) << "y x";
        QTest::newRow("russian ignore case") << "Поиск ПОИСК" << "поиск" << "найти"
                                             << int(rfReplaceAll | rfIgnoreCase) << "найти найти";
        QTest::newRow("not found") << "abc" << "x" << "y" << int(rfReplaceAll) << "abc";
        // An empty pattern matches nothing, so the text comes back unchanged rather than looping
        // or inserting at every position.
        QTest::newRow("empty pattern") << "abc" << "" << "y" << int(rfReplaceAll) << "abc";
        QTest::newRow("empty text") << "" << "a" << "b" << int(rfReplaceAll) << "";
        // Replaced text is not searched again. Each of the two original "a" becomes "aa" once,
        // giving four, not an endless expansion.
        QTest::newRow("no rescan of new text") << "aa" << "a" << "aa" << int(rfReplaceAll) << "aaaa";
        QTest::newRow("separator | to blank") << "a | b | c" << " | " << " " << int(rfReplaceAll | rfIgnoreCase)
                                              << "a b c";
    }

    void stringReplace()
    {
        QFETCH(QString, s);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, flags);
        QFETCH(QString, expected);
        // The flags travel as an int in the data table and are turned back into TReplaceFlags
        // here, so the column needs no meta-type for the flag set.
        QCOMPARE(StringReplace(s, from, to, TReplaceFlags(flags)), expected);
    }

    // --- integers ---------------------------------------------------------

    void strToInt_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "123" << 123;
        QTest::newRow("negative") << "-123" << -123;
        QTest::newRow("plus") << "+7" << 7;
        QTest::newRow("leading blanks") << "   42" << 42;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("zero") << "0" << 0;
        // The exact 32-bit limits are accepted; one past them is rejected in strToIntErrors.
        QTest::newRow("max") << "2147483647" << 2147483647;
        QTest::newRow("min") << "-2147483648" << int(INT32_MIN);
        QTest::newRow("$hex") << "$7E" << 126;
        QTest::newRow("$hex lower") << "$ff" << 255;
        // Hex text is read as 32 unsigned bits and then taken as a signed int, so $FFFFFFFF
        // becomes -1 and $80000000 becomes INT32_MIN.
        QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << -1;
        QTest::newRow("$80000000") << "$80000000" << int(INT32_MIN);
        // The sign comes before the "$", and 0x and 0X are accepted as a second hex prefix with
        // digits of either case.
        QTest::newRow("-$10") << "-$10" << -16;
        QTest::newRow("0x hex") << "0x1F" << 31;
        QTest::newRow("0X hex") << "0X1f" << 31;
    }

    // All three entry points must agree on every valid row. The default -999 is not the expected
    // value in any row, so a silent fallback to it would show up as a failure.
    void strToInt()
    {
        QFETCH(QString, s);
        QFETCH(int, value);
        QCOMPARE(StrToInt(s), value);
        QCOMPARE(StrToIntDef(s, -999), value);
        int v = 0;
        QVERIFY(TryStrToInt(s, v));
        QCOMPARE(v, value);
    }

    void strToIntErrors_data()
    {
        QTest::addColumn<QString>("s");
        // Leading blanks are accepted ("   42" parses), but a trailing blank, a leading tab, a
        // lone sign or "$", a thousands separator and decimal or exponent forms are all rejected.
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << " ";
        QTest::newRow("trailing blank") << "12 ";
        QTest::newRow("text") << "abc";
        QTest::newRow("true") << "true";
        QTest::newRow("decimal point") << "1.5";
        QTest::newRow("exponent") << "1e3";
        // The next two rows are one past each 32-bit limit. $100000000 needs 33 bits.
        QTest::newRow("overflow") << "2147483648";
        QTest::newRow("negative overflow") << "-2147483649";
        QTest::newRow("hex overflow") << "$100000000";
        QTest::newRow("dollar only") << "$";
        QTest::newRow("sign only") << "-";
        QTest::newRow("bad hex digit") << "$1G";
        QTest::newRow("tab before") << "\t1";
        QTest::newRow("thousands") << "1,000";
    }

    void strToIntErrors()
    {
        QFETCH(QString, s);
        QCOMPARE(StrToIntDef(s, -999), -999);
        // TryStrToInt must leave its output untouched on failure: v starts at 5 and must still be
        // 5 afterwards.
        int v = 5;
        QVERIFY(!TryStrToInt(s, v));
        QCOMPARE(v, 5);
        try {
            StrToInt(s);
            QFAIL("no exception");
        } catch (const EConvertError& e) {
            // The message quotes the input verbatim, including an empty or blank input.
            QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(s));
        }
    }

    void int64AndHex()
    {
        // The 64-bit parsers follow the same rules as the 32-bit ones: hex wraps at 64 bits
        // ($FFFFFFFFFFFFFFFF is -1), and 9223372036854775808, one past the maximum, falls back to
        // the default 3.
        QCOMPARE(StrToInt64(QStringLiteral("9000000000")), qint64(9000000000LL));
        QCOMPARE(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), qint64(-1));
        QCOMPARE(StrToInt64Def(QStringLiteral("9223372036854775808"), 3), qint64(3));
        QCOMPARE(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
        qint64 big = 0;
        QVERIFY(TryStrToInt64(QStringLiteral("$7E"), big));
        QCOMPARE(big, qint64(126));
        // IntToStr takes signed, unsigned, 32-bit and 64-bit arguments, so 4294967295u and the
        // largest quint64 print unsigned rather than as negative values.
        QCOMPARE(IntToStr(-5), QStringLiteral("-5"));
        QCOMPARE(IntToStr(qint64(9000000000LL)), QStringLiteral("9000000000"));
        QCOMPARE(IntToStr(std::int64_t(-9000000000LL)), QStringLiteral("-9000000000"));
        QCOMPARE(IntToStr(4294967295u), QStringLiteral("4294967295"));
        QCOMPARE(IntToStr(quint64(18446744073709551615ULL)), QStringLiteral("18446744073709551615"));
        // The digit count is a minimum width padded with zeros, never a limit: 0x12345 with 4
        // gives five digits. Negative values print at the width of the type used: 16 digits for
        // 64-bit, 8 for int. short(-1) is promoted to int, so it gives 8 digits.
        QCOMPARE(IntToHex(qint64(-1), 4), QStringLiteral("FFFFFFFFFFFFFFFF"));
        QCOMPARE(IntToHex(short(-1), 2), QStringLiteral("FFFFFFFF"));
        QCOMPARE(IntToHex(126, 4), QStringLiteral("007E"));
        QCOMPARE(IntToHex(0x12345, 4), QStringLiteral("12345"));
        QCOMPARE(IntToHex(-1, 4), QStringLiteral("FFFFFFFF"));
        QCOMPARE(IntToHex(std::int64_t(-1), 4), QStringLiteral("FFFFFFFFFFFFFFFF"));
        QCOMPARE(IntToHex(255u, 0), QStringLiteral("FF"));
        QCOMPARE(IntToHex(0, 2), QStringLiteral("00"));
    }

    // --- floats -----------------------------------------------------------

    void floatToStr_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // FloatToStr uses at most 15 significant digits. 2/3 rounds its fifteenth digit up to 7,
        // and 0.1+0.2 (0.30000000000000004) rounds to 0.3.
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("0.1") << 0.1 << "0.1";
        QTest::newRow("-2.5") << -2.5 << "-2.5";
        QTest::newRow("1/3") << 1.0 / 3.0 << "0.333333333333333";
        QTest::newRow("2/3") << 2.0 / 3.0 << "0.666666666666667";
        QTest::newRow("100") << 100.0 << "100";
        // 123456789012345 has 15 digits and stays plain, while 1e15 needs 16 and switches to
        // exponent form with no plus sign and no padding of the exponent.
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("1e15") << 1e15 << "1E15";
        QTest::newRow("1e20") << 1e20 << "1E20";
        // Small values stay plain down to 0.0001; 0.00001 and smaller are written with a negative
        // exponent.
        QTest::newRow("0.0001") << 0.0001 << "0.0001";
        QTest::newRow("0.00001") << 0.00001 << "1E-5";
        QTest::newRow("1.5e-5") << 1.5e-5 << "1.5E-5";
        QTest::newRow("-1.25e-10") << -1.25e-10 << "-1.25E-10";
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    }

    void floatToStr()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FloatToStr(value), expected);
    }

    void floatToStrF()
    {
        // ffFixed pads to the given digit count and ffNumber adds the ThousandSeparator. For
        // ffExponent, precision 4 keeps four significant digits (1234.5 becomes 1.235) and digits
        // 2 makes the exponent at least two digits with its sign.
        QCOMPARE(FloatToStrF(1234.5, ffFixed, 15, 2), QStringLiteral("1234.50"));
        QCOMPARE(FloatToStrF(1234.5, ffNumber, 15, 1), QStringLiteral("1,234.5"));
        QCOMPARE(FloatToStrF(1234.5, ffExponent, 4, 2), QStringLiteral("1.235E+03"));
        // NaN and infinities are written as fixed words, not digits.
        QCOMPARE(FloatToStrF(std::nan(""), ffGeneral, 15, 0), QStringLiteral("NAN"));
        QCOMPARE(FloatToStrF(-INFINITY, ffGeneral, 15, 0), QStringLiteral("-INF"));
        TFormatSettings fs = FormatSettings;
        fs.DecimalSeparator = u',';
        // The overload with explicit settings uses their decimal separator, not the global one.
        QCOMPARE(FloatToStr(2.5, fs), QStringLiteral("2,5"));
    }

    void strToFloat_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<double>("value");
        QTest::newRow("simple") << "3.14" << 3.14;
        // Unlike StrToInt, StrToFloat accepts blanks on both sides. A point without a leading
        // digit or without following digits is also accepted.
        QTest::newRow("blanks") << "  2.5  " << 2.5;
        QTest::newRow("integer") << "12" << 12.0;
        QTest::newRow("negative") << "-0.5" << -0.5;
        QTest::newRow("no leading digit") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent signed") << "2.5E-2" << 0.025;
        QTest::newRow("plus") << "+1" << 1.0;
    }

    void strToFloat()
    {
        QFETCH(QString, s);
        QFETCH(double, value);
        QCOMPARE(StrToFloat(s), value);
    }

    void strToFloatErrors()
    {
        // Each string is rejected under the '.' separator: a comma, two points, an exponent with
        // no digits, a lone point and an inner blank.
        for (const QString& s : {QStringLiteral(""), QStringLiteral("abc"), QStringLiteral("1,5"),
                                 QStringLiteral("1.5.2"), QStringLiteral("1e"), QStringLiteral("."),
                                 QStringLiteral("1 000")}) {
            try {
                StrToFloat(s);
                QFAIL(qPrintable(QStringLiteral("no exception for ") + s));
            } catch (const EConvertError& e) {
                // The message has the same shape as the integer one, with "floating point" in
                // place of "integer".
                QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(s));
            }
        }
        QCOMPARE(StrToFloatDef(QStringLiteral("x"), 1.5), 1.5);
        TFormatSettings fs = FormatSettings;
        fs.DecimalSeparator = u',';
        // With ',' as the separator only the comma is a decimal point; "1.5" is then an error, not
        // an alternative spelling.
        QCOMPARE(StrToFloat(QStringLiteral("1,5"), fs), 1.5);
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToFloat(QStringLiteral("1.5"), fs));
    }

    // --- date and time ----------------------------------------------------

    void encodeDecode()
    {
        // Dates count whole days from 1899-12-30, which is day 0, so 1900-01-01 is day 2. A time
        // is the fraction of a day: 12:00 is 0.5 and 06:00 is 0.25.
        QCOMPARE(EncodeDate(1899, 12, 30), 0.0);
        QCOMPARE(EncodeDate(1900, 1, 1), 2.0);
        QCOMPARE(EncodeDate(2024, 2, 29), 45351.0);
        QCOMPARE(EncodeTime(12, 0, 0, 0), 0.5);
        QCOMPARE(EncodeTime(6, 0, 0, 0), 0.25);
        // 2023 is not a leap year, so February 29 does not exist. Month 13 and hour 24 are also
        // out of range.
        QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeDate(2023, 2, 29));
        QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeDate(2023, 13, 1));
        QVERIFY_THROWS_EXCEPTION(EConvertError, EncodeTime(24, 0, 0, 0));
        try {
            EncodeDate(2023, 2, 30);
        } catch (const EConvertError& e) {
            // Every invalid date gives this single message, whichever part is out of range.
            QCOMPARE(e.Message(), QStringLiteral("Invalid argument to date encode"));
        }

        const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 123);
        int y, m, d, h, n, s, ms;
        DecodeDate(v, y, m, d);
        DecodeTime(v, h, n, s, ms);
        // Decoding a value built from date plus time gives back every part, down to the 123 ms.
        QCOMPARE(QList<int>({y, m, d, h, n, s, ms}), QList<int>({2024, 3, 5, 7, 8, 9, 123}));
        // DayOfWeek counts from Sunday as 1, so Tuesday is 3.
        QCOMPARE(DayOfWeek(EncodeDate(2024, 3, 5)), 3); // a Tuesday
        QCOMPARE(DayOfWeek(EncodeDate(2024, 3, 3)), 1); // a Sunday

        // Before 1899-12-30 the fraction still counts forwards.
        DecodeDate(-1.25, y, m, d);
        // The value -1.25 splits into day -1 (1899-12-29) and the fraction 0.25 (06:00), not 18:00
        // as subtracting a quarter day from 1899-12-29 would give.
        DecodeTime(-1.25, h, n, s, ms);
        QCOMPARE(QList<int>({y, m, d, h, n}), QList<int>({1899, 12, 29, 6, 0}));
    }

    void qDateTimeConversion()
    {
        const QDateTime qdt(QDate(2024, 3, 5), QTime(7, 8, 9, 500));
        const TDateTime v = QDateTimeToDateTime(qdt);
        // Milliseconds survive the round trip both ways.
        QCOMPARE(v, EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 500));
        QCOMPARE(DateTimeToQDateTime(v), qdt);
        const QDateTime old(QDate(1899, 12, 29), QTime(6, 0));
        // The negative value of decodeDecode maps to the same QDateTime, so both conversions
        // follow the forward-counting fraction.
        QCOMPARE(QDateTimeToDateTime(old), -1.25);
        QCOMPARE(DateTimeToQDateTime(-1.25), old);
        // A null QDateTime becomes 0.0, that is 1899-12-30 00:00.
        QCOMPARE(QDateTimeToDateTime(QDateTime()), 0.0);
        // A value a hair below midnight rounds to the next day's 00:00.
        QCOMPARE(DateTimeToQDateTime(EncodeDate(2024, 3, 5) + 0.9999999999),
                 QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
        const TDateTime now = Now();
        // Now() and the Qt clock are read at slightly different moments, so they only have to
        // agree to within one second (1/86400 of a day).
        QVERIFY(std::fabs(now - QDateTimeToDateTime(QDateTime::currentDateTime())) < 1.0 / 86400);
        // Date() has no fraction, so it equals the current date at midnight. Time() has only the
        // fraction, so it lies in [0, 1).
        QCOMPARE(Date(), QDateToDateTime(QDate::currentDate()));
        QVERIFY(Time() >= 0.0 && Time() < 1.0);
    }

    void formatDateTime_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QString>("expected");
        // The value: 2024-03-05 07:08:09.045 (a Tuesday).
        QTest::newRow("grid date-time format") << "dd.mm.yyyy hh:nn:ss" << "05.03.2024 07:08:09";
        QTest::newRow("yyyy") << "yyyy" << "2024";
        QTest::newRow("yy") << "yy" << "24";
        QTest::newRow("mm alone is month") << "mm" << "03";
        QTest::newRow("m") << "m" << "3";
        // "mm" means minutes only right after an hour token. In "hh dd mm" the day comes between,
        // so mm is the month again.
        QTest::newRow("mm after hh is minutes") << "hh:mm" << "07:08";
        QTest::newRow("mm after h is minutes") << "h:mm:ss" << "7:08:09";
        QTest::newRow("mm after date is month") << "hh dd mm" << "07 05 03";
        // Format letters are case-insensitive.
        QTest::newRow("upper case letters") << "DD.MM.YYYY HH:NN:SS" << "05.03.2024 07:08:09";
        QTest::newRow("short forms") << "d.m.yy h:n:s" << "5.3.24 7:8:9";
        // "zzz" pads the 45 ms to three digits, while "z" gives them unpadded.
        QTest::newRow("milliseconds") << "ss.zzz" << "09.045";
        QTest::newRow("z") << "z" << "45";
        // "/" in a format is replaced by the DateSeparator ('.' in Fixed()), not copied.
        QTest::newRow("separators") << "dd/mm/yyyy hh:nn" << "05.03.2024 07:08";
        // Text in single or double quotes is copied without its quotes, and its letters are not
        // read as format letters.
        QTest::newRow("quoted") << "'at' hh \"h\"" << "at 07 h";
        // "am/pm" writes the marker in the pattern's own case. "ampm" writes TimeAMString or
        // TimePMString from the settings.
        QTest::newRow("am/pm") << "h:nn am/pm" << "7:08 am";
        QTest::newRow("AMPM") << "hh ampm" << "07 AM";
        // "ddddd" expands to ShortDateFormat, and "c" to the short date plus LongTimeFormat. An
        // empty format behaves as "c".
        QTest::newRow("ddddd") << "ddddd" << "05.03.2024";
        QTest::newRow("c") << "c" << "05.03.2024 07:08:09";
        QTest::newRow("empty is c") << "" << "05.03.2024 07:08:09";
        // "t" is ShortTimeFormat and "tt" is LongTimeFormat. The "|" is not a format letter and is
        // copied.
        QTest::newRow("t and tt") << "t|tt" << "07:08|07:08:09";
        QTest::newRow("other text") << "Дата: dd.mm" << "Дата: 05.03";
    }

    void formatDateTime()
    {
        QFETCH(QString, fmt);
        QFETCH(QString, expected);
        // 45 ms is chosen so that "zzz" needs padding ("045") and "z" does not ("45").
        const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 45);
        QCOMPARE(FormatDateTime(fmt, v), expected);
    }

    void formatDateTimeMore()
    {
        const TDateTime pm = EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 59, 999);
        // 23:59:59.999 is formatted without rounding up into the next day or year.
        QCOMPARE(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), pm), QStringLiteral("31.12.2024 23:59:59"));
        QCOMPARE(FormatDateTime(QStringLiteral("hh:nn AM/PM"), pm), QStringLiteral("11:59 PM"));
        // In 12-hour mode hour 0 is written as 12, so 00:05 gives "12 a".
        QCOMPARE(FormatDateTime(QStringLiteral("h a/p"), EncodeTime(0, 5, 0, 0)), QStringLiteral("12 a"));
        // "c" leaves the time out at midnight.
        QCOMPARE(FormatDateTime(QStringLiteral("c"), EncodeDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
        QCOMPARE(DateToStr(EncodeDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
        QCOMPARE(TimeToStr(EncodeTime(1, 2, 3, 0)), QStringLiteral("01:02:03"));
        // The fraction 0.5 is noon, so DateTimeToStr adds the long time after the short date.
        QCOMPARE(DateTimeToStr(EncodeDate(2024, 3, 5) + 0.5), QStringLiteral("05.03.2024 12:00:00"));

        // With other settings: the separators replace "/" and ":".
        TFormatSettings fs = Fixed();
        fs.DateSeparator = u'-';
        fs.TimeSeparator = u'.';
        // "/" and ":" in the format become the settings' '-' and '.'. The value has no time part,
        // so the hours and minutes are 00.
        QCOMPARE(FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn"), EncodeDate(2024, 3, 5), fs),
                 QStringLiteral("2024-03-05 00.00"));
    }

    void localeShortDateHasFourDigitYears_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("qtFormat");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("text"); // 5 January 2024
        QTest::newRow("en_US") << "en_US" << "M/d/yyyy" << "m/d/yyyy" << "1/5/2024";
        QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy" << "dd.mm.yyyy" << "05.01.2024";
        QTest::newRow("ru_RU, four digits already") << "ru_RU" << "dd.MM.yyyy" << "dd.mm.yyyy" << "05.01.2024";
        QTest::newRow("ja_JP, year first") << "ja_JP" << "yyyy/MM/dd" << "yyyy/mm/dd" << "2024/01/05";
        QTest::newRow("eu_ES, short year first") << "eu_ES" << "yyyy/M/d" << "yyyy/m/d" << "2024/1/5";
        QTest::newRow("ko_KR, blanks and trailing dot") << "ko_KR" << "yyyy. M. d." << "yyyy. m. d." << "2024. 1. 5.";
        QTest::newRow("bg_BG, quoted literal kept") << "bg_BG" << "d.MM.yyyy 'г'." << "d.mm.yyyy \"г\"." << "5.01.2024 г.";
        QTest::newRow("C, home format") << "C" << "dd.MM.yyyy" << "dd.mm.yyyy" << "05.01.2024";
    }

    void localeShortDateHasFourDigitYears()
    {
        QFETCH(QString, locale);
        QFETCH(QString, qtFormat);
        QFETCH(QString, shortDate);
        QFETCH(QString, text);
        const QLocale l(locale);
        // LocaleShortDateFormat returns a Qt-style pattern with a four-digit year even where the
        // locale's own short format may use two digits, and keeps the locale's order, blanks and
        // literals.
        QCOMPARE(LocaleShortDateFormat(l), qtFormat);
        const TFormatSettings fs = GetLocaleFormatSettings(l);
        // The SysUtils pattern is the same pattern in SysUtils letters: M becomes m, and the
        // quoted literal 'г' becomes "г".
        QCOMPARE(fs.ShortDateFormat, shortDate);
        QCOMPARE(FormatDateTime(fs.ShortDateFormat, EncodeDate(2024, 1, 5), fs), text);
        // The controls' letters give the same text.
        QCOMPARE(QDate(2024, 1, 5).toString(qtFormat), text);
    }

    void localeSettings()
    {
        // The Russian settings give day-first dates with '.', a 24-hour time with ':' and a comma
        // as decimal separator.
        const TFormatSettings ru = GetLocaleFormatSettings(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(ru.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(ru.LongTimeFormat, QStringLiteral("hh:nn:ss"));
        QCOMPARE(ru.ShortTimeFormat, QStringLiteral("hh:nn"));
        QCOMPARE(ru.DateSeparator, QChar(u'.'));
        QCOMPARE(ru.TimeSeparator, QChar(u':'));
        QCOMPARE(ru.DecimalSeparator, QChar(u','));
        const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0);
        QCOMPARE(FormatDateTime(ru.ShortDateFormat + u' ' + ru.LongTimeFormat, v, ru),
                 QStringLiteral("05.03.2024 07:08:09"));

        const TFormatSettings us = GetLocaleFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(us.DecimalSeparator, QChar(u'.'));
        QCOMPARE(us.DateSeparator, QChar(u'/'));
        // Only the first 7 characters are compared: the US long time starts with the hour unpadded
        // on a 12-hour clock (13:05 becomes 1:05:00), and whatever follows is not checked.
        QCOMPARE(FormatDateTime(us.LongTimeFormat, EncodeTime(13, 5, 0, 0), us).left(7), QStringLiteral("1:05:00"));

        // No locale configured: the system's home date and time formats.
        const TFormatSettings c = GetLocaleFormatSettings(QLocale::c());
        QCOMPARE(c.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(c.LongTimeFormat, QStringLiteral("hh:nn:ss"));
        QCOMPARE(c.DateSeparator, QChar(u'.'));
        QCOMPARE(c.DecimalSeparator, QChar(u'.'));

        // The process-wide instance is one object: a change is seen by every
        // later call (the module makes the short date format four-digit).
        const QString saved = FormatSettings.ShortDateFormat;
        // The format is set in upper case with "/" separators, yet DateToStr gives "05.03.2024".
        // The letters are case-insensitive and "/" takes the DateSeparator, as the next change to
        // '-' shows.
        FormatSettings.ShortDateFormat = QStringLiteral("DD/MM/YYYY");
        QCOMPARE(DateToStr(EncodeDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
        FormatSettings.DateSeparator = u'-';
        QCOMPARE(DateToStr(EncodeDate(2024, 3, 5)), QStringLiteral("05-03-2024"));
        FormatSettings.DateSeparator = u'.';
        // Both fields are put back so that later tests see the Fixed() settings again.
        FormatSettings.ShortDateFormat = saved;
        QVERIFY(!FSaved.ShortDateFormat.isEmpty());
        QVERIFY(!FSaved.LongTimeFormat.isEmpty());
        QVERIFY(!FSaved.DecimalSeparator.isNull());
    }

    // --- file names -------------------------------------------------------

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("ext");
        // ExtractFilePath keeps the trailing delimiter. Both '/' and '\' count as delimiters, and
        // so does the drive colon, so "C:file.txt" splits after "C:".
        QTest::newRow("unix") << "/opt/zel/bin/Settings.ini" << "/opt/zel/bin/" << "Settings.ini" << ".ini";
        QTest::newRow("windows") << "C:\\Program Files\\ZEL\\BQ.dll" << "C:\\Program Files\\ZEL\\" << "BQ.dll"
                                 << ".dll";
        QTest::newRow("drive only") << "C:file.txt" << "C:" << "file.txt" << ".txt";
        QTest::newRow("no path") << "ComFormGFG.INI" << "" << "ComFormGFG.INI" << ".INI";
        // The extension is taken only after the last delimiter: a dot in a folder name does not
        // count, and of two dots in the name only the last one starts the extension, which keeps
        // its dot.
        QTest::newRow("dot in folder") << "/a/b.c/d" << "/a/b.c/" << "d" << "";
        QTest::newRow("two dots") << "x.tar.gz" << "" << "x.tar.gz" << ".gz";
        // A name ending in a delimiter has an empty file name and extension, and the whole string
        // is the path.
        QTest::newRow("trailing delimiter") << "/a/b/" << "/a/b/" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }

    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QString, ext);
        QCOMPARE(ExtractFilePath(name), path);
        QCOMPARE(ExtractFileName(name), file);
        QCOMPARE(ExtractFileExt(name), ext);
    }

    void pathHelpers()
    {
        // A delimiter is added only when missing; a trailing backslash already counts. An empty
        // string becomes PathDelim alone.
        QCOMPARE(IncludeTrailingPathDelimiter(QStringLiteral("/a/b")), QStringLiteral("/a/b") + PathDelim);
        QCOMPARE(IncludeTrailingPathDelimiter(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
        QCOMPARE(IncludeTrailingPathDelimiter(QStringLiteral("C:\\x\\")), QStringLiteral("C:\\x\\"));
        QCOMPARE(IncludeTrailingPathDelimiter(QString()), QString(PathDelim));
        QCOMPARE(ExcludeTrailingPathDelimiter(QStringLiteral("/a/b/")), QStringLiteral("/a/b"));
        // ExtractFileDir is the path without its trailing delimiter.
        QCOMPARE(ExtractFileDir(QStringLiteral("/a/b/c.txt")), QStringLiteral("/a/b"));
        // ChangeFileExt replaces only the name's own extension. A name without one gets the new
        // extension appended, and the dot in "b.c" is left alone.
        QCOMPARE(ChangeFileExt(QStringLiteral("/a/b.c/d.ini"), QStringLiteral(".bak")), QStringLiteral("/a/b.c/d.bak"));
        QCOMPARE(ChangeFileExt(QStringLiteral("/a/b.c/d"), QStringLiteral(".bak")), QStringLiteral("/a/b.c/d.bak"));
    }

    void fileSystem()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("Debug.ini"));
        // The file must not exist until it is created, so FileExists is checked on both sides of
        // the creation.
        QVERIFY(!FileExists(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(FileExists(file));
        QVERIFY(!FileExists(dir.path())); // a folder is not a file
        // An empty name is neither a file nor, below, a folder.
        QVERIFY(!FileExists(QString()));
        QVERIFY(DirectoryExists(dir.path()));
        QVERIFY(!DirectoryExists(file));
        QVERIFY(!DirectoryExists(dir.filePath(QStringLiteral("none"))));

        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The expected prefix is read back from currentPath after the change, so it has the same
        // form as the path ExpandFileName builds from the current folder.
        const QString here = QDir::currentPath();
        // Relative names are resolved against the current folder, with "." and ".." collapsed. A
        // trailing delimiter is kept, and an empty name stays empty.
        QCOMPARE(ExpandFileName(QStringLiteral("a/../b.ini")), here + QStringLiteral("/b.ini"));
        QCOMPARE(ExpandFileName(QStringLiteral("./sub/")), here + QStringLiteral("/sub/"));
        QCOMPARE(ExpandFileName(QStringLiteral("/x/./y/../z")), QStringLiteral("/x/z"));
        QCOMPARE(ExpandFileName(QString()), QString());
        // The previous current folder is restored so that later tests are not run from inside the
        // temporary folder.
        QVERIFY(QDir::setCurrent(saved));
    }
};

// The tests need no windows, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestSysUtils)
#include "test_sysutils.moc"
