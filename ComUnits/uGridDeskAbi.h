#pragma once
// The procedures of the grid-tools library GridDesk.dll, as the module calls
// them. The library is loaded at run time and every procedure is found by its
// exported name, so this header is all the two sides share.
//
// Binding of the arguments:
// - every procedure is a plain extern "C" function returning nothing (x86-64
//   has one calling convention, which stands for the Windows one);
// - data sets are passed as TDataSet* (host and library share one run time);
// - texts are zero-terminated code-page-1251 bytes (const char*), valid for
//   the duration of the call only;
// - integers the library may change are passed by reference as int*;
// - the grid is passed as the opaque IDBGrid* interface pointer;
// - method references are passed as const pointers to the module's own
//   method-reference objects (TSelectRowHandler, TSelectAuxHandler), which
//   carry the code and data parts together; an unassigned one means none;
// - the mode and the trailing flag are single bytes (unsigned char).
#include "platform/rtl/Method.h"

class TDataSet;
class IDBGrid;

// Called by RunMySelect for the current row of the data set it walks through.
using TSelectRowHandler = TEvent<TDataSet*>;
// Called by RunMySelect around the walk (before and after), for the data set.
using TSelectAuxHandler = TEvent<TDataSet*>;

extern "C" {
// "_SortDBGridB"(data set; title)
using TSortDBGridBProc = void (*)(TDataSet* DataSet, const char* Title);
// "_FindByDBGridExB"(data set; title; field index, may be changed)
using TFindByDBGridExBProc = void (*)(TDataSet* DataSet, const char* Title, int* FieldIndex);
// "_FilterByDBGridC"(filter state in and out; data set; title)
using TFilterByDBGridCProc = void (*)(int* State, TDataSet* DataSet, const char* Title);
// "GridReport"(master; detail or null; master title; detail title; report title)
using TGridReportProc = void (*)(TDataSet* Master, TDataSet* Detail, const char* MasterTitle,
                                 const char* DetailTitle, const char* ReportTitle);
// "RunSelectGrid"(grid; mode; check field name; flag)
using TRunSelectGridProc = void (*)(IDBGrid* Grid, unsigned char Mode, const char* FieldName,
                                    unsigned char Flag);
// "RunMySelect"(data set; mode; row handler; auxiliary handler; check field name; flag)
using TRunMySelectProc = void (*)(TDataSet* DataSet, unsigned char Mode, const TSelectRowHandler* RowHandler,
                                  const TSelectAuxHandler* AuxHandler, const char* FieldName,
                                  unsigned char Flag);
}
