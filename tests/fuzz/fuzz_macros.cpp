// Fuzz target: macro expansion. The input's first line is the value of every
// macro, the rest the query text; the macros the text names are expanded and
// the result goes to the SQLite dialect, as a query does on Open.
#include <cstddef>
#include <cstdint>

#include "platform/data/Macros.h"
#include "platform/data/OraErrors.h"
#include "platform/data/SqliteDialect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf(u'\n');
    const QString value = lineEnd < 0 ? QString() : input.left(lineEnd);
    const QString text = lineEnd < 0 ? input : input.mid(lineEnd + 1);
    try {
        TMacros macros;
        macros.Rebuild(SqlMacroNames(text));
        for (int i = 0; i < macros.Count(); ++i) {
            macros[i]->SetValue(value);
            macros[i]->SetActive(i % 3 != 2);
        }
        TSqliteDialect().Translate(macros.Expand(text));
    } catch (const EDatabaseError&) {
    }
    return 0;
}
