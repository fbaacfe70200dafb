#pragma once
// String lists: TStrings, the abstract list of strings with an object pointer
// each (what list boxes, combo boxes, memos and radio groups expose as Items
// or Lines), and TStringList, the stand-alone list that can keep itself
// sorted. Both are QObjects so that a change event can name the list as its
// Sender and a published "Items"/"Lines" property can carry a TStrings*.
//
// Text rules are the platform's: Text writes every line followed by CR LF and
// reads lines broken by CR, LF or CR LF; CommaText splits at commas or blanks,
// with double quotes grouping (a doubled quote inside stands for one).
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Method.h"

ZEL_EXCEPTION_CLASS(EStringListError, EListError)

// The lines of a text as a string list reads them: breaks are CR, LF or
// CR LF, and a break at the very end makes no empty last line.
QStringList SplitTextLines(const QString& text);

class TStrings : public QObject {
    Q_OBJECT
public:
    TStrings();
    ~TStrings() override;

    // What every list supplies.
    virtual int Count() const = 0;
    virtual QString Get(int index) const = 0;
    virtual void Insert(int index, const QString& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Objects: a list without room for them keeps none.
    virtual void* GetObject(int index) const;
    virtual void PutObject(int index, void* object);
    // Replaces a string; by default as delete and insert, keeping its object.
    virtual void Put(int index, const QString& s);

    QString Strings(int index) const { return Get(index); }
    QString operator[](int index) const { return Get(index); }
    void* Objects(int index) const { return GetObject(index); }

    virtual int Add(const QString& s);
    virtual int AddObject(const QString& s, void* object);
    void InsertObject(int index, const QString& s, void* object);
    void AddStrings(const TStrings& strings);
    void AddStrings(const QStringList& strings);
    // Replaces the whole content with a copy of source (strings and objects).
    virtual void Assign(const TStrings& source);
    void Assign(const QStringList& source);
    bool Equals(const TStrings& other) const;
    virtual void Exchange(int index1, int index2);
    virtual void Move(int curIndex, int newIndex);

    // Case-insensitive on a plain list (TStringList follows CaseSensitive).
    virtual int IndexOf(const QString& s) const;
    int IndexOfObject(const void* object) const;

    // "Name=Value" lines.
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    int IndexOfName(const QString& name) const;
    QString Values(const QString& name) const;
    // An empty value removes the line.
    void SetValue(const QString& name, const QString& value);
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }

    QString Text() const;
    virtual void SetText(const QString& text);
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);

    // Change events and repaints wait until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    QStringList ToStringList() const;

    // Text files, one line a string, in code page 1251 as the system writes them.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

protected:
    // Called when the first BeginUpdate starts (true) and the last EndUpdate ends (false).
    virtual void SetUpdateState(bool updating);
    // Compares two strings as IndexOf does.
    virtual int CompareStrings(const QString& s1, const QString& s2) const;
    [[noreturn]] void Error(const QString& message, int index) const;
    void CheckIndex(int index, int count) const;

private:
    int FUpdateCount = 0;
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    QChar FNameValueSeparator = u'=';
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
    Q_OBJECT
public:
    TStringList();
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FItems.size()); }
    QString Get(int index) const override;
    void* GetObject(int index) const override;
    void PutObject(int index, void* object) override;
    void Put(int index, const QString& s) override;
    int Add(const QString& s) override;
    int AddObject(const QString& s, void* object) override;
    void Insert(int index, const QString& s) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int index1, int index2) override;
    int IndexOf(const QString& s) const override;

    // Binary search in a sorted list: true when s is there (index: where it
    // is, or where it would go). The first of equal strings is found.
    bool Find(const QString& s, int& index) const;
    void Sort();
    void CustomSort(const std::function<int(TStringList*, int, int)>& compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);

    TEvent<QObject*> OnChange;
    TEvent<QObject*> OnChanging;

protected:
    int CompareStrings(const QString& s1, const QString& s2) const override;
    void SetUpdateState(bool updating) override;
    virtual void Changed();
    virtual void Changing();

private:
    struct Item {
        QString s;
        void* object = nullptr;
    };
    void InsertItem(int index, const QString& s, void* object);

    QList<Item> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};
