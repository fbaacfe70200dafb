/*
 * Binds the module to GridDesk.dll. It keeps one process-wide handle that is loaded lazily and
 * reset by FreeLib, and thin wrappers each load the library, look their procedure up by exported
 * name and pass titles as code-page-1251 bytes. PrepareFieldTags walks a data set's fields and
 * gives each eligible one a Tag that FieldTagOf builds from capability flags, for the library to
 * read back.
 */
#include "ComUnits/uComFormLibInt.h"

#include <QFileInfo>

#include "phrasebank/PhraseBank.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/windows/Modules.h"

namespace {

const QString UnitName = QStringLiteral("uComFormLibInt");

// Zero means not loaded. LoadLib sets the handle only after a successful load, and FreeLib puts it
// back to 0, so a later call loads the library again.
HMODULE LibHandle = 0;

template <class Proc>
Proc FindProc(const char* name)
{
    // Each lookup goes through LoadLib, so callers never have to load the library first. The
    // address found is not cached.
    LoadLib();
    void* address = GetProcAddress(LibHandle, name);
    Assert(address != nullptr,
           QStringLiteral("uComFormLibInt: \"%1\" procedure not found in GridDesk.dll").arg(QLatin1String(name)),
           UnitName);
    return reinterpret_cast<Proc>(address);
}

// The types the library can handle.
bool IsGridToolType(TFieldType type)
{
    switch (type) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat:
    case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftBlob: case ftMemo:
    case ftFmtMemo: case ftFixedChar: case ftWideString: case ftLargeint: case ftOraBlob: case ftVariant:
    case ftTimeStamp: case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace

quint16 FieldTagOf(TGridToolCaps Caps)
{
    if (Caps.Contains(gtcNone))
        return 0;
    quint16 tag = 0;
    // The masks overlap, so any non-empty set ORs to a value of 0xF8 or more: gtcCap3 alone gives
    // 0xFC (252), gtcCap1 with gtcCap2 gives 0xFB, and all three give 0xFF (255).
    if (Caps.Contains(gtcCap1))
        tag |= 0xF9;
    if (Caps.Contains(gtcCap2))
        tag |= 0xFA;
    if (Caps.Contains(gtcCap3))
        tag |= 0xFC;
    return tag;
}

void PrepareFieldTags(TDataSet* DataSet)
{
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TField* field = DataSet->Fields(i);
        // A nonzero Tag wins, so calling this a second time leaves the tags from the first call in
        // place.
        if (field->Tag() != 0)
            continue;
        const QString label = field->DisplayLabel();
        if (Trim(label).isEmpty())
            continue;
        // A hidden field with a Russian label is still meant for the user.
        if (!field->Visible() && !RusCharExists(label))
            continue;
        if (!IsGridToolType(field->DataType()))
            continue;
        // The name test ignores case, so "rcheck" and "RCheck" are limited as well.
        const bool limited = field->FieldKind() != fkData
            || field->FieldName().compare(QLatin1String("RCHECK"), Qt::CaseInsensitive) == 0;
        field->SetTag(limited ? FieldTagOf({ gtcCap3 }) : FieldTagOf({ gtcCap1, gtcCap2, gtcCap3 }));
    }
}

void LoadLib()
{
    if (LibHandle)
        return;
    const QString path = HostExecutableFolder() + QStringLiteral("GridDesk.dll");
    if (!QFileInfo(path).isFile())
        throw Exception(QStringLiteral("uComFormLibInt.LoadLib: \"%1\" library is not found").arg(path));
    // The file check comes first, so a missing library gets its own message rather than the
    // loader's error text.
    const HMODULE handle = LoadLibrary(path);
    if (!handle)
        throw EOSError(GetLastErrorText(), GetLastError());
    LibHandle = handle;
}

void FreeLib()
{
    if (LibHandle) {
        FreeLibrary(LibHandle);
        LibHandle = 0;
    }
}

HMODULE GridDeskHandle()
{
    return LibHandle;
}

void CallSortDBGrid(TDataSet* DataSet, const QString& Title)
{
    const auto proc = FindProc<TSortDBGridBProc>("_SortDBGridB");
    // ToCp1251 returns a temporary byte array that lives until the end of the full expression, so
    // the pointer stays valid for the whole call and no longer.
    proc(DataSet, ToCp1251(Title).constData());
}

void CallFindByDBGrid(TDataSet* DataSet, const QString& Title, int& FieldIndex)
{
    const auto proc = FindProc<TFindByDBGridExBProc>("_FindByDBGridExB");
    proc(DataSet, ToCp1251(Title).constData(), &FieldIndex);
}

void CallFilterByDBGrid(int& State, TDataSet* DataSet, const QString& Title)
{
    const auto proc = FindProc<TFilterByDBGridCProc>("_FilterByDBGridC");
    proc(&State, DataSet, ToCp1251(Title).constData());
}

void CallGridReport(TDataSet* Master, TDataSet* Detail, const QString& MasterTitle, const QString& DetailTitle,
                    const QString& ReportTitle)
{
    const auto proc = FindProc<TGridReportProc>("GridReport");
    proc(Master, Detail, ToCp1251(MasterTitle).constData(), ToCp1251(DetailTitle).constData(),
         ToCp1251(ReportTitle).constData());
}

void CallRunSelectGrid(IDBGrid* Grid, TSelectMode Mode, const QString& FieldName, bool Flag)
{
    const auto proc = FindProc<TRunSelectGridProc>("RunSelectGrid");
    // The interface pointer is the grid adapter itself. The mode enum and the flag are narrowed to
    // the single bytes the library expects.
    proc(Grid, static_cast<unsigned char>(Mode), ToCp1251(FieldName).constData(), Flag ? 1 : 0);
}

void CallRunMySelect(TDataSet* DataSet, TSelectMode Mode, const TSelectRowHandler& RowHandler,
                     const TSelectAuxHandler& AuxHandler, const QString& FieldName, bool Flag)
{
    const auto proc = FindProc<TRunMySelectProc>("RunMySelect");
    // Only the addresses of the caller's handler objects cross over, so those objects must stay
    // alive until the procedure returns.
    proc(DataSet, static_cast<unsigned char>(Mode), &RowHandler, &AuxHandler, ToCp1251(FieldName).constData(),
         Flag ? 1 : 0);
}
