#pragma once
// One condition of the filter dialog and how a list of them becomes the
// server-side filter text of a query. Values are the user's text: they are
// checked against the field's type and written as SQL literals (texts
// quoted, LIKE patterns escaped, numbers and dates rewritten from what was
// read), never pasted into the text as typed.
#include <QList>
#include <QString>

class TField;

namespace GridDesk {

enum TFilterOp { foEquals, foContains, foStartsWith, foGreater, foLess, foBetween, foIsEmpty };

struct TFilterCondition {
    QString FieldName;
    QString FieldLabel;
    int FieldType = 0; // TFieldType
    TFilterOp Op = foEquals;
    QString Value;
    QString Value2;   // the upper end of foBetween
    bool OrWithPrevious = false;
};

// The filter text of a query that is not filtered.
extern const QString NoFilterText; // "((1=1)aNd(1=1))"

// The operations the dialog offers for a field type (contains and starts
// with for texts only).
QList<TFilterOp> OpsForType(int fieldType);
// The operation's name as the dialog shows it (Russian).
QString OpName(TFilterOp op);

// Checks the values of a condition for its field type; an empty string when
// they are good, else the reason (Russian, for the dialog).
QString CheckCondition(const TFilterCondition& condition);

// The SQL of one condition, in brackets. Pre: CheckCondition gave "".
QString ConditionSql(const TFilterCondition& condition);
// The filter text of all conditions ("(c1 AND c2 OR c3)"); NoFilterText for
// none.
QString FilterSql(const QList<TFilterCondition>& conditions);
// The condition as the dialog lists it.
QString ConditionText(const TFilterCondition& condition, bool first);

} // namespace GridDesk
