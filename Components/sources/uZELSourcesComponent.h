#pragma once
// The source registry: numbered texts (hints, labels, message templates,
// colour names) that the package's components show. A window owns one
// registry and one link component; each component that shows package texts
// points at the link component through its published SourceReference, and
// the link component hands the registry to all of them and tells them when it
// is replaced. A window swaps all package texts (translated ones, say) by
// giving its link component another registry.
//
// A component takes part by deriving from TZELSourcesClient<Base> (below)
// and writing its own _UpdateSource; its Qt class publishes the property
// with the one line
//     Q_PROPERTY(TZELSourcesReference* SourceReference READ SourceReference WRITE SetSourcesReference)
// The property is written with QVariant::fromValue(link) (a QObject* holding
// the link component works too); nil is QVariant() or
// QVariant::fromValue<TZELSourcesReference*>(nullptr).
#include <QList>
#include <QString>
#include <QStringList>
#include <type_traits>
#include <utility>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Interfaces.h"

class TZELSources;
class TZELSourcesReference;

// What the link component asks of every component that shows sources.
class IInterfaceZELSources {
public:
    ZEL_INTERFACE_ID("{BF59D771-B2F8-4224-A697-9A947AAACCC2}")
    virtual ~IInterfaceZELSources() = default;
    // Read every text again from Sources (nullptr: the package's defaults).
    virtual void _UpdateSource(TZELSources* Sources) = 0;
    // The setter of the component's SourceReference.
    virtual void SetSourcesReference(TZELSourcesReference* Value) = 0;
};

// The interface of a component, or nullptr when it does not show sources.
IInterfaceZELSources* ZELSourcesInterfaceOf(TComponent* component);

// A registry: lines of the source number, "=" and the text, in the order the
// sources were added. A text is everything after the "=" that follows the
// number, so it may hold "=" itself.
class TZELSources : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TZELSources(TComponent* AOwner);
    ~TZELSources() override;

    // Position of the line of source Id, or -1.
    int GetLocalId(int Id) const;
    // The text of source Id; empty when the registry does not hold it.
    QString GetSource(int Id) const;
    // Stores Text for Id. A source not held yet is added with its default
    // text first; an empty Text never overwrites a stored text.
    void SetSource(int Id, const QString& Text);

    // Appends Id with its default text; returns its position.
    int _AddDefSource(int Id);
    // Replaces the text of the line at Position (EListError outside the list).
    void _ChangeLocalSource(int Position, const QString& Text);

    // The default text of Id.
    virtual QString GetDefSource(int Id) const = 0;
    // Called after every SetSource. Components are not told: they read the
    // texts again when the registry is given to their link component.
    virtual void ChangeSource(int Id);

    void ShowSourceList() { }

    // The lines as stored ("101=text").
    const QStringList& Lines() const { return FLines; }
    int Count() const { return static_cast<int>(FLines.size()); }

private:
    QStringList FLines;
};

// A registry that starts with the package's default sources (98 to 145) and
// gives unknown numbers the package's "not found" text as their default.
class TZELDefSources : public TZELSources {
    Q_OBJECT
public:
    explicit TZELDefSources(TComponent* AOwner);
    void AddDefSources();
    QString GetDefSource(int Id) const override;
};

// The link component: one per window, streamed with it. It does not own the
// registry; when the registry is freed first the components fall back to the
// defaults.
class TZELSourcesReference : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TZELSourcesReference(TComponent* AOwner);
    ~TZELSourcesReference() override;

    TZELSources* ZELSources() const { return FRegistry; }
    // A different registry is stored and given to every linked component.
    void SetZELSources(TZELSources* Registry);
    void UpdateLinkSources();

    void AddLinkSource(TComponent* Component, IInterfaceZELSources* Intf);
    void DelLinkSource(TComponent* Component, IInterfaceZELSources* Intf, bool Notify);
    void ClearLinksSource();
    // Links Component here (Ref is the component's reference field).
    void AssignSourcesReference(TComponent* Component, TZELSourcesReference*& Ref);
    // Unlinks Component from here; Notify: let it read its texts again.
    void ReAssignSourcesReference(TComponent* Component, TZELSourcesReference*& Ref, bool Notify);

    int LinkCount() const { return static_cast<int>(FLinks.size()); }
    TComponent* Links(int index) const { return FLinks.at(index); }
    bool IsLinked(const TComponent* Component) const;

    // Forgets Component without calling it back (a component in its
    // destructor, or one moving to another link component).
    void DropLink(TComponent* Component);

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TZELSources* FRegistry = nullptr;
    QList<TComponent*> FLinks;
};

// What TZELSourcesClient does, kept out of the template.
namespace ZELSourcesClientImpl {
void Assign(TComponent* self, IInterfaceZELSources* intf, TZELSourcesReference*& ref,
            TZELSourcesReference* value);
void Forget(TZELSourcesReference*& ref, TComponent* removed);
void Drop(TComponent* self, TZELSourcesReference*& ref);
}

// The component side of the registry, written once for every component with
// a SourceReference:
//     class TQSearch : public TZELSourcesClient<TNonVisualComponent> { Q_OBJECT ... };
//     class TNumberEdit : public TZELSourcesClient<TQtControl<QLineEdit, TCustomMaskEdit>> { ... };
// The component writes _UpdateSource (called with the registry when it is
// linked or the registry changes, with nullptr when it is unlinked) and reads
// its texts with GetTextOfID(GetSources(), number).
//
// Linking to another link component drops the old link first. A component
// being freed leaves its link component without reading its texts again; a
// link component being freed unlinks its components, which then read the
// defaults.
template <class Base>
class TZELSourcesClient : public Base, public IInterfaceZELSources {
public:
    // The constructors of Base (the owner, and whatever else Base takes).
    template <class... A>
        requires(std::is_constructible_v<Base, A && ...>
                 && !(sizeof...(A) == 1 && (std::is_base_of_v<TZELSourcesClient, std::remove_cvref_t<A>> && ...)))
    explicit TZELSourcesClient(A&&... args)
        : Base(std::forward<A>(args)...)
    {
    }
    TZELSourcesClient(const TZELSourcesClient&) = delete;
    TZELSourcesClient& operator=(const TZELSourcesClient&) = delete;
    ~TZELSourcesClient() override
    {
        // Freed without BeforeDestruction (a Qt parent deleting it): the
        // most derived parts are gone, so the link only forgets us.
        ZELSourcesClientImpl::Drop(this, FSourceReference);
    }

    TZELSourcesReference* SourceReference() const { return FSourceReference; }
    void SetSourcesReference(TZELSourcesReference* Value) override { AssignSourcesReference(Value); }
    // The registry of the link component, or nullptr.
    TZELSources* GetSources() const { return FSourceReference ? FSourceReference->ZELSources() : nullptr; }

    void BeforeDestruction() override
    {
        AssignSourcesReference(nullptr);
        Base::BeforeDestruction();
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        Base::Notification(AComponent, Operation);
        if (Operation == opRemove)
            ZELSourcesClientImpl::Forget(FSourceReference, AComponent);
    }

protected:
    void AssignSourcesReference(TZELSourcesReference* Value)
    {
        ZELSourcesClientImpl::Assign(this, this, FSourceReference, Value);
    }

    TZELSourcesReference* FSourceReference = nullptr;
};
