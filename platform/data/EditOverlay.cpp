/*
 * Stores, per field, a row-indexed vector of codes into a table of up to MaxCodedValues distinct
 * values, plus a hash for values that do not fit. Set and SetFirstRows write; Find and RowChanged
 * read. Each write clears the other place, so a row's value sits in at most one of Codes and
 * Spill.
 */
#include "platform/data/EditOverlay.h"

#include <algorithm>

namespace {

bool SameValue(const QVariant& a, const QVariant& b)
{
    // Null matches only null; other values must share a type, so int 1 and double 1.0 take
    // separate codes.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

const TEditOverlay::FieldChanges* TEditOverlay::FindField(int field) const
{
    for (const FieldChanges& f : FFields)
        if (f.Field == field)
            return &f;
    return nullptr;
}

const QVariant* TEditOverlay::Find(std::uint32_t row, int field) const
{
    const FieldChanges* f = FindField(field);
    if (!f)
        return nullptr;
    // Codes are 1-based, so code 3 reads Values[2], and 0 means look in Spill.
    if (row < f->Codes.size() && f->Codes[row] != 0)
        return &f->Values[f->Codes[row] - 1];
    if (f->Spill.isEmpty())
        return nullptr;
    const auto it = f->Spill.constFind(row);
    return it == f->Spill.constEnd() ? nullptr : &*it;
}

TEditOverlay::FieldChanges& TEditOverlay::FieldOf(int field)
{
    if (const FieldChanges* f = FindField(field))
        return const_cast<FieldChanges&>(*f);
    // push_back can move FFields, so a reference from an earlier FieldOf must not be kept across
    // this call.
    FFields.push_back(FieldChanges());
    FFields.back().Field = field;
    return FFields.back();
}

int TEditOverlay::CodeOf(FieldChanges& f, const QVariant& value)
{
    for (int i = 0; i < f.Values.size(); ++i)
        if (SameValue(f.Values.at(i), value))
            return i + 1;
    // Values already in a full table still get their code; only the 65th and later distinct values
    // spill.
    if (f.Values.size() >= MaxCodedValues)
        return 0;
    f.Values.append(value);
    return int(f.Values.size());
}

void TEditOverlay::Set(std::uint32_t row, int field, const QVariant& value)
{
    FieldChanges& f = FieldOf(field);
    const int code = CodeOf(f, value);
    if (code == 0) {
        if (row < f.Codes.size())
            f.Codes[row] = 0;
        f.Spill.insert(row, value);
        return;
    }
    // Rows past the end grow the vector with zeros, so setting row 1000 first costs 1001 codes.
    if (row >= f.Codes.size())
        f.Codes.resize(size_t(row) + 1, 0);
    f.Codes[row] = std::uint16_t(code);
    f.Spill.remove(row);
}

void TEditOverlay::SetFirstRows(std::uint32_t rows, int field, const QVariant& value)
{
    FieldChanges& f = FieldOf(field);
    const int code = CodeOf(f, value);
    if (code == 0) {
        // With no code to fill, each row goes through Set into Spill.
        for (std::uint32_t row = 0; row < rows; ++row)
            Set(row, field, value);
        return;
    }
    if (rows > f.Codes.size())
        f.Codes.resize(rows);
    std::fill(f.Codes.begin(), f.Codes.begin() + rows, std::uint16_t(code));
    if (!f.Spill.isEmpty())
        f.Spill.removeIf([rows](const auto& entry) { return entry.key() < rows; });
}

void TEditOverlay::RemoveRow(std::uint32_t row)
{
    for (FieldChanges& f : FFields) {
        // Only clears this row; later rows keep their indices, and the field and its value table
        // stay.
        if (row < f.Codes.size())
            f.Codes[row] = 0;
        f.Spill.remove(row);
    }
}

bool TEditOverlay::RowChanged(std::uint32_t row) const
{
    for (const FieldChanges& f : FFields)
        if ((row < f.Codes.size() && f.Codes[row] != 0) || f.Spill.contains(row))
            return true;
    return false;
}

size_t TEditOverlay::MemoryBytes() const
{
    // An estimate: it counts sizeof(QVariant) per value, not data a variant points to, and a fixed
    // 16 extra bytes per spilled entry.
    size_t bytes = FFields.capacity() * sizeof(FieldChanges);
    for (const FieldChanges& f : FFields)
        bytes += f.Codes.capacity() * sizeof(std::uint16_t) + size_t(f.Values.size()) * sizeof(QVariant)
            + size_t(f.Spill.size()) * (sizeof(std::uint32_t) + sizeof(QVariant) + 16);
    return bytes;
}
