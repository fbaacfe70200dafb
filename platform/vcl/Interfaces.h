#pragma once
// Interfaces with identifiers. An interface is an abstract class that names
// its identifier (static IID); Supports asks an object for it.
#include <QUuid>

class IInterface {
public:
    virtual ~IInterface() = default;
    // The object offers the interface iid: *obj receives it.
    virtual bool QueryInterface(const QUuid& iid, void** obj) = 0;
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;
};

// Declares the identifier of an interface class.
#define ZEL_INTERFACE_ID(text) static inline const QUuid IID = QUuid(QStringLiteral(text));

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
