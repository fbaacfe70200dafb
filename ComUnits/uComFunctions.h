#pragma once
// The framework's message boxes: one place that turns a message kind into
// the icon, flags and caption of a system message box, so that every data
// window and helper unit shows its errors, warnings and notices alike.
//
// Kind 0 is a warning, 1 an error, 2 a notice; kind 3 is a confirmation for
// ShowKindMsg and an error for ShowMsgBox (callers rely on both). Captions are
// the translation package's texts, translated when the box is shown. The
// owner is the given window while it is visible, otherwise the application's
// active window; the versions without a window always use the latter.
//
// Every box goes through the platform's MessageBox, and so through the
// answering service when answering is on.
#include <QString>
#include <vector>

#include "platform/rtl/Method.h"
#include "platform/windows/WinTypes.h"

// The window a box is shown over: Wnd while it is visible, else the active one.
HWND MsgBoxOwner(HWND Wnd);

int ShowKindMsg(HWND Wnd, const QString& Text, int Kind);
int ShowKindMsg(const QString& Text, int Kind);
int ShowMsgBox(HWND Wnd, const QString& Text, const QString& Caption, int Kind);
int ShowMsgBox(const QString& Text, const QString& Caption, int Kind);
// An error box captioned with the translated "reports" text (kind 1).
int ShowError(HWND Wnd, const QString& Text);
int ShowError(const QString& Text);

// The check-mark helpers of the form framework: how a row's mark is read
// from and written to its check field whatever the field's type ("+"/"-",
// 1/0, true/false), and how a changed mark is told to the database as a
// temporary selection (TEMP_SELECT_PACK of the query's schema) when
// "Settings.ini" allows it. The data form and both grid adapters read and
// write marks through these.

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

// Raises a general exception with Text when Reference is null.
void RaiseIfNil(const void* Reference, const QString& Text);

// The access functions of a data window: one method per access right, called
// with the right's state when the window applies its access-mode text. The
// array grows by 10 entries when it is full.
using TAccessFunc = TEvent<bool /*pEnabled*/>;

class TAccessList {
public:
    void AccessAdd(const TAccessFunc& Func);
    // Entry i; an index outside 0..Count-1 fails the assertion
    // "uComFunctions;TAccessList.GetItems: Incorrect index: i = <i>".
    TAccessFunc GetItems(int i) const;
    int Count() const { return FCount; }
    int Capacity() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<TAccessFunc> FItems;
    int FCount = 0;
};
