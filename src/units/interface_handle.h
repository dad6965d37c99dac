// The interface's one handle table. A 32-bit interface word (a list row id, a selection list
// item, a screen's context value) that stands for a game object holds a typed handle from this
// table: kind × 0x01000000 + index. Words up to 0xFFFF stay plain numbers (ids, slots, indexes),
// group rows use 1..255 and unit rows 256 or more, so every handle is at least 0x01000000 and
// below 0x7F000000: never 0, -1 or the "keep" word 0x7FFFFFFF.
//
// A handle is resolved at every use: a word of the wrong kind, or one whose object is gone (a
// unit destroyed and purged), resolves to none. Handles are machine-local and never saved or
// sent: game images and commands carry the objects' ids. The window thread makes and resolves
// words; any thread may forget an object it frees (the objects' tables have their own lock).
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Unit;
class UnitHandle;

enum class InterfaceHandleKind : std::uint32_t {
    kNone = 0,
    kUnit = 1,
    kHex = 2,
    kNewsItem = 3,
    kResearchProject = 4,
    kHapObject = 5,
    kHapScreen = 6,
    kHostEntry = 7,
    kTradeItem = 8,
    kText = 9,
};

inline constexpr std::uint32_t kInterfaceHandleKindUnit = 0x01000000;
inline constexpr std::uint32_t kInterfaceHandleIndexMask = 0x00FFFFFF;
inline constexpr std::uint32_t kInterfaceKeepWord = 0x7FFFFFFF;

// True for a word that can only be an object reference (above 0xFFFF).
inline constexpr bool IsInterfaceObjectWord(std::uint32_t word) { return word > 0xFFFF; }

// The kind a word carries (kNone for plain numbers and words outside the handle range).
inline constexpr InterfaceHandleKind InterfaceWordKind(std::uint32_t word) {
    const std::uint32_t kind = word >> 24;
    return (kind >= 1 && kind <= 0x7E) ? InterfaceHandleKind(kind) : InterfaceHandleKind::kNone;
}

// Units: the entry keeps the full unit handle, so a unit destroyed and purged (its slot reused
// under a new generation) resolves to none. 0 for no unit.
std::uint32_t UnitInterfaceWord(UnitHandle handle);
std::uint32_t UnitInterfaceWord(const Unit* unit);
Unit* ResolveUnitWord(std::uint32_t word);

// Hexes: index y × width + x of the loaded map. 0 for a hex off the map.
std::uint32_t HexInterfaceWord(std::int32_t x, std::int32_t y);
std::uint32_t HexInterfaceWord(const Hex* hex);
Hex* ResolveHexWord(std::uint32_t word);

// The other kinds (news items, research projects, GUI objects and screens, host entries, trade
// items, texts): an object registers when a word first refers to it and is forgotten when it is
// freed; its words then resolve to none. A news item forgets its word in `NewsItem::Destroy`.
std::uint32_t InterfaceObjectWord(InterfaceHandleKind kind, const void* object);
void* ResolveInterfaceObjectWord(InterfaceHandleKind kind, std::uint32_t word);
void ForgetInterfaceObject(InterfaceHandleKind kind, const void* object);

// Forgets every handle (a game stops or a new map loads).
void ClearInterfaceHandles();

}  // namespace vt
