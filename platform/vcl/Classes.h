#pragma once
// The component model: every component has an owner that frees it (and a
// list of the components it owns, in creation order), a name, a tag and a
// state. Visual containment (the parent) is separate and lives in Controls.h.
//
// TComponent is a mix-in, not a QObject: a component class is a real Qt class
// (a QObject or a QWidget subclass) that also derives from TComponent, so a
// label is a QLabel and its published properties are Q_PROPERTYs of that
// class, found by name through Qt's meta-object system.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <typeinfo>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Method.h"

class TComponent;

enum TComponentStateFlag : unsigned {
    csLoading = 0x01,
    csReading = 0x02,
    csWriting = 0x04,
    csDestroying = 0x08,
    csDesigning = 0x10,
    csUpdating = 0x20,
};
using TComponentState = unsigned;

enum TOperation { opInsert, opRemove };

using TNotifyEvent = TEvent<QObject*>;

// A class reference: what "is this component of that class or a descendant",
// "exactly that class" and "create one by name" need.
class TClassInfo {
public:
    QString Name;
    const std::type_info* Type = nullptr;
    std::function<bool(const TComponent*)> IsInstance;
    std::function<TComponent*(TComponent* owner)> Create; // null for abstract classes
};
using TClass = const TClassInfo*;

class TComponent {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // The Qt object this component is.
    virtual QObject* AsObject() = 0;
    const QObject* AsObject() const { return const_cast<TComponent*>(this)->AsObject(); }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(index); }
    int ComponentIndex() const;
    TComponent* FindComponent(const QString& name) const; // case-insensitive, like the platform
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    QString Name() const { return FName; }
    void SetName(const QString& name);
    qint32 Tag() const { return FTag; }
    void SetTag(qint32 tag) { FTag = tag; }

    TComponentState ComponentState() const { return FComponentState; }
    bool HasState(TComponentStateFlag flag) const { return (FComponentState & flag) != 0; }
    void SetDesigning(bool value);
    void SetLoading(bool value);

    // Both sides are told (Notification opRemove) when the other is destroyed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    virtual void Notification(TComponent* component, TOperation operation);

    // Class name of the concrete class ("TLabel"), and class tests.
    QString ClassName() const;
    bool InheritsFrom(TClass cls) const { return cls && cls->IsInstance(this); }
    bool IsExactly(TClass cls) const { return cls && *cls->Type == typeid(*this); }
    bool InheritsFromName(const QString& className) const; // by the Qt class chain

    // Published properties, by name.
    bool HasProperty(const char* name) const;
    QVariant GetPropValue(const char* name) const;
    bool SetPropValue(const char* name, const QVariant& value);

protected:
    // Called when the component has been read and is ready (after its
    // stored description and sub-components are in place).
    virtual void Loaded() { SetLoading(false); }

public:
    // Two-phase life: C++ constructors build the component and its stored
    // sub-components level by level; AfterConstruction runs once the most
    // derived constructor is done (Construct<T> calls it), and
    // BeforeDestruction runs while the object is still whole (Free and the
    // owner call it before deleting).
    virtual void AfterConstruction() { }
    virtual void BeforeDestruction() { }
    void Free();

private:
    TComponent* FOwner = nullptr;
    QList<TComponent*> FComponents;
    QList<TComponent*> FFreeNotifies;
    QString FName;
    qint32 FTag = 0;
    TComponentState FComponentState = 0;
};

// A non-visual component: a QObject that is a TComponent. Its QObject parent
// is never used for ownership; the owner frees it.
class TNonVisualComponent : public QObject, public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(qint32 Tag READ Tag WRITE SetTag)
public:
    explicit TNonVisualComponent(TComponent* AOwner = nullptr);
    QObject* AsObject() override { return this; }
};

// The component behind a Qt object, or nullptr.
TComponent* ComponentOf(QObject* object);
const TComponent* ComponentOf(const QObject* object);

// Class references and the registry that creates a class by name.
namespace ClassRegistry {
void Register(TClass cls);
TClass Find(const QString& className); // case-insensitive; nullptr when unknown
TComponent* Create(const QString& className, TComponent* owner); // EClassNotFound
}
ZEL_EXCEPTION_CLASS(EClassNotFound, Exception)

template <class T>
const QString& StaticClassName()
{
    static const QString name = [] {
        if constexpr (requires { T::ZelClassName; })
            return QString::fromLatin1(T::ZelClassName);
        else
            return QString::fromLatin1(T::staticMetaObject.className());
    }();
    return name;
}

// ClassOf<TLabel>(): the class reference of T.
template <class T>
TClass ClassOf()
{
    static const TClassInfo info = [] {
        TClassInfo i;
        i.Name = StaticClassName<T>();
        i.Type = &typeid(T);
        i.IsInstance = [](const TComponent* c) { return dynamic_cast<const T*>(c) != nullptr; };
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>)
            i.Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
        return i;
    }();
    return &info;
}

template <class T>
void RegisterClass()
{
    ClassRegistry::Register(ClassOf<T>());
}

// new T(args...) followed by AfterConstruction; a failure on the way frees
// the half-made object and passes the exception on.
template <class T, class... A>
T* Construct(A&&... args)
{
    T* object = new T(std::forward<A>(args)...);
    try {
        object->AfterConstruction();
    } catch (...) {
        object->Free();
        throw;
    }
    return object;
}

template <class T>
T* As(TComponent* component) { return dynamic_cast<T*>(component); }
template <class T>
bool Is(const TComponent* component) { return dynamic_cast<const T*>(component) != nullptr; }

// Frees an object (or nothing for nullptr) and clears the reference.
template <class T>
void FreeAndNil(T*& component)
{
    delete component;
    component = nullptr;
}
