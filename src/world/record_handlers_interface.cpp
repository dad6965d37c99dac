// Handlers of the front-end and help-screen sections: hot keys, the map pop-up menu, tips of the
// day, tutorials, the text pairs and the campaign list.
#include <algorithm>

#include "world/interface_tables.h"
#include "world/record_handlers_internal.h"
#include "world/tutorial_entry.h"

namespace vt::handlers {

namespace {

constexpr std::int32_t kLastTutorial = kTutorialListCount - 1;

InterfaceTables& Tables() { return TheWorld().interfaceTables; }

// A hot-key line leads with the key (hexadecimal allowed), then its mode and modifier, which are
// held to their ranges.
std::int32_t BeginHotkey(SectionFile& file) {
    const std::uint32_t key = file.reader->ReadUnsigned();
    if (key < 1 || key >= std::uint32_t(kHotkeyKeys)) return kReject;
    const std::int32_t mode = std::clamp(file.reader->ReadInt(0), 0, kHotkeyModes - 1);
    const std::int32_t modifier = std::clamp(file.reader->ReadInt(0), 0, kHotkeyModifiers - 1);
    file.recordIndex = static_cast<std::int32_t>(key);
    return Fill(file, &Tables().hotkeys[mode][modifier][key]);
}

// A tutorial step is appended to the list of the tutorial the section's number names.
std::int32_t BeginTutorialStep(SectionFile& file) {
    if (!InRange(file.recordNumber, 1, kLastTutorial)) return kReject;
    file.reader->SkipField(false);
    return Fill(file, NewRecord<TutorialEntry>());
}

void EndTutorialStep(SectionFile& file) {
    auto* step = static_cast<TutorialEntry*>(file.record);
    file.record = nullptr;
    TheWorld().tutorialLists[file.recordNumber].PushBack(step);
}

}  // namespace

void RegisterInterfaceHandlers() {
    SetRecordHandler(kSectionHotkeys, Handler(BeginHotkey));
    SetRecordHandler(kSectionHotkeystext, RowsById(-1, 0, kHotkeyTextRows - 1, [](World& world, std::int32_t id) {
                         return &world.interfaceTables.hotkeyTexts[id];
                     }));
    for (int section : {kSectionMenumap, kSectionMenumaptext})
        SetRecordHandler(section, RowsById(-1, 0, kMenuMapRows - 1, [](World& world, std::int32_t id) {
                             return &world.interfaceTables.menuMap[id];
                         }));
    for (int section : {kSectionTipofday, kSectionTipofdaytext})
        SetRecordHandler(section, RowsById(-1, 0, kTipOfDayRows - 1, [](World& world, std::int32_t id) {
                             return &world.interfaceTables.tipsOfDay[id];
                         }));
    SetRecordHandler(kSectionTutorial, Handler(BeginTutorialStep, EndTutorialStep));
    SetRecordHandler(kSectionTutorialtext, RowsById(-1, 0, kTutorialTextRows - 1, [](World& world, std::int32_t id) {
                         return &world.interfaceTables.tutorialTexts[id];
                     }));
    SetRecordHandler(kSectionGuitrans,
                     Handler([](SectionFile& file) { return Fill(file, Tables().AddGuiTranslation()); }));
    SetRecordHandler(kSectionFiletext, Handler([](SectionFile& file) { return Fill(file, Tables().AddFileText()); }));
    SetRecordHandler(kSectionCamplist, RowsById(0, 1, kCampaignRows - 1, [](World& world, std::int32_t id) {
                         return &world.interfaceTables.campaigns[id];
                     }));
}

}  // namespace vt::handlers
