#pragma once
// A set of the ordinals of an enumeration, as the platform's "set of" types
// are stored: bit i stands for the member of ordinal i (up to 32 members).
// Interfaces that pass a set as a number (the grid options) read Bits().
#include <cstdint>
#include <initializer_list>

template <class Enum>
class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<Enum> members)
    {
        for (Enum m : members)
            FBits |= Bit(m);
    }
    static constexpr TEnumSet FromBits(std::uint32_t bits)
    {
        TEnumSet set;
        set.FBits = bits;
        return set;
    }
    constexpr std::uint32_t Bits() const { return FBits; }
    constexpr bool Contains(Enum m) const { return (FBits & Bit(m)) != 0; }
    constexpr bool ContainsOrdinal(int ordinal) const { return ordinal >= 0 && ordinal < 32 && (FBits >> ordinal) & 1u; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TEnumSet& Include(Enum m) { FBits |= Bit(m); return *this; }
    constexpr TEnumSet& Exclude(Enum m) { FBits &= ~Bit(m); return *this; }
    constexpr TEnumSet operator+(TEnumSet other) const { return FromBits(FBits | other.FBits); }
    constexpr TEnumSet operator-(TEnumSet other) const { return FromBits(FBits & ~other.FBits); }
    constexpr bool operator==(const TEnumSet&) const = default;

private:
    static constexpr std::uint32_t Bit(Enum m) { return std::uint32_t(1) << static_cast<int>(m); }
    std::uint32_t FBits = 0;
};
