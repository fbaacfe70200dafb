#pragma once
// The bridge to the grid-tools library GridDesk.dll: sorting, finding,
// filtering and printing a grid's contents and checking its rows are done by
// that library, loaded on first use from the folder of the host executable.
// Every procedure is looked up by name at each call (the address is not
// kept); the argument binding is described in uGridDeskAbi.h.
//
// Also here: the rule by which a field's Tag tells the library what it may do
// with the field (FieldTagOf, PrepareFieldTags).
#include <QString>
#include <initializer_list>

#include "ComUnits/uGridDeskAbi.h"
#include "platform/windows/WinTypes.h"

class TDataSet;

// What the library may do with a field. The meaning of members 1 to 3 is the
// library's; ordinary data fields get all three, calculated, lookup and
// check-mark fields only gtcCap3.
enum TGridToolCap : unsigned char { gtcNone = 0, gtcCap1 = 1, gtcCap2 = 2, gtcCap3 = 3 };

// A set of TGridToolCap.
class TGridToolCaps {
public:
    constexpr TGridToolCaps() = default;
    constexpr TGridToolCaps(std::initializer_list<TGridToolCap> caps)
    {
        for (TGridToolCap cap : caps)
            FBits = static_cast<unsigned char>(FBits | (1u << cap));
    }
    constexpr bool Contains(TGridToolCap cap) const { return (FBits & (1u << cap)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }

private:
    unsigned char FBits = 0;
};

// The mode byte of the check-mark procedures.
enum TSelectMode : unsigned char { smCheckAll = 0, smUnCheckAll = 1, smInvertCheck = 3 };

// The field tag for Caps: 0 when gtcNone is in Caps or Caps is empty, else the
// OR of 0xF9 (gtcCap1), 0xFA (gtcCap2) and 0xFC (gtcCap3).
quint16 FieldTagOf(TGridToolCaps Caps);

// Tags the fields of DataSet for the library, in field order: a field keeps
// a Tag set at design time, a field without a label, an invisible field whose
// label has no Russian letter and a field of a type the library does not
// handle keep 0; calculated, lookup and "RCHECK" fields get 252, other data
// fields 255.
void PrepareFieldTags(TDataSet* DataSet);

// Loads GridDesk.dll from HostExecutableFolder() unless it is loaded. A
// missing file raises Exception "uComFormLibInt.LoadLib: "<path>" library is
// not found"; a load failure raises EOSError with the loader's text. After a
// failure the handle stays 0, so the next call tries again.
void LoadLib();
// Frees the library if loaded (module unload).
void FreeLib();
// The library's handle, 0 until loaded.
HMODULE GridDeskHandle();

// The library's procedures. Each loads the library, looks the procedure up
// (a missing one fails an assertion and nothing is called) and calls it;
// exceptions raised inside the library reach the caller unchanged.
void CallSortDBGrid(TDataSet* DataSet, const QString& Title);
// The library may change FieldIndex.
void CallFindByDBGrid(TDataSet* DataSet, const QString& Title, int& FieldIndex);
// State in: 2 for a foreign data set, else 1 when filtered, 0 when not;
// out: 1 when the data set is filtered afterwards.
void CallFilterByDBGrid(int& State, TDataSet* DataSet, const QString& Title);
void CallGridReport(TDataSet* Master, TDataSet* Detail, const QString& MasterTitle, const QString& DetailTitle,
                    const QString& ReportTitle);
void CallRunSelectGrid(IDBGrid* Grid, TSelectMode Mode, const QString& FieldName, bool Flag);
void CallRunMySelect(TDataSet* DataSet, TSelectMode Mode, const TSelectRowHandler& RowHandler,
                     const TSelectAuxHandler& AuxHandler, const QString& FieldName, bool Flag);
