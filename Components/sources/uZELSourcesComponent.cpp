/*
 * Stores each registry as a QStringList of "number=text" lines. A link component holds one
 * registry and a list of linked components. The link component asks for free notification of its
 * registry and of each linked component, and a client's Notification clears its reference when its
 * link is removed. Setting a registry makes every linked component reread its texts through
 * _UpdateSource. The ZELSourcesClientImpl helpers carry the client side of linking, unlinking and
 * dropping, and TZELDefSources fills itself from DefaultSources when it is constructed.
 */
#include "Components/sources/uZELSourcesComponent.h"

#include "Components/sources/uZELComFunctions.h"

namespace {

QString IdText(int Id)
{
    return QString::number(Id);
}

// The link component is streamed with the windows by its class name.
const bool Registered = [] {
    RegisterClass<TZELSourcesReference>();
    RegisterClass<TZELDefSources>();
    return true;
}();

} // namespace

// A null component gives nullptr. The interface query is tried first, and dynamic_cast is the
// fallback.
IInterfaceZELSources* ZELSourcesInterfaceOf(TComponent* component)
{
    IInterfaceZELSources* intf = nullptr;
    if (!component)
        return nullptr;
    // An object that answers interface queries itself may still implement
    // this interface as a plain base class.
    if (Supports<IInterfaceZELSources>(component, intf))
        return intf;
    return dynamic_cast<IInterfaceZELSources*>(component);
}

// ---------------------------------------------------------------------------
// TZELSources
// ---------------------------------------------------------------------------

TZELSources::TZELSources(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

TZELSources::~TZELSources() = default;

int TZELSources::GetLocalId(int Id) const
{
    // The "=" is included in the prefix so that Id 10 cannot match the line "101=…"; the first
    // matching line wins.
    const QString name = IdText(Id) + QLatin1Char('=');
    for (int i = 0; i < FLines.size(); ++i)
        if (FLines.at(i).startsWith(name))
            return i;
    return -1;
}

QString TZELSources::GetSource(int Id) const
{
    const int position = GetLocalId(Id);
    if (position < 0)
        return QString();
    // The number and its "=" are skipped, so "101=a=b" gives "a=b".
    return FLines.at(position).mid(IdText(Id).size() + 1);
}

void TZELSources::SetSource(int Id, const QString& Text)
{
    int position = GetLocalId(Id);
    // The line is appended with its default from the virtual GetDefSource, so an empty Text still
    // leaves the id present.
    if (position < 0)
        position = _AddDefSource(Id);
    if (!Text.isEmpty())
        _ChangeLocalSource(position, Text);
    ChangeSource(Id);
}

int TZELSources::_AddDefSource(int Id)
{
    // Example: Id 150 in TZELDefSources appends "150=ID_BASE + 50 = Source is not found".
    FLines.append(IdText(Id) + QLatin1Char('=') + GetDefSource(Id));
    return static_cast<int>(FLines.size()) - 1;
}

void TZELSources::_ChangeLocalSource(int Position, const QString& Text)
{
    if (Position < 0 || Position >= FLines.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Position));
    const QString& line = FLines.at(Position);
    // The "Id=" prefix is kept: "101=old" becomes "101=new".
    FLines[Position] = line.left(line.indexOf(QLatin1Char('=')) + 1) + Text;
}

void TZELSources::ChangeSource(int)
{
}

// ---------------------------------------------------------------------------
// TZELDefSources
// ---------------------------------------------------------------------------

TZELDefSources::TZELDefSources(TComponent* AOwner)
    : TZELSources(AOwner)
{
    // This runs in the constructor body, where the object is already a TZELDefSources, so
    // _AddDefSource's GetDefSource call reaches the override. Each default is appended and then
    // written again with the same text.
    AddDefSources();
}

void TZELDefSources::AddDefSources()
{
    for (const TZELDefSource& source : DefaultSources())
        SetSource(source.Id, source.Text);
}

QString TZELDefSources::GetDefSource(int Id) const
{
    // Without a registry this gives the built-in text, or the "not found" text for an unknown id.
    return GetTextOfID(nullptr, Id);
}

// ---------------------------------------------------------------------------
// TZELSourcesReference
// ---------------------------------------------------------------------------

TZELSourcesReference::TZELSourcesReference(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

TZELSourcesReference::~TZELSourcesReference()
{
    // Components are unlinked and told to read the defaults before the registry notification is
    // removed.
    ClearLinksSource();
    if (FRegistry)
        RemoveFreeNotification(FRegistry);
}

void TZELSourcesReference::SetZELSources(TZELSources* Registry)
{
    // Giving the same registry again triggers no refresh.
    if (Registry == FRegistry)
        return;
    if (FRegistry)
        RemoveFreeNotification(FRegistry);
    FRegistry = Registry;
    // The registry is not ours: if it goes first, we must not keep it.
    if (FRegistry)
        FRegistry->FreeNotification(this);
    // Every linked component is told, and it receives nullptr when the registry was cleared.
    UpdateLinkSources();
}

void TZELSourcesReference::UpdateLinkSources()
{
    // A component may unlink itself while it reads its texts.
    const QList<TComponent*> links = FLinks;
    for (TComponent* component : links) {
        // This skips components that an earlier callback in this loop has already unlinked.
        if (!FLinks.contains(component))
            continue;
        if (IInterfaceZELSources* intf = ZELSourcesInterfaceOf(component))
            intf->_UpdateSource(FRegistry);
    }
}

void TZELSourcesReference::AddLinkSource(TComponent* Component, IInterfaceZELSources* Intf)
{
    // A duplicate or null component is ignored. A new link reads the current registry at once,
    // which may be nullptr.
    if (!Component || FLinks.contains(Component))
        return;
    FLinks.append(Component);
    Component->FreeNotification(this);
    if (Intf)
        Intf->_UpdateSource(FRegistry);
}

void TZELSourcesReference::DelLinkSource(TComponent* Component, IInterfaceZELSources* Intf, bool Notify)
{
    if (!Component || !FLinks.contains(Component))
        return;
    // The component is removed before it is called back. Its SetSourcesReference(nullptr) then
    // comes back through ReAssignSourcesReference to DelLinkSource, which finds the component gone
    // and returns instead of recursing.
    FLinks.removeAll(Component);
    RemoveFreeNotification(Component);
    if (Intf) {
        Intf->SetSourcesReference(nullptr);
        if (Notify)
            Intf->_UpdateSource(nullptr);
    }
}

void TZELSourcesReference::ClearLinksSource()
{
    // Each pass removes the first entry, either in DelLinkSource or in DropLink, so the loop ends.
    while (!FLinks.isEmpty()) {
        TComponent* component = FLinks.first();
        if (IInterfaceZELSources* intf = ZELSourcesInterfaceOf(component)) {
            DelLinkSource(component, intf, true);
            // A component that did not let go is dropped all the same.
            if (!FLinks.isEmpty() && FLinks.first() == component)
                DropLink(component);
        } else {
            DropLink(component);
        }
    }
}

void TZELSourcesReference::AssignSourcesReference(TComponent* Component, TZELSourcesReference*& Ref)
{
    if (Ref == this || !Component)
        return;
    IInterfaceZELSources* intf = ZELSourcesInterfaceOf(Component);
    if (!intf)
        return;
    // Ref is set before AddLinkSource so that _UpdateSource can already reach the registry through
    // the component's GetSources.
    Ref = this;
    AddLinkSource(Component, intf);
}

void TZELSourcesReference::ReAssignSourcesReference(TComponent* Component, TZELSourcesReference*& Ref,
                                                    bool Notify)
{
    // This acts only on a component that is linked here.
    if (Ref != this || !Component)
        return;
    IInterfaceZELSources* intf = ZELSourcesInterfaceOf(Component);
    if (!intf)
        return;
    Ref = nullptr;
    DelLinkSource(Component, intf, Notify);
}

bool TZELSourcesReference::IsLinked(const TComponent* Component) const
{
    return FLinks.contains(const_cast<TComponent*>(Component));
}

void TZELSourcesReference::Notification(TComponent* AComponent, TOperation Operation)
{
    TNonVisualComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    if (AComponent == FRegistry) {
        // The registry is cleared before the update so that components receive nullptr and not a
        // registry being freed.
        FRegistry = nullptr;
        UpdateLinkSources();
    }
    // A linked component normally unlinks itself; one that could not is
    // forgotten here.
    FLinks.removeAll(AComponent);
}

void TZELSourcesReference::DropLink(TComponent* Component)
{
    // The notification is removed only for a component that was actually in the list.
    if (FLinks.removeAll(Component) > 0)
        RemoveFreeNotification(Component);
}

// ---------------------------------------------------------------------------
// The component side
// ---------------------------------------------------------------------------

namespace ZELSourcesClientImpl {

void Assign(TComponent* self, IInterfaceZELSources* intf, TZELSourcesReference*& ref,
            TZELSourcesReference* value)
{
    const bool destroying = self->HasState(csDestroying);
    if (value) {
        // A component being destroyed does not take a new link.
        if (destroying)
            return;
        // Switching links: leave the old one quietly, the new one gives the
        // texts at once.
        if (ref && ref != value) {
            TZELSourcesReference* old = ref;
            // The field is cleared before DropLink so that AssignSourcesReference below passes its
            // Ref != this test. Assigning the current link again does nothing, because that test
            // fails.
            ref = nullptr;
            old->DropLink(self);
        }
        value->AssignSourcesReference(self, ref);
    } else if (ref) {
        // The link calls SetSourcesReference(nullptr) back, which lands in
        // the branch below and reads the defaults once (not while destroying).
        ref->ReAssignSourcesReference(self, ref, false);
    } else if (!destroying) {
        // With no link, the component reads the defaults directly.
        intf->_UpdateSource(nullptr);
    }
}

void Forget(TZELSourcesReference*& ref, TComponent* removed)
{
    if (removed && removed == ref)
        ref = nullptr;
}

void Drop(TComponent* self, TZELSourcesReference*& ref)
{
    if (!ref)
        return;
    TZELSourcesReference* link = ref;
    // The field is cleared before the link forgets the component, so nothing can reach the old
    // link through it.
    ref = nullptr;
    link->DropLink(self);
}

} // namespace ZELSourcesClientImpl
