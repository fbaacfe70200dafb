/*
 * Converts variants into the form a field type stores and implements TField, whose typed getters
 * and setters all pass through AsVariant and SetAsVariant to the owning data set. The type
 * predicates group TFieldType values into string, integer, float, date-time and binary families.
 * ConvertToFieldType picks its branch by family in that order and raises EConvertError, quoting
 * the value's plain text, when a value cannot be converted. The VariantAs helpers reuse the same
 * conversion, so text such as "12" reads as the integer 12.
 */
#include "platform/data/Fields.h"

#include <QDateTime>

#include <cmath>
#include <limits>

#include "platform/data/DataSet.h"
#include "platform/data/OraErrors.h"

bool IsStringFieldType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftGuid:
        return true;
    default:
        return false;
    }
}

bool IsIntegerFieldType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
        return true;
    default:
        return false;
    }
}

bool IsFloatFieldType(TFieldType type)
{
    return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

bool IsDateTimeFieldType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

bool IsBinaryFieldType(TFieldType type)
{
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
    case ftParadoxOle:
    case ftDBaseOle:
        return true;
    default:
        return false;
    }
}

namespace {

bool IsIntegralVariantImpl(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    // Character types count as integral; Bool does not, and each converter handles it separately.
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloatVariantImpl(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

QDateTime ParseDateTimeText(const QString& text)
{
    // Tried in order and the first valid parse wins, so the year-first forms are tried before the
    // day-first ones; text matching none yields an invalid QDateTime.
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
        "yyyy-MM-dd HH:mm",        "yyyy-MM-dd",          "dd.MM.yyyy HH:mm:ss",     "dd.MM.yyyy HH:mm",
        "dd.MM.yyyy",              "d.M.yyyy H:mm:ss",    "d.M.yyyy H:mm",           "d.M.yyyy",
    };
    const QString t = text.trimmed();
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

QString PlainText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles go through FloatToStr and dates through DateTimeToStr, so string fields and
        // error messages share that formatting.
        return FloatToStr(v.toDouble());
    case QMetaType::QDateTime:
        return DateTimeToStr(QDateTimeToDateTime(v.toDateTime()));
    case QMetaType::QDate:
        return DateToStr(QDateToDateTime(v.toDate()));
    case QMetaType::Bool:
        // Booleans become "True" or "False", which the boolean branch below accepts back.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

[[noreturn]] void ConvertError(const QVariant& v, const char* what)
{
    // The message quotes the value, e.g. 'abc' is not a valid integer value.
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(PlainText(v), QLatin1String(what)));
}

bool ParseFloat(const QString& s, double& out)
{
    if (TryStrToFloat(s, out))
        return true;
    bool ok = false;
    // Falls back to Qt's C-locale parse, so "1.5" is still accepted when TryStrToFloat rejects it.
    out = s.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

QVariant ConvertToFieldType(const QVariant& value, TFieldType type)
{
    // Invalid and null values convert to null for every type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (IsStringFieldType(type))
        return PlainText(value);
    if (IsIntegerFieldType(type)) {
        qint64 i = 0;
        if (IsIntegralVariantImpl(value) || value.typeId() == QMetaType::Bool) {
            i = value.toLongLong();
        } else if (IsFloatVariantImpl(value)) {
            const double d = value.toDouble();
            // 9.2e18 stays below the qint64 maximum of about 9.22e18, so llround cannot overflow;
            // NaN and infinities are refused too.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                ConvertError(value, "integer value");
            // Rounds half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            i = std::llround(d);
        } else if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // Blank text means null rather than an error, here and in the boolean, float and
            // date-time branches.
            if (s.isEmpty())
                return QVariant();
            qint64 parsed = 0;
            double d = 0;
            // Integer text is tried first; "12.0" then passes the float parse as 12, while "12.5"
            // raises.
            if (TryStrToInt64(s, parsed))
                i = parsed;
            else if (ParseFloat(s, d) && std::isfinite(d) && d == std::floor(d))
                i = qint64(d);
            else
                ConvertError(value, "integer value");
        } else {
            ConvertError(value, "integer value");
        }
        // The result is int when it fits, else qlonglong, and ftLargeint always gets qlonglong;
        // e.g. 3000000000 becomes qlonglong even for ftInteger.
        if (type == ftLargeint || i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return qlonglong(i);
        return int(i);
    }
    if (type == ftBoolean) {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (IsIntegralVariantImpl(value) || IsFloatVariantImpl(value))
            return value.toDouble() != 0;
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toUpper();
            if (s.isEmpty())
                return QVariant();
            if (s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("Y")
                || s == QLatin1String("YES") || s == QLatin1String("1"))
                return true;
            if (s == QLatin1String("FALSE") || s == QLatin1String("F") || s == QLatin1String("N")
                || s == QLatin1String("NO") || s == QLatin1String("0"))
                return false;
        }
        // Also reached by unlisted text such as "maybe" and by every other variant type.
        ConvertError(value, "boolean value");
    }
    if (IsFloatFieldType(type)) {
        if (IsIntegralVariantImpl(value) || IsFloatVariantImpl(value) || value.typeId() == QMetaType::Bool)
            return value.toDouble();
        // A QDateTime becomes its TDateTime number.
        if (value.typeId() == QMetaType::QDateTime)
            return QDateTimeToDateTime(value.toDateTime());
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            double d = 0;
            if (ParseFloat(s, d))
                return d;
        }
        ConvertError(value, "floating point value");
    }
    if (IsDateTimeFieldType(type)) {
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            return value.toDateTime();
        case QMetaType::QDate:
            return QDateTime(value.toDate(), QTime(0, 0));
        case QMetaType::QTime:
            // A bare time gets the fixed date 1899-12-30, so only its time part varies.
            return QDateTime(QDate(1899, 12, 30), value.toTime());
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
            // Numbers are read as TDateTime values; only Double, Float, Int and LongLong are
            // taken, and other integral types raise.
            return DateTimeToQDateTime(value.toDouble());
        case QMetaType::QString: {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            const QDateTime dt = ParseDateTimeText(s);
            if (dt.isValid())
                return dt;
            break;
        }
        default:
            break;
        }
        ConvertError(value, "date and time");
    }
    if (IsBinaryFieldType(type)) {
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        // Other values store their plain text as UTF-8 bytes.
        return PlainText(value).toUtf8();
    }
    // Types in no family pass through unchanged.
    return value;
}

// ---------------------------------------------------------------------------

TField::TField(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

TField::~TField()
{
    if (FDataSet) {
        // Only non-dynamic fields close an open data set; dynamic ones are just removed from its
        // list.
        if (!FDynamic && FDataSet->Active())
            FDataSet->Close();
        FDataSet->FFields.removeOne(this);
    }
}

void TField::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    // Moving a field is refused while either the old or the new data set is open, by way of
    // DatabaseError.
    if (dataSet && dataSet->Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), dataSet);
    if (FDataSet) {
        if (FDataSet->Active())
            DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), FDataSet);
        FDataSet->FFields.removeOne(this);
    }
    FDataSet = dataSet;
    if (dataSet)
        dataSet->FFields.append(this);
}

int TField::Index() const
{
    // The position in the data set's field list, or -1 when the field has no data set.
    return FDataSet ? int(FDataSet->FFields.indexOf(const_cast<TField*>(this))) : -1;
}

int TField::DisplayWidth() const
{
    // An explicit width wins; otherwise string fields use their size, or 20 when it is unset, and
    // other types a width by type, 10 by default.
    if (FDisplayWidth > 0)
        return FDisplayWidth;
    if (IsStringFieldType(FDataType))
        return FSize > 0 ? FSize : 20;
    switch (FDataType) {
    case ftSmallint:
    case ftWord:
        return 6;
    case ftInteger:
    case ftAutoInc:
        return 11;
    case ftLargeint:
        return 15;
    case ftBoolean:
        return 5;
    case ftDate:
        return 10;
    case ftTime:
        return 8;
    case ftDateTime:
    case ftTimeStamp:
        return 19;
    default:
        return 10;
    }
}

bool TField::IsNull() const
{
    // Reads through the data set, so a field with no data set counts as null.
    return AsVariant().isNull();
}

QVariant TField::AsVariant() const
{
    return FDataSet ? FDataSet->GetFieldValue(this) : QVariant();
}

void TField::SetAsVariant(const QVariant& value)
{
    // A field without a data set goes to DatabaseError instead of storing.
    if (!FDataSet)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
    FDataSet->SetFieldValue(this, value);
}

QString TField::AsString() const
{
    return TextOf(AsVariant());
}

void TField::SetAsString(const QString& value)
{
    // On a non-string field blank text stores null, so "  " on an integer field is stored as null,
    // not as text.
    if (!IsStringFieldType(FDataType) && value.trimmed().isEmpty())
        SetAsVariant(QVariant());
    else
        SetAsVariant(value);
}

int TField::AsInteger() const
{
    return VariantAsInteger(AsVariant());
}

void TField::SetAsInteger(int value)
{
    SetAsVariant(value);
}

qint64 TField::AsLargeInt() const
{
    return VariantAsLargeInt(AsVariant());
}

void TField::SetAsLargeInt(qint64 value)
{
    SetAsVariant(qlonglong(value));
}

double TField::AsFloat() const
{
    return VariantAsFloat(AsVariant());
}

void TField::SetAsFloat(double value)
{
    SetAsVariant(value);
}

bool TField::AsBoolean() const
{
    return VariantAsBoolean(AsVariant());
}

void TField::SetAsBoolean(bool value)
{
    SetAsVariant(value);
}

TDateTime TField::AsDateTime() const
{
    return VariantAsDateTime(AsVariant());
}

void TField::SetAsDateTime(TDateTime value)
{
    // Stored as a QDateTime, the form the date-time branch of ConvertToFieldType produces.
    SetAsVariant(DateTimeToQDateTime(value));
}

QString TField::DisplayText() const
{
    return DisplayTextOf(AsVariant());
}

QString TField::TextOf(const QVariant& value) const
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime) {
        const TDateTime dt = QDateTimeToDateTime(value.toDateTime());
        // Date fields show only the date and time fields only the time; other types get both.
        if (FDataType == ftDate)
            return DateToStr(dt);
        if (FDataType == ftTime)
            return TimeToStr(dt);
        return DateTimeToStr(dt);
    }
    return PlainText(value);
}

QString TField::DisplayTextOf(const QVariant& value) const
{
    if (value.isNull())
        return QString();
    // Binary content is never shown, only a placeholder.
    if (IsBinaryFieldType(FDataType))
        return FDataType == ftGraphic ? QStringLiteral("(GRAPHIC)") : QStringLiteral("(BLOB)");
    // DisplayFormat applies only to date-time values; others fall back to TextOf.
    if (!FDisplayFormat.isEmpty() && value.typeId() == QMetaType::QDateTime)
        return FormatDateTime(FDisplayFormat, QDateTimeToDateTime(value.toDateTime()));
    return TextOf(value);
}

bool IsIntegralVariant(const QVariant& value)
{
    return IsIntegralVariantImpl(value);
}

bool IsFloatVariant(const QVariant& value)
{
    return IsFloatVariantImpl(value);
}

int VariantAsInteger(const QVariant& value)
{
    // Converts at 64 bits, then narrows to int.
    return int(VariantAsLargeInt(value));
}

qint64 VariantAsLargeInt(const QVariant& value)
{
    // Null reads as 0; values that cannot be converted raise EConvertError from
    // ConvertToFieldType.
    return value.isNull() ? 0 : ConvertToFieldType(value, ftLargeint).toLongLong();
}

double VariantAsFloat(const QVariant& value)
{
    return value.isNull() ? 0.0 : ConvertToFieldType(value, ftFloat).toDouble();
}

bool VariantAsBoolean(const QVariant& value)
{
    // Null is false; text such as "yes" is true.
    return value.isNull() ? false : ConvertToFieldType(value, ftBoolean).toBool();
}

TDateTime VariantAsDateTime(const QVariant& value)
{
    // Null reads as 0.0; text is parsed with the date-time formats above.
    return value.isNull() ? 0.0 : QDateTimeToDateTime(ConvertToFieldType(value, ftDateTime).toDateTime());
}
