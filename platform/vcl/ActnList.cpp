/*
 * Ties actions, action lists and linked controls to the application's input. One watcher, created
 * on demand and installed as an event filter on the whole application, keeps the live action
 * lists. Input events arm a zero-interval single-shot timer that updates the lists of visible,
 * enabled forms once the event loop is idle. Key combinations go to a menu handler and then to the
 * focused form's lists before the control sees them. Actions belong to at most one list and send
 * Execute and Update through the list's handlers before their own events; links keep a control in
 * step with an action's Changed signal.
 */
#include "platform/vcl/ActnList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "platform/vcl/Forms.h"

namespace {

// Watches the application's input: after it the actions are updated when
// the event loop is idle again, and key combinations go to the focused
// form's menus and action lists before the focused control.
class TActionWatcher : public QObject {
public:
    // Single-shot with interval 0 fires after pending events are handled, so any number of
    // Schedule calls before then collapse into one UpdateAll.
    TActionWatcher()
    {
        FTimer.setSingleShot(true);
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { UpdateAll(); });
    }

    // Lists register in their constructor and leave in their destructor; QPointer also turns an
    // entry null once its object is gone, and UpdateAll and Dispatch skip it.
    QList<QPointer<TCustomActionList>> Lists;
    ActionHooks::TMenuShortCutHandler MenuHandler;

    void Schedule()
    {
        // Restarting a running timer is avoided, so at most one update stays pending.
        if (!FTimer.isActive())
            FTimer.start();
    }

    void UpdateAll()
    {
        // A copy, because an OnUpdate handler may create or destroy action lists and so change
        // Lists during the loop.
        const auto lists = Lists;
        for (const auto& list : lists) {
            if (!list || list->HasState(csDestroying))
                continue;
            TCustomForm* form = list->Form();
            if (!form || form->HasState(csDestroying))
                continue;
            QWidget* window = form->AsWidget();
            // Hidden or disabled windows are skipped, so their actions' OnUpdate handlers do not
            // run.
            if (!window->isVisible() || !window->isEnabled())
                continue;
            GuardEvent([&] { list->UpdateActions(); });
        }
    }

protected:
    // For one key Qt sends ShortcutOverride first, and only looks the combination up here (execute
    // false); accepting it keeps the key from other shortcuts, and the KeyPress that follows runs
    // the action; returning true hides the event from the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            if (!watched->isWidgetType())
                break;
            auto* key = static_cast<QKeyEvent*>(event);
            const TShortCut shortCut = ShortCutOf(key->key(), key->modifiers());
            if (!shortCut)
                break;
            const bool execute = event->type() == QEvent::KeyPress;
            bool taken = false;
            GuardEvent([&] { taken = Dispatch(static_cast<QWidget*>(watched), shortCut, execute); });
            if (taken) {
                // Override: the key press follows and is taken there.
                event->accept();
                if (execute)
                    Schedule();
                return true;
            }
            // Keys nobody takes still schedule an update, as the control may change state on them.
            Schedule();
            break;
        }
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::Show:
        case QEvent::WindowActivate:
            Schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The form is the window of the focused widget, or of the event's widget when nothing has
    // focus. The menu handler is asked first, then only the lists whose Form() is that form, in
    // registration order; the first one that claims the combination ends the search.
    bool Dispatch(QWidget* widget, TShortCut shortCut, bool execute)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            focus = widget;
        auto* form = dynamic_cast<TCustomForm*>(ControlOf(focus->window()));
        if (!form || form->HasState(csDestroying))
            return false;
        if (MenuHandler && MenuHandler(focus, shortCut, execute))
            return true;
        const auto lists = Lists;
        for (const auto& list : lists) {
            if (!list || list->HasState(csDestroying) || list->Form() != form)
                continue;
            if (execute ? list->IsShortCut(shortCut) : list->FindShortCut(shortCut) != nullptr)
                return true;
        }
        return false;
    }

    QTimer FTimer;
};

// Null until a QCoreApplication exists, and callers then do nothing: a list constructed earlier is
// never registered. Parented to the application, it dies with it, and the destroyed connection
// resets the pointer so a later application gets a new watcher.
TActionWatcher* Watcher()
{
    static TActionWatcher* watcher = nullptr;
    if (!watcher && QCoreApplication::instance()) {
        watcher = new TActionWatcher();
        watcher->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { watcher = nullptr; });
    }
    return watcher;
}

} // namespace

namespace ActionHooks {

// With no application yet, the handler is discarded.
void SetMenuShortCutHandler(TMenuShortCutHandler handler)
{
    if (TActionWatcher* watcher = Watcher())
        watcher->MenuHandler = std::move(handler);
}

void Install()
{
    Watcher();
}

} // namespace ActionHooks

void ScheduleActionUpdate()
{
    if (TActionWatcher* watcher = Watcher())
        watcher->Schedule();
}

// ---------------------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

// The result tells whether a handler ran; with none assigned it is false.
bool TBasicAction::Execute()
{
    if (!OnExecute.Assigned())
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate.Assigned())
        return false;
    OnUpdate(this);
    return true;
}

TContainedAction::TContainedAction(TComponent* AOwner)
    : TBasicAction(AOwner)
{
}

// Detaching here removes the action from its list, so the list keeps no pointer to it.
TContainedAction::~TContainedAction()
{
    SetActionList(nullptr);
}

// Leaves the action in at most one list's FActions; setting the current list again changes
// nothing, so no duplicate entry arises.
void TContainedAction::SetActionList(TCustomActionList* list)
{
    if (list == FActionList)
        return;
    if (FActionList)
        FActionList->FActions.removeOne(this);
    FActionList = list;
    if (list)
        list->FActions.append(this);
}

int TContainedAction::Index() const
{
    return FActionList ? FActionList->IndexOf(this) : -1;
}

// When the list's OnExecute sets handled, the action's own OnExecute does not run.
bool TContainedAction::Execute()
{
    if (FActionList && FActionList->ExecuteAction(this))
        return true;
    return TBasicAction::Execute();
}

bool TContainedAction::Update()
{
    if (FActionList && FActionList->UpdateAction(this))
        return true;
    return TBasicAction::Update();
}

TCustomAction::TCustomAction(TComponent* AOwner)
    : TContainedAction(AOwner)
{
}

void TCustomAction::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    emit Changed();
}

void TCustomAction::SetHint(const QString& value)
{
    if (value == FHint)
        return;
    FHint = value;
    emit Changed();
}

void TCustomAction::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    emit Changed();
}

void TCustomAction::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    emit Changed();
}

void TCustomAction::SetChecked(bool value)
{
    if (value == FChecked)
        return;
    FChecked = value;
    emit Changed();
}

void TCustomAction::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    emit Changed();
}

void TCustomAction::SetShortCut(TShortCut value)
{
    if (value == FShortCut)
        return;
    FShortCut = value;
    ActionHooks::Install();
    emit Changed();
}

// Update runs first so an OnUpdate handler can disable the action; a disabled action returns false
// without toggling. AutoCheck toggles before the handler runs, so the handler sees the new Checked
// value.
bool TCustomAction::Execute()
{
    Update();
    if (!FEnabled)
        return false;
    if (FAutoCheck)
        SetChecked(!FChecked);
    const bool done = TContainedAction::Execute();
    ScheduleActionUpdate();
    return done;
}

// ---------------------------------------------------------------------------

TCustomActionList::TCustomActionList(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
    if (TActionWatcher* watcher = Watcher())
        watcher->Lists.append(this);
}

// Clearing each back-pointer keeps actions that outlive the list from touching it later.
TCustomActionList::~TCustomActionList()
{
    for (TContainedAction* action : FActions)
        action->FActionList = nullptr;
    FActions.clear();
    if (TActionWatcher* watcher = Watcher())
        watcher->Lists.removeAll(this);
}

int TCustomActionList::IndexOf(const TContainedAction* action) const
{
    return static_cast<int>(FActions.indexOf(const_cast<TContainedAction*>(action)));
}

// Dropping the old connection first lets only the current image list's Changed reach this list;
// ImagesChanged is emitted also when images becomes null.
void TCustomActionList::SetImages(TCustomImageList* images)
{
    if (images == FImages)
        return;
    QObject::disconnect(FImagesConnection);
    FImages = images;
    if (images)
        FImagesConnection = connect(images, &TCustomImageList::Changed, this, &TCustomActionList::ImagesChanged);
    emit ImagesChanged();
}

bool TCustomActionList::ExecuteAction(TBasicAction* action)
{
    bool handled = false;
    if (OnExecute.Assigned())
        OnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action)
{
    bool handled = false;
    if (OnUpdate.Assigned())
        OnUpdate(action, handled);
    return handled;
}

// Iterates a copy and rechecks membership, since an update handler may remove actions from the
// list.
void TCustomActionList::UpdateActions()
{
    const auto actions = FActions;
    for (TContainedAction* action : actions)
        if (FActions.contains(action))
            action->Update();
}

TCustomAction* TCustomActionList::FindShortCut(TShortCut shortCut)
{
    for (TContainedAction* contained : FActions) {
        auto* action = dynamic_cast<TCustomAction*>(contained);
        if (action && action->ShortCut() == shortCut) {
            // The platform stops at the first action with the combination;
            // a disabled one leaves the key to the control.
            action->Update();
            return action->Enabled() ? action : nullptr;
        }
    }
    return nullptr;
}

bool TCustomActionList::IsShortCut(TShortCut shortCut)
{
    TCustomAction* action = FindShortCut(shortCut);
    // The override stage may have claimed the key because an enabled action had it, yet here
    // Execute returns false when no handler runs; then the key goes on to the next list or the
    // control.
    return action && action->Execute();
}

// Walks the whole owner chain, so a list owned by a component that a form owns still belongs to
// that form; without any form the list is never updated or given keys.
TCustomForm* TCustomActionList::Form() const
{
    for (TComponent* owner = Owner(); owner; owner = owner->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(owner))
            return form;
    return nullptr;
}

// ---------------------------------------------------------------------------

TActionLink::~TActionLink()
{
    QObject::disconnect(FConnection);
}

// The connection has context as receiver and ends when context is destroyed; apply also runs at
// once so the control shows the action's state without waiting for a change.
void TActionLink::SetAction(TCustomAction* action, QObject* context, std::function<void(TCustomAction*)> apply)
{
    QObject::disconnect(FConnection);
    FAction = action;
    if (!action)
        return;
    FConnection = QObject::connect(action, &TBasicAction::Changed, context, [action, apply] { apply(action); });
    apply(action);
    ScheduleActionUpdate();
}

// When onClick is the action's own OnExecute, the click goes through Execute so the enabled check
// and AutoCheck apply; any other assigned onClick takes precedence over the action.
void TActionLink::Click(QObject* sender, const TNotifyEvent& onClick)
{
    TCustomAction* action = FAction.data();
    if (onClick.Assigned() && (!action || !(onClick == action->OnExecute)))
        onClick(sender);
    else if (action)
        action->Execute();
    else if (onClick.Assigned())
        onClick(sender);
}
