/*
 * Turns a numeric message kind into flags and a caption for the platform MessageBox, and picks the
 * owner window; the overloads without a window pass 0, so the owner falls back to the active form.
 * The check-mark helpers read and write a row's mark in whatever type its field has, and after a
 * mark changes they optionally call the temporary-selection package. TAccessList is a growing
 * array of access callbacks, indexed in the order they were added.
 */
#include "ComUnits/uComFunctions.h"

#include <QWidget>
#include "module/uModuleStartup.h"
#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/data/OraPackage.h"
#include "platform/data/OraQuery.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/Messages.h"
namespace {

UINT KindMsgFlags(int Kind)
{
    switch (Kind) {
    // Kinds 0, 1 and 3 are task-modal, and 1 and 3 also stay on top. Kind 2 is a plain information
    // box, and any kind outside 0..3 gets only the error icon.
    case 0: return MB_ICONWARNING | MB_TASKMODAL;
    case 1: return MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST;
    case 2: return MB_ICONINFORMATION;
    case 3: return MB_ICONINFORMATION | MB_TASKMODAL | MB_TOPMOST;
    default: return MB_ICONERROR;
    }
}

QString KindMsgCaption(int Kind)
{
    switch (Kind) {
    case 0:
    case 3: return TranslateAplText(rstrConfirmation);
    case 1: return TranslateAplText(rstrError);
    case 2: return TranslateAplText(rstrNotification);
    default: return QString();
    }
}

UINT MsgBoxFlags(int Kind)
{
    switch (Kind) {
    case 0: return MB_ICONWARNING | MB_TASKMODAL;
    case 1: return MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST;
    case 2: return MB_ICONINFORMATION;
    default: return MB_ICONERROR; // kind 3 included
    }
}

} // namespace

HWND MsgBoxOwner(HWND Wnd)
{
    if (Wnd) {
        // Only a window that belongs to a framework control can be judged visible. A foreign
        // handle, or one without a widget, falls through to the active form.
        const auto* control = dynamic_cast<TControl*>(WindowHandles::Find(Wnd));
        const QWidget* widget = control ? control->AsWidget() : nullptr;
        if (widget && widget->isVisible())
            return Wnd;
    }
    return Application()->ActiveFormHandle();
}

int ShowKindMsg(HWND Wnd, const QString& Text, int Kind)
{
    return MessageBox(MsgBoxOwner(Wnd), Text, KindMsgCaption(Kind), KindMsgFlags(Kind));
}

int ShowKindMsg(const QString& Text, int Kind)
{
    return ShowKindMsg(0, Text, Kind);
}

int ShowMsgBox(HWND Wnd, const QString& Text, const QString& Caption, int Kind)
{
    return MessageBox(MsgBoxOwner(Wnd), Text, Caption, MsgBoxFlags(Kind));
}

int ShowMsgBox(const QString& Text, const QString& Caption, int Kind)
{
    return ShowMsgBox(0, Text, Caption, Kind);
}

int ShowError(HWND Wnd, const QString& Text)
{
    return ShowMsgBox(Wnd, Text, TranslateAplText(rstrReports), 1);
}

int ShowError(const QString& Text)
{
    return ShowError(0, Text);
}

// Check marks and the temporary selection.
namespace {

const QString UnitName = QStringLiteral("ComUnits\\uComFunctions");

bool IsStringField(const TField* f) { return IsStringFieldType(f->DataType()); }
bool IsIntegerField(const TField* f) { return IsIntegerFieldType(f->DataType()); }
bool IsFloatField(const TField* f) { return IsFloatFieldType(f->DataType()); }
bool IsBooleanField(const TField* f) { return f->DataType() == ftBoolean; }

} // namespace

bool GetCheckFldValue(TField* Field)
{
    Assert(Field != nullptr, QStringLiteral("TBaseForm.GetCheckFldValue: pFld=nil"), UnitName);
    if (IsStringField(Field))
        return Field->AsString() == QLatin1String("+");
    // IsNull is tested first, so a null value never counts as checked.
    if (IsIntegerField(Field))
        return !Field->IsNull() && Field->AsInteger() == 1;
    if (IsFloatField(Field))
        return !Field->IsNull() && Field->AsFloat() == 1.0;
    if (IsBooleanField(Field))
        return Field->AsBoolean();
    return false;
}

void SetCheckFldValue(TField* Field, bool Value)
{
    Assert(Field != nullptr, QStringLiteral("TBaseForm.SetCheckFldValue: pFld=nil"), UnitName);
    bool current = false;
    if (IsStringField(Field))
        current = Field->AsString() == QLatin1String("+");
    else if (IsIntegerField(Field) || IsFloatField(Field))
        current = !Field->IsNull() && Field->AsInteger() == 1;
    else if (IsBooleanField(Field))
        current = Field->AsBoolean();
    // An unchanged mark returns early: there is no edit, no post and no call to the temporary
    // selection.
    if (current == Value)
        return;
    TDataSet* dataSet = Field->DataSet();
    const bool editing = dataSet->State() == dsEdit || dataSet->State() == dsInsert;
    // Only an edit started here is posted below. A row that is already in edit or insert stays
    // open for its caller to post.
    if (!editing)
        dataSet->Edit();
    if (IsStringField(Field))
        Field->SetAsString(Value ? QStringLiteral("+") : QStringLiteral("-"));
    else if (IsIntegerField(Field))
        Field->SetAsInteger(Value ? 1 : 0);
    else if (IsFloatField(Field))
        Field->SetAsFloat(Value ? 1 : 0);
    else if (IsBooleanField(Field))
        Field->SetAsBoolean(Value);
    else
        Field->SetAsString(Value ? QStringLiteral("+") : QStringLiteral("-"));
    if (!editing)
        dataSet->Post();
    // The temporary selection is told after the post, and only for data sets that
    // IsTempSelectDataSet accepts.
    if (StoreSelectEnabled())
        Set_ORDER_LINES_REPORT(dataSet, Value);
}

bool IsTempSelectDataSet(TDataSet* DataSet)
{
    auto* query = dynamic_cast<TOraDataSet*>(DataSet);
    return query && query->FindField(QStringLiteral("ROWID_QUERY")) && query->FindMacro(QStringLiteral("GUID_SERVICE"));
}

void Set_ORDER_LINES_REPORT(TDataSet* DataSet, bool Value)
{
    if (!IsTempSelectDataSet(DataSet))
        return;
    auto* query = static_cast<TOraDataSet*>(DataSet);
    const QString procedure = Value ? QStringLiteral("INS_ORDER_LINES_REPORT") : QStringLiteral("DEL_ORDER_LINES_REPORT");
    TOraPackage package(nullptr);
    try {
        // The package is TEMP_SELECT_PACK in the schema named by the query's "Shema" macro. It
        // runs on the query's own session with the GUID_SERVICE value, the query's component name
        // and the current row's ROWID_QUERY.
        const TMacro* shema = query->FindMacro(QStringLiteral("Shema"));
        package.SetPackageName((shema ? shema->Value() : QString()) + QStringLiteral(".TEMP_SELECT_PACK"));
        package.SetSession(query->UsedSession());
        package.ExecProc(procedure, { query->MacroByName(QStringLiteral("GUID_SERVICE"))->Value(), query->Name(),
                                      query->FieldByName(QStringLiteral("ROWID_QUERY"))->AsString() });
    } catch (const std::exception& error) {
        // Framework exceptions give their Message, and other std::exception types give what()
        // decoded as local 8-bit text. Anything not derived from std::exception is not caught
        // here.
        const auto* e = dynamic_cast<const Exception*>(&error);
        const QString message = e ? e->Message() : QString::fromLocal8Bit(error.what());
        MessageBox(0,
                   QStringLiteral("uComFunctions.Set_ORDER_LINES_REPORT: Error execution TEMP_SELECT_PACK.%1:\r\n%2\r\n"
                                  "\"Settings.ini\": [COM_SETTINGS] StoreSelect=1")
                       .arg(procedure, Trim(message)),
                   QStringLiteral("Error"), MB_OK | MB_ICONINFORMATION);
    }
}

bool StoreSelectEnabled()
{
    TIniFile* ini = SettingsIni();
    // A missing settings file counts as enabled, just like a missing key.
    return !ini || ini->ReadBool(QStringLiteral("COM_SETTINGS"), QStringLiteral("StoreSelect"), true);
}

void RaiseIfNil(const void* Reference, const QString& Text)
{
    if (!Reference)
        throw Exception(Text);
}

void TAccessList::AccessAdd(const TAccessFunc& Func)
{
    // Growing only when full keeps FItems.size() as the capacity. With 10 entries added, the 11th
    // resizes the array to 20, and slots past FCount hold default-constructed callbacks.
    if (FCount == Capacity())
        FItems.resize(FItems.size() + 10);
    FItems[static_cast<size_t>(FCount)] = Func;
    ++FCount;
}

TAccessFunc TAccessList::GetItems(int i) const
{
    Assert(i >= 0 && i < FCount,
           QStringLiteral("uComFunctions;TAccessList.GetItems: Incorrect index: i = ") + QString::number(i),
           QStringLiteral("uComFunctions"));
    return FItems[static_cast<size_t>(i)];
}
