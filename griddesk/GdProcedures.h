#pragma once
// The work behind each exported procedure of GridDesk.dll, one function
// each, in the library's own terms (GridDeskExports.cpp turns the exported
// arguments into these calls).
#include <QString>

#include "ComUnits/uGridDeskAbi.h"

class TDataSet;

namespace GridDesk {

// Sort dialog: the chosen order goes into the query's FIELD macro (ORDER
// holds "ORDER BY"; an empty order switches both off) and the query is
// opened again.
void SortDataSet(TDataSet* DataSet, const QString& Title);

// Find dialog: moves DataSet to the row found; FieldIndex (index in the data
// set's fields) selects the field at the start and receives the field
// searched last.
void FindInDataSet(TDataSet* DataSet, const QString& Title, int& FieldIndex);

// Filter dialog: the condition goes into the query's server-side filter
// text; State receives 1 when the query is filtered afterwards, else 0 (an
// unchanged State when the dialog is cancelled).
void FilterDataSet(int& State, TDataSet* DataSet, const QString& Title);

// Report dialog and the report of Master (and Detail) in the chosen output.
void ReportDataSets(TDataSet* Master, TDataSet* Detail, const QString& MasterTitle, const QString& DetailTitle,
                    const QString& ReportTitle);

// Check (mode 0), uncheck (1) or invert (3) the check field FieldName of
// every row. RowHandler, when assigned, is called for each changed row with
// the data set on that row; AuxHandler, when assigned, once before and once
// after the walk.
void SelectRows(TDataSet* DataSet, unsigned char Mode, const QString& FieldName, const TSelectRowHandler* RowHandler,
                const TSelectAuxHandler* AuxHandler);

} // namespace GridDesk
