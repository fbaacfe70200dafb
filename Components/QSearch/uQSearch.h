#pragma once
// The quick search of a data grid. While the grid has the focus, Alt with a
// letter or digit opens a small panel under the grid that already holds
// that character; every change of the panel's text moves the grid's data
// set to the first record whose search field matches the text (by default
// case-insensitive, on the start of the value). Enter, Escape or leaving the
// panel's edit closes it and gives the focus back to the grid.
//
// TQSearch is a non-visual component attached to one grid: it hooks the
// grid's window procedure (the Alt keys arrive there as WM_SYSKEYDOWN and
// WM_SYSCHAR) and gives it back when the grid changes or the component goes.
// The panel is made on first use, in the component's owner, which must
// therefore be a windowed control (a form); it is owned by the component.
// The search field is the grid's selected column, or SearchField for grids
// other than the two data grids. Its texts are sources 136-138 of the
// window's registry, so a window can translate or replace them.
#include <QString>

#include "Components/sources/uZELSourcesComponent.h"
#include "platform/data/DataSet.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

class TPanel;
class TSearchEdit;

// OnBeforeSearch: Sender (the TQSearch), the field name and Cancel, both of
// which the handler may change.
using TQSearchBeforeEvent = TEvent<QObject*, QString&, bool&>;
// OnSearch: Sender (the TQSearch), the field name and the text typed.
using TQSearchEvent = TEvent<QObject*, const QString&, const QString&>;
// The find event of the panel's edit: Sender (the edit) and its text.
using TSearchEditFindEvent = TEvent<QObject*, const QString&>;

// The edit of the search panel: every change of its text is a find, Enter,
// Escape and leaving it are a finish; Alt with a letter types the letter.
class TSearchEdit : public TEdit {
    Q_OBJECT
public:
    explicit TSearchEdit(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TSearchEdit";

    void SetOnFinish(const TNotifyEvent& handler) { FOnFinish = handler; }
    void SetOnFind(const TSearchEditFindEvent& handler) { FOnFind = handler; }

    void DoFind(const QString& Value);
    void DoFinish();

    void WndProc(TMessage& message) override;

private:
    void EditChange(QObject* Sender);
    void EditExit(QObject* Sender);

    TNotifyEvent FOnFinish;
    TSearchEditFindEvent FOnFind;
};

class TQSearch : public TZELSourcesClient<TNonVisualComponent> {
    Q_OBJECT
    Q_PROPERTY(TZELSourcesReference* SourceReference READ SourceReference WRITE SetSourcesReference)
    Q_PROPERTY(QWidget* Grid READ GridWidget WRITE SetGridWidget)
    Q_PROPERTY(QString SearchField READ SearchField WRITE SetSearchField)
    Q_PROPERTY(int LocateOptions READ LocateOptionsValue WRITE SetLocateOptionsValue)
    Q_PROPERTY(bool UseSelectedColumn READ UseSelectedColumn WRITE SetUseSelectedColumn)
    Q_PROPERTY(bool SearchEnabled READ SearchEnabled WRITE SetSearchEnabled)
public:
    // An owner that is not a windowed control is told about in a message
    // box; the component then never shows a panel.
    explicit TQSearch(TComponent* AOwner);
    ~TQSearch() override;
    static constexpr const char* ZelClassName = "TQSearch";

    TCustomGrid* GetGrid() const { return FGrid; }
    // Gives the previous grid its window procedure back and hooks Grid's.
    void SetGrid(TCustomGrid* Grid);

    QString SearchField() const { return FSearchField; }
    void SetSearchField(const QString& Value) { FSearchField = Value; }
    TLocateOptions LocateOptions() const { return FLocateOptions; }
    void SetLocateOptions(TLocateOptions Value) { FLocateOptions = Value; }
    bool UseSelectedColumn() const { return FUseSelectedColumn; }
    // Stays false for a grid other than TDBGrid and TwwDBGrid.
    void SetUseSelectedColumn(bool Value);
    bool SearchEnabled() const { return FSearchEnabled; }
    void SetSearchEnabled(bool Value) { FSearchEnabled = Value; }

    const TQSearchBeforeEvent& OnBeforeSearch() const { return FOnBeforeSearch; }
    void SetOnBeforeSearch(const TQSearchBeforeEvent& Handler) { FOnBeforeSearch = Handler; }
    const TQSearchEvent& OnSearch() const { return FOnSearch; }
    // An unassigned Handler brings back the built-in Search.
    void SetOnSearch(const TQSearchEvent& Handler);

    // Shows the panel under the grid's client area (building it on first
    // use) and focuses its edit, or hides it and clears the edit.
    void SetShowPanel(bool Show);
    bool PanelShown() const { return FPanelShown; }

    // The edit's find event: the data set must have records for the two
    // data grids, else the panel closes.
    void OnFind(QObject* Sender, const QString& Value);
    // Works out the field, lets OnBeforeSearch change or cancel, checks the
    // field and hands over to OnSearch.
    void RunFind(const QString& Value);
    // The built-in search: Locate on the field under LocateOptions.
    void Search(QObject* Sender, const QString& FieldName, const QString& Value);
    // The edit's finish event: the panel closes, the grid gets the focus.
    void OnEditExit(QObject* Sender);

    // The data set behind the grid's published DataSource; assertion
    // failures when the grid has no data source or that has no data set.
    TDataSet* GetDS() const;

    // The panel and its edit (null before the first showing).
    TPanel* Panel() const { return FPanel; }
    TSearchEdit* Edit() const { return FEdit; }

    virtual void UpdateSource(TZELSources* Sources);
    void _UpdateSource(TZELSources* Sources) override { UpdateSource(Sources); }

    void BeforeDestruction() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The grid's window procedure while hooked.
    void WndMethod(TMessage& Message);
    void BuildPanel();
    QString SelectedFieldName() const;
    QWidget* GridWidget() const;
    void SetGridWidget(QWidget* widget);
    int LocateOptionsValue() const { return int(FLocateOptions); }
    void SetLocateOptionsValue(int value) { FLocateOptions = TLocateOptions(value); }

    bool FPanelShown = false;
    QString FSearchField;
    TLocateOptions FLocateOptions;
    bool FUseSelectedColumn = true;
    bool FSearchEnabled = true;
    TCustomGrid* FGrid = nullptr;
    TWndMethod FOldGridWndProc;
    TPanel* FPanel = nullptr;
    TSearchEdit* FEdit = nullptr;
    TWinControl* FOwnerControl = nullptr;
    TQSearchBeforeEvent FOnBeforeSearch;
    TQSearchEvent FOnSearch;
};

// The character codes (code page 1251) with which Alt opens the search: the
// digits and Latin letters with the signs between them (48..90, 96..122) and
// the Cyrillic letters from "Б" (193..255).
bool IsQuickSearchChar(QChar ch);
