#pragma once
// Types of the data grids that code which reaches a grid only through an
// interface (the grid adapters' IDBGrid, the grid-tools library) needs
// without knowing the grid classes: the draw state of a cell and the
// standard grid's option set. The canvas and the font are the grids' own
// objects; here they are only named.
#include <QFlags>
#include <initializer_list>

class TCanvas;
class TFont;

// How a cell is being drawn.
enum TGridDrawStateFlag : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The standard data grid's options, by ordinal.
enum TDBGridOption : unsigned char {
    dgEditing = 0,
    dgAlwaysShowEditor = 1,
    dgTitles = 2,
    dgIndicator = 3,
    dgColumnResize = 4,
    dgColLines = 5,
    dgRowLines = 6,
    dgTabs = 7,
    dgRowSelect = 8,
    dgAlwaysShowSelection = 9,
    dgConfirmDelete = 10,
    dgCancelOnExit = 11,
    dgMultiSelect = 12,
};

// A set of options as a 16-bit value: bit i stands for the option of
// ordinal i. Bits 13 to 15 have no standard option but are kept, since a
// grid with a larger option set of its own may report them.
class TDBGridOptions {
public:
    constexpr TDBGridOptions() = default;
    constexpr TDBGridOptions(std::initializer_list<TDBGridOption> options)
    {
        for (TDBGridOption option : options)
            FBits = static_cast<quint16>(FBits | (1u << option));
    }
    static constexpr TDBGridOptions FromBits(quint16 bits)
    {
        TDBGridOptions options;
        options.FBits = bits;
        return options;
    }
    constexpr quint16 Bits() const { return FBits; }
    constexpr bool Contains(TDBGridOption option) const { return (FBits & (1u << option)) != 0; }
    constexpr bool ContainsBit(int bit) const { return bit >= 0 && bit < 16 && (FBits & (1u << bit)) != 0; }
    constexpr TDBGridOptions& Include(TDBGridOption option)
    {
        FBits = static_cast<quint16>(FBits | (1u << option));
        return *this;
    }
    constexpr TDBGridOptions& Exclude(TDBGridOption option)
    {
        FBits = static_cast<quint16>(FBits & ~(1u << option));
        return *this;
    }
    constexpr bool operator==(const TDBGridOptions& other) const = default;

private:
    quint16 FBits = 0;
};
