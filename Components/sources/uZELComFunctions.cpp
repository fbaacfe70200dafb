#include "Components/sources/uZELComFunctions.h"

#include <QLocale>

namespace {

struct TLocaleFormats {
    QString Date;
    QString Time;
};

TLocaleFormats& Formats()
{
    static TLocaleFormats formats;
    return formats;
}

QString DateSeparatorOf(const QLocale& locale)
{
    // The separator is whatever stands between the day and the month of the
    // locale's own short date.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (QChar c : format)
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral(".");
}

// Computed when the package is loaded, as the components expect.
struct TFormatsAtLoad {
    TFormatsAtLoad() { InitLocaleFormats(); }
    ~TFormatsAtLoad() { FreeLocaleFormats(); }
} formatsAtLoad;

} // namespace

void InitLocaleFormats()
{
    const QLocale locale = QLocale::system();
    QString time = locale.timeFormat(QLocale::LongFormat);
    // Qt adds the time zone to long time formats; the controls do not show it.
    time.remove(QLatin1Char('t')).replace(QStringLiteral("  "), QStringLiteral(" "));
    time = time.trimmed();
    Formats().Time = time.isEmpty() ? QStringLiteral("0") : time;
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    const QString separator = DateSeparatorOf(locale);
    Formats().Date = date.isEmpty() ? QStringLiteral("DD") + separator + QStringLiteral("MM") + separator + QStringLiteral("yyyy")
                                    : date;
}

void FreeLocaleFormats()
{
    Formats() = TLocaleFormats();
}

QString GetLocaleDateFormat()
{
    return Formats().Date;
}

QString GetLocaleTimeFormat()
{
    return Formats().Time;
}

QString GetLocaleDateTimeFormat()
{
    return Formats().Date + QLatin1Char(' ') + Formats().Time;
}
