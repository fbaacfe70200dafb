/*
 * Implements statement parameters that hold a QVariant converted to their declared field type, and
 * an owning list of them looked up by case-insensitive name. Each typed setter fixes the type on
 * first use and then goes through SetValue, so later values of any kind are converted to that
 * type. The list owns its parameters through unique_ptr. Copying builds fresh parameters with
 * TParam::Assign, and Rebuild moves existing parameters into a new order taken from a list of
 * names.
 */
#include "platform/data/Params.h"

#include "platform/data/OraErrors.h"

TParam::TParam(const QString& name, TFieldType dataType, TParamType paramType)
    : FName(name)
    , FDataType(dataType)
    , FParamType(paramType)
{
}

void TParam::SetValue(const QVariant& value)
{
    // A null value is stored as an empty QVariant, so it loses whatever type it carried. With no
    // declared type, a non-null value is kept exactly as given, without conversion.
    if (FDataType == ftUnknown || value.isNull()) {
        FValue = value.isNull() ? QVariant() : value;
        return;
    }
    FValue = ConvertToFieldType(value, FDataType);
}

QString TParam::AsString() const
{
    if (FValue.isNull())
        return QString();
    // Doubles and date-times are formatted by the platform's own routines rather than by
    // QVariant::toString.
    if (FValue.typeId() == QMetaType::Double)
        return FloatToStr(FValue.toDouble());
    if (FValue.typeId() == QMetaType::QDateTime)
        return DateTimeToStr(QDateTimeToDateTime(FValue.toDateTime()));
    return FValue.toString();
}

void TParam::SetAsString(const QString& value)
{
    // Only the first typed set decides the type. After SetAsInteger(5), SetAsString("7") keeps
    // ftInteger and passes "7" to ConvertToFieldType for that type.
    if (FDataType == ftUnknown)
        FDataType = ftString;
    SetValue(value);
}

int TParam::AsInteger() const
{
    return VariantAsInteger(FValue);
}

void TParam::SetAsInteger(int value)
{
    if (FDataType == ftUnknown)
        FDataType = ftInteger;
    SetValue(value);
}

qint64 TParam::AsLargeInt() const
{
    return VariantAsLargeInt(FValue);
}

void TParam::SetAsLargeInt(qint64 value)
{
    if (FDataType == ftUnknown)
        FDataType = ftLargeint;
    SetValue(value);
}

double TParam::AsFloat() const
{
    return VariantAsFloat(FValue);
}

void TParam::SetAsFloat(double value)
{
    if (FDataType == ftUnknown)
        FDataType = ftFloat;
    SetValue(value);
}

bool TParam::AsBoolean() const
{
    return VariantAsBoolean(FValue);
}

void TParam::SetAsBoolean(bool value)
{
    if (FDataType == ftUnknown)
        FDataType = ftBoolean;
    SetValue(value);
}

TDateTime TParam::AsDateTime() const
{
    return VariantAsDateTime(FValue);
}

void TParam::SetAsDateTime(TDateTime value)
{
    if (FDataType == ftUnknown)
        FDataType = ftDateTime;
    // The value is stored as a QDateTime, so AsString later formats it through the QDateTime
    // branch.
    SetValue(DateTimeToQDateTime(value));
}

void TParam::Assign(const TParam& source)
{
    FName = source.FName;
    FDataType = source.FDataType;
    FParamType = source.FParamType;
    FSize = source.FSize;
    FValue = source.FValue;
}

TParams::TParams(const TComponent* owner)
    : FOwner(owner)
{
}

// The copy does not take other's owner: FOwner keeps its null initializer, because Assign copies
// only the items. operator= likewise keeps this list's own owner.
TParams::TParams(const TParams& other)
{
    Assign(other);
}

TParams& TParams::operator=(const TParams& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

TParams::~TParams() = default;

TOraParam* TParams::Add(const QString& name, TFieldType dataType, TParamType paramType)
{
    FItems.push_back(std::make_unique<TOraParam>(name, dataType, paramType));
    return FItems.back().get();
}

void TParams::Clear()
{
    FItems.clear();
}

void TParams::Remove(const QString& name)
{
    // Only the first parameter with a matching name is removed; any later duplicates stay.
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0) {
            FItems.erase(it);
            return;
        }
}

TOraParam* TParams::FindParam(const QString& name) const
{
    for (const auto& p : FItems)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TOraParam* TParams::ParamByName(const QString& name) const
{
    TOraParam* p = FindParam(name);
    if (!p)
        DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name), FOwner);
    return p;
}

void TParams::Assign(const TParams& source)
{
    if (this == &source)
        return;
    // The copies are built in a separate vector and moved in at the end, so this list keeps its
    // items until every copy exists.
    std::vector<std::unique_ptr<TOraParam>> items;
    for (const auto& p : source.FItems) {
        auto copy = std::make_unique<TOraParam>();
        copy->Assign(*p);
        items.push_back(std::move(copy));
    }
    FItems = std::move(items);
}

void TParams::AssignValues(const TParams& source)
{
    // Names are matched case-insensitively. Parameters found only in source are ignored, and each
    // copied value is converted to the type of the parameter here.
    for (const auto& p : source.FItems)
        if (TOraParam* mine = FindParam(p->Name()))
            mine->SetValue(p->Value());
}

void TParams::Rebuild(const QStringList& names)
{
    // Moving a parameter out leaves a null slot in FItems, which the p check skips. Example: items
    // [A, B] rebuilt with names [b, C, b] gives the same B object, a new C and a new b; A is
    // dropped when FItems is replaced.
    std::vector<std::unique_ptr<TOraParam>> items;
    for (const QString& name : names) {
        std::unique_ptr<TOraParam> kept;
        for (auto& p : FItems)
            if (p && p->Name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(p);
                break;
            }
        items.push_back(kept ? std::move(kept) : std::make_unique<TOraParam>(name));
    }
    FItems = std::move(items);
}
