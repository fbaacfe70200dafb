#pragma once
// Delphi's SysUtils.Format: a template with "%" specifiers filled from a list
// of arguments of mixed types.
//
//   Format("%s: %d", {name, count})         // list form
//   Format("%s: %d", name, count)           // variadic form, same result
//
// Specifier: "%" [index ":"] ["-"] [width] ["." precision] type. index,
// width and precision may be "*" (taken from the next argument, an integer).
// After an index, the following specifiers continue from index + 1.
// Types (upper or lower case):
//   d  integer in decimal; precision = least number of digits ("%.4d" of -12
//      is "-0012")
//   u  integer as unsigned (a negative 32-bit integer as 32-bit unsigned)
//   x  integer in upper-case hexadecimal, precision = least number of digits;
//      negative 32-bit integers as 32-bit unsigned ("%.4x" of -1 "FFFFFFFF")
//   e  float, scientific "-d.dddE+ddd", precision = digits in all (15)
//   f  float, fixed, precision = decimals (2)
//   g  float, shortest of fixed and scientific, precision = digits (15)
//   n  float like f with thousand separators
//   p  pointer as upper-case hexadecimal
//   s  text (or one character); precision = most characters shown
//   %% a percent sign
// Floats use FormatSettings.DecimalSeparator / ThousandSeparator. Width pads
// with blanks on the left, on the right after "-". "%m" (currency) is not
// supported.
//
// A specifier that does not suit its argument (for example "%d" with a text
// or "%f" with an integer, as in Delphi), or a malformed one, raises
// EConvertError "Format '<template>' invalid or incompatible with argument";
// a specifier without an argument left raises EConvertError
// "No argument for format '<template>'" (Delphi's two texts).
// A width, or a precision of any type but "s", above MaxFormatWidth (from the
// template or from a "*" argument) is refused with the first text: it would
// only build a huge run of blanks or zeros.
#include <QChar>
#include <QList>
#include <QString>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/rtl/Exceptions.h"

struct TFormatSettings;

// The largest width or precision Format accepts.
constexpr int MaxFormatWidth = 4096;

// One argument of Format, as Delphi's TVarRec of an "array of const".
class TVarRec {
public:
    enum TVarType { vtInteger, vtInt64, vtExtended, vtString, vtPointer };

    // Integers: 32-bit signed (and smaller) as vtInteger, everything else as
    // vtInt64. bool is refused: Delphi formats no Boolean with Format.
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>
                 && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
    TVarRec(T value)
    {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            FType = vtInteger;
            FInteger = std::int64_t(value);
        } else {
            FType = vtInt64;
            FInteger = std::int64_t(value);
        }
    }
    template <typename T>
        requires std::is_enum_v<T>
    TVarRec(T value)
        : TVarRec(static_cast<std::underlying_type_t<T>>(value))
    {
    }
    TVarRec(bool) = delete;

    template <std::floating_point T>
    TVarRec(T value)
        : FType(vtExtended)
        , FExtended(double(value))
    {
    }

    TVarRec(const QString& value)
        : FType(vtString)
        , FString(value)
    {
    }
    TVarRec(const char* utf8)
        : FType(vtString)
        , FString(QString::fromUtf8(utf8))
    {
    }
    TVarRec(const std::string& utf8)
        : FType(vtString)
        , FString(QString::fromStdString(utf8))
    {
    }
    TVarRec(QChar value)
        : FType(vtString)
        , FString(value)
    {
    }
    TVarRec(char value)
        : FType(vtString)
        , FString(QChar::fromLatin1(value))
    {
    }
    TVarRec(char16_t value)
        : FType(vtString)
        , FString(QChar(value))
    {
    }

    TVarRec(const void* pointer)
        : FType(vtPointer)
        , FPointer(pointer)
    {
    }
    TVarRec(std::nullptr_t)
        : FType(vtPointer)
    {
    }

    TVarType VType() const { return FType; }
    bool IsInteger() const { return FType == vtInteger || FType == vtInt64; }
    std::int64_t AsInt64() const { return FInteger; }
    double AsExtended() const { return FExtended; }
    const QString& AsString() const { return FString; }
    const void* AsPointer() const { return FPointer; }

private:
    TVarType FType = vtInteger;
    std::int64_t FInteger = 0;
    double FExtended = 0.0;
    const void* FPointer = nullptr;
    QString FString;
};

QString Format(const QString& fmt, const QList<TVarRec>& args = {});
QString Format(const QString& fmt, const QList<TVarRec>& args, const TFormatSettings& settings);

template <typename... Args>
    requires(sizeof...(Args) > 0 && (std::is_constructible_v<TVarRec, Args &&> && ...))
QString Format(const QString& fmt, Args&&... args)
{
    return Format(fmt, QList<TVarRec>{TVarRec(std::forward<Args>(args))...});
}
