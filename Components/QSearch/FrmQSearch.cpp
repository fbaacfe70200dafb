/*
 * Attaches quick search to every grid of a form. The constructor hooks the owner's window
 * procedure. The first WM_SHOWWINDOW that reaches WndMethod starts BrowseForGrdComponents, which
 * makes one TQSearch per grid and copies the frame's settings and event relays onto it. Setters
 * later push each change onto the same list. Notification and Unhook keep the list free of freed
 * items and give the owner its window procedure back.
 */
#include "Components/QSearch/FrmQSearch.h"

#include "platform/vcl/Forms.h"

namespace {

// Runs during static initialisation, so the class is registered before any form is streamed.
const bool Registered = [] {
    RegisterClass<TFrmQSearch>();
    return true;
}();

} // namespace

TFrmQSearch::TFrmQSearch(TComponent* AOwner)
    : TZELSourcesClient<TNonVisualComponent>(AOwner)
{
    // Nothing is hooked at design time or without an owner, so WM_SHOWWINDOW never reaches the
    // frame there and no items are made.
    if (AOwner && !HasState(csDesigning)) {
        FOwnerControl = dynamic_cast<TControl*>(AOwner);
        if (!FOwnerControl)
            throw EInvalidCast(QStringLiteral("Invalid class typecast"));
        // The previous procedure is kept so that WndMethod can pass every message on to it.
        FOldOwnerWndProc = FOwnerControl->WindowProc;
        FOwnerControl->WindowProc = MethodOf(this, &TFrmQSearch::WndMethod);
    }
    FLocateOptions = TLocateOptions(loCaseInsensitive | loPartialKey);
    FUseSelectedColumn = true;
    FAutoSearch = true;
}

TFrmQSearch::~TFrmQSearch()
{
    // Unhook runs in both the destructor and BeforeDestruction. The second call finds
    // FOwnerControl null and an empty list, so it does nothing.
    Unhook();
}

void TFrmQSearch::BeforeDestruction()
{
    TZELSourcesClient<TNonVisualComponent>::BeforeDestruction();
    Unhook();
}

void TFrmQSearch::Unhook()
{
    // A form being destroyed has no window procedure left to mend; a form
    // that lives on must not call into a freed frame.
    if (FOwnerControl && !FOwnerControl->HasState(csDestroying)
        && FOwnerControl->WindowProc.SameBinding(MethodOf(this, &TFrmQSearch::WndMethod)))
        FOwnerControl->WindowProc = FOldOwnerWndProc;
    FOwnerControl = nullptr;
    FOldOwnerWndProc.Clear();
    // The items outlive the frame as components of the form, so their free notifications must stop
    // pointing at this object.
    for (TQSearch* item : FItems)
        RemoveFreeNotification(item);
    FItems.clear();
}

void TFrmQSearch::WndMethod(TMessage& Message)
{
    // Nothing raised while the window handles a message leaves here; what
    // goes wrong is shown as any error of an event handler is.
    try {
        // Browsing happens before the form handles the message. The FBrowsed guard makes only the
        // first showing count.
        if (Message.Msg == WM_SHOWWINDOW)
            BrowseForGrdComponents();
        if (FOldOwnerWndProc.Assigned())
            FOldOwnerWndProc(Message);
    } catch (const std::exception& error) {
        Application()->HandleException(error);
    }
}

void TFrmQSearch::BrowseForGrdComponents()
{
    if (FBrowsed || !Owner())
        return;
    // The flag is set before anything else, so a failed or empty browse is never tried again.
    FBrowsed = true;
    if (!FItems.isEmpty())
        return;
    TComponent* owner = Owner();
    // The items join the owner's list; only the components there before
    // are looked at.
    const int count = owner->ComponentCount();
    for (int i = 0; i < count; ++i) {
        auto* grid = dynamic_cast<TCustomGrid*>(owner->Components(i));
        if (!grid)
            continue;
        auto* item = new TQSearch(owner);
        item->SetSourcesReference(SourceReference());
        item->SetGrid(grid);
        // Relays are installed only for the frame events that are set. Otherwise an item keeps its
        // built-in search and has no before-search event.
        if (FGrdOnSearch.Assigned())
            item->SetOnSearch(MethodOf(this, &TFrmQSearch::OnItemSearch));
        if (FGrdBeforeSearch.Assigned())
            item->SetOnBeforeSearch(MethodOf(this, &TFrmQSearch::OnItemBeforeSearch));
        // This comes after SetGrid because an item decides UseSelectedColumn against the grid it
        // already has.
        item->SetUseSelectedColumn(FUseSelectedColumn);
        item->SetLocateOptions(FLocateOptions);
        item->SetSearchEnabled(FAutoSearch);
        // Lets Notification drop the item from FItems if the form frees it first.
        item->FreeNotification(this);
        FItems.append(item);
    }
}

void TFrmQSearch::SetAutoSearch(bool Value)
{
    FAutoSearch = Value;
    for (TQSearch* item : FItems)
        item->SetSearchEnabled(Value);
}

void TFrmQSearch::SetLocateOptions(TLocateOptions Value)
{
    FLocateOptions = Value;
    for (TQSearch* item : FItems)
        item->SetLocateOptions(Value);
}

void TFrmQSearch::SetUseSelectedColumn(bool Value)
{
    FUseSelectedColumn = Value;
    for (TQSearch* item : FItems)
        item->SetUseSelectedColumn(Value);
}

void TFrmQSearch::SetGrdBeforeSearch(const TGrdBeforeSearchEvent& Handler)
{
    FGrdBeforeSearch = Handler;
    for (TQSearch* item : FItems)
        item->SetOnBeforeSearch(Handler.Assigned() ? MethodOf(this, &TFrmQSearch::OnItemBeforeSearch)
                                                   : TQSearchBeforeEvent());
}

void TFrmQSearch::SetGrdOnSearch(const TGrdSearchEvent& Handler)
{
    FGrdOnSearch = Handler;
    for (TQSearch* item : FItems)
        item->SetOnSearch(Handler.Assigned() ? MethodOf(this, &TFrmQSearch::OnItemSearch) : TQSearchEvent());
}

void TFrmQSearch::OnItemBeforeSearch(QObject* Sender, QString& FieldName, bool& Cancel)
{
    if (!FGrdBeforeSearch.Assigned())
        return;
    // A sender that is not a TQSearch still reaches the handler, with a null grid. FieldName and
    // Cancel are passed on by reference, so the handler's changes reach the item's RunFind.
    auto* item = qobject_cast<TQSearch*>(Sender);
    FGrdBeforeSearch(this, item ? item->GetGrid() : nullptr, FieldName, Cancel);
}

void TFrmQSearch::OnItemSearch(QObject* Sender, const QString& FieldName, const QString& Value)
{
    if (!FGrdOnSearch.Assigned())
        return;
    auto* item = qobject_cast<TQSearch*>(Sender);
    FGrdOnSearch(this, item ? item->GetGrid() : nullptr, FieldName, Value);
}

void TFrmQSearch::UpdateSource(TZELSources*)
{
    // The argument is not used; each item gets the frame's current reference.
    for (TQSearch* item : FItems)
        item->SetSourcesReference(SourceReference());
}

void TFrmQSearch::Notification(TComponent* AComponent, TOperation Operation)
{
    TZELSourcesClient<TNonVisualComponent>::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    // Items are compared by identity as components. Only the list entry goes; the item itself
    // belongs to the form.
    FItems.removeIf([AComponent](TQSearch* item) { return static_cast<TComponent*>(item) == AComponent; });
}
