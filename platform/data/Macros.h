#pragma once
// Macros of a query: "&name" in the SQL text stands for the macro's value,
// substituted before the statement goes to the database (the schema, the
// sort clause). Names match without regard to case; an inactive macro, or
// one with an empty value, contributes nothing.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TComponent;

class TMacro {
public:
    TMacro() = default;
    explicit TMacro(const QString& name, const QString& value = QString(), bool active = true);

    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; Changed(); }
    QString Value() const { return FValue; }
    void SetValue(const QString& value);
    QString AsString() const { return FValue; }
    void SetAsString(const QString& value) { SetValue(value); }
    bool Active() const { return FActive; }
    void SetActive(bool active);

    // What the macro puts into the text.
    QString Substitution() const { return FActive ? FValue : QString(); }

    void Assign(const TMacro& source);

private:
    friend class TMacros;
    void Changed();
    QString FName;
    QString FValue;
    bool FActive = true;
    class TMacros* FList = nullptr;
};

class TMacros {
public:
    explicit TMacros(const TComponent* owner = nullptr);
    TMacros(const TMacros&) = delete;
    TMacros& operator=(const TMacros&) = delete;
    ~TMacros();

    int Count() const { return int(FItems.size()); }
    TMacro* Items(int index) const { return FItems.at(size_t(index)).get(); }
    TMacro* operator[](int index) const { return Items(index); }

    TMacro* Add(const QString& name, const QString& value = QString(), bool active = true);
    void Clear();
    // FindMacro gives null; MacroByName raises EDatabaseError
    // "<owner>: Macro 'X' not found".
    TMacro* FindMacro(const QString& name) const;
    TMacro* MacroByName(const QString& name) const;
    void Assign(const TMacros& source);
    // Makes the list hold a macro for every name, in order: macros of the
    // same name keep value and state; new ones are active with an empty value.
    void Rebuild(const QStringList& names);

    // The text with every "&name" replaced. "&name" without a macro of that
    // name stays as written.
    QString Expand(const QString& text) const;

    // Called whenever a name, value or state changes.
    std::function<void()> OnChange;

private:
    friend class TMacro;
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
    const TComponent* FOwner;
    std::vector<std::unique_ptr<TMacro>> FItems;
};
