#pragma once
// The settings dialog of the correction calculation: which acquirers take
// part (a check mark per acquirer; those not in work shown grey), over how
// many months the calculation runs, its delay in days, and the least number
// of bonuses sent. Nothing is written unless the user confirms with OK; then
// every listed acquirer and all three settings are written, in the main
// window's session and without a commit (the main window commits).
#include "FormReposit/uDlgBaseForm.h"

class TDBNavigator;
class TDataSource;
class TEdit;
class TGroupBox;
class TLabel;
class TOraStoredProc;
class TShape;
class TToolBar;
class TToolButton;
class TUpDown;
class TwwDBGrid;
class TField;
class TBrush;
class TFont;

class TfmBQSettings : public TDlgBaseForm {
    Q_OBJECT
public:
    TfmBQSettings(TComponent* AOwner, TOraSession* Session, const QString& Schema, bool FixedButtons = false,
                  quint8 DlgMode = 0);
    static constexpr const char* ZelClassName = "TfmBQSettings";

    TPanel* pnlBQSettings = nullptr;
    TGroupBox* gbEmitents = nullptr;
    TwwDBGrid* dbgrdEmitents = nullptr;
    TPanel* pnlNotifications = nullptr;
    TShape* shNotInWork = nullptr;
    TLabel* lblNotInWork = nullptr;
    TToolBar* tbEmitents = nullptr;
    TDBNavigator* dbnEmitents = nullptr;
    TToolButton* tbtnCheckAll = nullptr;
    TToolButton* tbtnUnCheckAll = nullptr;
    TToolButton* tbtnInvertCheck = nullptr;
    TLabel* lblCalcMonthCount = nullptr;
    TEdit* edCalcMonthCount = nullptr;
    TUpDown* updnCalcMonthCount = nullptr;
    TLabel* lblCalcDelay = nullptr;
    TEdit* edCalcDelay = nullptr;
    TUpDown* updnCalcDelay = nullptr;
    TLabel* lblMinValueForSend = nullptr;
    TEdit* edMinValueForSend = nullptr;
    TDataSource* odsEmitents = nullptr;
    TOraQuery* oqBQParam = nullptr;
    TOraStoredProc* ospSetAcquirerActive = nullptr;
    TOraStoredProc* ospSetBQParam = nullptr;
    TAction* acCheckAll = nullptr;
    TAction* acUnCheckAll = nullptr;
    TAction* acInvertCheck = nullptr;

    void DynamicAssignGridIntClass(TComponent* Grid, TGridInterfacedClass& AdapterClass) override;
    void ApplyTexts() override;
    void AfterTranslate() override;

    // Writes what the dialog shows: every listed acquirer, then the three
    // settings. The three values are read first; a text that is not an
    // integer raises the conversion error before anything is written.
    void WriteSettings();

    void FormShow(QObject* Sender);
    void ActionList1Update(TBasicAction* Action, bool& Handled);
    void acCheckAllExecute(QObject* Sender);
    void acUnCheckAllExecute(QObject* Sender);
    void acInvertCheckExecute(QObject* Sender);
    void dbgrdEmitentsCalcCellColors(QObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                                     TFont* AFont, TBrush* ABrush);
    void edMinValueForSendKeyPress(QObject* Sender, QChar& Key);
    void edCalcMonthCountExit(QObject* Sender);
    void edCalcDelayExit(QObject* Sender);
    void edMinValueForSendExit(QObject* Sender);

private:
    void BuildDescription();
};

// Creates, shows and frees the settings dialog over Session and Schema and
// returns its modal result; on OK the dialog's values are written first.
int ShowBQSettings(TOraSession* Session, const QString& Schema);
