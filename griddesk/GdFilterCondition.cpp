/*
 * Turns filter conditions into SQL. CheckCondition validates the field name, operator and values,
 * ConditionSql writes one bracketed condition, and FilterSql joins the conditions in list order
 * with AND or OR. Values reach the SQL only through Literal, SqlText and SqlLikePattern, which
 * rebuild numbers and dates from what ReadNumber and ReadDate parsed. ConditionSql and Literal
 * ignore parse failures, so CheckCondition must accept a condition before it is written.
 * ConditionText renders the same condition for the dialog's list.
 */
#include "griddesk/GdFilterCondition.h"

#include <QDateTime>
#include <QLocale>

#include "griddesk/GdCommon.h"
#include "platform/data/Fields.h"

namespace GridDesk {

// The filter dialog's IsFiltered compares against this exact text, so any change must keep both in
// step.
const QString NoFilterText = QStringLiteral("((1=1)aNd(1=1))");

namespace {

bool ReadNumber(const QString& text, double& value)
{
    QString normal = text.trimmed();
    // Spaces are removed and the comma becomes a point, so "1 234,5" reads as 1234.5. Infinite
    // results are refused.
    normal.remove(u' ');
    normal.replace(u',', u'.');
    bool ok = false;
    value = normal.toDouble(&ok);
    return ok && std::isfinite(value);
}

// Dates as the user writes them here: dd.mm.yyyy, optionally with a time.
bool ReadDate(const QString& text, QDateTime& value)
{
    // The formats are tried in order and the first valid one wins; yyyy-MM-dd is accepted too. A
    // date alone reads as midnight.
    for (const char* format : { "dd.MM.yyyy", "dd.MM.yyyy hh:mm", "dd.MM.yyyy hh:mm:ss", "yyyy-MM-dd" }) {
        value = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (value.isValid())
            return true;
    }
    return false;
}

QString NumberSql(double value)
{
    // The C locale always writes a point as the decimal separator, and 17 significant digits write
    // the parsed double back exactly; 1234.5 gives 1234.5.
    return QLocale::c().toString(value, 'g', 17);
}

QString DateSql(const QDateTime& value)
{
    // The date is written as a quoted text, so the server does the conversion.
    return SqlText(value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

bool IsText(int type) { return IsStringFieldType(TFieldType(type)); }
bool IsNumber(int type) { return IsIntegerFieldType(TFieldType(type)) || IsFloatFieldType(TFieldType(type)); }
bool IsDate(int type) { return IsDateTimeFieldType(TFieldType(type)); }

// The value as an SQL literal of the field's type. Pre: readable.
QString Literal(int type, const QString& text)
{
    if (IsNumber(type)) {
        double value = 0;
        // The parse result is ignored, so unreadable text would become 0 or an invalid date; hence
        // the precondition.
        ReadNumber(text, value);
        return NumberSql(value);
    }
    if (IsDate(type)) {
        QDateTime value;
        ReadDate(text, value);
        return DateSql(value);
    }
    return SqlText(text);
}

QString CheckValue(int type, const QString& text)
{
    // Blank text is refused for every type.
    if (text.trimmed().isEmpty())
        return QStringLiteral("Введите значение");
    double number = 0;
    QDateTime date;
    if (IsNumber(type) && !ReadNumber(text, number))
        return QStringLiteral("Значение не является числом");
    if (IsDate(type) && !ReadDate(text, date))
        return QStringLiteral("Значение не является датой (дд.мм.гггг)");
    return QString();
}

} // namespace

QList<TFilterOp> OpsForType(int fieldType)
{
    if (IsText(fieldType))
        return { foEquals, foContains, foStartsWith, foGreater, foLess, foBetween, foIsEmpty };
    return { foEquals, foGreater, foLess, foBetween, foIsEmpty };
}

QString OpName(TFilterOp op)
{
    switch (op) {
    case foEquals: return QStringLiteral("равно");
    case foContains: return QStringLiteral("содержит");
    case foStartsWith: return QStringLiteral("начинается с");
    case foGreater: return QStringLiteral("больше");
    case foLess: return QStringLiteral("меньше");
    case foBetween: return QStringLiteral("между");
    case foIsEmpty: return QStringLiteral("пусто");
    }
    // Reached only for a value outside the enumerators, which gives an empty name.
    return QString();
}

QString CheckCondition(const TFilterCondition& c)
{
    // The name is checked here as well, because ConditionSql writes it into the SQL as it stands.
    if (!IsPlainSqlName(c.FieldName))
        return QStringLiteral("Поле нельзя использовать в фильтре");
    // For example, contains on a number field is refused.
    if (!OpsForType(c.FieldType).contains(c.Op))
        return QStringLiteral("Условие не подходит к типу поля");
    if (c.Op == foIsEmpty)
        return QString();
    QString reason = CheckValue(c.FieldType, c.Value);
    // The second value is checked only for between, and only when the first one passed, so a
    // single reason comes back.
    if (reason.isEmpty() && c.Op == foBetween)
        reason = CheckValue(c.FieldType, c.Value2);
    return reason;
}

QString ConditionSql(const TFilterCondition& c)
{
    const QString& f = c.FieldName;
    QString sql;
    switch (c.Op) {
    case foEquals:
        if (IsDate(c.FieldType)) {
            // A date without a time means the whole day.
            QDateTime from;
            ReadDate(c.Value, from);
            // A value with no time, or one typed as 00:00, reads as midnight and becomes a
            // half-open range up to the next midnight. Any other time is compared exactly.
            const bool day = from.time() == QTime(0, 0);
            sql = day ? QStringLiteral("%1 >= %2 AND %1 < %3").arg(f, DateSql(from), DateSql(from.addDays(1)))
                      : QStringLiteral("%1 = %2").arg(f, DateSql(from));
        } else {
            sql = QStringLiteral("%1 = %2").arg(f, Literal(c.FieldType, c.Value));
        }
        break;
    case foContains:
        // The ESCAPE character matches the backslash that SqlLikePattern inserts. Only text fields
        // are offered this operator.
        sql = QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(f, SqlLikePattern(c.Value, true, true));
        break;
    case foStartsWith:
        sql = QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(f, SqlLikePattern(c.Value, false, true));
        break;
    case foGreater:
        sql = QStringLiteral("%1 > %2").arg(f, Literal(c.FieldType, c.Value));
        break;
    case foLess:
        sql = QStringLiteral("%1 < %2").arg(f, Literal(c.FieldType, c.Value));
        break;
    case foBetween:
        // BETWEEN includes both ends, and the values are not reordered. Dates are not widened
        // here, so an upper value without a time stops at its midnight.
        sql = QStringLiteral("%1 BETWEEN %2 AND %3").arg(f, Literal(c.FieldType, c.Value), Literal(c.FieldType, c.Value2));
        break;
    case foIsEmpty:
        sql = QStringLiteral("%1 IS NULL").arg(f);
        break;
    }
    // The brackets keep each condition whole, including the date range's inner AND when conditions
    // are joined with OR.
    return QLatin1Char('(') + sql + QLatin1Char(')');
}

QString FilterSql(const QList<TFilterCondition>& conditions)
{
    if (conditions.isEmpty())
        return NoFilterText;
    QString sql;
    for (int i = 0; i < conditions.size(); ++i) {
        // There is no grouping, so SQL precedence applies: c1 OR c2 AND c3 means c1 OR (c2 AND
        // c3).
        if (i > 0)
            sql += conditions.at(i).OrWithPrevious ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        sql += ConditionSql(conditions.at(i));
    }
    return QLatin1Char('(') + sql + QLatin1Char(')');
}

QString ConditionText(const TFilterCondition& c, bool first)
{
    QString text = first ? QString() : (c.OrWithPrevious ? Tr(QStringLiteral("ИЛИ")) : Tr(QStringLiteral("И"))) + u' ';
    text += c.FieldLabel + u' ' + Tr(OpName(c.Op));
    if (c.Op == foIsEmpty)
        return text;
    // Shows the value as typed, not the literal written to SQL.
    text += QStringLiteral(" \"") + c.Value + u'"';
    if (c.Op == foBetween)
        text += u' ' + Tr(QStringLiteral("и")) + QStringLiteral(" \"") + c.Value2 + u'"';
    return text;
}

} // namespace GridDesk
