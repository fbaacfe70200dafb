#pragma once
// Export macro of the translation package PhraseBank (shared library).
#include <QtCore/qglobal.h>

#if defined(PHRASEBANK_LIBRARY)
#define PHRASEBANK_EXPORT Q_DECL_EXPORT
#else
#define PHRASEBANK_EXPORT Q_DECL_IMPORT
#endif
