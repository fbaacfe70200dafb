#pragma once
// The shell of a modal dialog: an OK and a Cancel button centred at the
// bottom, no record-navigation commands, nothing committed, and an optional
// single-button mode (one OK button that Esc presses too).
#include "FormReposit/uBaseForm.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"

class TDlgBaseForm : public TBaseForm {
    Q_OBJECT
public:
    // DlgMode: 0 normal, 1 single button; FixedButtons: keep the buttons
    // where they are when the dialog is shown.
    TDlgBaseForm(TComponent* AOwner, TOraSession* Session, const QString& Schema, bool FixedButtons = false,
                 quint8 DlgMode = 0);
    static constexpr const char* ZelClassName = "TDlgBaseForm";

    TPanel* Panel1 = nullptr;
    TBevel* BaseBevelDlg = nullptr;
    TBitBtn* OkBtn = nullptr;
    TBitBtn* CancelBtn = nullptr;

    void LoadImages() override;
    // Pixels between the two buttons.
    virtual int ButtonGap();

    void SetDlgMode(quint8 Mode);
    quint8 DlgMode() const { return FDlgMode; }
    bool FixedButtons() const { return FFixedButtons; }
    void CenterButtons();

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);

private:
    quint8 FDlgMode = 0;
    int FButtonGap = 0;
    bool FFixedButtons = false;
};
