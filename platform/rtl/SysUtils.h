#pragma once
// The run-time library's common helpers as the system uses them, under their
// Delphi names: text trimming and case, integer and float conversion, file
// names, the process-wide format settings and the date-time value.
#include <QChar>
#include <QDateTime>
#include <QFlags>
#include <QString>

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "platform/rtl/Exceptions.h"

// ---------------------------------------------------------------------------
// Format settings
// ---------------------------------------------------------------------------

// Date and time formats use Delphi's letters: d day, m month (minutes right
// after an h), y year, h hour, n minutes, s seconds, z milliseconds, am/pm,
// "/" the date separator, ":" the time separator, text in quotes verbatim.
struct TFormatSettings {
    QString ShortDateFormat;   // "dd.mm.yyyy"
    QString LongDateFormat;    // "d mmmm yyyy"
    QString ShortTimeFormat;   // "hh:nn"
    QString LongTimeFormat;    // "hh:nn:ss"
    QChar DateSeparator;       // '.'
    QChar TimeSeparator;       // ':'
    QChar DecimalSeparator;    // ','
    QChar ThousandSeparator;   // U+00A0 in the Russian locale
    QString TimeAMString;
    QString TimePMString;
    QString ShortMonthNames[12];
    QString LongMonthNames[12];
    QString ShortDayNames[7];  // [0] Sunday, as Delphi's DayOfWeek - 1
    QString LongDayNames[7];
};

// The locale's short date format in Qt's letters, as the platform's locale
// data give it: the locale's order, separators and literals with a four-digit
// year ("M/d/yy" becomes "M/d/yyyy", "dd.MM.yy" "dd.MM.yyyy"); the system
// relies on four-digit years everywhere. The C/POSIX locale (no locale
// configured) has no short date of its own and gets "dd.MM.yyyy".
QString LocaleShortDateFormat(const QLocale& locale);

// The settings of the system locale (QLocale::system()), converted to
// Delphi's format letters; the short date is LocaleShortDateFormat's.
// The C/POSIX locale (no locale configured) gets the
// date and time formats "dd.mm.yyyy", "hh:nn", "hh:nn:ss" with '.' and ':',
// and keeps its '.' decimal and ',' thousand separators.
TFormatSettings GetLocaleFormatSettings();
// The same for a given locale (tests use this with a fixed locale).
TFormatSettings GetLocaleFormatSettings(const QLocale& locale);

// The process-wide settings, one instance in the platform library shared by
// the host and every module. Filled from the system locale when the platform
// library is loaded (before any module's code runs); the platform's own
// functions make sure of it on their first use as well. Changes made by one
// module (the module normalises ShortDateFormat at start-up) are seen by all.
extern constinit TFormatSettings FormatSettings;
// Fills FormatSettings from the system locale when that has not happened yet.
void EnsureFormatSettings();
// Refills FormatSettings from the system locale (Delphi's GetFormatSettings).
void GetFormatSettings();

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

// Remove characters whose code is <= ' ' (blanks and control characters).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// ASCII letters only: 'a'..'z' <-> 'A'..'Z'; every other character unchanged.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// All letters.
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);

// ASCII case-insensitive comparison (Delphi's CompareText/SameText).
int CompareText(const QString& s1, const QString& s2);
bool SameText(const QString& s1, const QString& s2);
// Case-insensitive for all letters.
bool AnsiSameText(const QString& s1, const QString& s2);
// Case-sensitive ordinal comparison in the order of the 8-bit code page 1251
// bytes, as Delphi compares its 8-bit strings: < 0, 0 or > 0 (the difference
// of the first differing characters' bytes, else of the lengths).
int CompareStr(const QString& s1, const QString& s2);

enum TReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)

// Replaces the first occurrence of oldPattern, or every one with
// rfReplaceAll; rfIgnoreCase compares without regard to letter case. An empty
// oldPattern leaves s unchanged.
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags = {});

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------

// Any integer type (int, qint64, unsigned, ...) in decimal.
template <std::integral T>
    requires(!std::same_as<T, bool>)
QString IntToStr(T value)
{
    if constexpr (std::is_unsigned_v<T>)
        return QString::number(qulonglong(value));
    else
        return QString::number(qlonglong(value));
}

// Upper-case hexadecimal with at least `digits` digits. Values of 32-bit (or
// smaller) types are shown as 32-bit unsigned, 64-bit ones as 64-bit
// unsigned: IntToHex(-1, 4) is "FFFFFFFF".
QString IntToHex64(quint64 value, int digits);
template <std::integral T>
    requires(!std::same_as<T, bool>)
QString IntToHex(T value, int digits)
{
    if constexpr (sizeof(T) <= 4)
        return IntToHex64(quint64(std::uint32_t(value)), digits);
    else
        return IntToHex64(quint64(value), digits);
}

// Delphi's Val rules: leading blanks, an optional sign, decimal digits or a
// hexadecimal number after "$", "0x" or "x"; nothing may follow. Decimal
// values must fit the type; hexadecimal ones may use all its bits
// ("$FFFFFFFF" is -1).
bool TryStrToInt(const QString& s, int& value);
bool TryStrToInt64(const QString& s, qint64& value);
// EConvertError "'<s>' is not a valid integer value".
int StrToInt(const QString& s);
qint64 StrToInt64(const QString& s);
int StrToIntDef(const QString& s, int defaultValue);
qint64 StrToInt64Def(const QString& s, qint64 defaultValue);

// ---------------------------------------------------------------------------
// Floating point
// ---------------------------------------------------------------------------

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// Delphi's FloatToStrF: the value is first rounded to `precision` (at most
// 18) significant digits, half away from zero on its decimal digits.
// ffGeneral: shortest of fixed or scientific; `digits` is the least number of
//   exponent digits ("1E20", "1.5E-5").
// ffExponent: "-d.ddddE+ddd" with `precision` digits in all and at least
//   `digits` in the exponent.
// ffFixed / ffNumber: `digits` decimals (ffNumber with thousand separators);
//   scientific when more than `precision` digits precede the decimal point.
// NaN and infinities are "NAN", "INF" and "-INF".
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings);
// ffGeneral with 15 digits: FloatToStr(0.1) is "0.1", of 1e20 "1E20".
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);

// Blanks around the number are allowed; the decimal separator is
// FormatSettings.DecimalSeparator; an exponent "E+dd" may follow.
bool TryStrToFloat(const QString& s, double& value);
bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& settings);
// EConvertError "'<s>' is not a valid floating point value".
double StrToFloat(const QString& s);
double StrToFloat(const QString& s, const TFormatSettings& settings);
double StrToFloatDef(const QString& s, double defaultValue);

// ---------------------------------------------------------------------------
// Date and time
// ---------------------------------------------------------------------------

// Delphi's date-time value: days since 1899-12-30 in the integer part, the
// time of day as the fraction of a day. Before 1899-12-30 the value is
// negative and its fraction still counts forwards: -1.25 is 1899-12-29 06:00.
using TDateTime = double;

// EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
// 1 Sunday .. 7 Saturday.
int DayOfWeek(TDateTime value);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Wall-clock fields, no time zone conversion; an invalid QDateTime gives 0.
TDateTime QDateTimeToDateTime(const QDateTime& value);
TDateTime QDateToDateTime(const QDate& value);
// A local-time QDateTime with the value's fields (rounded to milliseconds).
QDateTime DateTimeToQDateTime(TDateTime value);

// Delphi's FormatDateTime. Letters (any case): c, d, dd, ddd, dddd, ddddd,
// dddddd, m, mm, mmm, mmmm (minutes right after h or hh), n, nn, yy, yyyy,
// h, hh (12-hour when am/pm follows), s, ss, z, zzz, t, tt, am/pm, a/p, ampm;
// "/" and ":" are the separators of the settings; '...' and "..." verbatim.
// An empty format means "c".
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings);
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);

// ---------------------------------------------------------------------------
// File names
// ---------------------------------------------------------------------------

// The path delimiter of the platform; both '/' and '\' are recognised as
// delimiters in names the functions below take apart.
#ifdef Q_OS_WIN
inline constexpr QChar PathDelim = u'\\';
#else
inline constexpr QChar PathDelim = u'/';
#endif

bool IsPathDelimiter(const QString& s, int index);
// Up to and including the last delimiter (or drive colon).
QString ExtractFilePath(const QString& fileName);
QString ExtractFileDir(const QString& fileName);
QString ExtractFileName(const QString& fileName);
// From the last "." of the name part on ("" when there is none).
QString ExtractFileExt(const QString& fileName);
QString ChangeFileExt(const QString& fileName, const QString& extension);
QString IncludeTrailingPathDelimiter(const QString& s);
QString ExcludeTrailingPathDelimiter(const QString& s);
// A file (not a folder) of that name exists.
bool FileExists(const QString& fileName);
bool DirectoryExists(const QString& directory);
// The absolute, normalised name ("." and ".." resolved, links not followed),
// relative to the current folder; a trailing delimiter is kept. "" gives "".
QString ExpandFileName(const QString& fileName);
