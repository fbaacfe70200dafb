/*
 * Implements the component model: an ownership tree in which owners delete their components,
 * two-way free-notification links, names that are unique within an owner, and state flags.
 * Published properties are read and written by name through the Qt meta-object of the object that
 * AsObject returns. A registry keyed by upper-cased class name creates components by name through
 * the factories that ClassOf builds.
 */
#include "platform/vcl/Classes.h"

#include <QHash>
#include <QMetaProperty>

TComponent::TComponent(TComponent* AOwner)
{
    // The owner's Notification(opInsert) runs here, before any derived constructor of the new
    // component has run.
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FComponentState |= csDestroying;
    // Those who asked to be told forget us first, then what we own goes, the
    // last created first, then we leave our owner.
    const auto notifies = FFreeNotifies;
    // The list is copied and cleared first, so that changes the notified components make to this
    // list during Notification cannot disturb the loop.
    FFreeNotifies.clear();
    for (TComponent* other : notifies) {
        other->FFreeNotifies.removeAll(this);
        other->Notification(this, opRemove);
    }
    // Each delete removes the child from FComponents through its own destructor, so the loop ends
    // when the list is empty. Taking the last entry each time frees components in reverse creation
    // order.
    while (!FComponents.isEmpty()) {
        TComponent* last = FComponents.last();
        last->FComponentState |= csDestroying;
        last->BeforeDestruction();
        delete last; // its destructor removes it from FComponents
    }
    if (FOwner) {
        TComponent* owner = FOwner;
        // The owner is notified only after removal, so its component list no longer contains this
        // component.
        owner->RemoveComponent(this);
        owner->Notification(this, opRemove);
    }
}

void TComponent::Free()
{
    // BeforeDestruction runs only if destruction is not already flagged, which keeps it to one
    // call on this path.
    if (!(FComponentState & csDestroying)) {
        FComponentState |= csDestroying;
        BeforeDestruction();
    }
    delete this;
}

int TComponent::ComponentIndex() const
{
    // Returns -1 when there is no owner.
    return FOwner ? static_cast<int>(FOwner->FComponents.indexOf(const_cast<TComponent*>(this))) : -1;
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    // An empty name never matches, so unnamed components cannot be found by name.
    if (name.isEmpty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (c->FName.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    // A component that is already owned here is ignored. One owned elsewhere is moved, and it is
    // appended last, so its ComponentIndex becomes ComponentCount - 1.
    if (!component || component->FOwner == this)
        return;
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    FComponents.append(component);
    component->FOwner = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    // Only removes the component when this is its owner. No Notification is sent here; the
    // destructor sends its own.
    if (!component || component->FOwner != this)
        return;
    FComponents.removeOne(component);
    component->FOwner = nullptr;
}

void TComponent::SetName(const QString& name)
{
    if (name == FName)
        return;
    // The uniqueness check is case-insensitive through FindComponent: naming one "Button1" while a
    // sibling is "button1" throws and leaves FName unchanged. Empty names never clash.
    if (!name.isEmpty() && FOwner) {
        TComponent* same = FOwner->FindComponent(name);
        if (same && same != this)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
    }
    FName = name;
    if (QObject* object = AsObject())
        object->setObjectName(name);
}

void TComponent::SetDesigning(bool value)
{
    FComponentState = value ? (FComponentState | csDesigning) : (FComponentState & ~csDesigning);
    // The flag spreads down the whole ownership tree.
    for (TComponent* c : FComponents)
        c->SetDesigning(value);
}

void TComponent::SetLoading(bool value)
{
    // csLoading and csReading are always set and cleared together.
    FComponentState = value ? (FComponentState | csLoading | csReading)
                            : (FComponentState & ~(csLoading | csReading));
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    // The link is kept on both sides with no duplicates, so either side's destruction notifies the
    // other.
    if (!FFreeNotifies.contains(component))
        FFreeNotifies.append(component);
    if (!component->FFreeNotifies.contains(this))
        component->FFreeNotifies.append(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    FFreeNotifies.removeAll(component);
    component->FFreeNotifies.removeAll(this);
}

void TComponent::Notification(TComponent*, TOperation)
{
}

QString TComponent::ClassName() const
{
    const QObject* object = AsObject();
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

bool TComponent::InheritsFromName(const QString& className) const
{
    const QObject* object = AsObject();
    // The walk runs from the concrete class up through every Qt superclass and compares names
    // case-insensitively.
    for (const QMetaObject* meta = object ? object->metaObject() : nullptr; meta; meta = meta->superClass())
        if (className.compare(QLatin1String(meta->className()), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TComponent::HasProperty(const char* name) const
{
    const QObject* object = AsObject();
    return object && object->metaObject()->indexOfProperty(name) >= 0;
}

QVariant TComponent::GetPropValue(const char* name) const
{
    const QObject* object = AsObject();
    if (!object)
        return QVariant();
    const int index = object->metaObject()->indexOfProperty(name);
    // An unknown property, or a missing object, gives an invalid QVariant.
    return index >= 0 ? object->metaObject()->property(index).read(object) : QVariant();
}

bool TComponent::SetPropValue(const char* name, const QVariant& value)
{
    QObject* object = AsObject();
    if (!object)
        return false;
    const int index = object->metaObject()->indexOfProperty(name);
    // False when there is no object, no such property, or Qt refuses the write.
    return index >= 0 && object->metaObject()->property(index).write(object, value);
}

TNonVisualComponent::TNonVisualComponent(TComponent* AOwner)
    : QObject(nullptr)
    , TComponent(AOwner)
{
}

TComponent* ComponentOf(QObject* object)
{
    // Cross-casts from the QObject side to the TComponent mix-in. The result is nullptr for plain
    // Qt objects.
    return dynamic_cast<TComponent*>(object);
}

const TComponent* ComponentOf(const QObject* object)
{
    return dynamic_cast<const TComponent*>(object);
}

namespace ClassRegistry {

static QHash<QString, TClass>& Table()
{
    static QHash<QString, TClass> table;
    return table;
}

void Register(TClass cls)
{
    // Names are upper-cased so that Find is case-insensitive. Registering the same name again
    // replaces the earlier class, and a null class is ignored.
    if (cls)
        Table().insert(cls->Name.toUpper(), cls);
}

TClass Find(const QString& className)
{
    return Table().value(className.toUpper(), nullptr);
}

TComponent* Create(const QString& className, TComponent* owner)
{
    TClass cls = Find(className);
    // Abstract classes have no Create factory, so they raise EClassNotFound just like unknown
    // names.
    if (!cls || !cls->Create)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
    return cls->Create(owner);
}

} // namespace ClassRegistry
