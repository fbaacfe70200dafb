#pragma once
// Fields of a data set: one per column, a component owned by its data set.
// A field reads and writes the data set's current record; its display
// properties (label, width, format, visibility) are what grids show.
#include <QString>
#include <QVariant>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Classes.h"

// The platform's field types; the ordinals are the platform's own.
enum TFieldType {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
    ftOraBlob = 30,
    ftOraClob = 31,
    ftVariant = 32,
    ftInterface = 33,
    ftIDispatch = 34,
    ftGuid = 35,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

// Groups of types, as the data sets store and convert them.
bool IsStringFieldType(TFieldType type);   // string, fixed char, wide string, memo, clob, guid
bool IsIntegerFieldType(TFieldType type);  // smallint, integer, word, largeint, autoinc
bool IsFloatFieldType(TFieldType type);    // float, currency, BCD, FMT BCD
bool IsDateTimeFieldType(TFieldType type); // date, time, date-time, timestamp
bool IsBinaryFieldType(TFieldType type);   // bytes, blobs, graphic

// A value converted to the field type's own QVariant type: QString, int
// (smallint, integer, word, autoinc), qlonglong (largeint), bool, double,
// QDateTime (date and time types), QByteArray (binary types). A null or
// empty-for-a-non-string value gives an invalid QVariant (null). Raises
// EConvertError when the value cannot be converted.
QVariant ConvertToFieldType(const QVariant& value, TFieldType type);

// Whether a value holds an integer (Booleans not counted) or a floating
// point number.
bool IsIntegralVariant(const QVariant& value);
bool IsFloatVariant(const QVariant& value);

// A value read as one kind, as fields and parameters read theirs: null reads
// as 0, false or the zero date; other values convert as ConvertToFieldType.
int VariantAsInteger(const QVariant& value);
qint64 VariantAsLargeInt(const QVariant& value);
double VariantAsFloat(const QVariant& value);
bool VariantAsBoolean(const QVariant& value);
TDateTime VariantAsDateTime(const QVariant& value);

class TDataSet;

class TField : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
public:
    explicit TField(TComponent* AOwner = nullptr);
    ~TField() override;

    // The data set whose record the field reads; setting it adds the field
    // to the end of that data set's field list.
    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    // Position in the data set's field list.
    int Index() const;

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name) { FFieldName = name; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind) { FFieldKind = kind; }

    // DisplayLabel is the FieldName until a label is set; DisplayName is
    // what titles show (the same).
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& label) { FDisplayLabel = label; }
    QString DisplayName() const { return DisplayLabel(); }
    // Width in characters; until set, a width that suits the type and size.
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { FDisplayWidth = width; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    int Size() const { return FSize; }
    void SetSize(int size) { FSize = size; }
    bool Required() const { return FRequired; }
    void SetRequired(bool required) { FRequired = required; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    // For date-time fields, FormatDateTime's letters ("dd.mm.yyyy hh:nn:ss").
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& format) { FDisplayFormat = format; }

    // The value in the data set's current record (null when the data set is
    // closed or empty). Writing needs the data set in edit or insert state.
    bool IsNull() const;
    QVariant AsVariant() const;
    void SetAsVariant(const QVariant& value);
    QVariant Value() const { return AsVariant(); }
    void SetValue(const QVariant& value) { SetAsVariant(value); }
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
    void Clear() { SetAsVariant(QVariant()); }
    // The text a grid shows: DisplayFormat applied to date-times.
    QString DisplayText() const;

    // The same conversions for any value of this field (a grid cell of
    // another row, for example).
    QString TextOf(const QVariant& value) const;
    QString DisplayTextOf(const QVariant& value) const;

private:
    friend class TDataSet;
    TDataSet* FDataSet = nullptr;
    QString FFieldName;
    QString FDisplayLabel;
    QString FDisplayFormat;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    int FDisplayWidth = 0;
    int FSize = 0;
    bool FVisible = true;
    bool FRequired = false;
    bool FReadOnly = false;
    bool FDynamic = false; // made by the data set on open, freed on close
    int FColumn = -1;      // column of the fetched rows, -1 when none
};
