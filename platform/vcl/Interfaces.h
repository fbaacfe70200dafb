#pragma once
// Interfaces with identifiers. An interface is an abstract class that names
// its identifier (static IID); Supports asks an object for it.
#include <QUuid>

// Declares the identifier of an interface class.
#define ZEL_INTERFACE_ID(text) static inline const QUuid IID = QUuid(QStringLiteral(text));

class IInterface {
public:
    ZEL_INTERFACE_ID("{00000000-0000-0000-C000-000000000046}")
    virtual ~IInterface() = default;
    // The object offers the interface iid: *obj receives it. The pointer is
    // borrowed (no reference is added; Supports relies on that): a caller
    // that keeps it takes its own reference with _AddRef.
    virtual bool QueryInterface(const QUuid& iid, void** obj) = 0;
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;
};

// Supports(object, out): the object offers interface I.
template <class I, class T>
bool Supports(T* object, I*& out)
{
    out = nullptr;
    if (!object)
        return false;
    if (auto* unknown = dynamic_cast<IInterface*>(object)) {
        void* raw = nullptr;
        if (unknown->QueryInterface(I::IID, &raw) && raw) {
            out = static_cast<I*>(raw);
            return true;
        }
        return false;
    }
    out = dynamic_cast<I*>(object);
    return out != nullptr;
}

template <class I, class T>
bool Supports(T* object)
{
    I* unused = nullptr;
    return Supports<I>(object, unused);
}

// Reference counting for objects whose lifetime is not tied to references
// (forms, components): counts are kept but never free the object.
#define ZEL_NO_REFCOUNT                              \
    int _AddRef() override { return -1; }            \
    int _Release() override { return -1; }

// The reference-counted object: it offers IInterface itself and frees itself
// when the last reference is released. Classes that implement further
// interfaces answer them in their own QueryInterface; classes whose life is
// held by an owner replace _AddRef and _Release.
class TInterfacedObject : public IInterface {
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;

    bool QueryInterface(const QUuid& iid, void** obj) override
    {
        if (iid != IInterface::IID) {
            *obj = nullptr;
            return false;
        }
        *obj = static_cast<IInterface*>(this);
        return true;
    }
    int _AddRef() override { return ++FRefCount; }
    int _Release() override
    {
        const int count = --FRefCount;
        if (count == 0)
            delete this;
        return count;
    }
    int RefCount() const { return FRefCount; }

protected:
    int FRefCount = 0;
};
