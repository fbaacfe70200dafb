#pragma once
// The local filter of a data set: an expression over the fields of a row,
// evaluated on the rows already fetched ("CANCEL_DATE = NULL",
// "IS_CANCELED = 1 AND NOT (NAME = 'X*')"...).
//
// Grammar (keywords in any case):
//   expr       := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | compare
//   compare    := operand [ ( = | <> | != | < | > | <= | >= ) operand ]
//               | operand IS [NOT] NULL
//   operand    := field | [field name] | number | 'text' | NULL | TRUE | FALSE
//               | ( expr )
// "x = NULL" is true when x is null, "x <> NULL" when it is not; any other
// comparison with a null is false. A text ending in "*" compared with "="
// matches every value that starts with the rest (unless partial comparison
// is switched off). Numbers compare as numbers, date-times as date-times (a
// text compared with a date-time field is read as a date "dd.mm.yyyy
// [hh:nn[:ss]]" or "yyyy-mm-dd [hh:mm[:ss]]"), texts as texts.
// Brackets and NOTs nest at most 256 deep; a filter beyond that is refused
// like any other it cannot read, so that no text can exhaust the stack.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

#include "platform/data/Fields.h"

struct TFilterNode;

class TLocalFilter {
public:
    TLocalFilter();
    ~TLocalFilter();
    TLocalFilter(TLocalFilter&&) noexcept;
    TLocalFilter& operator=(TLocalFilter&&) noexcept;

    // Reads the expression. fieldIndex maps a field name to its index (-1
    // when there is no such field); fieldType gives the type of a field by
    // index. Raises EFilterError naming the position (1-based) and the token.
    void Parse(const QString& expression, const std::function<int(const QString&)>& fieldIndex,
               const std::function<TFieldType(int)>& fieldType);

    bool Empty() const { return !FRoot; }
    // The row passes the filter; value(i) gives the value of field i.
    bool Matches(const std::function<QVariant(int)>& value) const;

    bool CaseInsensitive = false;
    bool PartialCompare = true;

private:
    std::unique_ptr<TFilterNode> FRoot;
};
