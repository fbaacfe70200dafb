#pragma once
// The console's own texts are Russian and go through the translation package
// at the moment of use. Templates carry the package's "%s" and "%d"
// placeholders, so that a translation keeps them.
#include <QString>
#include <utility>

#include "phrasebank/PhraseBank.h"
#include "platform/rtl/Format.h"

inline QString Tr(const char* russian)
{
    return TranslateAplText(QString::fromUtf8(russian));
}

template <class... A>
QString TrFormat(const char* russian, A&&... args)
{
    return Format(Tr(russian), std::forward<A>(args)...);
}
