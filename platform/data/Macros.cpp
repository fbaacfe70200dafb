/*
 * Keeps an ordered list of named macros, owned by TMacros, in which each TMacro points back at its
 * list through FList. Any change to a macro's value or active flag, or to the list itself, is
 * reported through the list's Changed. Expand rewrites SQL text by tokenizing it and putting each
 * known macro's substitution in place of its macro token. Names are matched without regard to case
 * throughout.
 */
#include "platform/data/Macros.h"

#include "platform/data/OraErrors.h"
#include "platform/data/SqlLexer.h"

TMacro::TMacro(const QString& name, const QString& value, bool active)
    : FName(name)
    , FValue(value)
    , FActive(active)
{
}

// Setting the value a macro already holds reports nothing. SetActive below follows the same rule.
void TMacro::SetValue(const QString& value)
{
    if (value == FValue)
        return;
    FValue = value;
    Changed();
}

void TMacro::SetActive(bool active)
{
    if (active == FActive)
        return;
    FActive = active;
    Changed();
}

// Copies the name as well, reports the change unconditionally, and keeps this macro's own FList.
void TMacro::Assign(const TMacro& source)
{
    FName = source.FName;
    FValue = source.FValue;
    FActive = source.FActive;
    Changed();
}

// A macro that belongs to no list reports its changes to no one.
void TMacro::Changed()
{
    if (FList)
        FList->Changed();
}

TMacros::TMacros(const TComponent* owner)
    : FOwner(owner)
{
}

TMacros::~TMacros() = default;

// Duplicate names are not checked here; FindMacro then returns the first macro with that name.
TMacro* TMacros::Add(const QString& name, const QString& value, bool active)
{
    auto macro = std::make_unique<TMacro>(name, value, active);
    macro->FList = this;
    FItems.push_back(std::move(macro));
    Changed();
    return FItems.back().get();
}

void TMacros::Clear()
{
    FItems.clear();
    Changed();
}

TMacro* TMacros::FindMacro(const QString& name) const
{
    for (const auto& m : FItems)
        if (m->Name().compare(name, Qt::CaseInsensitive) == 0)
            return m.get();
    return nullptr;
}

TMacro* TMacros::MacroByName(const QString& name) const
{
    TMacro* m = FindMacro(name);
    if (!m)
        DatabaseError(QStringLiteral("Macro '%1' not found").arg(name), FOwner);
    return m;
}

// The guard is needed because clearing the items first would destroy the source's own macros.
void TMacros::Assign(const TMacros& source)
{
    if (this == &source)
        return;
    FItems.clear();
    for (const auto& m : source.FItems) {
        auto copy = std::make_unique<TMacro>(m->Name(), m->Value(), m->Active());
        copy->FList = this;
        FItems.push_back(std::move(copy));
    }
    Changed();
}

// Reorders the list to match names. A macro with a matching name is kept with its value and active
// flag, a new one gets the defaults, and any macro not named is dropped.
void TMacros::Rebuild(const QStringList& names)
{
    std::vector<std::unique_ptr<TMacro>> items;
    for (const QString& name : names) {
        std::unique_ptr<TMacro> kept;
        for (auto& m : FItems)
            if (m && m->Name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(m);
                break;
            }
        if (!kept) {
            kept = std::make_unique<TMacro>(name);
            kept->FList = this;
        }
        items.push_back(std::move(kept));
    }
    FItems = std::move(items);
    Changed();
}

QString TMacros::Expand(const QString& text) const
{
    QString result;
    for (const TSqlToken& t : TokenizeSql(text, true)) {
        if (t.Kind == TSqlTokenKind::Macro) {
            if (const TMacro* m = FindMacro(t.Text)) {
                result += m->Substitution();
                continue;
            }
        }
        // A macro token that names no known macro is kept as written.
        result += t.Source();
    }
    return result;
}
