#pragma once
// The values of fetched rows that were changed locally, kept apart from the
// row store and by field, not by row: a posted edit stores only the fields
// whose value changed. Marking every row of a million-row data set (one
// one-character field) then costs two bytes per row, not a copy of each row.
//
// Per field, a row's entry is a 16-bit code into a small table of distinct
// values (marks, flags and states have few); a field that gets more distinct
// values than the table holds keeps the rest in a hash by row.
#include <QHash>
#include <QList>
#include <QVariant>

#include <cstdint>
#include <vector>

class TEditOverlay {
public:
    bool Empty() const { return FFields.empty(); }
    void Clear() { FFields.clear(); }

    // The changed value of field at row, or null when the field of that row
    // was not changed.
    const QVariant* Find(std::uint32_t row, int field) const;
    void Set(std::uint32_t row, int field, const QVariant& value);
    // The same for rows [0, rows): one fill of the field's codes.
    void SetFirstRows(std::uint32_t rows, int field, const QVariant& value);
    // Forgets every change of row (a deleted row).
    void RemoveRow(std::uint32_t row);
    bool RowChanged(std::uint32_t row) const;

    size_t MemoryBytes() const;

private:
    static constexpr int MaxCodedValues = 64;
    struct FieldChanges {
        int Field = -1;
        std::vector<std::uint16_t> Codes; // by row: 0 unchanged, k = Values[k - 1]
        QList<QVariant> Values;
        QHash<std::uint32_t, QVariant> Spill;
    };
    const FieldChanges* FindField(int field) const;
    FieldChanges& FieldOf(int field);
    // The value's code in f's table, added when there is room; 0 when full.
    static int CodeOf(FieldChanges& f, const QVariant& value);

    std::vector<FieldChanges> FFields;
};
