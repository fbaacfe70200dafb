#pragma once
// What the dialogs and procedures of the grid-tools library share: their
// texts (Russian, shown through the translation package), the rule by which
// a field's Tag offers it to a dialog, the check-mark values of each field
// type, SQL literals for the filter, and the base of the library's dialogs.
//
// The dialogs are forms of the platform (TForm) with plain Qt widgets inside,
// named so that tests and unattended runs can work them through the
// answering service: ShowModal hands them to the dialog handler instead of
// waiting.
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/data/DataSet.h"
#include "platform/vcl/Forms.h"

class QBoxLayout;
class QPushButton;

namespace GridDesk {

// A text of the library in the user's language.
QString Tr(const QString& russian);

// What a dialog may do with a field, from the field's Tag: bit 0 sorting and
// filtering on the server, bit 1 finding, bit 2 showing in reports. A Tag of
// 0 offers nothing, except in a data set where no field is tagged at all:
// there a visible data field may do everything and a visible calculated
// field may be shown.
enum TFieldUse { fuServer = 0x1, fuFind = 0x2, fuReport = 0x4 };
bool FieldOffered(const TField* field, TFieldUse use);
QList<TField*> OfferedFields(const TDataSet* dataSet, TFieldUse use);
// Sorting and filtering put the field's name into SQL: only plain names.
bool IsPlainSqlName(const QString& name);

// Check marks in the field's own type: "+"/"-" for texts, 1/0 for numbers,
// true/false for Booleans. Another type raises Exception.
QVariant CheckValue(const TField* field, bool checked);
bool IsChecked(const TField* field, const QVariant& value);

// A text as an SQL literal ('...' with quotes doubled) and as the pattern of
// a LIKE with ESCAPE '\' (the wildcards and the escape character taken
// literally).
QString SqlText(const QString& value);
QString SqlLikePattern(const QString& value, bool prefix, bool suffix);

// The base of the library's dialogs: a caption, a body the dialog fills, and
// OK and Cancel buttons ("btnOk", "btnCancel"). OK closes the dialog only when
// Accept agrees; a refusal shows its reason in a message box and keeps the
// dialog open.
class TGdDialog : public TForm {
public:
    TGdDialog(const QString& caption, const QString& okText);
    // Runs the dialog; true when it was accepted.
    bool Execute();

protected:
    QBoxLayout* Body() const { return FBody; }
    QPushButton* AddButton(const QString& name, const QString& text);
    // Whether the dialog may close with OK; false after Refuse.
    virtual bool Accept() { return true; }
    // Shows why the input is refused; returns false.
    bool Refuse(const QString& reason);
    void Inform(const QString& text);

private:
    QBoxLayout* FBody = nullptr;
    QBoxLayout* FButtons = nullptr;
};

// Hands a dialog made by Construct to Use and frees it afterwards, also
// when Use throws.
template <class F>
void WithDialog(F* form, const std::function<void(F*)>& use)
{
    try {
        use(form);
    } catch (...) {
        form->Free();
        throw;
    }
    form->Free();
}

// Runs Work inside a progress dialog that appears when the work takes long
// and can be cancelled: Work calls Step(done, total) now and then, which
// returns false once the user cancelled.
using TProgressStep = std::function<bool(qint64 done, qint64 total)>;
void WithProgress(const QString& caption, const std::function<void(const TProgressStep&)>& Work);

} // namespace GridDesk
