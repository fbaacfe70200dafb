#pragma once
// The main window of the corrections service: the calculation sessions on
// the left, the card corrections of the selected session on the right. The
// user calculates a new session, cancels the newest session or the checked
// corrections, and opens the settings dialog. Each command is guarded by one
// access right of the console (switched through the access list in the
// order of the service's rights) and by the state of the selected rows;
// every change is committed at once.
//
// The window is built in its constructor as the stored form description
// would build it; the parts are public members named as in the description.
#include "FormReposit/uMainBaseForm.h"

class TDBNavigator;
enum class TNavigateBtn;
class TDataSource;
class TGroupBox;
class TComboBox;
class TLabel;
class TOraStoredProc;
class TShape;
class TSplitter;
class TToolBar;
class TToolButton;
class TwwDBGrid;
class TField;
class TBrush;
class TFont;

class TfmBQMain : public TMainBaseForm {
    Q_OBJECT
public:
    TfmBQMain(const QString& AccessMode, IServiceHost* Host, const QString& ServiceGUID, const QString& IconName);
    static constexpr const char* ZelClassName = "TfmBQMain";

    // --- Parts of the description --------------------------------------------
    TShape* shCancel = nullptr;
    TLabel* lblCancel = nullptr;
    TBitBtn* bbtnSettings = nullptr;
    TPanel* pnlBqMain = nullptr;
    TGroupBox* gbBQSession = nullptr;
    TSplitter* Splitter1 = nullptr;
    TGroupBox* gbBQCalcHistory = nullptr;
    TwwDBGrid* dbgrdBQSession = nullptr;
    TToolBar* tbBQSession = nullptr;
    TDBNavigator* dbnBQSession = nullptr;
    TToolButton* tbtnCalcValue = nullptr;
    TToolButton* tbtnCancelSession = nullptr;
    TComboBox* cbBQSessionFilter = nullptr;
    TwwDBGrid* dbgrdBQCalcHistory = nullptr;
    TToolBar* tbBQCalcHistory = nullptr;
    TDBNavigator* dbnBQCalcHistory = nullptr;
    TToolButton* tbtnCheckAll = nullptr;
    TToolButton* tbtnUnCheckAll = nullptr;
    TToolButton* tbtnInvertCheck = nullptr;
    TToolButton* tbtnCancelCalcHistory = nullptr;
    TComboBox* cbBQHistoryFilter = nullptr;
    TDataSource* odsBQSession = nullptr;
    TOraQuery* oqBQCalcHistory = nullptr;
    TDataSource* odsBQCalcHistory = nullptr;
    TOraStoredProc* ospServiceInit = nullptr;
    TOraStoredProc* ospAddBQSession = nullptr;
    TOraStoredProc* ospCancelBQSession = nullptr;
    TOraStoredProc* ospCancelBQCalcHistory = nullptr;
    TAction* acSettings = nullptr;
    TAction* acCalcValue = nullptr;
    TAction* acCancelSession = nullptr;
    TAction* acCancelCalcHistory = nullptr;
    TAction* acCheckAll = nullptr;
    TAction* acUnCheckAll = nullptr;
    TAction* acInvertCheck = nullptr;

    // --- Access flags (false until the access mode grants them) ----------------
    bool CanSettings() const { return FCanSettings; }
    bool CanCalc() const { return FCanCalc; }
    bool CanCancelSession() const { return FCanCancelSession; }
    bool CanCancelCorrection() const { return FCanCancelCorrection; }
    void SetCanSettings(bool Value) { FCanSettings = Value; }
    void SetCanCalc(bool Value) { FCanCalc = Value; }
    void SetCanCancelSession(bool Value) { FCanCancelSession = Value; }
    void SetCanCancelCorrection(bool Value) { FCanCancelCorrection = Value; }

    // --- Overrides -----------------------------------------------------------------
    void DynamicAssignGridIntClass(TComponent* Grid, TGridInterfacedClass& AdapterClass) override;
    void FillAccessList() override;
    void LoadImages() override;
    void ApplyTexts() override;
    void AfterTranslate() override;

    // --- Handlers of the description -----------------------------------------------------
    void FormShow(QObject* Sender);
    void ActionList1Update(TBasicAction* Action, bool& Handled);
    void odsBQSessionDataChange(QObject* Sender, TField* Field);
    void acSettingsExecute(QObject* Sender);
    void acCalcValueExecute(QObject* Sender);
    void acCancelSessionExecute(QObject* Sender);
    void acCancelCalcHistoryExecute(QObject* Sender);
    void acCheckAllExecute(QObject* Sender);
    void acUnCheckAllExecute(QObject* Sender);
    void acInvertCheckExecute(QObject* Sender);
    void dbgrdBQSessionCalcCellColors(QObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                                      TFont* AFont, TBrush* ABrush);
    void dbgrdBQCalcHistoryCalcCellColors(QObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                                          TFont* AFont, TBrush* ABrush);
    void Splitter1CanResize(QObject* Sender, int& NewSize, bool& Accept);
    void dbnBQSessionBeforeAction(QObject* Sender, TNavigateBtn Button);
    void cbBQSessionFilterChange(QObject* Sender);
    void cbBQHistoryFilterChange(QObject* Sender);

private:
    void BuildDescription();
    // Asks the confirmation question of a command; true on OK.
    bool Confirm(const QString& Question);
    void ShowErrorBox(const QString& Text);

    bool FCanSettings = false;
    bool FCanCalc = false;
    bool FCanCancelSession = false;
    bool FCanCancelCorrection = false;
};

// Suspends a grid's painting while it lives (WM_SETREDRAW), resuming it on
// every way out.
class TRedrawLock {
public:
    explicit TRedrawLock(TWinControl* Control);
    ~TRedrawLock();
    TRedrawLock(const TRedrawLock&) = delete;
    TRedrawLock& operator=(const TRedrawLock&) = delete;

private:
    TWinControl* FControl;
};
