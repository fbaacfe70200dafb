// The exported procedures of GridDesk.dll, as uGridDeskAbi.h declares them:
// texts arrive as code-page-1251 bytes, the rest as it is; the work is done
// in GdProcedures.h. Exceptions pass to the caller unchanged.
#include "ComUnits/DBGridInterface.h"
#include "ComUnits/uGridDeskAbi.h"
#include "griddesk/GdProcedures.h"
#include "platform/rtl/Cp1251.h"

#define GRIDDESK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Converts code-page-1251 bytes to a QString. A null pointer gives an empty string, so every
// export below accepts a null text.
QString Text(const char* bytes)
{
    return bytes ? FromCp1251(QByteArray(bytes)) : QString();
}
} // namespace

GRIDDESK_EXPORT void _SortDBGridB(TDataSet* DataSet, const char* Title)
{
    GridDesk::SortDataSet(DataSet, Text(Title));
}

GRIDDESK_EXPORT void _FindByDBGridExB(TDataSet* DataSet, const char* Title, int* FieldIndex)
{
    // A null FieldIndex starts the search at index 0, and the index the search leaves is dropped
    // instead of written back.
    int index = FieldIndex ? *FieldIndex : 0;
    GridDesk::FindInDataSet(DataSet, Text(Title), index);
    if (FieldIndex)
        *FieldIndex = index;
}

GRIDDESK_EXPORT void _FilterByDBGridC(int* State, TDataSet* DataSet, const char* Title)
{
    // State goes in and out the same way as FieldIndex: null reads as 0 and nothing is written
    // back.
    int state = State ? *State : 0;
    GridDesk::FilterDataSet(state, DataSet, Text(Title));
    if (State)
        *State = state;
}

GRIDDESK_EXPORT void GridReport(TDataSet* Master, TDataSet* Detail, const char* MasterTitle, const char* DetailTitle,
                                const char* ReportTitle)
{
    GridDesk::ReportDataSets(Master, Detail, Text(MasterTitle), Text(DetailTitle), Text(ReportTitle));
}

// The Flag byte is accepted to keep the exported signature but is not used.
GRIDDESK_EXPORT void RunSelectGrid(IDBGrid* Grid, unsigned char Mode, const char* FieldName, unsigned char /*Flag*/)
{
    // A null grid returns at once, because the data set is reached through the grid.
    if (!Grid)
        return;
    // Selecting through a grid passes no row or aux handler, unlike RunMySelect, which forwards
    // the caller's.
    GridDesk::SelectRows(Grid->GetDataSet(), Mode, Text(FieldName), nullptr, nullptr);
}

GRIDDESK_EXPORT void RunMySelect(TDataSet* DataSet, unsigned char Mode, const TSelectRowHandler* RowHandler,
                                 const TSelectAuxHandler* AuxHandler, const char* FieldName, unsigned char /*Flag*/)
{
    GridDesk::SelectRows(DataSet, Mode, Text(FieldName), RowHandler, AuxHandler);
}
