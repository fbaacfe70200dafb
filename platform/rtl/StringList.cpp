/*
 * Implements a list of strings, each with an optional object pointer. TStrings builds name=value
 * lookup, line and delimited text, copying and file loading on top of Get, Count, Insert, Delete
 * and the object accessors. TStringList stores the items and can keep them sorted, finding them by
 * binary search. Each change in TStringList is wrapped in Changing and Changed, which fire
 * OnChanging and OnChange. Inside BeginUpdate and EndUpdate these stay silent, and the outermost
 * pair fires one OnChanging and one OnChange for the whole batch.
 */
#include "platform/rtl/StringList.h"

#include <QFile>
#include <algorithm>

#include "platform/rtl/Cp1251.h"

namespace {

// Characters the platform's text splitting treats as blanks (codes 1 to 32).
bool IsBlank(QChar c)
{
    // NUL (code 0) is left out because SetDelimitedText treats it as the end of the text, not as a
    // blank.
    return c.unicode() >= 1 && c.unicode() <= 32;
}

} // namespace

TStrings::TStrings() = default;
TStrings::~TStrings() = default;

// The base class keeps no objects: GetObject gives null and PutObject drops its argument, so
// AddObject keeps objects only in a descendant that overrides both.
void* TStrings::GetObject(int) const
{
    return nullptr;
}

void TStrings::PutObject(int, void*)
{
}

void TStrings::Put(int index, const QString& s)
{
    // Delete followed by InsertObject replaces the string but keeps the object the item had.
    BeginUpdate();
    void* object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
    EndUpdate();
}

int TStrings::Add(const QString& s)
{
    const int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const QString& s, void* object)
{
    const int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::InsertObject(int index, const QString& s, void* object)
{
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::AddStrings(const TStrings& strings)
{
    BeginUpdate();
    for (int i = 0; i < strings.Count(); ++i)
        AddObject(strings.Get(i), strings.GetObject(i));
    EndUpdate();
}

void TStrings::AddStrings(const QStringList& strings)
{
    BeginUpdate();
    for (const QString& s : strings)
        Add(s);
    EndUpdate();
}

// Returning on self-assignment matters, since Clear would otherwise empty the source before it is
// copied; the catch keeps BeginUpdate and EndUpdate balanced when an add throws.
void TStrings::Assign(const TStrings& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        FDelimiter = source.FDelimiter;
        FQuoteChar = source.FQuoteChar;
        FNameValueSeparator = source.FNameValueSeparator;
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Assign(const QStringList& source)
{
    BeginUpdate();
    try {
        Clear();
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TStrings::Equals(const TStrings& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i))
            return false;
    return true;
}

void TStrings::Exchange(int index1, int index2)
{
    BeginUpdate();
    // Objects travel with their strings, because Put alone keeps the object already at each index.
    const QString s1 = Get(index1);
    void* o1 = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s1);
    PutObject(index2, o1);
    EndUpdate();
}

void TStrings::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    // newIndex counts in the list after removal: for a,b,c, Move(0,2) gives b,c then inserts at 2,
    // giving b,c,a.
    BeginUpdate();
    const QString s = Get(curIndex);
    void* object = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, object);
    EndUpdate();
}

int TStrings::CompareStrings(const QString& s1, const QString& s2) const
{
    return QString::compare(s1, s2, Qt::CaseInsensitive);
}

int TStrings::IndexOf(const QString& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfObject(const void* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

// A line without the separator has an empty name here and an empty value in ValueFromIndex; only
// the first separator splits, so "a=b=c" gives name "a", value "b=c".
QString TStrings::Names(int index) const
{
    const QString s = Get(index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.left(p) : QString();
}

QString TStrings::ValueFromIndex(int index) const
{
    const QString s = Get(index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : QString();
}

int TStrings::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString s = Get(i);
        const qsizetype p = s.indexOf(FNameValueSeparator);
        if (p >= 0 && CompareStrings(s.left(p), name) == 0)
            return i;
    }
    return -1;
}

QString TStrings::Values(const QString& name) const
{
    const int index = IndexOfName(name);
    return index >= 0 ? ValueFromIndex(index) : QString();
}

// An empty value removes the line instead of storing "name=": SetValue("x", "") deletes "x=1", and
// does nothing when x is absent.
void TStrings::SetValue(const QString& name, const QString& value)
{
    int index = IndexOfName(name);
    if (!value.isEmpty()) {
        const QString line = name + FNameValueSeparator + value;
        if (index < 0)
            Add(line);
        else
            Put(index, line);
    } else if (index >= 0) {
        Delete(index);
    }
}

// Every line, the last included, ends with CR LF; an empty list gives an empty string.
QString TStrings::Text() const
{
    QString result;
    for (int i = 0; i < Count(); ++i) {
        result += Get(i);
        result += QLatin1String("\r\n");
    }
    return result;
}

// CR, LF and CR LF each end one line, and an ending at the very end adds no empty line:
// "a\r\nb\r\n" gives a,b and "a\n\nb" gives a,"",b. LF CR counts as two line ends.
QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n) {
        const qsizetype start = p;
        while (p < n && text[p] != u'\r' && text[p] != u'\n')
            ++p;
        lines.append(text.mid(start, p - start));
        if (p < n && text[p] == u'\r')
            ++p;
        if (p < n && text[p] == u'\n')
            ++p;
    }
    return lines;
}

void TStrings::SetText(const QString& text)
{
    BeginUpdate();
    try {
        Clear();
        for (const QString& line : SplitTextLines(text))
            Add(line);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStrings::DelimitedText() const
{
    // One empty item is written as two quote characters so that it reads back as one empty item
    // rather than none.
    if (Count() == 1 && Get(0).isEmpty())
        return QString(2, FQuoteChar);
    QStringList parts;
    for (int i = 0; i < Count(); ++i) {
        QString s = Get(i);
        // An item holding a blank, control character, quote or delimiter is quoted with its quotes
        // doubled: with quote '"', say"x" becomes "say""x""".
        const bool needsQuotes = std::any_of(s.cbegin(), s.cend(), [this](QChar c) {
            return c.unicode() <= 32 || c == FQuoteChar || c == FDelimiter;
        });
        if (needsQuotes) {
            const QString quote(FQuoteChar);
            s = quote + QString(s).replace(quote, quote + quote) + quote;
        }
        parts.append(s);
    }
    return parts.join(FDelimiter);
}

void TStrings::SetDelimitedText(const QString& text)
{
    BeginUpdate();
    try {
        Clear();
        const qsizetype n = text.size();
        qsizetype p = 0;
        // Blanks before, between and after items are skipped, and a blank also ends an unquoted
        // item: with delimiter ',', "a b" reads as a and b.
        while (p < n && IsBlank(text[p]))
            ++p;
        while (p < n && text[p] != QChar()) {
            QString s;
            if (text[p] == FQuoteChar) {
                // A quoted item: up to the closing quote, a doubled quote stands for one.
                ++p;
                // A quoted item without a closing quote takes the rest of the text.
                while (p < n) {
                    if (text[p] == FQuoteChar) {
                        if (p + 1 < n && text[p + 1] == FQuoteChar) {
                            s += FQuoteChar;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    s += text[p++];
                }
            } else {
                const qsizetype start = p;
                while (p < n && text[p].unicode() > 32 && text[p] != FDelimiter)
                    ++p;
                s = text.mid(start, p - start);
            }
            Add(s);
            while (p < n && IsBlank(text[p]))
                ++p;
            if (p < n && text[p] == FDelimiter) {
                // A delimiter as the last character stands for one more, empty item: "a," gives a
                // and "".
                if (p + 1 == n)
                    Add(QString());
                do
                    ++p;
                while (p < n && IsBlank(text[p]));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStrings::CommaText() const
{
    // A copy is formatted so that this list's own delimiter and quote character stay as they are.
    TStringList copy;
    copy.Assign(*this);
    copy.SetDelimiter(u',');
    copy.SetQuoteChar(u'"');
    return copy.DelimitedText();
}

void TStrings::SetCommaText(const QString& text)
{
    // The delimiter and quote are swapped in for the call and restored on both the normal and the
    // exception path.
    const QChar delimiter = FDelimiter, quote = FQuoteChar;
    FDelimiter = u',';
    FQuoteChar = u'"';
    try {
        SetDelimitedText(text);
    } catch (...) {
        FDelimiter = delimiter;
        FQuoteChar = quote;
        throw;
    }
    FDelimiter = delimiter;
    FQuoteChar = quote;
}

void TStrings::BeginUpdate()
{
    // SetUpdateState runs before the count rises, so TStringList's Changing still sees zero and
    // fires OnChanging once for the batch.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, keeping the count from going
    // negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool)
{
}

QStringList TStrings::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        result.append(Get(i));
    return result;
}

void TStrings::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    // The file's bytes are read as code page 1251 and split into lines by SplitTextLines.
    if (!file.open(QIODevice::ReadOnly))
        throw EStringListError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
    SetText(FromCp1251(file.readAll()));
}

void TStrings::SaveToFile(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EStringListError(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
    file.write(ToCp1251(Text()));
}

void TStrings::Error(const QString& message, int index) const
{
    // The message carries %1, which receives the index.
    throw EStringListError(message.arg(index));
}

void TStrings::CheckIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        Error(QStringLiteral("List index out of bounds (%1)"), index);
}

// ---------------------------------------------------------------------------

TStringList::TStringList() = default;
TStringList::~TStringList() = default;

QString TStringList::Get(int index) const
{
    CheckIndex(index, Count());
    return FItems.at(index).s;
}

void* TStringList::GetObject(int index) const
{
    CheckIndex(index, Count());
    return FItems.at(index).object;
}

void TStringList::PutObject(int index, void* object)
{
    CheckIndex(index, Count());
    Changing();
    FItems[index].object = object;
    Changed();
}

void TStringList::Put(int index, const QString& s)
{
    // Writing at an index of a sorted list is refused because the new string could break the
    // order.
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    CheckIndex(index, Count());
    Changing();
    FItems[index].s = s;
    Changed();
}

int TStringList::Add(const QString& s)
{
    return AddObject(s, nullptr);
}

int TStringList::AddObject(const QString& s, void* object)
{
    int index = Count();
    // In a sorted list Find supplies the insertion point and the duplicate rule applies; an
    // unsorted list appends and accepts duplicates whatever FDuplicates holds. dupIgnore returns
    // the index of the existing string.
    if (FSorted && Find(s, index)) {
        switch (FDuplicates) {
        case dupIgnore:
            return index;
        case dupError:
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
        case dupAccept:
            break;
        }
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Insert(int index, const QString& s)
{
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    // index may equal Count, which appends.
    if (index < 0 || index > Count())
        Error(QStringLiteral("List index out of bounds (%1)"), index);
    InsertItem(index, s, nullptr);
}

void TStringList::InsertItem(int index, const QString& s, void* object)
{
    Changing();
    FItems.insert(index, Item { s, object });
    Changed();
}

void TStringList::Delete(int index)
{
    CheckIndex(index, Count());
    Changing();
    FItems.removeAt(index);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list fires no events.
    if (FItems.isEmpty())
        return;
    Changing();
    FItems.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    Changing();
    FItems.swapItemsAt(index1, index2);
    Changed();
}

int TStringList::IndexOf(const QString& s) const
{
    if (!FSorted)
        return TStrings::IndexOf(s);
    int index = -1;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const QString& s, int& index) const
{
    bool found = false;
    int low = 0;
    int high = Count() - 1;
    // For a,c,e searching "d": mid 1 (c<d) gives low 2, mid 2 (e>d) gives high 1, so index 2 is
    // where "d" would go. With dupAccept, searching "b" in a,b,b,c ends with index 1.
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareStrings(FItems.at(mid).s, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // With duplicates allowed the first of the equal ones is wanted.
                if (FDuplicates != dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

int TStringList::CompareStrings(const QString& s1, const QString& s2) const
{
    const int folded = QString::compare(s1, s2, Qt::CaseInsensitive);
    if (!FCaseSensitive || folded != 0)
        return folded;
    // Same letters in another case: the lower-case one first, as the
    // platform's linguistic comparison orders them.
    return -QString::compare(s1, s2, Qt::CaseSensitive);
}

void TStringList::Sort()
{
    CustomSort([](TStringList* list, int a, int b) { return list->CompareStrings(list->FItems.at(a).s, list->FItems.at(b).s); });
}

void TStringList::CustomSort(const std::function<int(TStringList*, int, int)>& compare)
{
    // A list of fewer than two items is left alone and fires no events.
    if (Count() < 2)
        return;
    Changing();
    // Sort a permutation so that the comparison can look at the list by index.
    QList<int> order(Count());
    for (int i = 0; i < Count(); ++i)
        order[i] = i;
    // stable_sort keeps items that compare equal in their current order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
    QList<Item> sorted;
    sorted.reserve(Count());
    for (int i : order)
        sorted.append(FItems.at(i));
    FItems = sorted;
    Changed();
}

void TStringList::SetSorted(bool value)
{
    if (FSorted == value)
        return;
    // Sorting happens before FSorted is set; turning sorting off keeps the present order.
    if (value)
        Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (FCaseSensitive == value)
        return;
    FCaseSensitive = value;
    // A sorted list is resorted so that Find's binary search matches the new comparison.
    if (FSorted)
        Sort();
}

void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange.Assigned())
        OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging.Assigned())
        OnChanging(this);
}
