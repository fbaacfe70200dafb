/*
 * A whole-number edit: a QSpinBox that also meets the TCustomEdit interface through TQtControl, so
 * it can be used wherever that edit interface is expected. Value, bounds and increment are exposed
 * as properties. Selection, max length, read-only and modified state are passed on to the spin
 * box's embedded line edit. The bounds live in FMinValue and FMaxValue and are applied to the
 * widget by the private UpdateRange.
 */
#pragma once
// The spin edit: an edit for a whole number with arrow buttons. MinValue and
// MaxValue bound it; both 0 means no bounds.
#include <QSpinBox>

#include "platform/vcl/StdCtrls.h"

class TSpinEdit : public TQtControl<QSpinBox, TCustomEdit> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
public:
    explicit TSpinEdit(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TSpinEdit";

    int Value() const;
    void SetValue(int value);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    // The increment is the spin box's single step, so it is read and written on the widget itself
    // and not stored here.
    int Increment() const { return singleStep(); }
    void SetIncrement(int value) { setSingleStep(value); }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value);

    int MaxLength() const override { return lineEdit()->maxLength(); }
    // A length of zero or less becomes 32767, so SetMaxLength(0) means no practical limit rather
    // than an empty edit.
    void SetMaxLength(int value) override { lineEdit()->setMaxLength(value > 0 ? value : 32767); }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool value) override { setReadOnly(value); }
    int SelStart() const override;
    void SetSelStart(int value) override;
    int SelLength() const override;
    void SetSelLength(int value) override;
    QString SelText() const override { return lineEdit()->selectedText(); }
    void SetSelText(const QString& text) override { lineEdit()->insert(text); }
    void SelectAll() override { selectAll(); }
    bool Modified() const override { return lineEdit()->isModified(); }
    void SetModified(bool value) override { lineEdit()->setModified(value); }

protected:
    QString TextRaw() const override { return lineEdit()->text(); }
    void SetTextRaw(const QString& value) override;
    void KeyPress(QChar& key) override;

private:
    void UpdateRange();

    // MinValue and MaxValue return these stored values rather than reading them back from the spin
    // box.
    int FMinValue = 0;
    int FMaxValue = 0;
    bool FEditorEnabled = true;
};
