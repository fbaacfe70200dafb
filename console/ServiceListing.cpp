/*
 * Writes the service table of a catalog as plain text: one tab-separated line per service,
 * followed by its rights. Every module text passes through Field first.
 */
#include "console/ServiceListing.h"

#include "console/ModuleCatalog.h"

namespace {
QString Field(QString text)
{
    // Works on its own copy and replaces each tab, carriage return or line feed with a blank.
    for (QChar& ch : text)
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    return text;
}
} // namespace

QString ServiceListingText(const TModuleCatalog& Catalog)
{
    QString text;
    for (const TServiceEntry& service : Catalog.Services()) {
        text += QStringList { Field(service.GUID), Field(service.Name), Field(service.Hint),
                    Field(service.IconName), QString::number(service.Rights.size()) }
                    .join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
        for (const TServiceRight& right : service.Rights)
            text += QStringLiteral("  %1\t%2\n").arg(right.ID).arg(Field(right.Name));
    }
    return text;
}
