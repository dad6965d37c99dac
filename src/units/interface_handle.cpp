#include "units/interface_handle.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "units/unit_handle.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kKindShift = 24;
// Index 0 of every kind is left unused: a word is never just its kind's base.
constexpr std::uint32_t kFirstIndex = 1;
constexpr std::uint32_t kLastIndex = kInterfaceHandleIndexMask;
constexpr std::uint32_t kKinds = 10;  // kNone .. kText

constexpr std::uint32_t MakeWord(InterfaceHandleKind kind, std::uint32_t index) {
    return (std::uint32_t(kind) << kKindShift) | index;
}

// One kind's entries. Indexes are handed out in turn and never reused while the table lives, so a
// word whose object was forgotten can never come to name another object: it stays none until the
// table is cleared. Each object keeps the one word it was given first.
template <class Key>
struct KindTable {
    std::vector<Key> entries{Key{}};  // entry 0 unused
    std::unordered_map<Key, std::uint32_t> indexOf;

    // The word of `key` (given on its first use); 0 once every index of the kind is taken.
    std::uint32_t WordOf(InterfaceHandleKind kind, Key key) {
        if (const auto found = indexOf.find(key); found != indexOf.end()) return MakeWord(kind, found->second);
        const std::size_t index = entries.size();
        if (index > kLastIndex) return 0;
        entries.push_back(key);
        indexOf.emplace(key, std::uint32_t(index));
        return MakeWord(kind, std::uint32_t(index));
    }
    // The entry a word of this kind names, or the empty key.
    Key EntryOf(InterfaceHandleKind kind, std::uint32_t word) const {
        if (InterfaceWordKind(word) != kind) return Key{};
        const std::uint32_t index = word & kInterfaceHandleIndexMask;
        return index >= kFirstIndex && index < entries.size() ? entries[index] : Key{};
    }
    void Forget(Key key) {
        const auto found = indexOf.find(key);
        if (found == indexOf.end()) return;
        entries[found->second] = Key{};
        indexOf.erase(found);
    }
    void Clear() {
        entries.assign(1, Key{});
        indexOf.clear();
    }
};

struct HandleTables {
    // Units by their full unit handle value, so the generation decides whether the unit lives.
    // Window thread only: a unit's handle itself tells a freed unit.
    KindTable<std::uint32_t> units;
    // The window thread makes and resolves the objects' words; the simulation thread forgets the
    // news items it frees. A leaf: nothing else is called while it is held.
    std::mutex objectLock;
    // The other object kinds by address, while registered.
    KindTable<const void*> objects[kKinds];
};

HandleTables& Tables() {
    static HandleTables* tables = new HandleTables;  // outlives the World
    return *tables;
}

bool IsObjectKind(InterfaceHandleKind kind) {
    return kind != InterfaceHandleKind::kNone && kind != InterfaceHandleKind::kUnit &&
           kind != InterfaceHandleKind::kHex && std::uint32_t(kind) < kKinds;
}

}  // namespace

std::uint32_t UnitInterfaceWord(UnitHandle handle) {
    if (handle.IsNone()) return 0;
    return Tables().units.WordOf(InterfaceHandleKind::kUnit, handle.value());
}

std::uint32_t UnitInterfaceWord(const Unit* unit) { return unit ? UnitInterfaceWord(UnitHandle::Of(unit)) : 0; }

Unit* ResolveUnitWord(std::uint32_t word) {
    const std::uint32_t handle = Tables().units.EntryOf(InterfaceHandleKind::kUnit, word);
    return handle ? UnitHandle::FromValue(handle).get() : nullptr;
}

std::uint32_t HexInterfaceWord(std::int32_t x, std::int32_t y) {
    const World& world = TheWorld();
    if (!HexAt(world, x, y)) return 0;
    const std::uint32_t index = std::uint32_t(y) * std::uint32_t(world.mapHeader.width) + std::uint32_t(x);
    return index <= kLastIndex ? MakeWord(InterfaceHandleKind::kHex, index) : 0;
}

std::uint32_t HexInterfaceWord(const Hex* hex) {
    if (!hex) return 0;
    const World& world = TheWorld();
    const std::int32_t index = HexIndexOf(world, *hex);
    return index >= 0 && std::uint32_t(index) <= kLastIndex ? MakeWord(InterfaceHandleKind::kHex, std::uint32_t(index))
                                                              : 0;
}

Hex* ResolveHexWord(std::uint32_t word) {
    if (InterfaceWordKind(word) != InterfaceHandleKind::kHex) return nullptr;
    World& world = TheWorld();
    const std::uint32_t index = word & kInterfaceHandleIndexMask;
    if (world.mapHeader.width <= 0 || index >= std::uint32_t(world.HexCount())) return nullptr;
    const std::int32_t width = world.mapHeader.width;
    return HexAt(world, std::int32_t(index % std::uint32_t(width)), std::int32_t(index / std::uint32_t(width)));
}

std::uint32_t InterfaceObjectWord(InterfaceHandleKind kind, const void* object) {
    if (!object || !IsObjectKind(kind)) return 0;
    HandleTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.objectLock);
    return tables.objects[std::uint32_t(kind)].WordOf(kind, object);
}

void* ResolveInterfaceObjectWord(InterfaceHandleKind kind, std::uint32_t word) {
    if (!IsObjectKind(kind)) return nullptr;
    HandleTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.objectLock);
    return const_cast<void*>(tables.objects[std::uint32_t(kind)].EntryOf(kind, word));
}

void ForgetInterfaceObject(InterfaceHandleKind kind, const void* object) {
    if (!object || !IsObjectKind(kind)) return;
    HandleTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.objectLock);
    tables.objects[std::uint32_t(kind)].Forget(object);
}

void ClearInterfaceHandles() {
    HandleTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.objectLock);
    tables.units.Clear();
    for (KindTable<const void*>& table : tables.objects) table.Clear();
}

}  // namespace vt
