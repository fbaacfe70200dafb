/*
 * Fills a process-wide TFormatSettings from the system QLocale, converting Qt date and time
 * patterns to the platform's own format letters, and uses those settings in string, integer,
 * floating-point, date-time and file-name helpers. Every overload without a settings argument
 * calls EnsureFormatSettings, directly or through another overload, so the global is filled on
 * first use even if the static loader has not run yet. Floats are formatted through one rounded
 * decimal record (DecimalRec). Dates are doubles counting days from 1899-12-30 with the fraction
 * as time of day, taken apart by splitDateTime and put together by composeDateTime.
 * Case-insensitive helpers fold only ASCII letters; the Ansi ones use Qt's full Unicode casing.
 */
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/rtl/Cp1251.h"

// ===========================================================================
// Format settings
// ===========================================================================

constinit TFormatSettings FormatSettings;

namespace {

// Set only by GetFormatSettings. Once it is true, EnsureFormatSettings never refills the settings,
// so picking up a changed system locale needs an explicit GetFormatSettings call.
bool gFormatSettingsReady = false;

// Only A–Z and a–z count. Used to quote stray letters when converting formats and to spot a drive
// letter before ':'.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Converts a Qt date/time format ("dd.MM.yyyy", "HH:mm:ss t", "h:mm AP") to
// Delphi's letters ("dd.mm.yyyy", "hh:nn:ss", "h:nn ampm"). The time zone
// ('t') has no Delphi letter and is left out with the blanks before it.
QString qtFormatToDelphi(const QString& qt)
{
    QString out;
    const qsizetype n = qt.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = qt.at(i);
        // Qt marks literals with single quotes; the output wraps them in double quotes, or in
        // single quotes when the literal itself holds a double quote. For example "'de' d" becomes
        // "\"de\" d".
        if (c == u'\'') {
            // A quoted literal; "''" is one quote character, inside a literal
            // as well.
            qsizetype j = i + 1;
            QString literal;
            // An opening quote followed at once by another is an escaped quote. j is left on the
            // second quote, so the i = j + 1 below steps past both.
            if (j < n && qt.at(j) == u'\'') {
                literal = QStringLiteral("'"); // i = j + 1 below skips both quotes
            } else {
                // Inside a literal a doubled quote adds one quote and the scan goes on. A single
                // quote ends the literal. With no closing quote, the rest of the text becomes the
                // literal and j reaches n, which ends the outer loop.
                while (j < n) {
                    if (qt.at(j) == u'\'') {
                        if (j + 1 < n && qt.at(j + 1) == u'\'') {
                            literal += u'\'';
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    literal += qt.at(j++);
                }
            }
            i = j + 1;
            const QChar quote = literal.contains(u'"') ? QChar(u'\'') : QChar(u'"');
            out += quote + literal + quote;
            continue;
        }
        // A run of identical characters is read as one token, so "yyyy" gives run = 4 and is
        // mapped once.
        qsizetype run = 1;
        while (i + run < n && qt.at(i + run) == c)
            ++run;
        switch (c.unicode()) {
        case 'd':
            // Runs longer than four are cut to four, so "ddddd" becomes "dddd".
            out += QString(std::min<qsizetype>(run, 4), u'd');
            break;
        // Months, including Qt's standalone 'L', become 'm'. Minutes get their own letter 'n'
        // below, so a month 'm' is never mistaken for minutes.
        case 'M':
        case 'L':
            out += QString(std::min<qsizetype>(run, 4), u'm');
            break;
        case 'y':
            // One or two y give "yy" and any longer run gives "yyyy", so "yyy" becomes "yyyy".
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        // 'h' and 'H' both map to 'h'. The formatter picks 12- or 24-hour from an am/pm token
        // later in the format, not from the letter's case.
        case 'h':
        case 'H':
            out += QString(std::min<qsizetype>(run, 2), u'h');
            break;
        // Qt's minute 'm' becomes 'n', so "HH:mm" becomes "hh:nn".
        case 'm':
            out += QString(std::min<qsizetype>(run, 2), u'n');
            break;
        case 's':
            out += QString(std::min<qsizetype>(run, 2), u's');
            break;
        case 'z':
            // One or two z give "z"; three or more give "zzz".
            out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case 'a':
        case 'A':
            out += QStringLiteral("ampm");
            // Qt's "AP"/"ap" pair is one token here, and a following p or P is consumed with it.
            // For example "h:mm AP" becomes "h:nn ampm".
            if (i + run < n && (qt.at(i + run) == u'p' || qt.at(i + run) == u'P'))
                ++run;
            break;
        case 't':
            // The time zone is dropped together with the blanks in front of it, so "HH:mm:ss t"
            // becomes "hh:nn:ss" with no trailing space.
            while (out.endsWith(u' '))
                out.chop(1);
            break;
        default:
            // Any other ASCII letter would be read as a format letter by the formatter, so it is
            // quoted. Punctuation and separators are copied as they are.
            if (isAsciiLetter(c)) {
                out += u'"';
                out += QString(run, c);
                out += u'"';
            } else {
                out += QString(run, c);
            }
            break;
        }
        i += run;
    }
    // Removes blanks left at either end, for example when the time zone came first.
    return out.trimmed();
}

// Returns the first character outside quotes that is not a letter, digit or space, for example '.'
// for "dd.mm.yyyy" and ':' for "hh:nn:ss". Either quote character toggles the same flag.
QChar firstSeparator(const QString& format, QChar fallback)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetterOrNumber() && c != u' ')
            return c;
    }
    return fallback;
}

} // namespace

// Returns the locale's short date pattern in Qt letters with every unquoted run of 'y' widened to
// "yyyy", so "dd.MM.yy" becomes "dd.MM.yyyy". The C locale gets a fixed "dd.MM.yyyy".
QString LocaleShortDateFormat(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("dd.MM.yyyy");
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted; // "''" toggles twice: a quote character
            out += c;
            ++i;
            continue;
        }
        if (quoted || c != u'y') {
            out += c;
            ++i;
            continue;
        }
        // The whole run of y is consumed, so one run yields exactly one "yyyy".
        while (i < format.size() && format.at(i) == u'y')
            ++i;
        out += QStringLiteral("yyyy");
    }
    return out;
}

// Builds settings from one locale: the four patterns are converted to platform letters first,
// because the separators below are read from the converted text.
TFormatSettings GetLocaleFormatSettings(const QLocale& locale)
{
    TFormatSettings s;
    if (locale.language() == QLocale::C) {
        // No locale configured (C/POSIX): Qt's C formats ("d MMM yyyy") are
        // no Windows short date; use the system's home formats instead.
        s.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        s.LongDateFormat = QStringLiteral("d mmmm yyyy");
        s.ShortTimeFormat = QStringLiteral("hh:nn");
        s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    } else {
        s.ShortDateFormat = qtFormatToDelphi(LocaleShortDateFormat(locale));
        s.LongDateFormat = qtFormatToDelphi(locale.dateFormat(QLocale::LongFormat));
        s.ShortTimeFormat = qtFormatToDelphi(locale.timeFormat(QLocale::ShortFormat));
        s.LongTimeFormat = qtFormatToDelphi(locale.timeFormat(QLocale::LongFormat));
    }
    // The separators come from the converted patterns; '/' and ':' are used when a pattern has no
    // punctuation.
    s.DateSeparator = firstSeparator(s.ShortDateFormat, u'/');
    s.TimeSeparator = firstSeparator(s.LongTimeFormat, u':');
    const QString dp = locale.decimalPoint();
    // Only the first character of the locale's decimal point and group separator is kept; an empty
    // string falls back to '.' and ',' respectively.
    s.DecimalSeparator = dp.isEmpty() ? QChar(u'.') : dp.at(0);
    const QString gs = locale.groupSeparator();
    s.ThousandSeparator = gs.isEmpty() ? QChar(u',') : gs.at(0);
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    // The name arrays are zero-based, while Qt numbers months 1 to 12.
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::ShortFormat);
        s.LongMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        // The arrays run from 0 = Sunday to 6 = Saturday. Qt numbers 1 = Monday to 7 = Sunday, so
        // index 0 asks for day 7 and indexes 1..6 map to themselves.
        const int qtDay = d == 0 ? 7 : d; // Qt: 1 Monday .. 7 Sunday
        s.ShortDayNames[d] = locale.standaloneDayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[d] = locale.standaloneDayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings GetLocaleFormatSettings()
{
    return GetLocaleFormatSettings(QLocale::system());
}

// Overwrites the global settings from the current system locale on each call and marks them ready.
void GetFormatSettings()
{
    FormatSettings = GetLocaleFormatSettings();
    gFormatSettingsReady = true;
}

// Fills the settings only once; later calls do nothing.
void EnsureFormatSettings()
{
    if (!gFormatSettingsReady)
        GetFormatSettings();
}

namespace {
// Fills the settings when the platform library is loaded.
struct FormatSettingsLoader {
    // Runs during static initialisation of this file. Code in other files may run first, which is
    // why every overload using the global settings also calls EnsureFormatSettings.
    FormatSettingsLoader() { EnsureFormatSettings(); }
} gFormatSettingsLoader;
} // namespace

// ===========================================================================
// Text
// ===========================================================================

QString Trim(const QString& s)
{
    // Every character with a code of 32 or less is stripped from both ends, which covers controls
    // such as tab and newline. Other Unicode blanks stay, so "\t a \n" becomes "a".
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= u' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

// Same rule as Trim, applied to the start of the string only.
QString TrimLeft(const QString& s)
{
    qsizetype b = 0;
    while (b < s.size() && s.at(b).unicode() <= u' ')
        ++b;
    return s.mid(b);
}

// Same rule as Trim, applied to the end of the string only.
QString TrimRight(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1).unicode() <= u' ')
        --e;
    return s.left(e);
}

namespace {
// Only a–z and A–Z change; every other character, accented letters included, passes through
// unchanged. UpperCase, LowerCase, CompareText and the date formatter rely on this.
inline char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
inline char16_t asciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
} // namespace

QString UpperCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = QChar(asciiUpper(c.unicode()));
    return r;
}

QString LowerCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = QChar(asciiLower(c.unicode()));
    return r;
}

// Full Unicode case mapping through Qt, unlike UpperCase and LowerCase.
QString AnsiUpperCase(const QString& s) { return s.toUpper(); }
QString AnsiLowerCase(const QString& s) { return s.toLower(); }

// Returns the difference of the first pair of ASCII-uppercased code units that differ, otherwise
// the length difference. For example "abc" against "ABD" gives 'C' − 'D' = −1, and "ab" against
// "abc" gives −1.
int CompareText(const QString& s1, const QString& s2)
{
    const qsizetype n = std::min(s1.size(), s2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(asciiUpper(s1.at(i).unicode())) - int(asciiUpper(s2.at(i).unicode()));
        if (d != 0)
            return d;
    }
    return int(s1.size() - s2.size());
}

bool SameText(const QString& s1, const QString& s2)
{
    // The length test returns early; equal lengths still need the character comparison.
    return s1.size() == s2.size() && CompareText(s1, s2) == 0;
}

bool AnsiSameText(const QString& s1, const QString& s2)
{
    // Uses Qt's case folding, so non-ASCII letters of different case also count as equal.
    return QString::compare(s1, s2, Qt::CaseInsensitive) == 0;
}

namespace {
// A character's rank in the order of code page 1251 bytes; characters the
// code page lacks come after every byte, in code point order.
int cp1251Rank(QChar c)
{
    // A negative result from UnicodeToCp1251 is read as "no byte for this character".
    const int b = UnicodeToCp1251(c.unicode());
    return b >= 0 ? b : 0x100 + c.unicode();
}
} // namespace

// Equal characters are skipped without ranking them. The first difference returns the difference
// of their code page 1251 ranks, so the order follows the byte order rather than Unicode.
// Otherwise the shorter string comes first.
int CompareStr(const QString& s1, const QString& s2)
{
    const qsizetype n = std::min(s1.size(), s2.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (s1.at(i) != s2.at(i))
            return cp1251Rank(s1.at(i)) - cp1251Rank(s2.at(i));
    }
    return int(s1.size() - s2.size());
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags)
{
    // An empty pattern would match at every position, so it returns s unchanged rather than
    // looping.
    if (oldPattern.isEmpty() || s.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result;
    qsizetype from = 0;
    for (;;) {
        // The search resumes after the replaced text, so inserted text is never searched again.
        // For example, replacing "a" by "aa" in "aa" with rfReplaceAll gives "aaaa".
        const qsizetype at = s.indexOf(oldPattern, from, cs);
        if (at < 0)
            break;
        result += QStringView(s).mid(from, at - from);
        result += newPattern;
        from = at + oldPattern.size();
        if (!flags.testFlag(rfReplaceAll))
            break;
    }
    result += QStringView(s).mid(from);
    return result;
}

// ===========================================================================
// Integers
// ===========================================================================

QString IntToHex64(quint64 value, int digits)
{
    // Upper-case digits are left-padded with zeros up to `digits`; a longer result is never cut.
    // For example 255 with 4 digits gives "00FF".
    QString r = QString::number(qulonglong(value), 16).toUpper();
    if (r.size() < digits)
        r.prepend(QString(digits - r.size(), u'0'));
    return r;
}

namespace {

// Returns −1 for any character that is not a hex digit, which makes valInteger fail.
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Delphi's Val for an integer of `bits` bits (32 or 64).
bool valInteger(const QString& s, int bits, std::int64_t& out)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Only leading spaces are skipped. Any trailing character, a space included, later fails as a
    // non-digit.
    while (i < n && s.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    bool hex = false;
    // After the sign, "$", a lone x/X, or "0x"/"0X" switch to hexadecimal.
    if (i < n && (s.at(i) == u'$' || s.at(i) == u'x' || s.at(i) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s.at(i) == u'0' && (s.at(i + 1) == u'x' || s.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    // Nothing after the sign or prefix fails, so "", "-" and "$" are rejected.
    if (i >= n)
        return false;
    std::uint64_t u = 0;
    if (hex) {
        // Hex values may use the full unsigned width. "$FFFFFFFF" passes for 32 bits and is then
        // read as the signed value −1.
        const std::uint64_t maxValue = bits == 32 ? 0xFFFFFFFFull : ~0ull;
        for (; i < n; ++i) {
            const int d = hexDigit(s.at(i).unicode());
            if (d < 0)
                return false;
            // Checked before the shift: if u already exceeds max >> 4, one more digit would not
            // fit.
            if (u > (maxValue >> 4))
                return false;
            u = (u << 4) | std::uint64_t(d);
        }
        // The bits are taken as signed, and a minus sign negates modulo 2^bits. For example "-$1"
        // gives −1, and "-$FFFFFFFF" for 32 bits gives 1.
        std::int64_t v = bits == 32 ? std::int64_t(std::int32_t(std::uint32_t(u))) : std::int64_t(u);
        if (negative)
            v = bits == 32 ? std::int64_t(std::int32_t(0u - std::uint32_t(v)))
                           : std::int64_t(0ull - std::uint64_t(v));
        out = v;
        return true;
    }
    // Decimal values allow one more when negative, so "-2147483648" passes for 32 bits while
    // "2147483648" fails.
    const std::uint64_t limit = (bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + (negative ? 1 : 0);
    for (; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        const unsigned d = c - u'0';
        // Tests u * 10 + d > limit without overflowing. With limit 2147483647, u = 214748364 and d
        // = 8: (2147483647 − 8) / 10 = 214748363 < u, so the text is rejected.
        if (u > (limit - d) / 10)
            return false;
        u = u * 10 + d;
    }
    // Negating in unsigned arithmetic lets −2^63 convert without signed overflow.
    out = negative ? std::int64_t(0ull - u) : std::int64_t(u);
    return true;
}

[[noreturn]] void invalidInteger(const QString& s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

} // namespace

// value is left untouched when parsing fails.
bool TryStrToInt(const QString& s, int& value)
{
    std::int64_t v = 0;
    if (!valInteger(s, 32, v))
        return false;
    value = int(v);
    return true;
}

bool TryStrToInt64(const QString& s, qint64& value)
{
    std::int64_t v = 0;
    if (!valInteger(s, 64, v))
        return false;
    value = qint64(v);
    return true;
}

// Throws EConvertError with the input quoted in the message.
int StrToInt(const QString& s)
{
    int v = 0;
    if (!TryStrToInt(s, v))
        invalidInteger(s);
    return v;
}

qint64 StrToInt64(const QString& s)
{
    qint64 v = 0;
    if (!TryStrToInt64(s, v))
        invalidInteger(s);
    return v;
}

// Any text valInteger rejects, including trailing blanks, yields defaultValue.
int StrToIntDef(const QString& s, int defaultValue)
{
    int v = 0;
    return TryStrToInt(s, v) ? v : defaultValue;
}

qint64 StrToInt64Def(const QString& s, qint64 defaultValue)
{
    qint64 v = 0;
    return TryStrToInt64(s, v) ? v : defaultValue;
}

// ===========================================================================
// Floating point
// ===========================================================================

namespace {

// Significant digits kept from a double; precision is clamped to 1..18.
constexpr int kMaxDigits = 18;
// Marker meaning "no limit on digits after the point".
constexpr int kNoDecimals = 9999;

// Delphi's TFloatRec: value = 0.Digits * 10^Exponent; Digits without
// trailing zeros, empty for zero.
struct DecimalRec {
    bool negative = false;
    // For example 123.45 is stored as digits "12345" with exponent 3.
    int exponent = 0;
    std::string digits;
};

// The value rounded to `precision` significant digits, and to `decimals`
// places after the decimal point when given: first to 18 digits (as Delphi
// reads an Extended), then half away from zero on those decimal digits.
DecimalRec floatToDecimal(double value, int precision, int decimals)
{
    DecimalRec r;
    if (value == 0.0)
        return r;
    r.negative = std::signbit(value);
    char buf[64];
    // "%.17e" prints one digit, a point and 17 more, for example "1.23450000000000003e+02" for
    // 123.45. m takes the digits without the point: "123450000000000003".
    std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, std::fabs(value));
    std::string m;
    m += buf[0];
    m.append(buf + 2, kMaxDigits - 1);
    // Adding 1 converts d.ddd × 10^e to the 0.ddd × 10^exponent form, so 123.45 gets exponent 3.
    int exponent = std::atoi(std::strchr(buf, 'e') + 1) + 1;

    precision = std::clamp(precision, 1, kMaxDigits);
    int keep = precision;
    if (decimals != kNoDecimals)
        keep = std::min(keep, exponent + decimals);
    // The rounding position lies more than one place above the first digit, so the value rounds to
    // zero. The sign is cleared so that no "-0" is printed.
    if (keep < 0) {
        r.negative = false;
        return r;
    }
    // Rounds half away from zero on the 18-digit text. With keep == 0, for example 0.6 with 0
    // decimals, m[0] = '6' rounds up to "1" with exponent 1, giving 1.
    const bool up = keep < kMaxDigits && m[size_t(keep)] >= '5';
    m.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        // The carry turns trailing 9s into 0. If every digit was 9, a leading 1 is added and the
        // exponent grows. For example 9.96 at precision 2 gives "100" with exponent 2, which is 10
        // after the zeros are stripped.
        while (i >= 0 && m[size_t(i)] == '9') {
            m[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            m.insert(m.begin(), '1');
            ++exponent;
        } else {
            ++m[size_t(i)];
        }
    }
    // Removes trailing zeros to keep the DecimalRec rule; an empty result means zero.
    while (!m.empty() && m.back() == '0')
        m.pop_back();
    if (m.empty()) {
        r.negative = false;
        return r;
    }
    r.exponent = exponent;
    r.digits = m;
    return r;
}

// Builds "E", a minus sign when negative or a plus sign only if asked, then the exponent padded to
// minDigits clamped to 0..4. For example −5 with 3 digits gives "E-005".
QString exponentText(int exponent, int minDigits, bool plusSign)
{
    QString s = QStringLiteral("E");
    if (exponent < 0)
        s += u'-';
    else if (plusSign)
        s += u'+';
    QString d = QString::number(std::abs(exponent));
    minDigits = std::clamp(minDigits, 0, 4);
    if (d.size() < minDigits)
        d.prepend(QString(minDigits - d.size(), u'0'));
    return s + d;
}

// Puts one digit before the separator and the rest after it, with exponent − 1 as the power. For
// example digits "12345" with exponent 3 and no padding give "1.2345E2". Callers pass only records
// with at least one digit.
QString generalScientific(const DecimalRec& r, int expDigits, const TFormatSettings& fs)
{
    QString s;
    if (r.negative)
        s += u'-';
    s += QChar(r.digits[0]);
    if (r.digits.size() > 1) {
        s += fs.DecimalSeparator;
        s += QString::fromLatin1(r.digits.data() + 1, qsizetype(r.digits.size() - 1));
    }
    return s + exponentText(r.exponent - 1, expDigits, false);
}

// Integer part of a decimal record (digits before the point, "0" if none).
QString integerDigits(const DecimalRec& r)
{
    // Pads with zeros when the exponent goes past the stored digits, so digits "12" with exponent
    // 4 give "1200".
    if (r.exponent <= 0)
        return QStringLiteral("0");
    QString s;
    for (int i = 0; i < r.exponent; ++i)
        s += i < int(r.digits.size()) ? QChar(r.digits[size_t(i)]) : QChar(u'0');
    return s;
}

// `count` digits after the point (all remaining ones when count < 0).
QString fractionDigits(const DecimalRec& r, int count)
{
    QString s;
    // For values below 0.1, positions before the first stored digit are zeros. For example 0.05
    // (digits "5", exponent −1) with count −1 gives "05", and with count 3 gives "050".
    const int total = count < 0 ? std::max(0, int(r.digits.size()) - r.exponent) : count;
    for (int k = 0; k < total; ++k) {
        const int pos = r.exponent + k; // index into digits
        s += (pos >= 0 && pos < int(r.digits.size())) ? QChar(r.digits[size_t(pos)]) : QChar(u'0');
    }
    return s;
}

QString groupThousands(const QString& digits, QChar separator)
{
    QString s;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each group of three digits counted from the right, so "1234567"
        // with ',' gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            s += separator;
        s += digits.at(i);
    }
    return s;
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs)
{
    // NaN and infinities are spelled out without using the settings.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    precision = std::clamp(precision, 1, kMaxDigits);

    switch (format) {
    case ffGeneral: {
        const DecimalRec r = floatToDecimal(value, precision, kNoDecimals);
        if (r.digits.empty())
            return QStringLiteral("0");
        // Switches to scientific when the integer part needs more digits than precision, or when
        // the value is below 0.0001. For example 0.0001 (exponent −3) prints "0.0001", while
        // 0.00001 (exponent −4) prints "1E-5" when digits is 0.
        if (r.exponent > precision || r.exponent < -3)
            return generalScientific(r, digits, fs);
        QString s = r.negative ? QStringLiteral("-") : QString();
        s += integerDigits(r);
        const QString frac = fractionDigits(r, -1);
        if (!frac.isEmpty())
            s += fs.DecimalSeparator + frac;
        return s;
    }
    case ffExponent: {
        const DecimalRec r = floatToDecimal(value, precision, kNoDecimals);
        QString s = r.negative ? QStringLiteral("-") : QString();
        std::string d = r.digits;
        // The mantissa is padded with zeros to exactly precision digits. For example 1234.5 at
        // precision 4 with 2 exponent digits rounds to "1235" and prints "1.235E+03"; zero prints
        // as zeros with "E+00".
        d.resize(size_t(precision), '0');
        s += QChar(d[0]);
        if (precision > 1) {
            s += fs.DecimalSeparator;
            s += QString::fromLatin1(d.data() + 1, precision - 1);
        }
        return s + exponentText(r.digits.empty() ? 0 : r.exponent - 1, digits, true);
    }
    case ffFixed:
    case ffNumber: {
        // Here digits counts places after the point; it is clamped to 0..18 and also limits the
        // rounding.
        digits = std::clamp(digits, 0, kMaxDigits);
        const DecimalRec r = floatToDecimal(value, precision, digits);
        // If the integer part needs more digits than precision allows, for example 1e20 at
        // precision 15, the result is scientific without exponent padding.
        if (r.exponent > precision)
            return generalScientific(r, 0, fs);
        QString s = r.negative ? QStringLiteral("-") : QString();
        const QString intPart = integerDigits(r);
        // Only ffNumber groups thousands, and only in the integer part.
        s += format == ffNumber ? groupThousands(intPart, fs.ThousandSeparator) : intPart;
        if (digits > 0)
            s += fs.DecimalSeparator + fractionDigits(r, digits);
        return s;
    }
    }
    // Reached only for a format value outside the listed ones.
    return QString();
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    EnsureFormatSettings();
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}

QString FloatToStr(double value, const TFormatSettings& settings)
{
    // Uses general format with 15 significant digits, which hides binary noise: 0.1 prints as
    // "0.1".
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

QString FloatToStr(double value)
{
    EnsureFormatSettings();
    return FloatToStr(value, FormatSettings);
}

bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& fs)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Only the space character is skipped, here and at the end; a tab makes the text fail.
    while (i < n && s.at(i) == u' ')
        ++i;
    std::string text;
    // A '+' is dropped because std::from_chars rejects it; a '-' is kept.
    if (i < n && (s.at(i) == u'-' || s.at(i) == u'+')) {
        if (s.at(i) == u'-')
            text += '-';
        ++i;
    }
    int mantissaDigits = 0;
    auto digit = [&](qsizetype k) { return k < n && s.at(k) >= u'0' && s.at(k) <= u'9'; };
    while (digit(i)) {
        text += char(s.at(i++).unicode());
        ++mantissaDigits;
    }
    // Only the settings' decimal separator is accepted, so "1.5" fails when the separator is ','.
    // Thousand separators are never accepted.
    if (i < n && s.at(i) == fs.DecimalSeparator) {
        ++i;
        text += '.';
        while (digit(i)) {
            text += char(s.at(i++).unicode());
            ++mantissaDigits;
        }
    }
    // At least one mantissa digit is required on either side of the separator, so "." and "-e5"
    // fail while ".5" passes.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
        ++i;
        text += 'e';
        if (i < n && (s.at(i) == u'-' || s.at(i) == u'+'))
            text += char(s.at(i++).unicode());
        // An 'e' with no digits after it, as in "1e" or "1e+", fails.
        if (!digit(i))
            return false;
        while (digit(i))
            text += char(s.at(i++).unicode());
    }
    while (i < n && s.at(i) == u' ')
        ++i;
    // Any character left over after the number and trailing spaces makes the text fail.
    if (i != n)
        return false;
    double v = 0;
    const char* first = text.data();
    if (*first == '-')
        ++first; // from_chars takes the sign but not a leading '.'
    // A '0' is inserted after the optional minus sign, so "-.5" is parsed as "-0.5".
    if (*first == '.')
        text.insert(size_t(first - text.data()), 1, '0');
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // A value out of range such as "1e400" makes from_chars report an error, and the parse fails.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const QString& s, double& value)
{
    EnsureFormatSettings();
    return TryStrToFloat(s, value, FormatSettings);
}

// Throws EConvertError naming the text when the parse fails.
double StrToFloat(const QString& s, const TFormatSettings& settings)
{
    double v = 0;
    if (!TryStrToFloat(s, v, settings))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

double StrToFloat(const QString& s)
{
    EnsureFormatSettings();
    return StrToFloat(s, FormatSettings);
}

// Parses with the global settings through the overload that fills them.
double StrToFloatDef(const QString& s, double defaultValue)
{
    double v = 0;
    return TryStrToFloat(s, v) ? v : defaultValue;
}

// ===========================================================================
// Date and time
// ===========================================================================

namespace {

constexpr std::int64_t kMSecsPerDay = 86400000;

// Day zero of TDateTime: value 0.0 is midnight at the start of 1899-12-30.
QDate baseDate() { return QDate(1899, 12, 30); }

// Days since 1899-12-30 and the time of day in milliseconds, as Delphi
// splits a value: the whole value rounded to milliseconds, the day towards
// zero, the time counted forwards from the day's start.
void splitDateTime(TDateTime value, std::int64_t& days, std::int64_t& msecs)
{
    // Rounds to milliseconds before splitting, so 23:59:59.9996 moves to the next day. A negative
    // value splits by magnitude: −1.25 gives day −1 at 06:00, that is 1899-12-29 06:00.
    const std::int64_t total = std::llround(value * double(kMSecsPerDay));
    const std::int64_t a = total < 0 ? -total : total;
    days = a / kMSecsPerDay;
    msecs = a % kMSecsPerDay;
    if (total < 0)
        days = -days;
}

TDateTime composeDateTime(std::int64_t days, std::int64_t msecs)
{
    const double t = double(msecs) / double(kMSecsPerDay);
    // The inverse of splitDateTime: for a negative day the time is subtracted, so (−1, 06:00)
    // gives −1.25 again.
    return days < 0 ? double(days) - t : double(days) + t;
}

bool isLeapYear(int y) { return (y % 4 == 0) && (y % 100 != 0 || y % 400 == 0); }

} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& value)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Only years 1..9999 are accepted; the day is checked against the month's length, with 29 days
    // for February in leap years.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    const int dim = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    if (day > dim)
        return false;
    // Dates before 1899-12-30 give negative values.
    value = double(baseDate().daysTo(QDate(year, month, day)));
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        return false;
    // The arithmetic stays within int (at most 86399999 ms). For example 12:00:00.000 gives
    // 43200000 / 86400000 = 0.5.
    value = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / double(kMSecsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime v = 0;
    if (!TryEncodeDate(year, month, day, v))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return v;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime v = 0;
    if (!TryEncodeTime(hour, min, sec, msec, v))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return v;
}

// The time part is dropped after splitting, but rounding to milliseconds can still move the day
// forward.
void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    std::int64_t days = 0, ms = 0;
    splitDateTime(value, days, ms);
    const QDate d = baseDate().addDays(days);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    std::int64_t days = 0, ms = 0;
    splitDateTime(value, days, ms);
    // The fields are peeled off the millisecond count of the day, from the smallest unit up.
    msec = int(ms % 1000);
    ms /= 1000;
    sec = int(ms % 60);
    ms /= 60;
    min = int(ms % 60);
    hour = int(ms / 60);
}

int DayOfWeek(TDateTime value)
{
    std::int64_t days = 0, ms = 0;
    splitDateTime(value, days, ms);
    // Returns 1 for Sunday up to 7 for Saturday. Qt gives 1 for Monday up to 7 for Sunday, and % 7
    // maps Sunday to 0. For example 1899-12-30 (Qt 6, Saturday) gives 7.
    return baseDate().addDays(days).dayOfWeek() % 7 + 1;
}

TDateTime QDateToDateTime(const QDate& value)
{
    // An invalid QDate maps to 0.0, the same value as the base date.
    return value.isValid() ? double(baseDate().daysTo(value)) : 0.0;
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return 0.0;
    // Takes the date and time of day as the QDateTime reports them; no time zone offset is
    // applied.
    return composeDateTime(baseDate().daysTo(value.date()), value.time().msecsSinceStartOfDay());
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    std::int64_t days = 0, ms = 0;
    splitDateTime(value, days, ms);
    return QDateTime(baseDate().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime Now() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return QDateToDateTime(QDate::currentDate()); }
// Only the time of day, with no date part.
TDateTime Time() { return QTime::currentTime().msecsSinceStartOfDay() / double(kMSecsPerDay); }

namespace {

// Splits the value once when constructed. Run then walks a format and appends to FResult, calling
// Append again one level down for formats nested in the settings (c, ddddd, dddddd, t, tt).
class DateTimeFormatter {
public:
    DateTimeFormatter(TDateTime value, const TFormatSettings& fs)
        : FSettings(fs)
    {
        std::int64_t days = 0, ms = 0;
        splitDateTime(value, days, ms);
        FDate = baseDate().addDays(days);
        FMSecs = int(ms);
    }

    QString Run(const QString& format)
    {
        // An empty format is treated as "c", which is what DateTimeToStr relies on.
        Append(format.isEmpty() ? QStringLiteral("C") : format, 0);
        return FResult;
    }

private:
    int Hour() const { return FMSecs / 3600000; }
    int Minute() const { return FMSecs / 60000 % 60; }
    int Second() const { return FMSecs / 1000 % 60; }
    int MSec() const { return FMSecs % 1000; }
    // 0 means Sunday, matching the order of the day-name arrays.
    int DayIndex() const { return FDate.dayOfWeek() % 7; } // 0 Sunday

    // Pads with zeros up to `digits` and never cuts, so Number(5, 2) gives "05" and Number(123, 2)
    // gives "123".
    void Number(int value, int digits)
    {
        QString s = QString::number(value);
        if (s.size() < digits)
            s.prepend(QString(digits - s.size(), u'0'));
        FResult += s;
    }

    // Compares an ASCII literal at `at` without regard to case; false if the literal would run
    // past the end.
    static bool StartsWithCI(const QString& f, qsizetype at, const char* what)
    {
        const qsizetype len = qsizetype(std::strlen(what));
        if (at + len > f.size())
            return false;
        for (qsizetype k = 0; k < len; ++k) {
            if (asciiUpper(f.at(at + k).unicode()) != asciiUpper(char16_t(what[k])))
                return false;
        }
        return true;
    }

    void Append(const QString& f, int level)
    {
        // The depth limit also stops endless recursion when a format in the settings itself
        // contains c or t.
        if (level >= 2)
            return; // Delphi nests c, ddddd, t no deeper than this
        const qsizetype n = f.size();
        qsizetype p = 0;
        // Remembers the last letter, so that an M directly after an H token means minutes. ':' is
        // not a letter, so in "hh:mm" the mm still follows H and prints minutes.
        char16_t lastToken = u' ';
        while (p < n) {
            const QChar starter = f.at(p++);
            char16_t token = asciiUpper(starter.unicode());
            const bool letter = token >= u'A' && token <= u'Z';
            if (letter) {
                if (token == u'M' && lastToken == u'H')
                    token = u'N';
                lastToken = token;
            }
            // Consumes the run of the exact starting character, case-sensitive, so "mM" is two
            // tokens of one letter each.
            auto count = [&]() {
                int c = 1;
                while (p < n && f.at(p) == starter) {
                    ++p;
                    ++c;
                }
                return c;
            };
            switch (token) {
            case u'Y': {
                const int c = count();
                // One or two y give the last two digits of the year; three or more give four
                // digits.
                if (c <= 2)
                    Number(FDate.year() % 100, 2);
                else
                    Number(FDate.year(), 4);
                break;
            }
            case u'M': {
                const int c = count();
                // m and mm print the month number with that width; mmm gives the short name and
                // mmmm or longer the long name.
                if (c <= 2)
                    Number(FDate.month(), c);
                else if (c == 3)
                    FResult += FSettings.ShortMonthNames[FDate.month() - 1];
                else
                    FResult += FSettings.LongMonthNames[FDate.month() - 1];
                break;
            }
            case u'D': {
                const int c = count();
                // d and dd print the day number; ddd and dddd give the day names; ddddd expands
                // the short date format and six or more the long one.
                if (c <= 2)
                    Number(FDate.day(), c);
                else if (c == 3)
                    FResult += FSettings.ShortDayNames[DayIndex()];
                else if (c == 4)
                    FResult += FSettings.LongDayNames[DayIndex()];
                else if (c == 5)
                    Append(FSettings.ShortDateFormat, level + 1);
                else
                    Append(FSettings.LongDateFormat, level + 1);
                break;
            }
            case u'H': {
                int c = count();
                bool use12 = false;
                bool quoted = false;
                // Looks ahead, skipping quoted text, for an am/pm marker before the next h;
                // finding one switches to 12-hour. For example "h:nn ampm" at 13:05 prints "1:05"
                // followed by TimePMString.
                for (qsizetype q = p; q < n; ++q) {
                    const QChar ch = f.at(q);
                    if (ch == u'\'' || ch == u'"') {
                        quoted = !quoted;
                    } else if (!quoted && (ch == u'a' || ch == u'A')) {
                        use12 = StartsWithCI(f, q, "AM/PM") || StartsWithCI(f, q, "A/P")
                            || StartsWithCI(f, q, "AMPM");
                        break;
                    } else if (!quoted && (ch == u'h' || ch == u'H')) {
                        break;
                    }
                }
                int h = Hour();
                if (use12) {
                    // In 12-hour mode hour 0 prints as 12 and hours 13..23 drop by 12.
                    if (h == 0)
                        h = 12;
                    else if (h > 12)
                        h -= 12;
                }
                Number(h, std::min(c, 2));
                break;
            }
            case u'N':
                Number(Minute(), std::min(count(), 2));
                break;
            case u'S':
                Number(Second(), std::min(count(), 2));
                break;
            case u'Z':
                Number(MSec(), std::min(count(), 3));
                break;
            case u'T':
                // A single t expands the short time format; tt or more expands the long time
                // format.
                if (count() == 1)
                    Append(FSettings.ShortTimeFormat, level + 1);
                else
                    Append(FSettings.LongTimeFormat, level + 1);
                break;
            case u'C':
                // The run is consumed. The long time is added only when the time is not midnight
                // exactly, so midnight values print the date alone.
                count();
                Append(FSettings.ShortDateFormat, level + 1);
                if (FMSecs != 0) {
                    FResult += u' ';
                    Append(FSettings.LongTimeFormat, level + 1);
                }
                break;
            case u'A': {
                // Markers are matched from the 'a' itself. "AM/PM" and "A/P" copy the matching
                // half of the format text, keeping its case, so "am/pm" at 14:00 prints "pm".
                // "AMPM" uses the strings from the settings, and "AAA"/"AAAA" give day names.
                // Anything else prints the letter as it is.
                const qsizetype at = p - 1;
                const bool pm = Hour() >= 12;
                if (StartsWithCI(f, at, "AM/PM")) {
                    FResult += f.mid(pm ? at + 3 : at, 2);
                    p = at + 5;
                } else if (StartsWithCI(f, at, "A/P")) {
                    FResult += f.mid(pm ? at + 2 : at, 1);
                    p = at + 3;
                } else if (StartsWithCI(f, at, "AMPM")) {
                    FResult += pm ? FSettings.TimePMString : FSettings.TimeAMString;
                    p = at + 4;
                } else if (StartsWithCI(f, at, "AAAA")) {
                    FResult += FSettings.LongDayNames[DayIndex()];
                    p = at + 4;
                } else if (StartsWithCI(f, at, "AAA")) {
                    FResult += FSettings.ShortDayNames[DayIndex()];
                    p = at + 3;
                } else {
                    FResult += starter;
                }
                break;
            }
            case u'/':
                // '/' and ':' print the separators from the settings, not the characters
                // themselves.
                FResult += FSettings.DateSeparator;
                break;
            case u':':
                FResult += FSettings.TimeSeparator;
                break;
            case u'\'':
            case u'"': {
                // Text up to the matching quote is copied; an unclosed quote copies the rest of
                // the format.
                while (p < n && f.at(p) != starter)
                    FResult += f.at(p++);
                if (p < n)
                    ++p;
                break;
            }
            default:
                // Characters with no meaning, unknown letters included, are copied as they are.
                FResult += starter;
                break;
            }
        }
    }

    // A reference: the settings must outlive the formatter, which FormatDateTime uses only as a
    // temporary.
    const TFormatSettings& FSettings;
    QDate FDate;
    int FMSecs = 0;
    QString FResult;
};

} // namespace

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings)
{
    return DateTimeFormatter(value, settings).Run(format);
}

QString FormatDateTime(const QString& format, TDateTime value)
{
    EnsureFormatSettings();
    return FormatDateTime(format, value, FormatSettings);
}

// Uses the global short date format.
QString DateToStr(TDateTime value)
{
    EnsureFormatSettings();
    return FormatDateTime(FormatSettings.ShortDateFormat, value);
}

// Uses the global long time format.
QString TimeToStr(TDateTime value)
{
    EnsureFormatSettings();
    return FormatDateTime(FormatSettings.LongTimeFormat, value);
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QString(), value);
}

// ===========================================================================
// File names
// ===========================================================================

namespace {

bool isDelimiterChar(QChar c) { return c == u'/' || c == u'\\'; }

// Index of the last path delimiter or drive colon ("C:"), -1 when none.
qsizetype lastDelimiter(const QString& s, bool withDot)
{
    // Both '/' and '\\' count as delimiters. A ':' counts only at index 1 after a letter, so
    // "C:file.txt" gives 1. With withDot, a '.' found first is returned instead.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const QChar c = s.at(i);
        if (isDelimiterChar(c) || (withDot && c == u'.'))
            return i;
        if (c == u':' && i == 1 && isAsciiLetter(s.at(0)))
            return i;
    }
    return -1;
}

} // namespace

bool IsPathDelimiter(const QString& s, int index)
{
    return index >= 0 && index < s.size() && isDelimiterChar(s.at(index));
}

QString ExtractFilePath(const QString& fileName)
{
    // Keeps the trailing delimiter, so "C:\\dir\\a.txt" gives "C:\\dir\\"; with no delimiter the
    // result is "".
    return fileName.left(lastDelimiter(fileName, false) + 1);
}

QString ExtractFileDir(const QString& fileName)
{
    qsizetype i = lastDelimiter(fileName, false);
    // Drops the last delimiter unless it is part of a root: "C:\\dir\\a.txt" gives "C:\\dir",
    // while "C:\\a.txt" keeps "C:\\", and "/a.txt" (i = 0) keeps "/".
    if (i > 0 && isDelimiterChar(fileName.at(i)) && !isDelimiterChar(fileName.at(i - 1))
        && !(i - 1 == 1 && fileName.at(i - 1) == u':'))
        --i;
    return fileName.left(i + 1);
}

QString ExtractFileName(const QString& fileName)
{
    return fileName.mid(lastDelimiter(fileName, false) + 1);
}

QString ExtractFileExt(const QString& fileName)
{
    const qsizetype i = lastDelimiter(fileName, true);
    // If a delimiter comes after the last dot, there is no extension: "a.b/c" gives "". The result
    // includes the dot, for example ".txt".
    if (i >= 0 && fileName.at(i) == u'.')
        return fileName.mid(i);
    return QString();
}

QString ChangeFileExt(const QString& fileName, const QString& extension)
{
    qsizetype i = lastDelimiter(fileName, true);
    // The extension is appended when there is none, and should bring its own dot: "a.txt" with
    // ".bak" gives "a.bak", "a" gives "a.bak", and an empty extension removes ".txt".
    if (i < 0 || fileName.at(i) != u'.')
        i = fileName.size();
    return fileName.left(i) + extension;
}

QString IncludeTrailingPathDelimiter(const QString& s)
{
    // Either slash counts as a delimiter; otherwise PathDelim is appended.
    if (!s.isEmpty() && isDelimiterChar(s.back()))
        return s;
    return s + PathDelim;
}

QString ExcludeTrailingPathDelimiter(const QString& s)
{
    // Removes only one trailing delimiter.
    if (!s.isEmpty() && isDelimiterChar(s.back()))
        return s.left(s.size() - 1);
    return s;
}

bool FileExists(const QString& fileName)
{
    // Empty names and directories give false.
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& directory)
{
    if (directory.isEmpty())
        return false;
    return QFileInfo(directory).isDir();
}

QString ExpandFileName(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    // A relative name is joined to the current directory. cleanPath then resolves "." and ".." and
    // repeated slashes and drops a trailing slash, which is put back when the input ended with a
    // delimiter, before converting to native separators.
    const QString absolute = QDir::isAbsolutePath(fileName)
        ? fileName
        : QDir::currentPath() + u'/' + fileName;
    QString clean = QDir::cleanPath(absolute);
    if (isDelimiterChar(fileName.back()) && !clean.endsWith(u'/'))
        clean += u'/';
    return QDir::toNativeSeparators(clean);
}
