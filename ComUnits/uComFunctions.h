#pragma once
// The check-mark helpers of the form framework: how a row's mark is read
// from and written to its check field whatever the field's type ("+"/"-",
// 1/0, true/false), and how a changed mark is told to the database as a
// temporary selection (TEMP_SELECT_PACK of the query's schema) when
// "Settings.ini" allows it. The data form and both grid adapters read and
// write marks through these.
#include <QString>

class TDataSet;
class TField;

// Checked when a string field holds exactly "+", an integer field 1, a float
// field 1.0, a Boolean field true; any other type reads unchecked. A nil
// field fails the assertion "TBaseForm.GetCheckFldValue: pFld=nil".
bool GetCheckFldValue(TField* Field);
// Writes the mark in the field's own type when it differs from the present
// one (posting when the data set was not being edited), then tells the
// temporary selection when StoreSelectEnabled. A nil field fails the
// assertion "TBaseForm.SetCheckFldValue: pFld=nil".
void SetCheckFldValue(TField* Field, bool Value);
// An Oracle query with a field "ROWID_QUERY" and a macro "GUID_SERVICE".
bool IsTempSelectDataSet(TDataSet* DataSet);
// Calls <Shema>.TEMP_SELECT_PACK.INS_ORDER_LINES_REPORT (Value true) or
// DEL_ORDER_LINES_REPORT for the current row of a temporary-selection data
// set; a failure is shown in an information box and the mark stays.
void Set_ORDER_LINES_REPORT(TDataSet* DataSet, bool Value);
// [COM_SETTINGS] StoreSelect of "Settings.ini", read at every call; true
// when the file or the key is missing.
bool StoreSelectEnabled();
