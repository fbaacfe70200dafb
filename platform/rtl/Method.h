#pragma once
// Method references: an object and one of its methods, as events and
// callbacks are written in this system. "Assigned" means the method part is
// set; two references compare by their method part alone, so the same method
// bound to another object counts as the same handler.
#include <array>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <utility>

template <class Signature>
class TMethodRef;

template <class R, class... Args>
class TMethodRef<R(Args...)> {
public:
    TMethodRef() = default;
    TMethodRef(std::nullptr_t) { }

    // Binds obj->method; the reference does not own obj.
    template <class C, class M>
    static TMethodRef Bind(C* obj, M method)
    {
        TMethodRef ref;
        ref.FData = static_cast<const void*>(obj);
        ref.FCodeType = &typeid(M);
        static_assert(sizeof(M) <= sizeof(ref.FCode), "method pointer too large");
        std::memcpy(ref.FCode.data(), &method, sizeof(M));
        ref.FCall = [obj, method](Args... args) -> R { return (obj->*method)(std::forward<Args>(args)...); };
        return ref;
    }

    // A free function or lambda; its identity is the key given by the caller
    // (for example the address of a static function), so that it can be
    // compared and removed again.
    template <class F>
    static TMethodRef FromCallable(const void* identity, F&& callable)
    {
        TMethodRef ref;
        ref.FData = nullptr;
        ref.FCodeType = &typeid(void);
        std::memcpy(ref.FCode.data(), &identity, sizeof(identity));
        ref.FCall = std::forward<F>(callable);
        return ref;
    }

    bool Assigned() const { return static_cast<bool>(FCall); }
    explicit operator bool() const { return Assigned(); }

    R operator()(Args... args) const { return FCall(std::forward<Args>(args)...); }

    const void* Data() const { return FData; }

    // Same method, whatever object it is bound to.
    bool SameCode(const TMethodRef& other) const
    {
        if (!Assigned() || !other.Assigned())
            return Assigned() == other.Assigned();
        return *FCodeType == *other.FCodeType && FCode == other.FCode;
    }
    bool operator==(const TMethodRef& other) const { return SameCode(other); }
    bool operator==(std::nullptr_t) const { return !Assigned(); }

    // Same method on the same object.
    bool SameBinding(const TMethodRef& other) const { return SameCode(other) && FData == other.FData; }

    void Clear() { *this = TMethodRef(); }

private:
    const void* FData = nullptr;
    const std::type_info* FCodeType = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> FCode {};
    std::function<R(Args...)> FCall;
};

// Shorthand for an event handler that returns nothing.
template <class... Args>
using TEvent = TMethodRef<void(Args...)>;

template <class M>
struct TMethodSignature;
template <class C, class R, class... A>
struct TMethodSignature<R (C::*)(A...)> {
    using Type = R(A...);
};
template <class C, class R, class... A>
struct TMethodSignature<R (C::*)(A...) const> {
    using Type = R(A...);
};

// MethodOf(form, &TBaseForm::FormShow): the reference type follows from the method.
template <class C, class M>
auto MethodOf(C* obj, M method)
{
    return TMethodRef<typename TMethodSignature<M>::Type>::Bind(obj, method);
}
