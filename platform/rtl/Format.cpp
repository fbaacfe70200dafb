/*
 * Fills a Delphi-style template in one left-to-right pass. Formatter copies plain characters,
 * turns %% into one percent sign and hands every other specifier to Specifier. Specifier reads the
 * optional index, alignment, width and precision, takes the next argument and pads the text that
 * Convert builds. FArgIndex is the single cursor into the arguments, shared by "*" values and
 * specifiers, and an index moves it. Every error throws EConvertError quoting the whole template.
 */
#include "platform/rtl/Format.h"

#include <algorithm>
#include <limits>

#include "platform/rtl/SysUtils.h"

namespace {

[[noreturn]] void invalidFormat(const QString& fmt)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

[[noreturn]] void argumentMissing(const QString& fmt)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(fmt));
}

// Pads only on the left and never cuts: zeroPad("12", 4) is "0012", and a minDigits of -1 (no
// precision) leaves the digits alone.
QString zeroPad(QString digits, int minDigits)
{
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), u'0'));
    return digits;
}

class Formatter {
public:
    Formatter(const QString& fmt, const QList<TVarRec>& args, const TFormatSettings& fs)
        : FFmt(fmt)
        , FArgs(args)
        , FSettings(fs)
    {
    }

    QString Run()
    {
        const qsizetype n = FFmt.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = FFmt.at(i++);
            if (c != u'%') {
                FResult += c;
                continue;
            }
            // A lone '%' at the very end of the template is malformed.
            if (i >= n)
                invalidFormat(FFmt);
            if (FFmt.at(i) == u'%') {
                FResult += u'%';
                ++i;
                continue;
            }
            Specifier(i);
        }
        return FResult;
    }

private:
    const TVarRec& NextArg()
    {
        // The cursor moves on after each read, so "%s %s" takes arguments 0 and 1; a cursor past
        // the end, also after an index beyond the list, raises the missing-argument error.
        if (FArgIndex < 0 || FArgIndex >= FArgs.size())
            argumentMissing(FFmt);
        return FArgs.at(FArgIndex++);
    }

    // A number or "*" at i; -1 when there is neither.
    int ReadNumber(qsizetype& i)
    {
        const qsizetype n = FFmt.size();
        if (i < n && FFmt.at(i) == u'*') {
            ++i;
            const TVarRec& a = NextArg();
            if (!a.IsInteger())
                invalidFormat(FFmt);
            // A "*" value is clamped to 0..INT_MAX, so a negative argument gives width or
            // precision 0 rather than left alignment.
            return int(std::clamp<std::int64_t>(a.AsInt64(), 0, std::numeric_limits<int>::max()));
        }
        if (i >= n || FFmt.at(i).unicode() < u'0' || FFmt.at(i).unicode() > u'9')
            return -1;
        std::int64_t v = 0;
        while (i < n && FFmt.at(i).unicode() >= u'0' && FFmt.at(i).unicode() <= u'9') {
            // Digits saturate at INT_MAX instead of overflowing; widths that large are refused
            // further on.
            v = std::min<std::int64_t>(v * 10 + (FFmt.at(i).unicode() - u'0'), std::numeric_limits<int>::max());
            ++i;
        }
        return int(v);
    }

    void Specifier(qsizetype& i)
    {
        const qsizetype n = FFmt.size();
        bool left = false;
        if (i < n && FFmt.at(i) == u'-') {
            left = true;
            ++i;
        }
        int num = ReadNumber(i);
        if (i < n && FFmt.at(i) == u':') {
            if (left)
                invalidFormat(FFmt);
            // An index with no number ("%:d") restarts at argument 0; a '-' is allowed only after
            // the colon, never before it.
            FArgIndex = num < 0 ? 0 : num;
            ++i;
            if (i < n && FFmt.at(i) == u'-') {
                left = true;
                ++i;
            }
            num = ReadNumber(i);
        }
        const int width = num;
        int precision = -1;
        if (i < n && FFmt.at(i) == u'.') {
            ++i;
            precision = ReadNumber(i);
            if (precision < 0)
                precision = 0;
        }
        if (i >= n)
            invalidFormat(FFmt);
        const char16_t type = FFmt.at(i++).toUpper().unicode();
        // The text a width or a precision asks for is built in memory; a
        // number from a bad template or argument must not ask for gigabytes.
        // A text's precision only cuts the text, so any value will do there.
        if (width > MaxFormatWidth || (type != u'S' && precision > MaxFormatWidth))
            invalidFormat(FFmt);
        const TVarRec& arg = NextArg();
        QString text = Convert(type, arg, precision);
        // Width only pads and never truncates: "%5d" of 42 is "   42", "%-5d" is "42   ", and a
        // longer text stays whole.
        if (width > text.size()) {
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        FResult += text;
    }

    QString Convert(char16_t type, const TVarRec& arg, int precision)
    {
        switch (type) {
        case u'D':
        case u'U': {
            if (!arg.IsInteger())
                invalidFormat(FFmt);
            const std::int64_t v = arg.AsInt64();
            if (type == u'U') {
                // A vtInteger keeps only its low 32 bits, so -1 prints as 4294967295, while a
                // vtInt64 -1 prints as 18446744073709551615.
                const std::uint64_t u = arg.VType() == TVarRec::vtInteger ? std::uint64_t(std::uint32_t(v))
                                                                          : std::uint64_t(v);
                return zeroPad(QString::number(qulonglong(u)), precision);
            }
            if (v < 0)
                return u'-' + zeroPad(QString::number(qulonglong(0ull - std::uint64_t(v))), precision);
            return zeroPad(QString::number(qlonglong(v)), precision);
        }
        case u'X': {
            if (!arg.IsInteger())
                invalidFormat(FFmt);
            const std::int64_t v = arg.AsInt64();
            const std::uint64_t u = arg.VType() == TVarRec::vtInteger ? std::uint64_t(std::uint32_t(v))
                                                                      : std::uint64_t(v);
            return IntToHex64(u, precision);
        }
        case u'E':
        case u'F':
        case u'G':
        case u'N': {
            // Only vtExtended is accepted, so an integer argument to a float type is refused
            // rather than converted.
            if (arg.VType() != TVarRec::vtExtended)
                invalidFormat(FFmt);
            const double v = arg.AsExtended();
            switch (type) {
            case u'E':
                // E and G pass 15 significant digits when no precision is given; F and N pass 18
                // and use precision as decimals, 2 by default.
                return FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, FSettings);
            case u'G':
                return FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3, FSettings);
            case u'F':
                return FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision, FSettings);
            default:
                return FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision, FSettings);
            }
        }
        case u'P':
            if (arg.VType() != TVarRec::vtPointer)
                invalidFormat(FFmt);
            // A pointer is printed at full width, 16 hex digits on a 64-bit build, whatever the
            // precision.
            return IntToHex64(std::uint64_t(reinterpret_cast<std::uintptr_t>(arg.AsPointer())),
                              int(sizeof(void*) * 2));
        case u'S':
            if (arg.VType() != TVarRec::vtString)
                invalidFormat(FFmt);
            return precision >= 0 ? arg.AsString().left(precision) : arg.AsString();
        default:
            invalidFormat(FFmt);
        }
    }

    const QString& FFmt;
    const QList<TVarRec>& FArgs;
    const TFormatSettings& FSettings;
    qsizetype FArgIndex = 0;
    QString FResult;
};

} // namespace

QString Format(const QString& fmt, const QList<TVarRec>& args, const TFormatSettings& settings)
{
    return Formatter(fmt, args, settings).Run();
}

QString Format(const QString& fmt, const QList<TVarRec>& args)
{
    // The global FormatSettings are made ready before use; callers with settings of their own use
    // the three-argument overload.
    EnsureFormatSettings();
    return Format(fmt, args, FormatSettings);
}
