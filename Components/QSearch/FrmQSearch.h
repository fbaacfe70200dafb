#pragma once
// The quick search for every grid of a form: dropped once on a form, the
// component waits for the form's window to be shown the first time and then
// attaches one TQSearch to each grid the form owns, passing on its own
// settings (AutoSearch, UseSelectedColumn, LocateOptions), its link to the
// source registry and its two events, which then name the grid that
// searches. Changing a setting later changes it on every item.
//
// It learns of the first showing by hooking the owner's window procedure
// (WM_SHOWWINDOW), so the owner must be a control. The items belong to the
// form; the component only keeps a list of them, which forgets an item that
// is freed on its own.
#include <QList>

#include "Components/QSearch/uQSearch.h"

// GrdBeforeSearch: Sender (the TFrmQSearch), the grid, the field name and
// Cancel, both of which the handler may change.
using TGrdBeforeSearchEvent = TEvent<QObject*, TCustomGrid*, QString&, bool&>;
// GrdOnSearch: Sender (the TFrmQSearch), the grid, the field name and the
// text typed.
using TGrdSearchEvent = TEvent<QObject*, TCustomGrid*, const QString&, const QString&>;

class TFrmQSearch : public TZELSourcesClient<TNonVisualComponent> {
    Q_OBJECT
    Q_PROPERTY(TZELSourcesReference* SourceReference READ SourceReference WRITE SetSourcesReference)
    Q_PROPERTY(bool AutoSearch READ AutoSearch WRITE SetAutoSearch)
    Q_PROPERTY(int LocateOptions READ LocateOptionsValue WRITE SetLocateOptionsValue)
    Q_PROPERTY(bool UseSelectedColumn READ UseSelectedColumn WRITE SetUseSelectedColumn)
public:
    // An owner that is not a control fails with EInvalidCast.
    explicit TFrmQSearch(TComponent* AOwner);
    ~TFrmQSearch() override;
    static constexpr const char* ZelClassName = "TFrmQSearch";

    // Attaches an item to each grid the owner owns, once.
    void BrowseForGrdComponents();

    bool AutoSearch() const { return FAutoSearch; }
    void SetAutoSearch(bool Value);
    TLocateOptions LocateOptions() const { return FLocateOptions; }
    void SetLocateOptions(TLocateOptions Value);
    bool UseSelectedColumn() const { return FUseSelectedColumn; }
    void SetUseSelectedColumn(bool Value);

    const TGrdBeforeSearchEvent& GrdBeforeSearch() const { return FGrdBeforeSearch; }
    // Every item asks through OnItemBeforeSearch; an unassigned Handler
    // leaves the items without a before-search event.
    void SetGrdBeforeSearch(const TGrdBeforeSearchEvent& Handler);
    const TGrdSearchEvent& GrdOnSearch() const { return FGrdOnSearch; }
    // Every item searches through OnItemSearch; an unassigned Handler gives
    // the items their own search back.
    void SetGrdOnSearch(const TGrdSearchEvent& Handler);

    void OnItemBeforeSearch(QObject* Sender, QString& FieldName, bool& Cancel);
    void OnItemSearch(QObject* Sender, const QString& FieldName, const QString& Value);

    int ItemCount() const { return int(FItems.size()); }
    TQSearch* Items(int index) const { return FItems.at(index); }
    bool Browsed() const { return FBrowsed; }

    // Gives every item the frame's link to the source registry.
    virtual void UpdateSource(TZELSources* Sources);
    void _UpdateSource(TZELSources* Sources) override { UpdateSource(Sources); }

    void BeforeDestruction() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The owner's window procedure while hooked.
    void WndMethod(TMessage& Message);
    void Unhook();
    int LocateOptionsValue() const { return int(FLocateOptions); }
    void SetLocateOptionsValue(int value) { SetLocateOptions(TLocateOptions(value)); }

    QList<TQSearch*> FItems;
    TGrdBeforeSearchEvent FGrdBeforeSearch;
    TGrdSearchEvent FGrdOnSearch;
    bool FAutoSearch = true;
    bool FUseSelectedColumn = true;
    TLocateOptions FLocateOptions;
    TWndMethod FOldOwnerWndProc;
    TControl* FOwnerControl = nullptr;
    bool FBrowsed = false;
};
