// The hot-key table: which entry a key names in the interface's mode with the modifiers held, and
// the click a bound key becomes.
#include "gui/hap_object.h"
#include "screens/controller/input.h"
#include "screens/interface_state.h"
#include "world/interface_tables.h"
#include "world/world.h"

namespace vt {

std::int32_t HotkeyColumnOfMode(std::uint32_t mode) {
    switch (mode) {
        case kGameUiRunning: return kHotkeyGameColumn;
        case kGameUiMapEditor: return kHotkeyEditorColumn;
        default: return kHotkeyMenuColumn;
    }
}

std::int32_t HotkeyModifier(bool shift, bool ctrl, bool alt) {
    if (shift && ctrl) return kHotkeyShiftCtrl;
    if (alt) return kHotkeyAlt;
    if (shift) return kHotkeyShift;
    if (ctrl) return kHotkeyCtrl;
    return kHotkeyNoModifier;
}

const HotkeyEntry* FindHotkey(std::int32_t column, std::int32_t modifier, std::uint32_t key) {
    if (column < 0 || column >= kHotkeyModes || modifier < 0 || modifier >= kHotkeyModifiers) return nullptr;
    const HotkeyEntry& entry = TheWorld().interfaceTables.hotkeys[column][modifier][key & 0xFFu];
    return entry.action != 0 ? &entry : nullptr;
}

void FireHotkey(const HotkeyEntry& entry) {
    HapObject* object = TheInterface().hotkeyObject;
    if (!object) return;
    // The object keeps its own copy: the table's text goes with the data when it is read again.
    StrSet(object->obUdefxp, StrEmpty(entry.text) ? nullptr : StrGet(entry.text));
    object->obUdef = entry.id;
    object->obAction = entry.action;
    // A hot key's action sees the local region, the key's value, the selected hex and slot 0.
    for (std::uint8_t& selector : object->obUdefxc) selector = 0;
    // An owned layout-name text marks the click as a hot key's: the click opens those layouts.
    object->runFlags |= RunFlag::ownsUdefxp;
    TheInputDispatchServices().ClickHotkeyObject(object);
}

}  // namespace vt
