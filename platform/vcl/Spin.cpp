/*
 * Adapts QSpinBox to the edit control: MinValue and MaxValue both zero mean no bounds, the full
 * int range. Value reads the line edit's text, so typed text counts before the spin box commits
 * it.
 */
#include "platform/vcl/Spin.h"

#include <QLineEdit>
#include <climits>

#include "platform/vcl/Forms.h"

TSpinEdit::TSpinEdit(TComponent* AOwner)
    : TQtControl<QSpinBox, TCustomEdit>(AOwner)
{
    // Starts unbounded at 0; every text change runs Change through GuardEvent.
    resize(121, 22);
    UpdateRange();
    setValue(0);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { GuardEvent([this] { Change(); }); });
}

void TSpinEdit::UpdateRange()
{
    if (FMinValue == 0 && FMaxValue == 0)
        setRange(INT_MIN, INT_MAX);
    else
        setRange(FMinValue, FMaxValue);
}

// Unreadable text gives MinValue; with bounds 1 to 10, the text "25" reads as 10.
int TSpinEdit::Value() const
{
    bool ok = false;
    const int value = lineEdit()->text().trimmed().toInt(&ok);
    if (!ok)
        return FMinValue;
    if (FMinValue != 0 || FMaxValue != 0)
        return qBound(FMinValue, value, FMaxValue);
    return value;
}

void TSpinEdit::SetValue(int value)
{
    setValue(value);
}

void TSpinEdit::SetMinValue(int value)
{
    FMinValue = value;
    UpdateRange();
}

void TSpinEdit::SetMaxValue(int value)
{
    FMaxValue = value;
    UpdateRange();
}

void TSpinEdit::SetEditorEnabled(bool value)
{
    FEditorEnabled = value;
    lineEdit()->setReadOnly(!value);
}

// A number goes through setValue, which QSpinBox keeps within its range; other text is put in as
// typed.
void TSpinEdit::SetTextRaw(const QString& value)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (ok)
        setValue(number);
    else
        lineEdit()->setText(value);
}

int TSpinEdit::SelStart() const
{
    // With a selection, its start; otherwise the cursor position.
    return lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
}

void TSpinEdit::SetSelStart(int value)
{
    lineEdit()->deselect();
    lineEdit()->setCursorPosition(value);
}

int TSpinEdit::SelLength() const
{
    return static_cast<int>(lineEdit()->selectedText().size());
}

void TSpinEdit::SetSelLength(int value)
{
    lineEdit()->setSelection(SelStart(), value);
}

void TSpinEdit::KeyPress(QChar& key)
{
    TCustomEdit::KeyPress(key);
    // Only what a whole number can hold.
    if (key.isPrint() && !key.isDigit() && key != u'-' && key != u'+')
        key = QChar();
}
