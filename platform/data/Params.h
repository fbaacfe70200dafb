#pragma once
// Parameters of statements and stored procedures, bound by name (":name" in
// the text). A parameter list is a plain value that can be copied and
// assigned: the schema helpers keep a procedure's parameters aside while its
// call text is prepared again, and put them back.
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "platform/data/Fields.h"

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
public:
    TParam() = default;
    TParam(const QString& name, TFieldType dataType = ftUnknown, TParamType paramType = ptUnknown);
    virtual ~TParam() = default;

    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType type) { FParamType = type; }
    int Size() const { return FSize; }
    void SetSize(int size) { FSize = size; }

    // The value, converted to DataType when one is set. The typed setters set
    // DataType when it is still unknown.
    QVariant Value() const { return FValue; }
    void SetValue(const QVariant& value);
    bool IsNull() const { return FValue.isNull(); }
    void Clear() { FValue = QVariant(); }
    QString AsString() const;
    void SetAsString(const QString& value);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);

    // Copies name, types, size and value.
    void Assign(const TParam& source);

    // The parameter takes a value in (ptUnknown counts as both ways).
    bool IsInput() const { return FParamType == ptUnknown || FParamType == ptInput || FParamType == ptInputOutput; }
    // The parameter receives a value from the call.
    bool IsOutput() const { return FParamType != ptInput; }

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType = ptUnknown;
    int FSize = 0;
    QVariant FValue;
};

class TOraParam : public TParam {
public:
    using TParam::TParam;
};

class TParams {
public:
    // owner names the component in error texts ("OraQuery1: Parameter 'X'
    // not found"); it may be null.
    explicit TParams(const TComponent* owner = nullptr);
    TParams(const TParams& other);
    TParams& operator=(const TParams& other);
    ~TParams();

    int Count() const { return int(FItems.size()); }
    TOraParam* Items(int index) const { return FItems.at(size_t(index)).get(); }
    TOraParam* operator[](int index) const { return Items(index); }

    TOraParam* Add(const QString& name, TFieldType dataType = ftUnknown, TParamType paramType = ptUnknown);
    void Clear();
    void Remove(const QString& name);
    // Case-insensitive; FindParam gives null, ParamByName raises
    // EDatabaseError "<owner>: Parameter 'X' not found".
    TOraParam* FindParam(const QString& name) const;
    TOraParam* ParamByName(const QString& name) const;

    // Copies definitions and values of source (this list then has exactly
    // source's parameters).
    void Assign(const TParams& source);
    // Copies the values of source's parameters into the same-named ones here.
    void AssignValues(const TParams& source);
    // Makes the list match names in order: parameters of the same name keep
    // their definitions and values, others are made new, the rest dropped.
    void Rebuild(const QStringList& names);

    const TComponent* Owner() const { return FOwner; }
    void SetOwner(const TComponent* owner) { FOwner = owner; }

private:
    const TComponent* FOwner = nullptr;
    std::vector<std::unique_ptr<TOraParam>> FItems;
};
