// A stand-in GridDesk.dll for the tests of the grid-tools bridge: it records
// each call as one line that the test reads through FakeGridDeskLog, answers
// the in-out arguments the way the real library may, and has no "GridReport",
// so that a missing procedure can be shown.
#include <cstdio>
#include <string>

#include "ComUnits/uGridDeskAbi.h"
#include "platform/rtl/Exceptions.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string Log;

std::string Ptr(const void* p)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

void Record(const std::string& line)
{
    Log += line;
    Log += '\n';
}

} // namespace

FAKE_EXPORT const char* FakeGridDeskLog()
{
    return Log.c_str();
}

FAKE_EXPORT void FakeGridDeskClear()
{
    Log.clear();
}

FAKE_EXPORT void _SortDBGridB(TDataSet* DataSet, const char* Title)
{
    Record("_SortDBGridB|" + Ptr(DataSet) + "|" + Title);
    // The library's own errors reach the caller as they are.
    if (std::string(Title) == "FAIL")
        throw EConvertError(QStringLiteral("sort failed"));
}

FAKE_EXPORT void _FindByDBGridExB(TDataSet* DataSet, const char* Title, int* FieldIndex)
{
    Record("_FindByDBGridExB|" + Ptr(DataSet) + "|" + Title + "|" + std::to_string(*FieldIndex));
    *FieldIndex += 1;
}

FAKE_EXPORT void _FilterByDBGridC(int* State, TDataSet* DataSet, const char* Title)
{
    Record("_FilterByDBGridC|" + std::to_string(*State) + "|" + Ptr(DataSet) + "|" + Title);
    *State = 1;
}

FAKE_EXPORT void RunSelectGrid(IDBGrid* Grid, unsigned char Mode, const char* FieldName, unsigned char Flag)
{
    Record("RunSelectGrid|" + Ptr(Grid) + "|" + std::to_string(Mode) + "|" + FieldName + "|" +
           std::to_string(Flag));
}

FAKE_EXPORT void RunMySelect(TDataSet* DataSet, unsigned char Mode, const TSelectRowHandler* RowHandler,
                             const TSelectAuxHandler* AuxHandler, const char* FieldName, unsigned char Flag)
{
    Record("RunMySelect|" + Ptr(DataSet) + "|" + std::to_string(Mode) + "|" + FieldName + "|" +
           std::to_string(Flag));
    if (AuxHandler->Assigned())
        (*AuxHandler)(DataSet);
    if (RowHandler->Assigned())
        (*RowHandler)(DataSet);
}
